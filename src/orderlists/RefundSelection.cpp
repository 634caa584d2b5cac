#include "orderlists/RefundSelection.h"

#include <algorithm>
#include <cmath>

#include "core/Money.h"
#include "core/TicketMoney.h"

namespace vorn {

namespace {

// Halves away from zero.
int64_t divRound(int64_t num, int64_t den) {
    if (den == 0) return 0;
    const int64_t q = num / den, r = num % den;
    if (2 * std::llabs(r) >= std::llabs(den)) return q + ((num < 0) != (den < 0) ? -1 : 1);
    return q;
}

// What the line charged in all, in cents: units at their discounted unit amount, the note price and the
// modifiers (each price times its quantity, once per line).
int64_t chargedCents(const OrderModel& l) {
    const double rate = l.rateOfDiscount.value_or(0);
    int64_t cents = toCents(l.tempRate * l.count - l.tempRate * l.count * rate / 100);
    cents += toCents(l.notePrice.value_or(0));
    for (const auto& m : l.modifiers) cents += toCents(m.price * static_cast<double>(m.quantity));
    return cents;
}

}  // namespace

RefundSelection::RefundSelection(const TicketsObject& ticket, std::vector<OrderModel> lines) : ticket_(ticket), lines_(std::move(lines)) {}

int64_t RefundSelection::refundable(size_t line) const {
    if (line >= lines_.size()) return 0;
    const OrderModel& l = lines_[line];
    if (l.voidItem == 1) return 0;
    return std::max<int64_t>(0, refundUnits(l.count) - l.refund.value_or(0));
}

void RefundSelection::tap(size_t line) {
    if (!tappable(line)) return;
    auto it = chosen_.find(line);
    if (it == chosen_.end()) {
        chosen_[line] = 1;
        return;
    }
    if (++it->second > refundable(line)) chosen_.erase(it);
}

int64_t RefundSelection::units(size_t line) const {
    auto it = chosen_.find(line);
    return it == chosen_.end() ? 0 : it->second;
}

int64_t RefundSelection::shareCents(size_t line, int64_t fromUnits, int64_t units) const {
    const OrderModel& l = lines_[line];
    const int64_t count = refundUnits(l.count);
    if (count == 0) return 0;
    const int64_t total = chargedCents(l);
    return divRound(total * (fromUnits + units), count) - divRound(total * fromUnits, count);
}

int64_t RefundSelection::withPercentages(int64_t cents, bool last) const {
    const int64_t held = std::max<int64_t>(0, toCents(ticket_.paid));
    // The last units refunded take what the ticket still holds paid, so no cent stays behind.
    if (last) return held;
    // Each percentage rounded once, as the sale worked it.
    const TicketMoney m = TicketMoney::ofSubtotal(cents, {ticket_.surcharge, ticket_.discount, ticket_.gratuity}, 0);
    // What the ticket still holds paid is all a refund can give back.
    return std::clamp<int64_t>(m.totalCents, 0, held);
}

int64_t RefundSelection::wholeTicketCents() const {
    int64_t cents = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const int64_t left = refundable(i);
        if (left > 0) cents += shareCents(i, lines_[i].refund.value_or(0), left);
    }
    return withPercentages(cents, true);
}

int64_t RefundSelection::amountCents() const {
    if (chosen_.empty()) return wholeTicketCents();
    int64_t cents = 0;
    bool last = true;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const int64_t n = units(i);
        if (n < refundable(i)) last = false;
        if (n > 0) cents += shareCents(i, lines_[i].refund.value_or(0), n);
    }
    return withPercentages(cents, last);
}

std::optional<std::string> RefundSelection::refusal() const {
    // Nothing chosen is the whole ticket: every combo line goes back with all its units.
    if (chosen_.empty()) return std::nullopt;
    std::map<std::string, bool> touched;  // combo batch -> one of its lines is chosen
    for (const auto& [line, n] : chosen_)
        if (lines_[line].comboBatch) touched[*lines_[line].comboBatch] = true;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto& batch = lines_[i].comboBatch;
        if (!batch || !tappable(i)) continue;
        if (units(i) > 0 && units(i) < refundable(i)) return std::string("Combo cant be void partially");
        // A combo is priced as one: its lines go back together or not at all.
        if (units(i) == 0 && touched.count(*batch))
            return std::string("The lines of a combo are refunded together: choose every line of the combo");
    }
    return std::nullopt;
}

std::vector<std::pair<OrderModel, int64_t>> RefundSelection::byLine() const {
    std::vector<std::pair<OrderModel, int64_t>> out;
    for (const auto& [line, n] : chosen_) out.emplace_back(lines_[line], n);
    return out;
}

}  // namespace vorn
