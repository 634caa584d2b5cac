/*
 * Builds the widgets the printer screens are put together from. The counter keeps no number: a
 * press goes out as stepped(+1) or stepped(-1), and the text changes when setValue() is called.
 * The card lays itself over its parent, follows the parent's size through an event filter and
 * shows itself at the end of its constructor, so callers fill body() on a card already on screen.
 * It ends through close(), which also schedules its deletion, so nobody may keep the pointer after
 * closed().
 */
#include "devices/ui/PrinterWidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "base/ui/AppStyle.h"
#include "base/ui/CloseIcon.h"
#include "base/ui/DialogFrame.h"

namespace vorn::ui {

QFrame* printerTitleBar(const QString& title, std::function<void()> back, QHBoxLayout*& row) {
    QFrame* bar = topBar(row);
    auto* b = new QPushButton(QStringLiteral("\u2190"));
    b->setObjectName(QStringLiteral("back"));
    b->setToolTip(QStringLiteral("Back"));
    b->setMinimumSize(48, 44);
    // The bar is the context object, so the connection ends with the bar. An empty callback leaves
    // a button that does nothing.
    QObject::connect(b, &QPushButton::clicked, bar, [back]() {
        if (back) back();
    });
    row->addWidget(b);
    auto* t = new QLabel(title);
    t->setObjectName(QStringLiteral("title"));
    t->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    row->addWidget(t, 1);
    return bar;
}

CounterBox::CounterBox(const QString& label, QWidget* parent)
    : QFrame(parent), plus_(new QPushButton(QStringLiteral("+"))), minus_(new QPushButton(QStringLiteral("\u2212"))), value_(new QLabel) {
    setObjectName(QStringLiteral("counter"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    if (!label.isEmpty()) {
        auto* l = new QLabel(label);
        l->setWordWrap(true);
        col->addWidget(l);
    }
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {plus_, minus_}) {
        b->setMinimumSize(52, 48);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setStyleSheet(QStringLiteral("padding: 0; font-size: 22px; font-weight: 700;"));
    }
    plus_->setObjectName(QStringLiteral("plus"));
    minus_->setObjectName(QStringLiteral("minus"));
    value_->setAlignment(Qt::AlignCenter);
    value_->setMinimumWidth(44);
    value_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    row->addWidget(plus_);
    row->addWidget(value_);
    row->addWidget(minus_);
    row->addStretch(1);
    col->addLayout(row);
    connect(plus_, &QPushButton::clicked, this, [this]() { Q_EMIT stepped(+1); });
    connect(minus_, &QPushButton::clicked, this, [this]() { Q_EMIT stepped(-1); });
}

void CounterBox::setValue(int v) { value_->setText(QString::number(v)); }

OverlayCard::OverlayCard(QWidget* over, const QString& title, bool dismissible, int width)
    : QFrame(over), card_(new QFrame), body_(new QVBoxLayout), dismissible_(dismissible) {
    setObjectName(QStringLiteral("overlay"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#overlay { background: rgba(0,0,0,140); } #overlayCard { background: #fafafa; border-radius: 8px; }"));
    setGeometry(over->rect());
    // A child is not told when its parent grows or shrinks. Without this filter the cover would
    // keep the size it was made with.
    over->installEventFilter(this);
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    card_->setObjectName(QStringLiteral("overlayCard"));
    // Keeps 20 pixels free on each side of a narrow parent: with a width of 520, a parent 400 wide
    // gives 360 and one 1000 wide gives 520.
    card_->setMinimumWidth(std::min(width, over->width() - 40));
    boundCard(card_, over, width);
    auto* col = new QVBoxLayout(card_);
    auto* head = new QHBoxLayout;
    auto* t = new QLabel(title);
    t->setObjectName(QStringLiteral("overlayTitle"));
    t->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    // One line beside the close.
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(t, 1);
    // What a tap beside the card does, shown: a dialog without buttons of its own (the font sizes) can be left.
    if (dismissible) head->addWidget(closeIcon(card_, QStringLiteral("close"), [this]() { close(); }), 0, Qt::AlignTop);
    col->addLayout(head);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    inner->setLayout(body_);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    outer->addWidget(card_);
    // A child added to a parent already on screen stays hidden until shown, and raise() puts it
    // above its siblings.
    show();
    raise();
}

// Hidden first, so the cover is gone while the handlers of closed() run. The deletion is deferred
// because the call can come from the card's own mouse press or close button, which are still
// running.
void OverlayCard::close() {
    hide();
    Q_EMIT closed();
    deleteLater();
}

// Both the position and the card's geometry are in the cover's coordinates. The press counts as
// handled either way, so it does not go on to the page beneath.
void OverlayCard::mousePressEvent(QMouseEvent* e) {
    if (dismissible_ && !card_->geometry().contains(e->position().toPoint())) close();
}

// Only watches: the base result is returned, so the parent still gets its own resize event.
bool OverlayCard::eventFilter(QObject* o, QEvent* e) {
    if (o == parent() && e->type() == QEvent::Resize) setGeometry(static_cast<QWidget*>(o)->rect());
    return QFrame::eventFilter(o, e);
}

}  // namespace vorn::ui
