/*
 * Turns the "data" of a stored record into texts ready to show, without recomputing the totals it
 * holds. "Type" decides the source: a float's counts come from the typed fields in "Cash", other
 * counts from "cashmap". Totals, cash movements and payment types are filled for "End Shift"
 * alone, and whatever a record lacks stays empty.
 */
#include "shifts/CashupPreviewModel.h"

#include "shifts/CashCount.h"

namespace vorn {

namespace {

// Amounts are stored as numbers and other fields as text, so both are accepted; null, booleans and
// nested values read as empty.
std::string plain(const Json& o, const char* name) {
    if (!o.is_object()) return {};
    auto it = o.find(name);
    if (it == o.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

// Preview rows run from the smallest coin up, the reverse of the count page.
const char* const kLabels[kDenominationCount] = {"10c", "20c", "50c", "$1", "$2", "$5", "$10", "$20", "$50", "$100"};

}  // namespace

CashupPreviewModel CashupPreviewModel::from(const Json& data) {
    CashupPreviewModel m;
    m.type = plain(data, "Type");
    if (data.is_object() && data.contains("Date")) m.date = plain(data, "Date");
    const bool start = m.type == "Start Shift";
    // value() throws on anything but an object, hence the test before it; a missing or odd "Cash"
    // becomes null and fails is_object() below.
    const Json cash = data.is_object() && data.value("Cash", Json()).is_object() ? data["Cash"] : Json();
    const Json map = data.is_object() && data.value("cashmap", Json()).is_object() ? data["cashmap"] : Json();
    // A float needs only its "Cash" object, while for other records the "1$" entry stands for the
    // whole map: without its "value" no count rows are made.
    const bool hasCounts =
        start ? cash.is_object() : (map.is_object() && map.value("1$", Json()).is_object() && map["1$"].contains("value"));
    if (hasCounts) {
        for (int i = 0; i < kDenominationCount; ++i) {
            // Walks the table backwards to match kLabels: i = 0 takes the last denomination for
            // "10c". A change to the table's order or length must be made in kLabels too.
            const Denomination& d = kDenominations[static_cast<size_t>(kDenominationCount - 1 - i)];
            std::string count;
            if (start) {
                // The float page keeps notes under the venue's symbol; "$" keys are read, any other is missing.
                count = plain(cash, kLabels[i]);
            } else {
                count = map.value(d.mapKey, Json()).is_object() ? plain(map[d.mapKey], "value") : std::string();
            }
            // An absent count is shown as "0", so once counts exist every denomination has its
            // row.
            const std::string shown = count.empty() ? std::string("0") : count;
            m.counts.push_back({kLabels[i], shown, CashCount::centsText(CashCount::storedRowCents(d, count))});
        }
        if (start) m.floatTotal = plain(cash, "Float");
    }
    if (m.type == "End Shift") {
        m.totals = {{"Total Cash", plain(data, "TotalCash")},
                    {"Actual Cash", plain(data, "ActualCash")},
                    {"Float Money", plain(data, "FloatMoney")},
                    {"Expected Cash", plain(data, "ExpctedCash")},
                    {"Variance Cash", plain(data, "Variance")}};
        m.cashMoves = {{"Cash In", plain(data, "Cash In")}, {"Cash Out", plain(data, "Cash Out")}};
        // "Type" could only be read from an object, so value() cannot throw on data here.
        const Json names = data.value("paymentTypes", Json());
        const Json others = data.value("OtherPaymentTypes", Json());
        if (names.is_array())
            for (const Json& n : names) {
                if (!n.is_string()) continue;
                const std::string name = n.get<std::string>();
                // A name without an entry gives null, and plain() then leaves its three amounts
                // empty; the row itself is still shown.
                const Json e = others.is_object() ? others.value(name, Json()) : Json();
                m.payments.push_back({name, plain(e, "actual"), plain(e, "enterted"), plain(e, "diffrence")});
            }
    }
    return m;
}

}  // namespace vorn
