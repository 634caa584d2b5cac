#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "payments/PaymentFlowState.h"
#include "payments/PaymentServices.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vorn::ui {

class TenderKeypadCard;

// The free-amount payment screen: the tender panel (amount, tender keys, quick cash, customer and drawer)
// or the keypad card of the chosen type; it answers its route with the payment once a tender went through.
class PaymentFlowPage : public QWidget {
    Q_OBJECT
public:
    PaymentFlowPage(const PaymentServices& services, PaymentProgram& program, const RouteEntry& entry, QWidget* parent = nullptr);
    ~PaymentFlowPage() override;
    PaymentFlowState& state() { return *state_; }
    QPushButton* button(const QString& text) const;

private:
    void build();
    void refresh();

    std::shared_ptr<PaymentFlowState> state_;
    QStackedWidget* body_ = nullptr;
    QStackedWidget* panels_ = nullptr;
    QWidget* tenderPanel_ = nullptr;
    TenderKeypadCard* keypadCard_ = nullptr;
    QLabel* tendered_ = nullptr;
    QPushButton* customer_ = nullptr;
    QPushButton* back_ = nullptr;
};

}  // namespace vorn::ui
