#pragma once
#include <QWidget>
#include <memory>

#include "orderlists/OnlineOrderListState.h"
#include "orderlists/OrderListServices.h"

class QDateTimeEdit;
class QLabel;
class QRadioButton;

namespace vorn::ui {

class SelectorScreen;
class TicketLinesView;

// "Pending Online Orders": the status choice, the date range (hidden for pending orders), the fetched
// orders' tiles and the selected order's lines and state.
class OnlineOrdersPage : public QWidget {
    Q_OBJECT
public:
    OnlineOrdersPage(const OrderListServices& services, OrderListContext& context, int routeId, QWidget* parent = nullptr);
    OnlineOrderListState& state() { return *state_; }
    QRadioButton* statusChoice(const std::string& status) const;
    QLabel* emptyLabel() const { return empty_; }
    QLabel* errorLabel() const { return error_; }
    TicketLinesView* lines() const { return lines_; }
    QDateTimeEdit* startField() const { return startEdit_; }
    void reload();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void rebuild();
    static QCoro::Task<void> load(OrderListServices s, OrderListContext& c, QPointer<OnlineOrdersPage> self);
    // The accept panel of the selected order; the list is fetched again once it closes.
    static QCoro::Task<void> openAccept(OrderListServices s, QPointer<OnlineOrdersPage> self);
    OrderListServices services_;
    OrderListContext& context_;
    int routeId_;
    std::unique_ptr<OnlineOrderListState> state_;
    std::vector<std::pair<std::string, QRadioButton*>> radios_;
    QWidget* dates_;
    QDateTimeEdit* startEdit_;
    QDateTimeEdit* endEdit_;
    SelectorScreen* tiles_;
    QLabel* empty_;
    QLabel* error_;
    QWidget* card_;
    QLabel* cardTitle_;
    TicketLinesView* lines_;
    int spinner_ = 0;
};

}  // namespace vorn::ui
