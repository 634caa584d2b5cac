/*
 * Does the arithmetic and text handling behind the discount, gratuity and surcharge dialogs, and
 * asks the three questions. PercentAmount holds two texts, and a change to one recomputes the
 * other; the dialog states add presets, messages and the check made on saving. The percentage is
 * what counts in the end: each save() reads it and not the amount. AdjustmentDialogs pushes a
 * dialog route with the base and present percentage, waits for it to close and turns the JSON
 * result into a typed answer, or into nothing when it has the wrong shape.
 */
#include "shared/AdjustmentDialogs.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "access/PinGate.h"
#include "base/Dialogs.h"

namespace vorn {

// Text for a field or message; a value that is not finite gives an empty text.
std::string twoDecimals(double v) {
    if (!std::isfinite(v)) return {};
    // Rounded before printing because printf works on the exact binary value and may take a half
    // to the even digit: 0.125 becomes "0.13" here, where printf alone can give "0.12".
    const double r = std::round(v * 100.0) / 100.0;  // std::round: halves away from zero
    char buf[64];
    // Negative zero equals 0, so -0.001, which rounds to -0.0, prints as "0.00" and not "-0.00".
    std::snprintf(buf, sizeof buf, "%.2f", r == 0 ? 0.0 : r);
    return buf;
}

std::string shortestNumber(double v) {
    if (!std::isfinite(v)) return {};
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return twoDecimals(v);
    std::string s(buf, end);
    // A text with an exponent is left alone, since ".0" behind it would no longer be a number.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// Trims spaces and tabs, then accepts the text only if it is used up entirely. ".5" and "5." are
// read; "-", "." and "1.2.3" give nothing.
std::optional<double> readDecimal(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    const size_t e = text.find_last_not_of(" \t");
    const std::string t = text.substr(b, e - b + 1);
    // Plain decimals only: no signs other than a leading minus, no exponents, no "inf" or "nan".
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (!((c >= '0' && c <= '9') || c == '.' || (c == '-' && i == 0))) return std::nullopt;
    }
    double v = 0;
    // from_chars ignores the locale, so the decimal sign is a point everywhere. It stops at the
    // first character it cannot use, which is why the end is compared below.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// --- the two fields ---

PercentAmount::PercentAmount(double base, double current, Kind kind) : base_(base), kind_(kind) {
    // With no present percentage both fields start empty rather than showing zeros. For base 80
    // and current 12.5 they open as "12.50" and "10.00", the latter "10.0" for a gratuity.
    if (current > 0) {
        percent_ = twoDecimals(current);
        const double a = base / 100.0 * current;
        amount_ = kind == Kind::Gratuity ? shortestNumber(a) : twoDecimals(a);
    }
}

// Keeps the text exactly as typed, so that half-finished input such as "1." is not rewritten under
// the user's fingers. An empty text leaves the amount as it was, and so does an unreadable one
// outside the discount dialog.
void PercentAmount::setPercent(std::string text) {
    percent_ = std::move(text);
    message_.clear();
    if (percent_.empty()) return;
    std::optional<double> p = readDecimal(percent_);
    // The discount dialog takes a percentage it cannot read as 1 %, so "." shows what one percent is.
    if (!p && kind_ == Kind::Discount) p = 1;
    if (!p) return;
    amount_ = twoDecimals(base_ / 100.0 * *p);
}

void PercentAmount::setAmount(std::string text) {
    amount_ = std::move(text);
    message_.clear();
    if (amount_.empty()) return;
    const std::optional<double> a = readDecimal(amount_);
    // An unreadable amount also ends here. The surcharge dialog reports it like a zero base; the
    // other two stay silent unless the amount was readable.
    if (!a || base_ == 0) {
        // Nothing to divide by: the percentage stays, and the surcharge dialog says so.
        if (kind_ == Kind::Surcharge) message_ = "Invalid Surcharge";
        else if (a) message_ = "The amount is 0: enter a percentage instead";
        return;
    }
    // The rounding reaches the saved answer: 2 on a base of 80 gives "2.50" exactly, but 10 on a
    // base of 30 gives "33.33", a little under the 10 entered.
    percent_ = twoDecimals(*a * 100.0 / base_);
}

bool PercentAmount::key(const std::string& k) {
    // The key edits a copy, which then goes through the same setter as typed text, so the other
    // field follows after every key. "<" on an empty field changes nothing.
    std::string text = target_ == Field::Percent ? percent_ : amount_;
    if (k == "Clear") {
        text.clear();
    } else if (k == "<") {
        if (!text.empty()) text.pop_back();
    } else if (k == "00" || k == "." || (k.size() == 1 && k[0] >= '0' && k[0] <= '9')) {
        text += k;
    } else {
        return false;
    }
    if (target_ == Field::Percent) setPercent(std::move(text));
    else setAmount(std::move(text));
    return true;
}

// --- discount ---

DiscountDialogState::DiscountDialogState(double base, double current, std::vector<DiscountObject> presets, bool preventManual)
    : fields(base, current, PercentAmount::Kind::Discount), presets_(std::move(presets)), preventManual_(preventManual) {}

// "Cancel Discount" takes the first place, so the label at position i belongs to choosePreset(i -
// 1).
std::vector<std::string> DiscountDialogState::presetLabels() const {
    std::vector<std::string> out{"Cancel Discount"};
    for (const auto& d : presets_) out.push_back(d.discountName);
    return out;
}

void DiscountDialogState::cancelDiscount() {
    message_.clear();
    // Goes to `fields` directly, past the preventManual_ check, because taking a discount off
    // stays possible when manual entry is not.
    fields.setPercent("0");
}

// Fills the fields directly, so presets work while manual entry is prevented. A fixed amount is
// turned into a percentage of the base: 5 off 40 becomes "12.50".
bool DiscountDialogState::choosePreset(size_t index) {
    if (index >= presets_.size()) return false;
    message_.clear();
    const DiscountObject& d = presets_[index];
    if (d.meta_data && !d.meta_data->empty()) {
        // With false as the last argument, malformed text yields a discarded value instead of an
        // exception, and is_object() then rejects it.
        Json meta = Json::parse(*d.meta_data, nullptr, false);
        // A preset whose meta data is no JSON object keeps the map as it was rather than carrying junk on.
        if (meta.is_object()) metaData_ = std::move(meta);
    }
    if (d.isPercentage()) fields.setPercent(twoDecimals(d.value));
    else fields.setAmount(twoDecimals(d.value));
    reason = d.discountName;
    return true;
}

bool DiscountDialogState::key(const std::string& k) {
    if (preventManual_) return false;
    // message() prefers this text over the fields' own, so an old refusal has to go or it would
    // hide newer messages.
    message_.clear();
    return fields.key(k);
}

void DiscountDialogState::setPercent(std::string text) {
    if (preventManual_) return;
    message_.clear();
    fields.setPercent(std::move(text));
}

void DiscountDialogState::setAmount(std::string text) {
    if (preventManual_) return;
    message_.clear();
    fields.setAmount(std::move(text));
}

// Answers the percentage as text, just as it stands in the field, with "0" for an empty one. An
// amount above the base is caught through its percentage: 100 on a base of 80 gives "125.00" and
// is refused.
std::optional<Json> DiscountDialogState::save() {
    const std::string text = fields.percent().empty() ? std::string("0") : fields.percent();
    const std::optional<double> p = readDecimal(text);
    if (!p || *p < 0 || *p > 100) {
        // Over 100 % would make the line or the ticket negative: the amount may not exceed the base.
        message_ = p && *p > 100 ? "The discount cannot be more than " + twoDecimals(fields.base()) + " (100 %)"
                                 : std::string("Enter a discount from 0 to 100 %");
        return std::nullopt;
    }
    message_.clear();
    return Json{{"discount", text}, {"discountReason", reason}, {"meta_data", metaData_}};
}

// --- gratuity ---

GratuityDialogState::GratuityDialogState(double base, double current) : fields(base, current, PercentAmount::Kind::Gratuity) {}

const std::vector<std::pair<std::string, std::string>>& GratuityDialogState::presets() {
    static const std::vector<std::pair<std::string, std::string>> p = {{"No Tip", "0"}, {"10%", "10"}, {"15%", "15"}, {"20%", "20"}};
    return p;
}

bool GratuityDialogState::choosePreset(const std::string& label) {
    for (const auto& [l, value] : presets())
        if (l == label) {
            message_.clear();
            fields.setPercent(value);
            return true;
        }
    return false;
}

namespace {
// A gratuity or surcharge may exceed the base (a fixed fee on a small subtotal); only a negative or
// unreadable percentage is refused.
std::optional<double> feePercent(const std::string& text, std::string& message) {
    if (text.empty()) return 0.0;
    const std::optional<double> p = readDecimal(text);
    if (!p || *p < 0) {
        message = "Enter a percentage of 0 or more";
        return std::nullopt;
    }
    message.clear();
    return p;
}
}  // namespace

std::optional<Json> GratuityDialogState::save() {
    // Used only as a check; the answer carries the typed text, not the number read from it.
    if (!feePercent(fields.percent(), message_)) return std::nullopt;
    const std::string text = fields.percent().empty() ? std::string("0") : fields.percent();
    return Json{{"gratuity", text}, {"note", note}};
}

// --- surcharge ---

SurchargeDialogState::SurchargeDialogState(double base, double current, std::vector<SurchargeObject> offered)
    : fields(base, current, PercentAmount::Kind::Surcharge), offered_(std::move(offered)) {}

namespace {
// Used both to draw the buttons and to recognise the pressed one, so the two cannot drift apart.
// An offer without a value shows empty brackets.
std::string offerLabel(const SurchargeObject& s) {
    const std::string value = s.value ? std::to_string(*s.value) : std::string();
    return s.label.value_or("") + "(" + value + ")";
}
}  // namespace

std::vector<std::string> SurchargeDialogState::buttonLabels() const {
    std::vector<std::string> out{"No Surcharge(0)", "Additional Fee(2)", "Service Charge(10%)"};
    for (const auto& s : offered_) out.push_back(offerLabel(s));
    return out;
}

// "No Surcharge(0)" is a finished answer and leaves the fields alone; the other buttons only
// prepare a value for save(). The fixed labels are compared first, and among offers with equal
// labels the first one wins.
std::optional<double> SurchargeDialogState::pressButton(const std::string& label) {
    message_.clear();
    if (label == "No Surcharge(0)") return 0.0;
    if (label == "Additional Fee(2)") {
        // The fee is an amount, so it ends up as a percentage of the base: 2 on 40 gives "5.00".
        // On a base of 0 it leaves "Invalid Surcharge" instead.
        fields.setAmount("2");
        return std::nullopt;
    }
    if (label == "Service Charge(10%)") {
        fields.setPercent("10");
        return std::nullopt;
    }
    for (const auto& s : offered_)
        if (offerLabel(s) == label) {
            // An offer without a value empties the percentage, which save() reads as 0.
            fields.setPercent(s.value ? std::to_string(*s.value) : std::string());
            break;
        }
    return std::nullopt;
}

std::optional<double> SurchargeDialogState::save() { return feePercent(fields.percent(), message_); }

// --- the questions ---

namespace {
// The arguments common to the three dialogs: the form's own JSON with the base and percentage
// added. The form is not dismissible but has a close icon.
Json argsOf(const char* kind, double base, double current) {
    DialogForm form;
    form.kind = kind;
    form.dismissible = false;
    form.closeIcon = true;
    Json args = form.toJson();
    args["base"] = base;
    args["percent"] = current;
    return args;
}

// A missing member or one that is no string gives an empty text, so an incomplete answer does not
// throw.
std::string textAt(const Json& j, const char* member) {
    auto it = j.find(member);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

QCoro::Task<std::optional<DiscountAnswer>> AdjustmentDialogs::askDiscount(double base, double current, bool preventManual) {
    Json args = argsOf(dialogkind::kDiscount, base, current);
    args["preventManual"] = preventManual;
    QString route = QStringLiteral("dialog:") + QString::fromLatin1(dialogkind::kDiscount);
    RouteResult r = co_await dialogs_.navigator().push(std::move(route), std::move(args));
    // No result, or one that is no object, counts as no answer, so the caller can tell it from a
    // saved discount of "0".
    if (!r || !r->is_object()) co_return std::nullopt;
    DiscountAnswer a;
    a.discount = textAt(*r, "discount");
    a.reason = textAt(*r, "discountReason");
    if (auto it = r->find("meta_data"); it != r->end() && it->is_object()) a.metaData = *it;
    co_return a;
}

QCoro::Task<std::optional<GratuityAnswer>> AdjustmentDialogs::askGratuity(PinGate& gate, std::optional<bool> force, double base,
                                                                          double current) {
    std::optional<std::string> permission = std::string("Gratuity");
    // The PIN comes before the dialog is pushed, so a refusal shows no gratuity dialog. dialogs_
    // is read after this wait, so this object has to live until the task is done.
    const bool may = co_await gate.validateLockScreenPin(force, permission);
    if (!may) co_return std::nullopt;
    Json args = argsOf(dialogkind::kGratuity, base, current);
    QString route = QStringLiteral("dialog:") + QString::fromLatin1(dialogkind::kGratuity);
    RouteResult r = co_await dialogs_.navigator().push(std::move(route), std::move(args));
    if (!r || !r->is_object()) co_return std::nullopt;
    co_return GratuityAnswer{textAt(*r, "gratuity"), textAt(*r, "note")};
}

QCoro::Task<std::optional<double>> AdjustmentDialogs::askSurcharge(double base, double current) {
    Json args = argsOf(dialogkind::kSurcharge, base, current);
    QString route = QStringLiteral("dialog:") + QString::fromLatin1(dialogkind::kSurcharge);
    RouteResult r = co_await dialogs_.navigator().push(std::move(route), std::move(args));
    if (!r || !r->is_number()) co_return std::nullopt;
    const double v = r->get<double>();
    // Zero passes, because it is the answer of "No Surcharge(0)"; nothing is returned for a
    // negative or non-finite number.
    if (!std::isfinite(v) || v < 0) co_return std::nullopt;
    co_return v;
}

}  // namespace vorn
