#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "customers/CustomerListState.h"
#include "customers/CustomerServices.h"

class QLineEdit;
class QVBoxLayout;
class QLabel;

namespace vorn::ui {

// The venue's customers: a search over name, e-mail and number, a row per customer that opens it in the
// form, its delete key (after a question), and "+" for a new customer.
class CustomerListPage : public QWidget {
    Q_OBJECT
public:
    CustomerListPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent = nullptr);

private:
    void redraw();
    void open(const std::string& customerId);

    CustomerServices& s_;
    int id_;
    CustomerListState state_;
    QLineEdit* search_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLabel* more_ = nullptr;
};

}  // namespace vorn::ui
