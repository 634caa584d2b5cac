/*
 * Shows a small centred card with a title, one line of text from the state and a button to the
 * pending orders.
 */
#include "online/ui/OnlineOrderReminder.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "online/OnlineScreenServices.h"

namespace vorn::ui {

// The count is passed on as raw JSON, null when the arguments are not an object or lack it,
// leaving the state to interpret it.
OnlineOrderReminder::OnlineOrderReminder(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent)
    : OnlineBackdrop(parent), state_(s, e.args.is_object() ? e.args.value("count", Json()) : Json(), e.id) {
    setStyleSheet(onlineStyle());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("onlineCard"));
    card->setFixedWidth(420);
    outer->addWidget(card, 0, Qt::AlignCenter);
    setContent(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(22, 18, 22, 18);
    col->setSpacing(14);
    auto* title = new QLabel(OnlineOrderReminderState::title());
    title->setObjectName(QStringLiteral("onlineTitle"));
    title->setWordWrap(true);
    col->addWidget(title);
    auto* line = new QLabel(state_.line());
    line->setStyleSheet(QStringLiteral("font-size: 18px;"));
    col->addWidget(line);
    auto* view = new QPushButton(QStringLiteral("View Pending Orders"));
    view->setObjectName(QStringLiteral("green"));
    col->addWidget(view);
    connect(view, &QPushButton::clicked, this, [this]() { state_.viewPending(); });
    // A tap beside the card goes through the state's dismiss instead of closing the route here.
    setOutside([this]() { state_.dismiss(); });
    // Started last, once the card and its handlers are in place.
    state_.start();
}

}  // namespace vorn::ui
