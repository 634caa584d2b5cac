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

namespace vorn {

namespace dialogkind {
// args: "product" {"id", "name", "askprice", "askqty", "weight"}, "scale" (bool: "Read Weight" shown).
// answer: {"price": text, "quantity": text, "weight": text}.
inline constexpr const char* kAskPrice = "AskPrice";
// answer: the typed text.
inline constexpr const char* kChangePrice = "ChangePriceDialog";
inline constexpr const char* kChangeQuantity = "ChangeQuantityDialog";
// answer: the guest count (integer). The same kind ticket creation asks.
inline constexpr const char* kSeatCount = "SeatCount";
// args: "sizes" [{"id", "name", "amount"}]. answer: {"amount": number, "id": int, "name": text}.
inline constexpr const char* kProductSize = "ProductSizeDialog";
// args: "note", "price" (text), "showPrice" (bool). answer: {"note": text, "price": text}.
inline constexpr const char* kNote = "Note";
// answer: the weight read from the scale (number).
inline constexpr const char* kWeight = "WeightDialog";
// answer: the chosen tag ({"id": int, ...}), or 0 for "Reset".
inline constexpr const char* kPriceTag = "PriceTagDialog";
// args: "promotions" [{"id", "name"}]. answer: the chosen promotion's id.
inline constexpr const char* kPromoChoice = "PromoChoice";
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

// The guest keypad: digits append, "Clear" empties, "Ok" reads the count.
class SeatCountState {
public:
    std::string hint() const { return "Number of guests"; }
    void press(const std::string& key);
    const std::string& text() const { return text_; }
    // The text as a whole number; 1 when it is empty or no whole number (too long for 64 bits included).
    int64_t count() const;

private:
    std::string text_;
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

    // The route args of a dialog of this kind, with the extra members.
    static Json argsFor(const std::string& kind, bool dismissible, Json extra = Json::object(), bool closeIcon = true);

private:
    QCoro::Task<RouteResult> ask(std::string kind, bool dismissible, Json extra, bool closeIcon = true);
    Dialogs& dialogs_;
};

}  // namespace vorn
