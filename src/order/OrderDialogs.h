#pragma once
// The small dialogs of order entry: what each one holds and how its keys change it (a widget draws these
// states and forwards its key presses), and the awaited questions the session asks through the shared
// dialogs. Every question is a navigator dialog route "dialog:<kind>" whose args are the dialog form
// (DialogForm::toJson) plus the members named below; a closed dialog answers nothing.
//
//   AskPriceState s(product, scaleOn);
//   s.press("1"); s.press("."); s.press("5");
//   nav.pop(s.result());                        // {"price": "1.5", "quantity": "", "weight": ""}
//
//   std::optional<AskPriceAnswer> a = co_await dialogs.askPrice(product, scaleOn);
#include <QCoroTask>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "catalogue/ProductObject.h"
#include "catalogue/SizesObject.h"
#include "data/OrderModel.h"
#include "shared/DialogKinds.h"

class QDateTime;

namespace vorn {

class Pref;

// The kinds order entry alone names; those other areas name too are in shared/DialogKinds.h.
namespace dialogkind {
// args: "product" {"id", "name", "askprice", "askqty", "weight"}, "scale" (bool: "Read Weight" shown).
// answer: {"price": text, "quantity": text, "weight": text}.
inline constexpr const char* kAskPrice = "AskPrice";
// answer: the typed text.
inline constexpr const char* kChangePrice = "ChangePriceDialog";
inline constexpr const char* kChangeQuantity = "ChangeQuantityDialog";
// args: "sizes" [{"id", "name", "amount"}]. answer: {"amount": number, "id": int, "name": text}.
inline constexpr const char* kProductSize = "ProductSizeDialog";
// args: "note", "price" (text), "showPrice" (bool). answer: {"note": text, "price": text}.
inline constexpr const char* kNote = "Note";
// answer: the chosen tag ({"id": int, ...}), or 0 for "Reset".
inline constexpr const char* kPriceTag = "PriceTagDialog";
// args: "promotions" [{"id", "name"}]. answer: the chosen promotion's id.
inline constexpr const char* kPromoChoice = "PromoChoice";
// args: "tableId", "guest" (int or null), "allowMerge" (bool); the view lists the tables and their open
// tickets itself. answer: {"tableId": int, "guest": int or null, "action": "update" | "merge"}.
inline constexpr const char* kTableDialog = "TableDialog";
// args: "lines" [cart lines, OrderModel::toJson], "ticketId" (the source ticket); the view lists the other
// open tickets itself. answer: {"ticketId": the target}.
inline constexpr const char* kOrderMove = "OrderMoveDialog";
// args: "types" [the offered types]. answer: {"type", "table": int or null, "ticket_id": text or null};
// the view lists the tables and their open tickets for "dining" itself.
inline constexpr const char* kOrderType = "OrderTypeChange";
}  // namespace dialogkind

// A keypad-fed text field: digits and "." append, "<" takes the last character off; nothing is checked.
class KeypadText {
public:
    // False for a key that is none of "0".."9", "." and "<" (and for "<" on an empty text).
    bool press(const std::string& key);
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    void clear() { text_.clear(); }

private:
    std::string text_;
};

// The ask-price dialog of a product whose price, quantity or weight is decided at the till.
class AskPriceState {
public:
    // `scale`: a weighing scale is attached ("SCALE").
    AskPriceState(const ProductObject& product, bool scale);
    bool showsPrice() const { return askPrice_; }
    bool showsQuantity() const { return askQty_; }
    bool showsWeight() const { return weight_; }
    // The keypad stands under the price field only when the price is the one thing asked.
    bool showsKeypad() const { return askPrice_ && !askQty_ && !weight_; }
    bool showsReadWeight() const { return scale_; }
    // The keypad writes into the price field only; "Ok" is the widget's to handle (result()).
    void press(const std::string& key);
    KeypadText price, quantity, weight;
    // The scale's answer to "Read Weight", in its text form.
    void weightRead(const std::string& text) { weight.setText(text); }
    // {"price", "quantity", "weight"}: the three texts unchanged.
    Json result() const;

private:
    bool askPrice_, askQty_, weight_, scale_;
};

// The change-price and change-quantity keypads: one field, its hint, and "Ok" answers the text.
class AmountEntryState {
public:
    enum class Kind { Price, Quantity };
    explicit AmountEntryState(Kind kind) : kind_(kind) {}
    std::string hint() const { return kind_ == Kind::Price ? "Enter amount" : "Enter Quanity"; }
    void press(const std::string& key) { field.press(key); }
    Json result() const { return field.text(); }
    KeypadText field;

private:
    Kind kind_;
};

// The minus / count / plus control of a combo tile: shown only above 0, never beyond 999.
class CountStepperState {
public:
    static constexpr int64_t kMax = 999;
    explicit CountStepperState(std::function<void(int64_t)> changed = {}) : changed_(std::move(changed)) {}
    // The parent's count, taken at each rebuild.
    void setCount(int64_t c) { count_ = c; }
    int64_t count() const { return count_; }
    bool shown() const { return count_ > 0; }
    // Each answers whether the count moved; the callback hears the new count.
    bool minus();
    bool plus();
    // The controller's notification: one step up, also while hidden at 0.
    bool notify() { return plus(); }

private:
    int64_t count_ = 0;
    std::function<void(int64_t)> changed_;
};

struct AskPriceAnswer {
    std::string price, quantity, weight;
};
struct SizeChoice {
    double amount = 0;
    int64_t id = 0;
    std::string name;
};
// The price-tag dialog's answer: a tag, or "Reset" (no tag).
struct PriceTagPick {
    std::optional<int64_t> tagId;  // none: "Reset"
};
struct NoteAnswer {
    std::string note;
    std::string price;
};
// "Move" keeps the ticket and puts it on the table; "Merge" joins a ticket already open there.
struct TableChoice {
    int64_t tableId = 0;
    std::optional<int64_t> guest;
    bool merge = false;
};
struct OrderTypeChoice {
    std::string type;
    std::optional<int64_t> table;
    int64_t guest = 0;                    // 0: none chosen
    std::optional<std::string> ticketId;  // the first open ticket of the chosen table
};

// The pick-up segment of a note: an earlier one (from the first bar to the last, both included) is
// removed wherever it stands, and "| Pick-Up in <entry> min - <hh : mm aa>|" is appended, the time being
// `now` plus the entry's minutes (the empty entry: the present time).
std::string withPickUp(std::string note, const std::string& entry, const QDateTime& now);
// The price field's first text: the price as its shortest decimal, whole numbers with one decimal
// ("2.0"); empty at 0 or below.
std::string notePriceText(std::optional<double> price);

// The void reason dialog: a typed reason, or a stored one picked (which replaces the text).
class VoidReasonState {
public:
    void pick(const std::optional<std::string>& name) { text = name.value_or(""); }
    Json result() const { return text; }
    std::string text;
};

// The table move / merge dialog: the tables with their open tickets, the chosen table and guest count.
class TableDialogState {
public:
    struct Table {
        int64_t id = 0;
        std::string name;
        int64_t seats = 0;
        size_t openTickets = 0;
    };
    TableDialogState(std::optional<int64_t> tableId, std::optional<int64_t> guest, bool allowMerge)
        : tableId_(tableId), guest_(guest), allowMerge_(allowMerge) {}
    void setTables(std::vector<Table> tables) { tables_ = std::move(tables); }
    const std::vector<Table>& tables() const { return tables_; }
    // A table picked in the dialog; unknown ids change nothing.
    bool pick(int64_t tableId);
    void setGuest(int64_t guest) { guest_ = guest; }
    std::optional<int64_t> guest() const { return guest_; }
    std::optional<int64_t> tableId() const { return tableId_; }
    bool picked() const { return picked_.has_value(); }
    // The seat counts offered: 1 up to the chosen table's seats (1 when it is not among the tables).
    int64_t getGuestCount() const;
    // The table box's text: "Select Table" until a table is picked, then its name.
    std::string tableText() const;
    bool showsMove() const;
    bool showsMerge() const;
    Json result(bool merge) const;

private:
    const Table* find(std::optional<int64_t> id) const;
    std::vector<Table> tables_;
    std::optional<int64_t> tableId_, guest_;
    std::optional<int64_t> picked_;
    bool allowMerge_;
};

// The order move dialog's target: one tile picked at a time; a second press of "Move to selected ticket"
// while the first is being answered does nothing.
class OrderMoveState {
public:
    void pick(std::string ticketId) { target_ = std::move(ticketId); }
    const std::optional<std::string>& target() const { return target_; }
    // The answer of a press, or nothing (no target yet, or already pressed).
    std::optional<Json> press();

private:
    std::optional<std::string> target_;
    bool pressed_ = false;
};

// The types "Select the order type" offers, in their order, without those switched off.
std::vector<std::string> offeredOrderTypes(const Pref& pref);
// "dining" -> "Dining", "PICKUP" -> "Pickup".
std::string orderTypeLabel(const std::string& type);

// The questions, awaited through the shared dialogs.
class OrderDialogs {
public:
    explicit OrderDialogs(Dialogs& dialogs) : dialogs_(dialogs) {}
    QCoro::Task<std::optional<AskPriceAnswer>> askPrice(ProductObject product, bool scale);
    QCoro::Task<std::optional<std::string>> changePrice();
    QCoro::Task<std::optional<std::string>> changeQuantity();
    QCoro::Task<std::optional<int64_t>> seatCount();
    // A tap outside closes it, answering nothing.
    QCoro::Task<std::optional<SizeChoice>> chooseSize(std::vector<SizesObject> sizes);
    QCoro::Task<std::optional<NoteAnswer>> note(std::string note, std::string price, bool showPrice);
    // The weight, or nothing when the dialog is dismissed or answers no number.
    QCoro::Task<std::optional<double>> weigh();
    // The price-tag picker: a tag, "Reset", or nothing ("Cancel", a tap outside).
    QCoro::Task<std::optional<PriceTagPick>> choosePriceTag();
    // "Please Select Promo To Apply": the chosen promotion's id, or nothing when dismissed.
    QCoro::Task<std::optional<int64_t>> choosePromotion(std::vector<std::pair<int64_t, std::string>> promotions);
    // The void reason (possibly empty), or nothing on "Cancel".
    QCoro::Task<std::optional<std::string>> voidReason();
    // "Table Move/Merge": nothing on "Cancel" or an answer without a table.
    QCoro::Task<std::optional<TableChoice>> chooseTable(std::optional<int64_t> tableId, std::optional<int64_t> guest, bool allowMerge);
    // The open ticket the lines are to go to, or nothing when the dialog is closed without one.
    QCoro::Task<std::optional<std::string>> chooseMoveTarget(std::vector<OrderModel> lines, std::string sourceTicketId);
    // The type, and for "dining" the table, its first open ticket and the guests: 1 unless `askCovers`,
    // else the guest keypad's count (0 when it is closed). Nothing when the dialog is dismissed.
    QCoro::Task<std::optional<OrderTypeChoice>> chooseOrderType(std::vector<std::string> types, bool askCovers);

    // The route args of a dialog of this kind, with the extra members.
    static Json argsFor(const std::string& kind, bool dismissible, Json extra = Json::object(), bool closeIcon = true);

private:
    QCoro::Task<RouteResult> ask(std::string kind, bool dismissible, Json extra, bool closeIcon = true);
    Dialogs& dialogs_;
};

}  // namespace vorn
