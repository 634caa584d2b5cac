#pragma once
// The customer picker drawn as a card over a dimmed page: the title "Customer" with its close and check
// icons, the search with the round "+" for a new customer, and the list. A tap selects (its name goes
// into the search), a long press opens the customer's form, the check gives the selected customer back or
// asks for a new one.
#include <QWidget>
#include <memory>
#include <vector>

#include "base/Navigator.h"
#include "order/CustomerPickerState.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vorn {
class DatabaseController;
}

namespace vorn::ui {

class TileButton;

class CustomerSelectPage : public QWidget {
    Q_OBJECT
public:
    CustomerSelectPage(Navigator& nav, DatabaseController& data, const RouteEntry& entry, QWidget* parent = nullptr);
    ~CustomerSelectPage() override;

    CustomerPickerState& state() { return *state_; }
    QLineEdit* search() const { return search_; }
    QToolButton* addButton() const { return add_; }
    QToolButton* checkIcon() const { return check_; }
    QToolButton* closeIcon() const { return close_; }
    // The row of a customer (by record id), for tests.
    TileButton* row(int64_t id) const;

    void confirm();
    void addCustomer();

private:
    void redraw();
    void setSearchText(const QString& text);

    Navigator& nav_;
    DatabaseController& data_;
    int id_;
    std::unique_ptr<CustomerPickerState> state_;
    QLineEdit* search_;
    QToolButton* add_;
    QToolButton* check_;
    QToolButton* close_;
    QVBoxLayout* list_;
    std::vector<std::pair<int64_t, TileButton*>> rows_;
    bool adding_ = false;
};

}  // namespace vorn::ui
