#pragma once
// The discount, gratuity and surcharge dialogs: a percentage of a base amount (a line's amount or a
// ticket's subtotal) entered either as the percentage or as the amount, the two kept in step. The states
// below hold what each dialog shows and how its keys and presets change it; the widgets
// (shared/ui/AdjustmentDialogViews) only draw them. The order screen and the payment screen open them
// through AdjustmentDialogs and apply the answer themselves.
//
//   DiscountDialogState s(80, 0, presets, false);
//   s.key("1"); s.key("0");            // percent "10", amount "8.00"
//   std::optional<Json> r = s.save();  // {"discount": "10", "discountReason": "", "meta_data": {}}
//
//   std::optional<DiscountAnswer> a = co_await AdjustmentDialogs(dialogs).askDiscount(line.get(), 0);
#include <QCoroTask>
#include <optional>
#include <string>
#include <vector>

#include "deals/SurchargeObject.h"
#include "record/Value.h"
#include "venue/DiscountObject.h"

namespace vorn {

class Dialogs;
class PinGate;

namespace dialogkind {
// args: "base" (number), "percent" (number), "preventManual" (bool).
// answer: {"discount": text, "discountReason": text, "meta_data": object}.
inline constexpr const char* kDiscount = "DiscountDialog";
// args: "base", "percent". answer: {"gratuity": text, "note": text}.
inline constexpr const char* kGratuity = "GratuityDialog";
// args: "base", "percent". answer: the percentage (number).
inline constexpr const char* kSurcharge = "SurchargeDialog";
}  // namespace dialogkind

// A value written with exactly two decimals, the half away from zero (12.5 -> "12.50", 1/3 -> "0.33").
std::string twoDecimals(double v);
// The shortest text that reads back as the value, with ".0" on a whole number (4.5 -> "4.5", 10 -> "10.0").
std::string shortestNumber(double v);
// A decimal number, blanks around it allowed; nothing for any other text or a value that is not finite.
std::optional<double> readDecimal(const std::string& text);

// The percentage field and the amount field of one dialog, with the field the keypad writes into.
class PercentAmount {
public:
    enum class Field { Percent, Amount };
    // How a text that is no number is taken, and how the opening amount is written.
    enum class Kind { Discount, Gratuity, Surcharge };
    PercentAmount(double base, double current, Kind kind);

    double base() const { return base_; }
    const std::string& percent() const { return percent_; }
    const std::string& amount() const { return amount_; }
    // A change of the percentage text (typed or keyed): the amount follows when it is not empty.
    void setPercent(std::string text);
    // A change of the amount text: the percentage follows when it is not empty and the base is not 0.
    void setAmount(std::string text);
    Field keypadTarget() const { return target_; }
    void setKeypadTarget(Field f) { target_ = f; }
    // "0".."9", "00" and "." append to the keypad's field, "<" takes its last character off, "Clear"
    // empties it. Nothing is checked while typing. False for any other key.
    bool key(const std::string& k);
    // Why the last entry could not be followed ("Invalid Surcharge" ...); empty when it could.
    const std::string& message() const { return message_; }
    void clearMessage() { message_.clear(); }

private:
    double base_;
    Kind kind_;
    std::string percent_;
    std::string amount_;
    Field target_ = Field::Percent;
    std::string message_;
};

// A line's or a ticket's discount, with the venue's stored discounts as presets.
class DiscountDialogState {
public:
    // `preventManual` ("PREVENT_MANUAL_DISCOUNT"): only a preset or no discount can be chosen.
    DiscountDialogState(double base, double current, std::vector<DiscountObject> presets, bool preventManual);
    PercentAmount fields;
    bool fieldsEditable() const { return !preventManual_; }
    bool showsKeypad() const { return !preventManual_; }
    // The preset buttons: "Cancel Discount", then each stored discount's name.
    std::vector<std::string> presetLabels() const;
    void setPresets(std::vector<DiscountObject> presets) { presets_ = std::move(presets); }
    // "Cancel Discount": the percentage becomes "0"; reason and meta data stay.
    void cancelDiscount();
    // A stored discount by its place in the list; false when there is none there.
    bool choosePreset(size_t index);
    // The keypad's keys, refused while manual discounts are prevented; "Save" is `save`.
    bool key(const std::string& k);
    void setPercent(std::string text);
    void setAmount(std::string text);
    std::string reason;
    const Json& metaData() const { return metaData_; }
    // The answer, or nothing with `message()` saying why: a discount is a number from 0 to 100 % and never
    // more than the base.
    std::optional<Json> save();
    const std::string& message() const { return message_.empty() ? fields.message() : message_; }

private:
    std::vector<DiscountObject> presets_;
    bool preventManual_;
    Json metaData_ = Json::object();
    std::string message_;
};

// The ticket's gratuity and its note, with four fixed presets.
class GratuityDialogState {
public:
    GratuityDialogState(double base, double current);
    PercentAmount fields;
    std::string note;
    // "No Tip", "10%", "15%", "20%" and the percentages they put in.
    static const std::vector<std::pair<std::string, std::string>>& presets();
    bool choosePreset(const std::string& label);
    bool key(const std::string& k) { return fields.key(k); }
    // The answer {"gratuity", "note"}, or nothing when the percentage is negative or no number.
    std::optional<Json> save();
    const std::string& message() const { return message_.empty() ? fields.message() : message_; }

private:
    std::string message_;
};

// The ticket's surcharge, with fixed buttons and the venue's offered surcharges.
class SurchargeDialogState {
public:
    SurchargeDialogState(double base, double current, std::vector<SurchargeObject> offered = {});
    PercentAmount fields;
    void setOffered(std::vector<SurchargeObject> offered) { offered_ = std::move(offered); }
    // "No Surcharge(0)", "Additional Fee(2)", "Service Charge(10%)", then "<label>(<value>)" of each offer.
    std::vector<std::string> buttonLabels() const;
    // A button by its label: "No Surcharge(0)" answers 0 at once (the returned value); the others fill a
    // field and answer nothing.
    std::optional<double> pressButton(const std::string& label);
    bool key(const std::string& k) { return fields.key(k); }
    // The percentage (0 when empty), or nothing when it is negative or no number.
    std::optional<double> save();
    const std::string& message() const { return message_.empty() ? fields.message() : message_; }

private:
    std::vector<SurchargeObject> offered_;
    std::string message_;
};

struct DiscountAnswer {
    std::string discount;  // the percentage as typed
    std::string reason;
    Json metaData = Json::object();
    std::optional<double> percent() const { return readDecimal(discount); }
};
struct GratuityAnswer {
    std::string gratuity;
    std::string note;
    std::optional<double> percent() const { return readDecimal(gratuity); }
};

// The three questions, awaited through the shared dialogs.
class AdjustmentDialogs {
public:
    explicit AdjustmentDialogs(Dialogs& dialogs) : dialogs_(dialogs) {}
    // `base`: the line amount or the subtotal; `current`: the present percentage.
    QCoro::Task<std::optional<DiscountAnswer>> askDiscount(double base, double current, bool preventManual);
    // Asks the staff PIN gate for "Gratuity" first; a refusal answers nothing.
    QCoro::Task<std::optional<GratuityAnswer>> askGratuity(PinGate& gate, std::optional<bool> force, double base, double current);
    QCoro::Task<std::optional<double>> askSurcharge(double base, double current);

private:
    Dialogs& dialogs_;
};

}  // namespace vorn
