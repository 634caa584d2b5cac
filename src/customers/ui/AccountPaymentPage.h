#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "customers/AccountPayment.h"

class QLabel;
class QLineEdit;

namespace vorn::ui {

// Money paid into a customer's account, in cash, by card or another payment type; it closes itself (by
// its own route id) with the new balance.
class AccountPaymentPage : public QWidget {
    Q_OBJECT
public:
    AccountPaymentPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent = nullptr);

private:
    void pay(const std::string& tender, bool isCard);

    CustomerServices& s_;
    int id_;
    std::shared_ptr<AccountPayment> payment_;
    QLineEdit* amount_ = nullptr;
    QLabel* note_ = nullptr;
    bool busy_ = false;
};

}  // namespace vorn::ui
