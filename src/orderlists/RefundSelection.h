#pragma once
// The paid ticket card's refund choice: which units of which lines are refunded, and for how much, in
// whole cents.
//
// A line's charged amount (units at their discounted unit amount, its note price and its modifiers) is
// shared out over its units: k units carry round(amount * k / count), and a further n units carry the
// difference from k to k + n. So refunding a line unit by unit never gives back more or less than it
// charged, and the modifiers' share follows the chosen units. The ticket's percentages (surcharge,
// gratuity, less discount) apply to the sum, each rounded once as the sale's were; the refund that
// leaves nothing refundable gives back all the ticket still holds paid, and none gives back more.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/OrderModel.h"
#include "sales/TicketsObject.h"

namespace vorn {

class RefundSelection {
public:
    RefundSelection(const TicketsObject& ticket, std::vector<OrderModel> lines);

    const std::vector<OrderModel>& lines() const { return lines_; }
    // Units still refundable on a line (count less the units refunded before); 0 for a voided line.
    int64_t refundable(size_t line) const;
    bool tappable(size_t line) const { return refundable(line) > 0; }
    // A tap cycles the line's chosen units 1, 2, ..., refundable, none.
    void tap(size_t line);
    int64_t units(size_t line) const;
    bool chosen(size_t line) const { return units(line) > 0; }
    bool empty() const { return chosen_.empty(); }
    void clear() { chosen_.clear(); }

    // What the refund button offers: the chosen units, or with nothing chosen the whole ticket's
    // refundable rest.
    int64_t amountCents() const;
    int64_t wholeTicketCents() const;
    // Why the choice cannot be refunded as it stands (a combo line chosen with part of its units, or a
    // combo line left out while others are chosen); none when it can.
    std::optional<std::string> refusal() const;
    // The chosen lines with their units, in line order.
    std::vector<std::pair<OrderModel, int64_t>> byLine() const;

private:
    int64_t shareCents(size_t line, int64_t fromUnits, int64_t units) const;
    // `last`: nothing refundable is left after this refund.
    int64_t withPercentages(int64_t cents, bool last) const;
    TicketsObject ticket_;
    std::vector<OrderModel> lines_;
    std::map<size_t, int64_t> chosen_;
};

}  // namespace vorn
