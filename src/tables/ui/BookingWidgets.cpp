/*
 * Supplies the shared look and building blocks of the booking screens: style sheet, scroll area,
 * buttons, shortened labels and app bar. The helpers give widgets the object names that
 * pageStyle() selects on, so names and style rules must change together. The widgets are returned
 * without a parent, and the caller's layout or container takes them over.
 */
#include "tables/ui/BookingWidgets.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

#include "base/ui/BackKey.h"
#include "base/ui/FitLabel.h"
#include "base/ui/WindowStrip.h"

namespace vorn::ui::booking {

// The first two rules work only under a widget named "bookingPage", so a page has to set that name
// on itself.
QString pageStyle() {
    return QStringLiteral(
        "QWidget#bookingPage { background: #303030; }"
        "QWidget#bookingPage QLabel { color: white; }"
        "QWidget#appBar { background: #212121; }"
        "QLabel#appTitle { color: white; font-size: 22px; font-weight: 600; }"
        "QPushButton { min-height: 44px; min-width: 44px; font-size: 17px; padding: 0 12px; }"
        "QWidget#scrollBody, QWidget#scrollView { background: #303030; }"
        "QPushButton#back { background: transparent; color: white; border: none; font-size: 28px; padding: 0; }");
}

// Replaces any object name the content had. Normally the content is stretched to the viewport's
// width and the horizontal bar is off; with sideways it keeps its own size and may scroll both
// ways.
QScrollArea* scroll(QWidget* content, bool sideways) {
    content->setObjectName(QStringLiteral("scrollBody"));
    content->setAttribute(Qt::WA_StyledBackground);
    auto* area = new QScrollArea;
    area->setWidget(content);
    area->setWidgetResizable(!sideways);
    area->setFrameShape(QFrame::NoFrame);
    area->viewport()->setObjectName(QStringLiteral("scrollView"));
    area->viewport()->setAttribute(Qt::WA_StyledBackground);
    if (!sideways) area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

QString elide(const QWidget* w, const QString& text, int width) {
    // At least 20 px are assumed, so a zero or negative width from a caller's subtraction is never
    // passed on.
    return w->fontMetrics().elidedText(text, Qt::ElideRight, std::max(20, width));
}

QString colourName(uint32_t argb) { return QColor::fromRgba(argb).name(QColor::HexArgb); }

QPushButton* button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    if (name) b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(44, 44);
    // Without focus, a tap on the button does not take the keyboard focus from an input field.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* fitted(const QString& text, int width, const char* name) {
    auto* l = new QLabel;
    if (name) l->setObjectName(QString::fromLatin1(name));
    // The text is cut once, for the given width, and is not cut again when the label is resized.
    // The tooltip is set only if something was lost.
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, std::max(20, width)));
    if (l->text() != text) l->setToolTip(text);
    return l;
}

QWidget* appBar(const QString& title, std::function<void()> back, const QList<QWidget*>& actions) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(60);
    auto* row = new QHBoxLayout(bar);
    // The left margin of 3, the spacing of 10 and the arrow's 44 px are subtracted from
    // kStripReserve below, so they must be changed together.
    row->setContentsMargins(3, 4, 12, 4);
    row->setSpacing(10);
    auto* b = button(QStringLiteral("←"), "back");
    b->setFixedSize(44, 44);
    b->setAccessibleName(QStringLiteral("back"));
    markBackKey(b);
    // An empty callback is allowed; calling an empty std::function would throw.
    QObject::connect(b, &QPushButton::clicked, bar, [back]() {
        if (back) back();
    });
    row->addWidget(b);
    // The window's own strip stands right of the arrow.
    row->addSpacing(kStripReserve - 44 - 3 - 10);
    // The title gives way first, ending in "…": the actions keep their whole labels on a narrow screen.
    auto* t = new FitLabel(title, FitLabel::Mode::Elide);
    t->setObjectName(QStringLiteral("appTitle"));
    // Ignored drops the title's width hint, so a long title cannot force the bar wider.
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(t, 1);
    for (QWidget* a : actions) {
        a->setSizePolicy(QSizePolicy::Fixed, a->sizePolicy().verticalPolicy());
        row->addWidget(a);
    }
    return bar;
}

}  // namespace vorn::ui::booking
