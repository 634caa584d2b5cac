/*
 * Turns a cash-up record held as JSON into one receipt, either the short float sheet of a shift
 * start or the full closing sheet. `build` chooses by `cash_up_type` and takes its figures through
 * small lookup helpers that return an empty optional for what is absent or of the wrong kind.
 * `valueLine` answers an empty optional by leaving the line out, so a gap in the record costs
 * rows, not the receipt.
 */
#include "printing/CashUpPrint.h"

#include <QString>

#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "printing/EscPosBuilder.h"
#include "printing/PrintDate.h"
#include "printing/PrintingSettings.h"
#include "printing/ReceiptFrame.h"

namespace vorn {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A non-object gives null just as a missing name does, so callers need not test the type first.
// The pointer leads into `o` and is valid only as long as `o` is. A member holding JSON null is
// still returned; `plain` is what turns it into nothing.
const Json* member(const Json& o, const char* name) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(name);
    return it == o.end() ? nullptr : &*it;
}

void valueLine(EscPosBuilder& b, const std::string& label, const std::optional<std::string>& value) {
    if (!value) return;
    b.row({{qs(label), 6, {}}, {qs(*value), 6, {}}});
}

void denominations(EscPosBuilder& b, const Json& data) {
    // Printed before the map is looked at, so the heading stands even when no denominations
    // follow.
    b.text(QStringLiteral("CASH"), PosStyle::centred().b());
    const Json* map = member(data, "cashmap");
    if (!map || !map->is_object()) {
        Log::warning(QStringLiteral("printing"), QStringLiteral("cash-up receipt: the record holds no denomination map"));
        return;
    }
    for (const auto& [label, entry] : map->items()) {
        const Json* value = member(entry, "value");
        const Json* count = member(entry, "count");
        const std::optional<std::string> v = value ? CashUpPrint::plain(*value) : std::nullopt;
        const std::optional<std::string> c = count ? CashUpPrint::plain(*count) : std::nullopt;
        if (!v || !c) {
            // The rows before it stay; the rest of a damaged map would only mislead.
            Log::warning(QStringLiteral("printing"), qs("cash-up receipt: the denomination " + label + " cannot be read"));
            return;
        }
        b.row({{qs(label), 3, {}}, {qs(" x " + *v), 3, {}}, {qs(*c), 6, {}}});
    }
}

std::optional<std::string> timeText(const Json& data, const char* name, const Clock& clock) {
    const Json* t = member(data, name);
    if (!t || !t->is_number_integer()) return std::nullopt;
    // The formatter takes milliseconds, so the record's times are in microseconds:
    // 1700000000000000 becomes 1700000000000. A time stored as text or as a fraction leaves its
    // line out.
    return PrintDate::format(t->get<int64_t>() / 1000, clock.timeZone(), "dd-MM-yyyy hh:mm EE");
}

std::optional<std::string> plainMember(const Json& data, const char* name) {
    const Json* v = member(data, name);
    return v ? CashUpPrint::plain(*v) : std::nullopt;
}

}  // namespace

// Numbers print as JSON writes them, so 12.50 comes out as 12.5. Null, arrays and objects have no
// plain text and give nothing.
std::optional<std::string> CashUpPrint::plain(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return value.dump();
    return std::nullopt;
}

QByteArray CashUpPrint::build(const Pref& pref, const Clock& clock, const Json& record) {
    EscPosBuilder::Options o;
    o.gbk = pref.get(key::CONTAINS_CHINEESE);
    EscPosBuilder b(o);
    b.reset().font(PosFont::A);
    b.rule(0, '*');
    valueLine(b, "Terminal Name", plainMember(record, "terminal_name"));
    const Json* dataMember = member(record, "data");
    // An empty object stands in for missing data, so the lookups below simply find nothing.
    const Json data = dataMember && dataMember->is_object() ? *dataMember : Json::object();
    const Json* type = member(record, "cash_up_type");
    // Any other type, or none at all, takes the closing sheet.
    if (type && type->is_string() && type->get<std::string>() == "START_SHIFT") {
        denominations(b, data);
        // Read from the record itself, unlike the closing figures, which sit in `data`.
        valueLine(b, "Total Float Cash", plainMember(record, "total_cost"));
    } else {
        Log::debug(QStringLiteral("printing"), qs("CashUpPrint " + record.dump()));
        valueLine(b, "Start Time", timeText(data, "start_time", clock));
        valueLine(b, "End Time", timeText(data, "end_time", clock));
        valueLine(b, "Total Tickets", plainMember(data, "Total Tickets"));
        valueLine(b, "Net Tickets", plainMember(data, "Net Tickets"));
        valueLine(b, "Total Refund", plainMember(data, "Total Refund"));
        denominations(b, data);
        b.emptyLines(1);
        valueLine(b, "Counted Sum", plainMember(data, "TotalCash"));
        valueLine(b, "Float", plainMember(data, "FloatMoney"));
        valueLine(b, "Actual Sum", plainMember(data, "ActualCash"));
        // Keys are matched letter for letter; respelling one here, or in the payment figures
        // below, makes its row disappear.
        valueLine(b, "Expected Cash", plainMember(data, "ExpctedCash"));
        valueLine(b, "Cash Variance", plainMember(data, "Variance"));
        valueLine(b, "Variance Reason", plainMember(data, "variance_reason"));
        b.text(QStringLiteral("Other Payment Types"), PosStyle::centred().b());
        b.row({{QStringLiteral("Type"), 3, {}},
               {QStringLiteral("Actual"), 3, {}},
               {QStringLiteral("Entered"), 3, {}},
               {QStringLiteral("Diffrence"), 3, {}}});
        // The array gives the names and their order, the object the figures under each name. A
        // name without figures is logged and passed over.
        const Json* names = member(data, "paymentTypes");
        const Json* others = member(data, "OtherPaymentTypes");
        if (names && names->is_array()) {
            for (const Json& n : *names) {
                if (!n.is_string()) continue;
                const std::string name = n.get<std::string>();
                const Json* entry = others ? member(*others, name.c_str()) : nullptr;
                if (!entry || !entry->is_object()) {
                    Log::warning(QStringLiteral("printing"), qs("cash-up receipt: no figures for the payment type " + name));
                    continue;
                }
                const std::optional<std::string> actual = plainMember(*entry, "actual");
                const std::optional<std::string> entered = plainMember(*entry, "enterted");
                const std::optional<std::string> diff = plainMember(*entry, "diffrence");
                // A row needs all three figures; a partial one is dropped without a log entry.
                if (!actual || !entered || !diff) continue;
                b.row({{qs(name), 3, {}}, {qs(*actual), 3, {}}, {qs(*entered), 3, {}}, {qs(*diff), 3, {}}});
            }
        }
    }
    b.rule(ReceiptFrame::parseRuleLength(pref.get(key::HR_LENGTH), PosPaper::mm80().fullLineChars));
    b.feed(2);
    b.cut(PosCut::Full);
    // Sent after the cut so that no style from this receipt carries over into the next job.
    b.reset();
    return b.bytes();
}

}  // namespace vorn
