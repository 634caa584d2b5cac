#pragma once
// The payment screen of one ticket without its widgets: what it loads, the figures it shows, the keypad
// and the panels, and the tender that takes the money, books it and leaves the screen.
//
//   auto state = PaymentScreenState::create(services, ticketId, /*split=*/false, routeId);
//   state->loadData();               // the page draws state->changed()
//   state->chooseCash();             // the keypad card with the amount due
//   state->keypadOk();               // tenders it
//
// One tender runs at a time: while it runs every tender control is disabled (`tendering()`), and a second
// call is ignored, so a double tap never charges or books twice. A tender keeps the state alive until it
// has ended, so a card approval is booked even when the screen was closed meanwhile.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "data/TicketPayments.h"
#include "data/TicketUpdates.h"
#include "payments/LineSort.h"
#include "payments/PaymentAmounts.h"
#include "payments/PaymentPorts.h"
#include "payments/PaymentServices.h"
#include "payments/TenderScreen.h"
#include "terminals/PaymentTerminal.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentSplitModel.h"
#include "sales/PaymentTypeObject.h"
#include "sales/TicketsObject.h"
#include "sales/VoucherMessages.h"
#include "venue/CustomerObject.h"

namespace vorn {

class DatabaseController;
class PinController;
class RazorpayController;
class VoucherController;
struct KeptRazorpayOrder;
struct PendingClaim;

// One control of the app bar.
struct ScreenAction {
    std::string id;       // "customer", "surcharge", "gratuity", "discount", "account"; portrait also
                          // "selectionDiscount", "splitBill", "cart", "menu"
    std::string caption;  // "" for the menu button
    int badge = 0;        // the cart's line count
    struct Entry {
        std::string id;
        std::string caption;
        bool enabled = true;
    };
    std::vector<Entry> menu;  // the menu button's entries
};

// One small key of the tender panel.
struct PanelKey {
    std::string id;  // "splitTender", "splitBill", "splitItem", "drawer", "voucher", "printBill", "cashOut"
    std::string caption;
};

class PaymentScreenState : public TenderScreen, public std::enable_shared_from_this<PaymentScreenState> {
    Q_OBJECT
public:
    struct Services : PaymentScreenServices {
        VoucherController* vouchers = nullptr;   // none: vouchers are not taken on this terminal
        PinController* payItNow = nullptr;       // none: "CRYPTO" is not taken on this terminal
        RazorpayController* razorpay = nullptr;  // none: "Razorpay" is not taken on this terminal
    };
    // The permission staff need to accept a card payment the terminal did not confirm.
    static constexpr const char* kAcceptPermission = TenderStep::kAcceptPermission;

    // `routeId`: the screen's route, closed when the screen leaves (0: none, as in tests).
    static std::shared_ptr<PaymentScreenState> create(Services services, std::string ticketId, bool split, int routeId = 0);
    ~PaymentScreenState() override;

    // The page's keypad prompts; without them the cash-out and split keys do nothing.
    void setPrompts(PaymentPrompts* prompts) { prompts_ = prompts; }

    // --- lifecycle ---
    // Loads the ticket and everything shown; closes the screen when there is no ticket to pay.
    QCoro::Task<void> loadData();
    // The screen is gone: the ticket's lock is released and nothing navigates for it any more.
    void dispose();
    bool shown() const { return shown_; }

    // --- what the screen shows ---
    const std::string& ticketId() const { return ticketId_; }
    bool split() const { return split_; }
    const std::optional<TicketsObject>& ticket() const { return ticket_; }
    const std::vector<OrderModel>& orderList() const { return orderList_; }
    const std::optional<CustomerObject>& customer() const { return customer_; }
    const std::vector<PaymentRecordObject>& paymentRecords() const { return paymentRecords_; }
    const std::vector<PaymentSplitModel>& splitPayments() const { return splitPayments_; }
    const std::string& selectedAmount() const { return selectedAmount_; }
    const std::string& splitAmount() const { return splitAmount_; }
    double subTotal() const { return subTotal_; }
    double paidAmount() const { return paidAmount_; }
    std::optional<double> cashOutAmount() const { return cashOutAmount_; }
    std::optional<double> lastCashOut() const { return lastCashOut_; }
    double surchargePercent() const { return surchargePercent_; }
    double discountPercent() const { return discountPercent_; }
    double gratuityPercent() const { return gratuityPercent_; }
    const std::string& discountReason() const { return discountReason_; }
    bool isLoading() const { return isLoading_; }
    int64_t terminalId() const { return terminalId_; }
    bool showOrders() const { return showOrders_; }
    bool showPayment() const { return showPayment_; }
    sort sortType() const { return sortType_; }

    PaymentFigures figures() const;
    double getTotal() const;      // every line's amount
    double getVoidTotal() const;  // the voided lines' amounts
    // "$" and the amount as the chosen payment type rounds it: the keypad amount and the amount due.
    std::string tenderedText() const;
    std::string dueText() const;
    // The head of the ticket column: the table and guests of a dining ticket, else the type in capitals;
    // and the creation time on a 12-hour clock without the day period ("07:05").
    std::string headerText() const;
    std::string createdTimeText() const;

    // --- lines and the selection ---
    // Adds one unit of the line to the selection (a line of less than one unit: all of it); a line whose
    // unpaid units are all selected leaves it. The keypad amount becomes the selection's amount.
    void selectOrder(const std::string& orderId);
    bool isSelected(const std::string& orderId) const;
    double getCount(const std::string& orderId) const;
    const std::vector<LineSelection>& selection() const { return selected_; }
    double selectionSplittable() const;  // the selection's amount without the ticket's percentages
    void setSortType(sort s);

    // --- the tender panel and keypad card ---
    // Cash is refused while unpaid parts wait to be chosen; each opens with the amount due.
    void chooseCash() override;
    void chooseEftpos() override;
    void chooseOther(const std::string& name) override;
    QCoro::Task<void> splitKey();
    void splitKeyLong();
    void toggleSplitPart(size_t index);
    std::vector<PanelKey> panelKeys() const;
    QCoro::Task<void> pressPanelKey(std::string id);

    // --- the keypad's edits ---
    // The amount due, when nothing is selected and the ticket is not split in parts.
    void exact();

    // --- operations ---
    QCoro::Task<void> paymentUpdate(std::string type) override;
    QCoro::Task<void> printTo();
    void printToKitchen();
    // The voucher key: the code, the look-up and question, the claim at the back office, and the voucher's
    // tender once the back office confirmed the claim (the rest of the amount due stays to pay).
    QCoro::Task<void> getVoucherCode();
    // Books a claim the back office confirmed after its first answer was lost; a claim booked already is
    // not booked again.
    static Status bookConfirmedClaim(DatabaseController& data, const PendingClaim& claim);
    // Books a Razorpay order of the ticket that was paid after its checkout closed; one booked already is
    // not booked again.
    static Status bookLateRazorpay(DatabaseController& data, const KeptRazorpayOrder& order);
    QCoro::Task<void> openDrawer();  // after the "Open Drawer" PIN gate
    QCoro::Task<void> cashOut();
    void showPaymentRecords();
    static DialogForm paymentRecordsForm(const std::vector<PaymentRecordObject>& records, const QTimeZone& zone);

    // --- adjustments of the ticket ---
    // Each asks its staff permission and its dialog; a refusal or a closed dialog changes nothing.
    QCoro::Task<void> gratuityClicked();
    QCoro::Task<void> surchargeClicked();
    // The ticket's discount, or the lines' of the products or categories the answer names.
    QCoro::Task<void> discountClicked();
    QCoro::Task<void> selectCustomer();
    // The ticket waits as "LATER" for the customer, who pays from their account credit what it covers.
    QCoro::Task<void> payLaterClicked();
    // The pay later booked in one step; nothing when it was refused or failed (the person was told why).
    QCoro::Task<std::optional<PayLaterOutcome>> completePayLater();
    // A line's long press: "Discount", "Void Item" or "Change Price"; the screen reloads afterwards.
    QCoro::Task<void> moreOptionsLong(std::string orderId);
    QCoro::Task<void> discountOrdered(std::string orderId);
    QCoro::Task<void> voidOrdered(std::string orderId);
    QCoro::Task<void> changePrice(std::string orderId);

    // --- splits ---
    // Equal parts of the amount due: asks the count (2 to 99) and only then replaces the unpaid parts.
    QCoro::Task<void> splitTender();
    // The selected quantities move to a new ticket, paid at once on a payment screen of its own.
    QCoro::Task<void> splitBillClicked();
    // The one selected line becomes n equal lines.
    QCoro::Task<void> splitOrder();
    // What the selected quantities of the lines cost, without the ticket's percentages.
    double getTotalAmountSplittable() const { return selectionSplittable(); }

    // --- app bar and navigation ---
    std::vector<ScreenAction> actions(bool portrait) const;
    QCoro::Task<void> runAction(std::string id);
    // Back navigation: in portrait from the ticket column to the payment side; otherwise the screen closes.
    // False while a tender runs (the screen stays).
    bool back();
    void showCart();

private:
    PaymentScreenState(Services services, std::string ticketId, bool split, int routeId);
    std::shared_ptr<TenderScreen> hold() override { return shared_from_this(); }

    struct Tender;  // one tender's working values
    QCoro::Task<void> tender(std::string type);
    QCoro::Task<bool> cardPayment(Tender& t, TerminalKind kind);
    // Paid: the Razorpay order ("" for Pay It Now); nothing when not paid.
    QCoro::Task<std::optional<std::string>> webPayment(std::string kind, double amount);
    QCoro::Task<void> findLateRazorpay();
    QCoro::Task<void> complete(Tender t);
    QCoro::Task<void> partPayment(Tender t);
    // Why a tender worked out on this screen's figures would be wrong now (the stored ticket was paid, closed
    // or changed elsewhere since it loaded), as the person is told; nothing when it stands as shown.
    std::optional<std::string> changedSinceShown();
    Status book(const Tender& t);
    Status bookStored(const Tender& t);
    QCoro::Task<void> bookingFailed(Tender t, Status st);
    QCoro::Task<void> leave();
    QCoro::Task<void> redeem(std::string code, Voucher voucher);
    QCoro::Task<void> retryClaimsOfTicket();
    void close();
    // Stores the percentages the person changed; a refusal is shown.
    Status adjust(const TicketUpdates::Adjustment& change);
    QCoro::Task<bool> pin(std::string permission);
    OrderModel* lineById(const std::string& orderId);
    void recomputeSelection();
    // The unpaid parts made to add up to what is owed after a change of the ticket, and stored.
    void keepPartsWithDue();
    // The customer display is shown the lines with the figures this screen charges.
    void mirrorDisplay();

    Services s_;
    PaymentPrompts* prompts_ = nullptr;
    std::string ticketId_;
    bool split_ = false;
    int routeId_ = 0;
    bool shown_ = true;

    std::optional<TicketsObject> ticket_;
    std::vector<OrderModel> orderList_;
    std::optional<CustomerObject> customer_;
    std::string tableName_;
    double subTotal_ = 0;
    std::string selectedAmount_ = "0";
    double paidAmount_ = 0;
    std::optional<double> cashOutAmount_;
    std::string splitAmount_ = "0";
    double surchargePercent_ = 0, discountPercent_ = 0, gratuityPercent_ = 0;
    bool isLoading_ = true;
    int64_t terminalId_ = 0;
    bool showOrders_ = false, showPayment_ = true;
    std::vector<LineSelection> selected_;
    std::string discountReason_;
    std::optional<double> lastCashOut_;
    sort sortType_ = sort::ASCEDING;
    std::vector<PaymentSplitModel> splitPayments_;
    std::vector<PaymentRecordObject> paymentRecords_;
    bool locked_ = false;
};

}  // namespace vorn
