#pragma once
// The order screen's state and actions, without widgets: one ticket being built on this terminal. The
// screen (src/order/ui) draws what the session holds, forwards the operator's input to the action methods
// and redraws on the signals; tests drive the same methods with scripted dialog answers.
//
//   OrderSession session(services, OrderParams::fromArgs(route.args));
//   session.start();                                   // settings, menu, stored ticket, lock
//   co_await session.addToUnorderedList(product);      // sizes, asked price, merge, note, tag, modifiers
//   co_await session.send();                           // store, leave, kitchen print (by ticket type)
//
// Lines are named by their `id` (unsent lines: a running counter "0", "1", ...; sent lines: their order id)
// and found again by it after every wait, never by a position read before it. While `busy()` (a send, a
// payment hand-over or a fast payment is running) the send and payment actions do nothing and the cart
// refuses every change, so nothing is stored, printed or charged twice and nothing added meanwhile is lost.
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CatalogueQueries.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductObject.h"
#include "data/OrderModel.h"
#include "deals/ComboObject.h"
#include "deals/PromotionEngine.h"
#include "order/ComboRules.h"
#include "order/LoyaltyCounts.h"
#include "order/OrderDialogs.h"
#include "order/OrderPorts.h"
#include "shared/AdjustmentDialogs.h"
#include "sales/TicketsObject.h"
#include "terminals/PaymentTerminal.h"
#include "venue/CustomerObject.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class PinGate;
class Pref;

// The order screen's five parameters, fixed for the life of the screen; the route args of routes::kOrder.
struct OrderParams {
    std::optional<int64_t> tableId;
    std::optional<std::string> ticketId;  // none: a new ticket
    std::optional<int64_t> guest;
    std::string ticketType = "dining";  // "dining", "takeout", "delivery", "bar", "PICKUP", "retail"
    bool askPriceTag = false;           // a new delivery or takeout ticket: the price-tag dialog may open

    // A member that is missing or of another type takes its default.
    static OrderParams fromArgs(const Json& args);
    Json toArgs() const;
    // The parameters of a new ticket of this type (for the screens that follow a sale).
    static OrderParams newTicket(std::string ticketType, bool askPriceTag);
};

// The program-long services the session works with (all outlive every session).
struct OrderServices {
    Pref& pref;
    const Clock& clock;
    DatabaseController& data;
    Dialogs& dialogs;
    PinGate& gate;
    OrderPrintPort& printing;
    PaymentTerminal& cards;
    CustomerDisplayPort& display;
    OrderShell& shell;
};

// The settings the opening reads once (each later read of another setting happens at its point of use).
struct OrderSettings {
    bool showImages = false;              // "SHOW_IMAGES"
    bool inhibitModifierAdded = false;    // "INHIBIT_MODIFIER_ADDED": no quantity controls on lines with modifiers
    bool newProductView = false;          // "NewProductView": one scrolling cart column instead of two tabs
    bool submittedOrderEditable = false;  // "SUBMITTED_ORDER_EDITABLE"
    bool mergeOrder = false;              // "MERGE_ORDER"
    bool autoModifier = false;            // "AUTO_MODIFIER"
    bool autoLogout = false;              // "AUTO_LOGOUT": the force flag of every PIN check
    bool gridStyleCategory = true;        // "GRIDSTYLECATEGORY" (false until the first load)
    int productColumns = 5;               // "PRODUCT_COLUMNS"
    int modifierColumns = 5;              // "MODIFIER_COLUMNS"
};

// The sent lines of one send.
struct SentBatch {
    std::string batch;  // the send's time in microseconds since the epoch, as text
    std::vector<OrderModel> lines;
    // When the send was made, to show: the batch's own time, or the ticket's stored creation time when the
    // batch reads as no time a send could have had (a key from ids made ahead of the clock, or no number).
    int64_t sentAtMs = 0;
};

// What Enter with the barcode buffer asks of the screen.
struct KeyInputResult {
    bool handled = false;                   // the key went into the buffer or the buffer was used
    std::optional<std::string> searchText;  // open the product search with this text
};

class OrderSession : public QObject {
    Q_OBJECT
public:
    OrderSession(OrderServices services, OrderParams params, QObject* parent = nullptr);
    // Releases this terminal's lock on the ticket (another terminal's lock stays).
    ~OrderSession() override;

    const OrderParams& params() const { return params_; }
    OrderServices& services() { return s_; }

    // --- opening ---
    // The start of the screen: the settings read once, the ticket type's default price tag, the opening
    // load (not awaited), the price-tag question of a new delivery or takeout ticket, and on the
    // online-ordering flavours the hand-over to the payment screen 100 ms later.
    void start();
    // The opening load: settings, menu, the stored ticket with its lines and customer, the cart mirror and
    // the ticket lock (with the question when another terminal holds it). `clearData` empties the unsent cart.
    QCoro::Task<void> loadData(bool clearData = true);
    bool loaded() const { return loaded_; }

    // --- state ---
    const OrderSettings& settings() const { return settings_; }
    const std::vector<CategoryObject>& categories() const { return categories_; }
    const std::vector<SubCategoryObject>& subCategories() const { return subCategories_; }
    const std::vector<ProductObject>& products() const { return products_; }
    int64_t selectedCategoryId() const { return selectedCategoryId_; }
    int64_t selectedSubCategoryId() const { return selectedSubCategoryId_; }
    const std::vector<int64_t>& categoryFilter() const { return categoryFilter_; }
    // The product grid of a category (and subcategory; 0 = every product of the category).
    void selectCategory(int64_t categoryId);
    void selectSubCategory(int64_t subCategoryId);

    const std::vector<OrderModel>& unorderedList() const { return unordered_; }
    const std::vector<OrderModel>& orderedList() const { return ordered_; }
    const std::vector<SentBatch>& orderedByBatch() const { return batches_; }
    const OrderModel* findLine(const std::string& lineId) const;
    // The line being edited in the modifier panel (unsent, or sent when sent lines are editable).
    const OrderModel* selectedOrder() const;
    std::optional<std::string> selectedOrderId() const { return selectedId_; }
    bool isOrderSelected(const std::string& lineId) const { return selectedId_ && *selectedId_ == lineId; }
    // Sent lines picked with a count (void, move, reorder), by line id.
    const std::map<std::string, int64_t>& selectedOrdered() const { return picked_; }
    int64_t pickedCount(const std::string& lineId) const;
    // Whether an unsent row shows its plus, minus and delete controls.
    bool showsQuantityControls(const OrderModel& line) const;
    const std::vector<ModifierGroup>& modifierGroups() const { return modifierGroups_; }
    const ModifierGroup* selectedModifierGroup() const;
    void selectModifierGroup(int64_t modicatId);

    std::optional<std::string> currentTicketId() const { return currentTicketId_; }
    const std::optional<TicketsObject>& ticket() const { return ticket_; }
    const std::optional<CustomerObject>& customer() const { return customer_; }
    std::optional<int64_t> guest() const { return guest_; }
    std::optional<int64_t> tableId() const { return tableId_; }
    const std::string& ticketNote() const { return ticketNote_; }
    void setTicketNote(std::string note);
    // Attaches a customer (none detaches); their stored promotion counts replace the stored part.
    void setCustomer(std::optional<CustomerObject> customer);
    std::optional<int64_t> priceTagId() const { return priceTagId_; }
    const std::string& priceTagName() const { return priceTagName_; }
    const std::optional<PriceTagObject>& priceTag() const { return priceTag_; }
    // The tag in force for new lines (none: "Price Tag").
    void setPriceTag(std::optional<PriceTagObject> tag);
    // The toolbar's price tag: the chosen tag prices the unsent cart and later lines; "Reset" takes every
    // tag off; "Cancel" changes nothing.
    QCoro::Task<void> openPriceTag();
    // The panel's "PriceTag": the selected line alone takes the tag ("Reset" takes it off, its price stays).
    QCoro::Task<void> selectPriceTag();
    // The customer-promotion counts: the customer's stored counts plus what this cart changes.
    Json customerPromoMap() const { return loyalty_.counts(); }
    const LoyaltyCounts& loyalty() const { return loyalty_; }
    double paidAmount() const { return paidAmount_; }
    const std::string& barcodeBuffer() const { return barcodeBuffer_; }
    bool busy() const { return busy_ > 0; }

    // --- figures (computed afresh at each call) ---
    // The ticket total over sent and unsent lines, two decimals ("27.50"): voided lines left out.
    std::string totalText() const;
    double lineTotal() const;
    // The cart's money through the ticket money model: its lines with the stored ticket's percentages and
    // paid total (none without a ticket), as the bill and the payment screen work it out.
    TicketMoney money() const;
    double amountDue() const { return fromCents(money().dueCents); }
    // "Qty: " figure: every count, voided lines included, rounded to a whole number.
    std::string getTotalQuantity() const;
    // The footer's note label; none when the stored ticket's note is absent.
    std::optional<std::string> getOrderNoteLabel() const;

    // --- keyboard and scanner ---
    // A key-down with its label: the 62 letters and digits go into the barcode buffer; Enter uses it (a
    // scale code when "CAS_BARCODE" is on, else the product search with the buffer's text).
    KeyInputResult keyInput(const std::string& label, bool enter);

    // --- adding products ---
    // A chosen product becomes a cart line: size, asked price / quantity / weight, merge, loyalty. The new
    // line, or nothing (cancelled, merged, refused while busy).
    QCoro::Task<std::optional<OrderModel>> addToUnorderedList(ProductObject product);
    // Builds and adds a line: kitchen note, price tag, preselected modifiers. Nothing while busy.
    QCoro::Task<std::optional<OrderModel>> addNewOrder(ProductObject product, double count = 1, double price = 0,
                                                       std::optional<int64_t> sizeId = std::nullopt,
                                                       std::optional<std::string> sizeName = std::nullopt);
    // A label scale's 12-character code "01" + product code (4) + a digit + price in cents (4) + a digit.
    QCoro::Task<std::optional<OrderModel>> weightScale(std::string barcode);

    // --- selecting and editing lines ---
    void onOrderSelect(const std::string& lineId);
    // A tap on a sent line (sent lines not editable): picks one unit more, then unpicks past its count.
    void moreOptions(const std::string& sentLineId);
    // The tap on a sent row: nothing for voided or fully paid lines.
    void sentLineTapped(const std::string& sentLineId);
    void addModifier(const ModifiersObject& modifier);
    // The plus, minus and delete controls of an unsent line, and "Clear Cart".
    QCoro::Task<void> incrementOrder(std::string lineId);
    void removeOrder(const std::string& lineId);
    QCoro::Task<void> deleteOrder(std::string lineId);
    QCoro::Task<void> clearCart();
    // The panel's "Change Price" and "Change Qty" of the selected line (PIN gate "Discount").
    QCoro::Task<void> selectChangePrice();
    QCoro::Task<void> selectChangeQuanity();
    // The panel's "Discount" of the selected line (PIN gate "Discount"): in memory until the send.
    QCoro::Task<void> discountSelected();
    // The discount dialog for a line: its amount and present percentage; nothing when there is no such line
    // or the dialog is closed.
    QCoro::Task<std::optional<DiscountAnswer>> selectDiscount(std::string lineId);
    // The panel's "Notes": the selected line's kitchen note and note price.
    QCoro::Task<void> selectKitchenNote();
    // The long press on a sent line: "Undo Void" on a voided line; else "Discount" and "Change Price".
    QCoro::Task<void> moreOptionsLong(std::string sentLineId);
    // The edits of a sent line, stored at once (one data-service transaction each, relayed). A failed store
    // says so and leaves the line as stored.
    QCoro::Task<void> discountOrdered(std::string sentLineId);
    bool discountOrder(const std::string& sentLineId, double percent);
    QCoro::Task<void> changePrice(std::string sentLineId);
    QCoro::Task<void> undoVoid(std::string sentLineId);
    // Matches the automatic promotions after a change of `changed` (added, stepped, re-counted, removed):
    // the promotions the unsent cart meets are offered, and the chosen one is applied. One matching runs at
    // a time; a change meanwhile is matched once it ends. `byHand`: the toolbar's check, which runs also
    // with "PROMO_AUTO_APPLY_OFF".
    QCoro::Task<void> newOrderPromotionMatch(OrderModel changed, bool byHand = false);
    // The toolbar's promotion check: every unsent line that is not part of a combo, one after the other.
    QCoro::Task<void> promoCheck();
    bool matchingPromotions() const { return matching_; }
    // Mandatory modifier groups within their limits (with "MODIFIER_VALIDATION" on).
    QCoro::Task<bool> modifierValidation();
    // The modifier panel's minus icon and "Change Size" on the selected line (OrderSessionPanel.cpp).
    void reduceModifier(const ModifiersObject& modifier);
    QCoro::Task<void> changeSize();

    // --- combos (OrderSessionCombos.cpp) ---
    // While on, the product pane shows the combo list, or the customisation of `selectedCombo`.
    bool comboMode() const { return comboMode_; }
    const std::optional<ComboObject>& selectedCombo() const { return selectedCombo_; }
    // The selection a customisation starts from (none: a new combo, from its defaults).
    const std::optional<ComboSelection>& comboEdit() const { return comboEdit_; }
    // The `comboBatch` of the unsent lines a reopened combo replaces.
    const std::optional<std::string>& comboEditBatch() const { return comboEditBatch_; }
    // The toolbar's combo button: a fresh start (no selection carried) and the flow switched.
    void openCombo();
    // The floating combo switch: the flow switched, nothing else.
    void toggleComboMode();
    // The combo tile's tap: the combo with its default products, no rule checked. Whether lines were added.
    bool comboQuickAdd(const ComboObject& combo);
    // The combo tile's long press or edit icon.
    void customiseCombo(ComboObject combo);
    // The customisation's answer (none: cancelled). A reopened combo's lines are replaced by the new ones,
    // which take over their modifiers and kitchen notes. Whether lines were added.
    bool comboFinished(std::optional<ComboResult> result);
    // The long press on an unsent combo line: its combo opens with the line's choices.
    QCoro::Task<void> comboCustomisation(std::string lineId);

    // --- voids (OrderSessionVoids.cpp) ---
    // The toolbar's "Void" (PIN gate "Void Order"): the picked sent lines, or the whole ticket when none or
    // all are picked. False when the PIN is refused.
    QCoro::Task<bool> voidCart();
    // "Void Item" of a sent line: that line alone, then the whole ticket when no live line is left.
    QCoro::Task<bool> voidOrdered(std::string sentLineId);
    // Voids one sent line with the reason, stored at once.
    QCoro::Task<void> voidOrder(std::string sentLineId, std::string reason);
    // The live (not voided) sent lines.
    int getVoidOrders() const;

    // --- ticket actions (OrderSessionTicket.cpp) ---
    // "Change Table": moves the ticket to a free table, or merges it into a ticket open at a table.
    QCoro::Task<void> selectTable();
    QCoro::Task<void> mergeTable(int64_t tableId);
    // "Move Orders": the picked sent lines (each picked whole) go to another open ticket.
    QCoro::Task<void> moveOrders();
    // "Reorder": fresh unsent copies of the picked sent lines, with the picked counts.
    QCoro::Task<void> reorder();
    // The order-type box: another type (and, for dining, a table and guests).
    QCoro::Task<void> changeOrderType();
    // "Customer": the picked customer is attached; a closed picker changes nothing.
    QCoro::Task<void> openCustomer();
    // "Order Note": the ticket's note, or the selected line's kitchen note while a line is selected.
    QCoro::Task<void> onSelectTicketNote();
    // The kitchen tickets printed again, marked as a reprint.
    QCoro::Task<void> reprintKOT();

    // --- send and save ---
    // "Send": clears the customer display, confirms the panel, then saves and moves on by ticket type.
    QCoro::Task<void> send();
    // The modifier panel's confirm; on an editable sent line it writes the line back to storage.
    QCoro::Task<void> confirmClick();
    // Saves the cart and moves on by ticket type (the retail "New Order").
    QCoro::Task<void> sendWithPop();
    // The back handler: whether the screen may close (it may save and leave by itself first).
    QCoro::Task<bool> goBack();
    // Offers to print sent lines the kitchen has not printed; whether the caller may go on.
    QCoro::Task<bool> checkKotPrint();
    // Whether a cart of this total may be stored ("CAN_PROCESS_ZERO_ORDER"); shows why not.
    QCoro::Task<bool> zeroOrderValidation(double total);

    // --- payment ---
    // "Pay": saves the cart, puts the ticket on hold and opens the payment screen.
    QCoro::Task<void> clickToPay();
    // The fast payments: "Cash" (a note's `value`, or the amount due) or "EFTPOS" (the terminal of
    // "PAYMENT_TYPE"), paid on this screen.
    QCoro::Task<void> makePayment(std::string paymentName, std::optional<double> value = std::nullopt);

Q_SIGNALS:
    // Either cart, a line, the selection or the picks changed.
    void linesChanged();
    // The ticket, customer, table, guests, note or price tag changed.
    void ticketChanged();
    // Categories, subcategories or products changed.
    void menuChanged();
    // The modifier panel's groups or its shown group changed.
    void modifierPanelChanged();
    void busyChanged(bool busy);
    // A new line stands in the cart (the screen scrolls to it and plays its animation).
    void lineAdded(const QString& lineId);
    // The cart's tabs should show `index` (0 "New", 1 "Submitted"), animated or at once.
    void cartTabRequested(int index, bool animated);
    // The price-tag dialog should open for the cart.
    void priceTagDialogRequested();
    // The opening load is done.
    void loadFinished();
    // The combo flow's mode, combo or starting selection changed.
    void comboChanged();

private:
    // Held for the length of a send, a payment hand-over or a fast payment; outlives the session safely.
    class Busy {
    public:
        explicit Busy(OrderSession* s);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        QPointer<OrderSession> s_;
    };
    friend class Busy;

    OrderModel* line(const std::string& lineId);
    OrderModel* unsentLine(const std::string& lineId);
    bool cartLocked(const char* what) const;
    void refresh();
    void cartMirror();
    void loadPriceTag();
    void resetPriceTag();
    void loadMenu();
    void loadSentLines();
    // The ticket and its sent lines as stored now, drawn again: after an edit of a sent line is stored, and
    // after one is refused (the line or its ticket changed on another terminal).
    void showStoredLines();
    int64_t sendTime(const std::string& batch) const;
    // Tells why a stored edit of a sent line was refused (`otherwise` when nothing more is known) and shows
    // what is stored.
    void storedEditRefused(const std::string& sentLineId, const char* what, const Status& st, std::string otherwise);
    void loadModifier();
    void setSelected(std::optional<std::string> lineId);
    QCoro::Task<void> lockTicket();
    QCoro::Task<void> onlineHandOver();
    QCoro::Task<void> afterFirstLayout();

    // Adding.
    std::optional<Json> rewardDue(int64_t productId) const;
    void applyReward(OrderModel& line, const Json& reward);
    void countPurchase(int64_t productId);
    void addModifierTo(OrderModel& line, const ModifiersObject& modifier);
    void giveBackReward(const OrderModel& reward, size_t keep);

    // Promotions.
    deals::PromotionCache& promotions();
    std::vector<deals::PromoCartLine> promoCart() const;
    QCoro::Task<void> matchOnce(OrderModel changed, bool byHand);
    void writeBack(const std::vector<deals::PromoCartLine>& lines);
    // The matching asks of the line it is run for.
    void matchLater(const OrderModel& changed) { newOrderPromotionMatch(changed); }

    // Combos.
    std::string newComboBatch();
    std::vector<std::string> appendComboLines(std::vector<OrderModel> lines);

    // Saving.
    QCoro::Task<void> sendWithPopImpl();
    QCoro::Task<bool> goBackImpl();
    QCoro::Task<std::optional<std::string>> createTick(double total);
    QCoro::Task<bool> updateTick();
    void bookCustomerPromotion();
    QCoro::Task<bool> confirmSentLine(std::string lineId);
    void advanceModifierPanel();

    // Paying.
    QCoro::Task<void> goToPayment(std::string ticketId);
    QCoro::Task<void> paymentUpdate(std::string paymentName, double amount);
    void errorAlert();

    // Voids and ticket actions.
    bool voidRefusedAsPaid();
    QCoro::Task<bool> mayChangeStoredTicket();
    QCoro::Task<void> voidWholeTicket();
    QCoro::Task<void> voidPicked();
    void clearPicks();
    QCoro::Task<bool> saveBeforeLeaving();

    OrderServices s_;
    OrderParams params_;
    OrderDialogs dialogs_;
    OrderSettings settings_;
    bool started_ = false;
    bool loaded_ = false;
    int busy_ = 0;

    std::vector<CategoryObject> categories_;
    std::vector<SubCategoryObject> subCategories_;
    std::vector<ProductObject> products_;
    std::vector<int64_t> categoryFilter_;
    int64_t selectedCategoryId_ = 0;
    int64_t selectedSubCategoryId_ = 0;

    std::vector<OrderModel> unordered_;
    std::vector<OrderModel> ordered_;
    std::vector<SentBatch> batches_;
    std::optional<std::string> selectedId_;
    std::map<std::string, int64_t> picked_;
    std::vector<ModifierGroup> modifierGroups_;
    std::optional<int64_t> selectedGroupId_;
    int64_t lineCounter_ = 0;

    std::optional<std::string> currentTicketId_;
    std::optional<TicketsObject> ticket_;
    std::optional<CustomerObject> customer_;
    std::optional<int64_t> guest_;
    std::optional<int64_t> tableId_;
    std::string ticketNote_;
    std::optional<int64_t> priceTagId_;
    std::string priceTagName_ = "Price Tag";
    std::optional<PriceTagObject> priceTag_;
    LoyaltyCounts loyalty_;
    std::unique_ptr<deals::PromotionCache> promotions_;
    struct Rematch {
        OrderModel line;
        bool byHand = false;
    };
    bool matching_ = false;
    std::optional<Rematch> rematch_;
    double paidAmount_ = 0;
    std::string barcodeBuffer_;
    bool comboMode_ = false;
    std::optional<ComboObject> selectedCombo_;
    std::optional<ComboSelection> comboEdit_;
    std::optional<std::string> comboEditBatch_;
    int64_t lastComboBatch_ = 0;
};

}  // namespace vorn
