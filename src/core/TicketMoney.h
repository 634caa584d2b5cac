#pragma once
// A ticket's money in whole cents, worked out from what is stored: its lines (voided ones apart), its
// surcharge, discount and gratuity percentages, its paid total and its equal parts. Every screen, the
// customer display, the prints and the refunds read these figures, so what a person sees and what is
// booked cannot part ways.
//
//   TicketMoney m = TicketMoney::of(lines, {surcharge, discount, gratuity}, paidCents);
//   TenderOutcome t = tenderAgainst(m.dueCents, typedCents, TenderKind::Cash);
//   book(t.bookedCents); showChange(t.changeCents);
#include <cstdint>
#include <vector>

#include "core/Money.h"

namespace vorn {

// The ticket's percentages, each of the subtotal as a whole.
struct TicketPercents {
    double surcharge = 0;
    double discount = 0;
    double gratuity = 0;
};

// `percent` of `cents`, rounded once to a whole cent, halves away from zero.
int64_t percentOfCents(int64_t cents, double percent);
// To the nearest ten cents, halves away from zero: what a cash drawer can give.
int64_t cashRoundedCents(int64_t cents);
// What one line charges, rounded once to a whole cent.
int64_t lineCents(const AmountLine& line);

struct TicketMoney {
    int64_t linesCents = 0;   // every line, voided ones included
    int64_t voidedCents = 0;  // the voided lines
    int64_t subtotalCents = 0;
    int64_t surchargeCents = 0;
    int64_t discountCents = 0;
    int64_t gratuityCents = 0;
    int64_t totalCents = 0;  // the subtotal with its percentages
    int64_t taxCents = 0;    // the tax the total holds at 15 per cent (3/23 of it)
    int64_t paidCents = 0;
    int64_t dueCents = 0;  // what is still owed; below 0 when more was paid than the total

    static TicketMoney of(const std::vector<AmountLine>& lines, const TicketPercents& percents, int64_t paidCents);
    // The subtotal's figures without lines: a total worked out elsewhere from the same rule.
    static TicketMoney ofSubtotal(int64_t subtotalCents, const TicketPercents& percents, int64_t paidCents);
    // Owed, as a tender of that kind asks for it: cash to the nearest ten cents.
    int64_t dueFor(bool cash) const { return cash ? cashRoundedCents(dueCents) : dueCents; }
    bool covered() const { return paidCents >= totalCents; }
    // Nothing more to ask for: with a cash tender last, the rest within the cash rounding counts as covered.
    bool settledBy(bool cash) const { return dueFor(cash) <= 0; }
};

// How a tender meets what is owed.
enum class TenderKind {
    Cash,    // gives change, rounded to ten cents; settles once the cash-rounded due is met
    Change,  // any other type that gives change to the cent (a stored payment type)
    Exact,   // a card or web payment: charges at most what is owed, never gives change
};

struct TenderOutcome {
    int64_t bookedCents = 0;    // the payment record
    int64_t changeCents = 0;    // handed back
    int64_t dueAfterCents = 0;  // still owed after it, 0 once settled
    bool settles = false;
};
// `tenderedCents` offered against `dueCents` (the ticket's due, unrounded). Nothing owed books nothing
// and hands the tender back.
TenderOutcome tenderAgainst(int64_t dueCents, int64_t tenderedCents, TenderKind kind);
// Change that looks like a slip of the finger ($5,000 keyed for $4.50): more than $100 back and more than
// what was owed. A $100 note for a coffee is not.
bool changeFarAboveDue(int64_t dueCents, int64_t changeCents);

// The units a line is refunded in: its count when that is whole, else one (a weighed 0.4 kg goes back
// whole); none for nothing.
int64_t refundUnits(double count);

// One of a ticket's equal parts.
struct MoneyPart {
    int64_t cents = 0;
    bool paid = false;
    bool selected = false;
};
// The parts after a tender of `bookedCents` that leaves `dueAfterCents` owed: the booked money meets the
// selected unpaid parts in order; a part it covers is paid, a part it meets only partly keeps what is
// left of it. The unpaid parts then add up to what is still owed: when they do not (more was tendered
// than the selection, nothing was selected, or the ticket changed) they are shared out again equally,
// the remainder on the last; with nothing owed every part is paid. Selections are cleared.
std::vector<MoneyPart> partsAfter(std::vector<MoneyPart> parts, int64_t bookedCents, int64_t dueAfterCents);
// The parts shared out again over what is owed, as a change of the ticket leaves them: equal unpaid parts
// that add up to `dueCents`; the same parts when they already do.
std::vector<MoneyPart> partsFor(std::vector<MoneyPart> parts, int64_t dueCents);
int64_t unpaidPartsCents(const std::vector<MoneyPart>& parts);

}  // namespace vorn
