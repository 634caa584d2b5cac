/*
 * Shows one order in a white panel at the right edge of a lightly dimmed window. The constructor
 * builds a fixed frame with a header, a scrolling list and a button row, then starts the state
 * object. Each changed signal from the state runs rebuild, which refills all three parts from the
 * ticket. Button clicks go back to the state through run, so the widget itself holds no order
 * logic.
 */
#include "online/ui/OnlineOrderAccept.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "online/OnlineScreenServices.h"
#include "base/ShownMoney.h"
#include "base/ui/BackKey.h"
#include "online/OnlineOrderText.h"
#include "venue/CustomerObject.h"

namespace vorn::ui {

// The route's arguments are checked to be an object before they are read; otherwise the state gets
// an empty order and an empty status.
OnlineOrderAccept::OnlineOrderAccept(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent)
    : OnlineBackdrop(parent, 60),
      state_(s, e.args.is_object() ? e.args.value("order", Json::object()) : Json::object(),
             e.args.is_object() ? e.args.value("status", std::string()) : std::string(), e.id) {
    setStyleSheet(onlineStyle());
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("acceptPanel"));
    panel_->setStyleSheet(QStringLiteral("QFrame#acceptPanel { background: white; }"));
    setContent(panel_);
    // The id is copied because the route entry is only a reference. The services are held by
    // reference and must outlive this widget.
    setOutside([&s, id = e.id]() { s.nav.close(id); });
    auto* col = new QVBoxLayout(panel_);
    col->setContentsMargins(12, 10, 12, 10);
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("Back"));
    markBackKey(back);
    connect(back, &QPushButton::clicked, this, [&s, id = e.id]() { s.nav.close(id); });
    top->addWidget(back);
    top->addStretch(1);
    col->addLayout(top);
    head_ = new QLabel(QStringLiteral("Reading the order…"));
    head_->setWordWrap(true);
    head_->setStyleSheet(QStringLiteral("font-size: 16px;"));
    col->addWidget(head_);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    col->addWidget(rule);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    lines_ = new QVBoxLayout(list);
    lines_->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item and keeps short lists at the top; rebuild counts on it
    // being there.
    lines_->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
    buttons_ = new QWidget;
    new QHBoxLayout(buttons_);
    buttons_->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(buttons_);
    // Connected before start, so a change signalled during start still reaches rebuild.
    connect(&state_, &OnlineOrderAcceptState::changed, this, &OnlineOrderAccept::rebuild);
    state_.start();
    resize(parent ? parent->size() : QSize(800, 600));
}

// Matches the exact caption and gives null when no button has it.
QPushButton* OnlineOrderAccept::button(const QString& text) const {
    for (auto* b : buttons_->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

void OnlineOrderAccept::rebuild() {
    const auto& t = state_.ticket();
    if (!t) {
        // Without a ticket the header shows the problem, or keeps its reading message while there
        // is none.
        if (!state_.problem().isEmpty()) head_->setText(state_.problem());
        return;
    }
    // The header is rich text, so the order's own strings are escaped to keep characters such as <
    // from being read as markup.
    QString head =
        QStringLiteral("<b>%1</b> · %2 · %3")
            .arg(QString::fromStdString(t->ticket.ticketId).toHtmlEscaped(), QString::fromStdString(t->ticket.ticketType).toHtmlEscaped(),
                 QString::fromStdString(state_.status()).toHtmlEscaped());
    if (t->customer) head += QStringLiteral("<br>") + QString::fromStdString(t->customer->name).toHtmlEscaped();
    head += QStringLiteral("<br>Total ") + shownMoney(onlinetext::orderTotal(t->ticket, t->orders));
    head_->setText(head);
    // Stops at one item to spare the stretch: three rows plus the stretch count four, so three are
    // taken. takeAt hands over ownership, hence the delete of the item.
    while (lines_->count() > 1) {
        QLayoutItem* it = lines_->takeAt(0);
        if (it->widget()) it->widget()->deleteLater();
        delete it;
    }
    int at = 0;
    for (const OrderModel& l : t->orders) {
        auto* row = new QWidget;
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(4, 4, 4, 4);
        auto* name = new QLabel(QString::number(l.count, 'f', 0) + QStringLiteral(" × ") + QString::fromStdString(l.menu.name));
        name->setWordWrap(true);
        rl->addWidget(name, 1);
        // A rate of 4.5 with a count of 2 is shown as the money value 9.
        rl->addWidget(new QLabel(shownMoney(l.tempRate * l.count)));
        lines_->insertWidget(at++, row);
    }
    auto* bl = static_cast<QHBoxLayout*>(buttons_->layout());
    while (bl->count() > 0) {
        QLayoutItem* it = bl->takeAt(0);
        // Deletion is deferred because the rebuild may have been set off by a click on one of
        // these very buttons.
        if (it->widget()) it->widget()->deleteLater();
        delete it;
    }
    for (auto a : state_.actions()) {
        auto* b = new QPushButton(OnlineOrderAcceptState::label(a));
        b->setMinimumHeight(50);
        b->setObjectName(a == OnlineOrderAcceptState::Action::Accept   ? QStringLiteral("accept")
                         : a == OnlineOrderAcceptState::Action::Reject ? QStringLiteral("reject")
                                                                       : QStringLiteral("blue"));
        // Accept is greyed out while an accept is under way; the other actions stay enabled.
        b->setEnabled(!(a == OnlineOrderAcceptState::Action::Accept && state_.accepting()));
        bl->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, a]() { state_.run(a); });
    }
}

void OnlineOrderAccept::resizeEvent(QResizeEvent* e) {
    OnlineBackdrop::resizeEvent(e);
    // The panel takes 40% of the width but at least 340 px, capped at the window. A width of 1000
    // gives 400, 800 gives 340 starting at x 460, and 300 gives the full 300.
    const int pw = width() * 40 / 100;
    panel_->setGeometry(width() - std::max(pw, std::min(width(), 340)), 0, std::max(pw, std::min(width(), 340)), height());
}

}  // namespace vorn::ui
