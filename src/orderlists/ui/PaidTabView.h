/*
 * Declares the paid tab as a widget that owns its PaidTabState and draws itself from it. Input
 * goes into the state through runSearch or a tapped tile, and rebuild turns the state back into
 * widgets. The accessors hand out inner widgets that stay owned by the view.
 */
#pragma once
#include <QWidget>
#include <memory>

#include "orderlists/OrderListPorts.h"
#include "orderlists/OrderListServices.h"
#include "orderlists/PaidTabState.h"

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorn::ui {

class PaidCard;
class SelectorScreen;

// The paid list: date range and search, the fold-out filters, the download offer, the tiles and the
// selected ticket's card.
class PaidTabView : public QWidget {
    Q_OBJECT
public:
    PaidTabView(const OrderListServices& services, OrderListContext& context, bool retail, QWidget* parent = nullptr);
    PaidTabState& state() { return *state_; }
    // Null while no ticket is selected. Rebuild replaces the card, so fetch it again after a
    // search, a tap or a resize.
    PaidCard* card() const { return card_; }
    SelectorScreen* tiles() const { return tiles_; }
    QLineEdit* invoiceField() const { return invoice_; }
    QLineEdit* customerField() const { return customer_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* downloadButton() const { return download_; }
    QPushButton* unconfirmedButton() const { return unconfirmed_; }
    // Takes 0 for Void, 1 for Refund and 2 for Paid; the index is not checked.
    QCheckBox* filterBox(int i) const { return boxes_[i]; }
    bool back() { return state_->back(); }
    void runSearch();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    // A square view counts as landscape: 800 by 800 gives false, 800 by 801 gives true.
    bool portrait() const { return height() > width(); }
    static QCoro::Task<void> downloadTicket(OrderListServices s, OrderListContext& c, QPointer<PaidTabView> self);
    static QCoro::Task<void> refundTicket(OrderListServices s, OrderListContext& c, QPointer<PaidTabView> self, RefundRequest request);
    static QCoro::Task<void> undoVoid(OrderListServices s, QPointer<PaidTabView> self);
    static QCoro::Task<void> openUnconfirmed(OrderListServices s, QPointer<PaidTabView> self);
    OrderListServices services_;
    // Held by reference, so the context must outlive the view.
    OrderListContext& context_;
    bool retail_;
    std::unique_ptr<PaidTabState> state_;
    QWidget* left_;
    QDateEdit* start_;
    QDateEdit* end_;
    QPushButton* search_;
    QPushButton* filters_;
    QWidget* fold_;
    QLineEdit* customer_;
    QLineEdit* invoice_;
    QCheckBox* boxes_[3];
    QWidget* offer_;
    QPushButton* download_;
    QPushButton* unconfirmed_;
    SelectorScreen* tiles_;
    QWidget* cardBox_;
    QHBoxLayout* cardLayout_;
    PaidCard* card_ = nullptr;
    std::string cardOf_;
};

}  // namespace vorn::ui
