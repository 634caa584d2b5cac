/*
 * Shows an unpaid list as tiles and a ticket card, with what is selected held in one
 * UnpaidTabState that the view owns and callers reach through state() and back(). Portrait means
 * strictly taller than wide, so a square view counts as landscape.
 */
#pragma once
#include <QWidget>
#include <memory>

#include "orderlists/OrderListServices.h"
#include "orderlists/UnpaidTabState.h"

class QHBoxLayout;

namespace vorn::ui {

class SelectorScreen;
class UnpaidCard;

// One unpaid list: the tiles beside (landscape) or instead of (portrait) the selected ticket's card.
class UnpaidTabView : public QWidget {
    Q_OBJECT
public:
    UnpaidTabView(const OrderListServices& services, OrderListContext& context, OrdersScreen screen, std::string filter,
                  QWidget* parent = nullptr);
    UnpaidTabState& state() { return *state_; }
    SelectorScreen* tiles() const { return tiles_; }
    UnpaidCard* card() const { return card_; }
    bool back() { return state_->back(); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    bool portrait() const { return height() > width(); }
    // Static, with the services copied and the view behind a QPointer, which turns null if the
    // widget is destroyed while the coroutine is suspended.
    static QCoro::Task<void> openTicket(OrderListServices s, QPointer<UnpaidTabView> self, TicketsObject t);
    static QCoro::Task<void> payTicket(OrderListServices s, QPointer<UnpaidTabView> self, TicketsObject t);
    OrderListServices services_;
    OrderListContext& context_;
    std::unique_ptr<UnpaidTabState> state_;
    SelectorScreen* tiles_;
    QWidget* cardBox_;
    QHBoxLayout* cardLayout_;
    UnpaidCard* card_ = nullptr;
};

}  // namespace vorn::ui
