#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "customers/CustomerAccount.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorn::ui {

// One customer's account: what is still to pay, the credit, the tickets, settling from credit, money paid
// into the account and the statement.
class AccountPage : public QWidget {
    Q_OBJECT
public:
    AccountPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent = nullptr);

private:
    void redraw();
    void reload();

    CustomerServices& s_;
    int id_;
    std::shared_ptr<CustomerAccount> account_;
    QLabel* status_ = nullptr;
    QLabel* due_ = nullptr;
    QLabel* credit_ = nullptr;
    QPushButton* settle_ = nullptr;
    QPushButton* addCredit_ = nullptr;
    QPushButton* records_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* openTicket_ = nullptr;
    QPushButton* pay_ = nullptr;
};

}  // namespace vorn::ui
