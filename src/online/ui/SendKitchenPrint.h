#pragma once
#include "base/Navigator.h"
#include "online/KitchenMessageState.h"
#include "online/ui/OnlineBackdrop.h"

class QLineEdit;
class QPushButton;

namespace vorn::ui {

// The message to the kitchen: one field and "Send". A tap beside it closes it with nothing sent.
class SendKitchenPrint : public OnlineBackdrop {
    Q_OBJECT
public:
    SendKitchenPrint(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    QPushButton* sendButton() const { return send_; }

private:
    KitchenMessageState state_;
    QLineEdit* field_;
    QPushButton* send_;
};

}  // namespace vorn::ui
