#include "core/TicketMoney.h"

#include <algorithm>
#include <cmath>

#include "core/MoneySplit.h"

namespace vorn {

int64_t percentOfCents(int64_t cents, double percent) {
    if (!std::isfinite(percent)) return 0;
    return std::llround(static_cast<double>(cents) * percent / 100.0);
}

int64_t cashRoundedCents(int64_t cents) { return cents >= 0 ? (cents + 5) / 10 * 10 : -((-cents + 5) / 10 * 10); }

int64_t lineCents(const AmountLine& line) { return toCents(lineAmount(line)); }

int64_t taxContainedCents(int64_t cents, const TaxRule& rule) {
    const double r = std::isfinite(rule.percent) && rule.percent > -100 ? rule.percent : 15.0;
    return std::llround(static_cast<double>(cents) * r / (100.0 + r));
}

bool roundsToCashStep(const std::string& tenderName) { return tenderName == "Cash"; }

bool isCashName(const std::string& name) { return name == "Cash" || name == "CASH"; }

TicketMoney TicketMoney::afterCash() const {
    TicketMoney m = *this;
    // Rounded half away from zero, a due from -5 to +4 asks the drawer for nothing more.
    if (m.dueCents != 0 && m.dueCents >= -kCashStepCents / 2 && m.dueCents < kCashStepCents / 2) {
        m.roundingCents += -m.dueCents;
        m.dueCents = 0;
    }
    return m;
}

TicketMoney TicketMoney::of(const std::vector<AmountLine>& lines, const TicketPercents& percents, int64_t paidCents, const TaxRule& tax) {
    int64_t all = 0, voided = 0;
    for (const auto& l : lines) {
        const int64_t c = lineCents(l);
        all += c;
        if (l.voidItem != 0) voided += c;
    }
    TicketMoney m = ofSubtotal(all - voided, percents, paidCents, tax);
    m.linesCents = all;
    m.voidedCents = voided;
    return m;
}

TicketMoney TicketMoney::ofSubtotal(int64_t subtotalCents, const TicketPercents& percents, int64_t paidCents, const TaxRule& tax) {
    TicketMoney m;
    m.linesCents = subtotalCents;
    m.subtotalCents = subtotalCents;
    m.surchargeCents = percentOfCents(subtotalCents, percents.surcharge);
    m.discountCents = percentOfCents(subtotalCents, percents.discount);
    m.gratuityCents = percentOfCents(subtotalCents, percents.gratuity);
    m.totalCents = subtotalCents + m.surchargeCents + m.gratuityCents - m.discountCents;
    m.taxCents = taxContainedCents(subtotalCents - m.discountCents, tax);
    m.paidCents = paidCents;
    m.dueCents = m.totalCents - paidCents;
    return m;
}

TenderOutcome tenderAgainst(int64_t dueCents, int64_t tenderedCents, TenderKind kind) {
    TenderOutcome t;
    if (tenderedCents <= 0) {
        // 0.04 left owed asks the drawer for nothing: cash settles it without a coin.
        t.settles = dueCents <= 0 || (kind == TenderKind::Cash && cashRoundedCents(dueCents) <= 0);
        t.dueAfterCents = t.settles ? 0 : std::max<int64_t>(dueCents, 0);
        return t;
    }
    if (dueCents <= 0) {
        t.settles = true;
        t.changeCents = kind == TenderKind::Exact ? 0 : tenderedCents;
        return t;
    }
    // The drawer is asked for the due rounded to the cash step (10.04 owed is paid with 10.00, 7.75 with
    // 7.80) and keeps that: the change is the rest of the note, and the rounding settles the difference.
    const int64_t settlesAt = kind == TenderKind::Cash ? cashRoundedCents(dueCents) : dueCents;
    if (tenderedCents < settlesAt) {
        t.bookedCents = tenderedCents;
        t.dueAfterCents = dueCents - tenderedCents;
        // Cash keyed to the cent that leaves less than half a step owed is settled as afterCash() counts it.
        if (kind == TenderKind::Cash && t.dueAfterCents < kCashStepCents / 2) {
            t.dueAfterCents = 0;
            t.settles = true;
        }
        return t;
    }
    t.settles = true;
    t.bookedCents = settlesAt;
    if (kind == TenderKind::Change) t.changeCents = tenderedCents - settlesAt;
    if (kind != TenderKind::Cash) return t;
    // The drawer gives change in steps too: the rest of a note is given as it is, an amount keyed to the
    // cent (3.34 for 3.34 owed) has its change rounded, never so far that the rounding could not settle
    // the ticket. What the drawer keeps is booked.
    int64_t change = cashRoundedCents(tenderedCents - settlesAt);
    if (dueCents - (tenderedCents - change) >= kCashStepCents / 2) change -= kCashStepCents;
    t.changeCents = std::max<int64_t>(change, 0);
    t.bookedCents = tenderedCents - t.changeCents;
    return t;
}

bool changeFarAboveDue(int64_t dueCents, int64_t changeCents) { return changeCents > 10'000 && changeCents > dueCents; }

int64_t refundUnits(double count) {
    if (!std::isfinite(count) || toCents(count) <= 0) return 0;
    const int64_t hundredths = toCents(count);
    return hundredths % 100 == 0 ? hundredths / 100 : 1;
}

int64_t unpaidPartsCents(const std::vector<MoneyPart>& parts) {
    int64_t sum = 0;
    for (const auto& p : parts)
        if (!p.paid) sum += p.cents;
    return sum;
}

std::vector<MoneyPart> partsFor(std::vector<MoneyPart> parts, int64_t dueCents) {
    if (dueCents <= 0) {
        for (auto& p : parts) p.paid = true, p.selected = false;
        return parts;
    }
    if (unpaidPartsCents(parts) == dueCents) return parts;
    std::vector<size_t> unpaid;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!parts[i].paid) unpaid.push_back(i);
    // Money is still owed but every part reads paid: the last part opens again for it.
    if (unpaid.empty()) {
        if (parts.empty()) return parts;
        unpaid.push_back(parts.size() - 1);
        parts.back().paid = false;
    }
    const auto shares = splitCents(dueCents, static_cast<int64_t>(unpaid.size()));
    for (size_t k = 0; k < unpaid.size(); ++k) parts[unpaid[k]].cents = shares[k];
    return parts;
}

std::vector<MoneyPart> partsAfter(std::vector<MoneyPart> parts, int64_t bookedCents, int64_t dueAfterCents) {
    int64_t left = bookedCents;
    for (auto& p : parts) {
        if (p.paid || !p.selected || left <= 0) continue;
        if (left >= p.cents) {
            p.paid = true;
            left -= p.cents;
        } else {
            p.cents -= left;
            left = 0;
        }
    }
    for (auto& p : parts) p.selected = false;
    return partsFor(std::move(parts), dueAfterCents);
}

}  // namespace vorn
