/*
 * Lays a dimmed layer with a centred card over a window and carries the dialog's outcome back to
 * the navigator. The route's arguments decide the kind and whether a tap on the backdrop may close
 * it, and subclasses put their widgets into the body layout. The red button and a tap beside the
 * card both end in answer() with an empty result; a subclass calls the same method with a value.
 */
#include "shared/ui/DialogCard.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/ui/DialogFrame.h"
#include "shared/ui/OrderIcons.h"

namespace vorn::ui {

DialogCard::DialogCard(Navigator& nav, const RouteEntry& entry, QWidget* window)
    : QWidget(window), nav_(nav), id_(entry.id), args_(entry.args) {
    kind_ = QString::fromStdString(entry.args.value("kind", std::string()));
    dismissible_ = entry.args.value("dismissible", true);
    setObjectName(QStringLiteral("orderDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#orderDialog { background: rgba(0,0,0,0.55); }"
                       "QFrame#orderCard { background: white; border-radius: 16px; }"
                       "QFrame#orderCard QLabel { color: #1d1d1f; }"));
    setProperty("dialogKind", kind_);
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("orderCard"));
    boundCard(card_, window);
    outer->addWidget(card_, 0, Qt::AlignCenter);
    body_ = new QVBoxLayout(card_);
    body_->setContentsMargins(20, 16, 20, 16);
    body_->setSpacing(10);
    setGeometry(window->rect());
    // The overlay sits in no layout of the window, so it must watch the window's resizes to keep
    // covering it.
    window->installEventFilter(this);
}

void DialogCard::addBar(std::function<void()> done, int width) {
    auto* bar = new QWidget;
    // The bar shrinks with the window but not below 200: asked for 400 in a window 360 wide it
    // gets 296, in one 240 wide it gets 200.
    bar->setFixedWidth(std::min(width, std::max(200, parentWidget()->width() - 64)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* close = new QPushButton(icons::icon(icons::Kind::Cross, Qt::white, 28), QString());
    close->setAccessibleName(QStringLiteral("close"));
    close->setObjectName(QStringLiteral("close"));
    close->setStyleSheet(QStringLiteral("QPushButton#close { background: #e53935; border: none; min-height: 60px; }"));
    auto* ok = new QPushButton(QStringLiteral("✓"));
    ok->setAccessibleName(QStringLiteral("done"));
    ok->setObjectName(QStringLiteral("done"));
    ok->setStyleSheet(
        QStringLiteral("QPushButton#done { background: #43a047; color: white; border: none; min-height: 60px; "
                       "font-size: 28px; font-weight: 700; }"));
    for (auto* b : {close, ok}) {
        // Without focus of their own, the buttons leave the keyboard focus in the field being
        // typed into.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b);
    }
    connect(close, &QPushButton::clicked, this, [this]() { dismiss(); });
    // The green button does not close anything itself; done has to call answer(), and it must hold
    // a callable.
    connect(ok, &QPushButton::clicked, this, [done]() { done(); });
    body_->addWidget(bar, 0, Qt::AlignCenter);
}

void DialogCard::answer(RouteResult r) { nav_.close(id_, std::move(r)); }

bool DialogCard::press(const QString& label) {
    for (auto* b : findChildren<QAbstractButton*>())
        if ((b->text() == label || b->accessibleName() == label) && b->isVisibleTo(this)) {
            b->click();
            return true;
        }
    return false;
}

QLineEdit* DialogCard::field(const QString& name) const { return findChild<QLineEdit*>(name); }

void DialogCard::mousePressEvent(QMouseEvent* e) {
    if (!card_->geometry().contains(e->position().toPoint()) && dismissible_) dismiss();
    // Accepting the press keeps it from reaching the window underneath, even when the dialog is
    // not dismissible.
    e->accept();
}

bool DialogCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

}  // namespace vorn::ui
