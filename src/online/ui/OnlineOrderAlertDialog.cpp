/*
 * Builds the new-order alert as a centred card and ties its three buttons to the state object.
 * Most texts are read from the state once, during construction. Only the total and the enabled
 * state of the buttons follow later changes, through refresh. No outside callback is set, so a tap
 * beside the card leaves the alert open.
 */
#include "online/ui/OnlineOrderAlertDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "online/OnlineScreenServices.h"

#include "base/ui/AssetImage.h"

namespace vorn::ui {

namespace {
// Builds a captioned box and hands its empty value label back through the reference, so the caller
// can fill it in. The frame has no parent until a layout adopts it.
QFrame* tile(const QString& caption, QLabel*& value) {
    auto* f = new QFrame;
    f->setObjectName(QStringLiteral("onlineTile"));
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(12, 8, 12, 8);
    auto* c = new QLabel(caption);
    c->setObjectName(QStringLiteral("onlineMuted"));
    value = new QLabel;
    value->setObjectName(QStringLiteral("tileValue"));
    value->setWordWrap(true);
    col->addWidget(c);
    col->addWidget(value);
    return f;
}
}  // namespace

// Missing or non-object arguments give the state an empty event.
OnlineOrderAlertDialog::OnlineOrderAlertDialog(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent)
    : OnlineBackdrop(parent), state_(s, e.args.is_object() ? e.args.value("event", Json::object()) : Json::object(), e.id) {
    setStyleSheet(onlineStyle());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("onlineCard"));
    // The card may grow to 600 by 450, while the minimum set next keeps it at least 360 wide.
    card->setMaximumSize(600, 450);
    card->setMinimumWidth(360);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(card, 0, Qt::AlignCenter);
    setContent(card);

    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(20, 16, 20, 16);
    col->setSpacing(10);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(state_.description());
    title->setObjectName(QStringLiteral("onlineTitle"));
    title->setWordWrap(true);
    head->addWidget(title, 1);
    // The badge is wider than tall: 50 high, so its word reads at a glance.
    if (state_.platformOrder())
        head->addWidget(new LogoLabel("assets/images/delivery_platform.png", 138, QStringLiteral("Platform")), 0, Qt::AlignTop);
    col->addLayout(head);

    // These labels are filled once below and then belong to their tiles, so local pointers are
    // enough. The total is a member because refresh rewrites it.
    QLabel *from = nullptr, *type = nullptr, *items = nullptr;
    auto* row1 = new QHBoxLayout;
    row1->addWidget(tile(QStringLiteral("From"), from));
    row1->addWidget(tile(QStringLiteral("Delivery Type"), type));
    col->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    // This call is what sets total_, so it has to come before the first refresh.
    row2->addWidget(tile(QStringLiteral("Total Price"), total_));
    row2->addWidget(tile(QStringLiteral("Total Items"), items));
    col->addLayout(row2);
    from->setText(state_.from());
    type->setText(state_.deliveryType());
    items->setText(state_.totalItems());

    auto* line = new QLabel(state_.typeLine());
    line->setAlignment(Qt::AlignCenter);
    line->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    col->addWidget(line);

    view_ = new QPushButton(QStringLiteral("View Order"));
    view_->setObjectName(QStringLiteral("blue"));
    col->addWidget(view_);
    auto* actions = new QHBoxLayout;
    accept_ = new QPushButton(QStringLiteral("Accept"));
    accept_->setObjectName(QStringLiteral("accept"));
    reject_ = new QPushButton(QStringLiteral("Reject"));
    reject_->setObjectName(QStringLiteral("reject"));
    actions->addWidget(accept_);
    actions->addWidget(reject_);
    col->addLayout(actions);

    connect(view_, &QPushButton::clicked, this, [this]() { state_.viewOrder(); });
    // Refreshing straight after the call shows a busy state at once, without waiting for the
    // changed signal.
    connect(accept_, &QPushButton::clicked, this, [this]() {
        state_.accept();
        refresh();
    });
    connect(reject_, &QPushButton::clicked, this, [this]() {
        state_.reject();
        refresh();
    });
    connect(&state_, &OnlineOrderAlertState::changed, this, &OnlineOrderAlertDialog::refresh);
    // The first refresh fills the total and the buttons before start runs. The signal is already
    // connected by then, so changes made during start are shown too.
    refresh();
    state_.start();
}

void OnlineOrderAlertDialog::refresh() {
    total_->setText(state_.totalPrice());
    // All three buttons lock together, so viewing, accepting and rejecting cannot be started by a
    // tap while the state is busy.
    for (QPushButton* b : {accept_, reject_, view_}) b->setEnabled(!state_.busy());
}

}  // namespace vorn::ui
