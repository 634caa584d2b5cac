/*
 * Offers one message field and a button, and passes the field's text to a state object bound to
 * this route's id. Return clicks the button, so both ways of sending run the same handler. A tap
 * outside closes the route directly, without going through the state.
 */
#include "online/ui/SendKitchenPrint.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "online/OnlineScreenServices.h"

namespace vorn::ui {

SendKitchenPrint::SendKitchenPrint(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent)
    : OnlineBackdrop(parent), state_(s, e.id) {
    setStyleSheet(onlineStyle());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("onlineCard"));
    outer->addWidget(card, 0, Qt::AlignCenter);
    setContent(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(10);
    field_ = new QLineEdit;
    field_->setPlaceholderText(QStringLiteral("Kitchen message"));
    field_->setFixedWidth(200);
    field_->setMinimumHeight(44);
    field_->setFrame(false);
    field_->setStyleSheet(QStringLiteral("border: none;"));
    send_ = new QPushButton(QStringLiteral("Send"));
    send_->setObjectName(QStringLiteral("accept"));
    row->addWidget(field_);
    row->addWidget(send_);
    connect(send_, &QPushButton::clicked, this, [this]() { state_.send(field_->text()); });
    connect(field_, &QLineEdit::returnPressed, send_, &QPushButton::click);
    // The id is copied because the handler runs after the constructor's reference to the route
    // entry may have ended. The navigator is held by address and has to outlive this widget.
    setOutside([nav = &s.nav, id = e.id]() { nav->close(id); });
}

}  // namespace vorn::ui
