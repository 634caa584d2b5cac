#include "shifts/Report.h"

#include <algorithm>
#include <QString>
#include <cmath>

#include "core/Money.h"
#include "core/TicketMoney.h"
#include "data/DatabaseController.h"
#include "store/Store.h"

namespace vorn {

namespace {

bool isOneOf(const TicketsObject& t, std::initializer_list<const char*> statuses) {
    const std::string s = t.ticketStatus.value_or("");
    for (const char* x : statuses)
        if (s == x) return true;
    return false;
}

// The stored ticket's figures through the one money model, each percentage rounded once.
TicketMoney moneyOf(const TicketsObject& t) {
    return TicketMoney::ofSubtotal(toCents(t.subtotal), {t.surcharge, t.discount, t.gratuity}, toCents(t.paid));
}

int64_t balanceOf(const TicketsObject& t) { return moneyOf(t).dueCents; }

int64_t lineValue(const OrderObject& l) { return toCents(l.tempRate * l.productCount); }
int64_t lineDiscount(const OrderObject& l) {
    return l.rateOfDiscount > 0 ? toCents(l.rateOfDiscount * l.tempRate / 100.0 * l.productCount) : 0;
}
bool isCombo(const OrderObject& l) { return l.comboBatchId && !l.comboBatchId->empty(); }

void addTo(std::vector<std::pair<std::string, int64_t>>& list, const std::string& name, int64_t cents) {
    for (auto& [n, v] : list)
        if (n == name) {
            v += cents;
            return;
        }
    list.emplace_back(name, cents);
}

}  // namespace

std::string Report::averageHeads(int64_t guests, int64_t tickets) {
    if (tickets == 0) return "0";
    return QString::number(static_cast<double>(guests) / static_cast<double>(tickets), 'f', 1).toStdString();
}

Result<ReportRows> Report::read(DatabaseController& data, int64_t fromMs, int64_t toMs) {
    store::Store& db = data.store();
    ReportRows rows;
    // One read of the tickets paid or made in the period, split here as they are read: a list of them all
    // first grew into fresh memory at every doubling and was then copied over.
    std::vector<std::string> ids;
    const Status read =
        db.query<TicketsObject>()
            .where(store::q::between(&TicketsObject::payAt, fromMs, toMs) || store::q::between(&TicketsObject::createAt, fromMs, toMs))
            .tryEach([&](TicketsObject& t) {
                ids.push_back(t.ticketId);
                const bool made = t.createAt >= fromMs && t.createAt <= toMs;
                if (t.payAt && *t.payAt >= fromMs && *t.payAt <= toMs) {
                    if (made) rows.createdInPeriod.push_back(t);
                    rows.paidInPeriod.push_back(std::move(t));
                } else {
                    rows.createdInPeriod.push_back(std::move(t));
                }
            });
    if (!read) return read.error();
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    constexpr size_t kBatch = 500;  // bound parameters per statement stay well inside SQLite's limit
    for (size_t i = 0; i < ids.size(); i += kBatch) {
        std::vector<std::string> part(ids.begin() + static_cast<std::ptrdiff_t>(i),
                                      ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), i + kBatch)));
        // Each line goes to its ticket as it is read, not through a list of the batch first.
        const Status lines = db.query<OrderObject>().where(store::q::anyOf(&OrderObject::ticketId, part)).tryEach([&rows](OrderObject& l) {
            rows.lines[l.ticketId].push_back(std::move(l));
        });
        if (!lines) return lines.error();
    }
    auto payments = db.query<PaymentRecordObject>().where(PaymentRecordObjectQueryFilter::dateBetween(fromMs, toMs)).tryFindAll();
    if (!payments) return payments.error();
    rows.payments = std::move(*payments);
    rows.drawers = data.drawer().getDrawerRecord(toMs, fromMs);
    rows.cashMoves = data.drawer().withdrawCashRecord(fromMs, toMs);
    return rows;
}

ReportTotals Report::aggregate(const ReportRows& rows, int64_t terminalId) {
    ReportTotals r;
    static const std::vector<OrderObject> kNoLines;
    auto linesOf = [&](const TicketsObject& t) -> const std::vector<OrderObject>& {
        auto it = rows.lines.find(t.ticketId);
        return it == rows.lines.end() ? kNoLines : it->second;
    };

    for (const auto& m : rows.cashMoves) {
        const int64_t c = toCents(m.amount);
        if (c < 0) r.cashOutTotal += -c;
        else r.cashInTotal += c;
    }

    for (const auto& p : rows.payments) {
        if (p.isCashMovement()) continue;  // counted among the cash movements only
        const int64_t c = toCents(p.amount);
        if (p.isVoucherSale()) r.voucherSales += c;
        // One sign rule: a refund is money out, whether stored under its tender with the refund flag or
        // under the name "REFUND" (whatever sign that record carries).
        const bool refundName = p.name == "REFUND";
        const bool isRefund = refundName || p.refund == 1;
        const int64_t refundCents = refundName ? -std::llabs(c) : c;
        const bool mine = p.terminalId == terminalId;
        const int64_t cashOut = toCents(p.cashOut.value_or(0));
        if (mine) {
            // A card cash-out alone is stored as a credit record of 0 without a ticket: it credits nobody.
            if (p.credit == 1 && !p.ticketId && c >= 0 && cashOut == 0) r.accountCredits.push_back(p);
            if (c < 0 && p.customerId) {
                PaymentRecordObject copy = p;
                copy.amount = std::fabs(p.amount);
                r.accountPayments.push_back(std::move(copy));
            }
        }
        if (p.name == "Customer") continue;  // charged to an account: no takings
        if (refundName) {
            r.refunds += refundCents;
            r.paymentSum += refundCents;
            if (mine) {
                r.terminalRefunds += refundCents;
                r.terminalPaymentSum += refundCents;
            }
            continue;
        }
        r.paymentSum += c;
        if (isRefund) r.refunds += c;
        // The cash key books "Cash", a stored payment type may spell it "CASH": both are the drawer's.
        const bool cash = isCashName(p.name);
        if (cash) r.cash += c;
        else if (p.name == "EFTPOS") {
            r.eftpos += c;
            r.eftposCashOut += cashOut;
        } else addTo(r.otherPayments, p.name, c);
        if (mine) {
            r.terminalPaymentSum += c;
            if (isRefund) r.terminalRefunds += c;
            if (cash) r.terminalCash += c;
            else if (p.name == "EFTPOS") {
                r.terminalEftpos += c;
                r.terminalEftposCashOut += cashOut;
            } else addTo(r.terminalOtherPayments, p.name, c);
        }
    }

    // The terminal's side: its tickets by pay time.
    for (const auto& t : rows.paidInPeriod) {
        if (t.terminalId != terminalId) continue;
        const TicketMoney m = moneyOf(t);
        if (isOneOf(t, {"UNPAID", "PAID", "LATER", "HOLD"})) {
            ++r.terminalTicketCount;
            r.terminalSubtotal += m.subtotalCents;
            r.terminalSalesTotal += m.totalCents;
            r.terminalGratuity += m.gratuityCents;
            r.terminalSurcharge += m.surchargeCents;
            r.terminalDiscount += m.discountCents;
            r.terminalGuests += t.guest.value_or(1);
        } else if (isOneOf(t, {"VOID"})) {
            ++r.terminalTicketCount;
            r.terminalGuests += t.guest.value_or(0);
            r.terminalVoidTickets.push_back(t);
        } else {
            continue;
        }
        for (const auto& l : linesOf(t))
            if (l.voidItem == 1) {
                r.terminalVoidCount += l.productCount;
                r.terminalVoidTotal += lineValue(l);
            }
        if (isOneOf(t, {"UNPAID", "HOLD"})) r.terminalUnpaidTotal += balanceOf(t);
        if (isOneOf(t, {"LATER"})) {
            r.terminalPayLaterTotal += balanceOf(t);
            r.terminalPayLaterTickets.push_back(t);
        }
    }

    // Gross sales of what was paid in the period, every terminal.
    for (const auto& t : rows.paidInPeriod) {
        if (!isOneOf(t, {"UNPAID", "PAID", "LATER", "REFUND", "HOLD"})) continue;
        const TicketMoney m = moneyOf(t);
        r.paidGrossSales += m.subtotalCents + m.surchargeCents + m.gratuityCents;
        for (const auto& l : linesOf(t)) r.paidGrossSales += lineDiscount(l);
    }

    // The venue's side: every terminal's tickets by creation time.
    int64_t gross = 0, net = 0;
    for (const auto& t : rows.createdInPeriod) {
        const TicketMoney m = moneyOf(t);
        if (isOneOf(t, {"VOID"})) {
            ++r.ticketCount;
            for (const auto& l : linesOf(t))
                if (l.voidItem == 1) r.voidTotal += lineValue(l);
            continue;
        }
        if (!isOneOf(t, {"UNPAID", "PAID", "LATER", "REFUND", "HOLD"})) continue;
        ++r.ticketCount;
        gross += m.subtotalCents;
        net += m.totalCents;
        r.surchargeTotal += m.surchargeCents;
        r.gratuityTotal += m.gratuityCents;
        r.discountTotal += m.discountCents;
        for (const auto& l : linesOf(t)) {
            if (l.voidItem == 1) {
                r.voidCount += l.productCount;
                r.voidTotal += lineValue(l);
            }
            const int64_t d = lineDiscount(l);
            r.discountTotal += d;
            gross += d;
            if (isCombo(l)) r.comboDiscount += d;
        }
        if (isOneOf(t, {"UNPAID", "HOLD"})) r.unpaidTotal += balanceOf(t);
        if (isOneOf(t, {"LATER"})) r.payLaterTotal += balanceOf(t);
    }
    r.grossSales = gross + r.surchargeTotal + r.gratuityTotal + r.voidTotal;
    r.netSales = net + r.refunds;
    r.drawerOpenings = rows.drawers;
    return r;
}

Result<ReportTotals> Report::getRecords(DatabaseController& data, int64_t fromMs, int64_t toMs, int64_t terminalId) {
    auto rows = read(data, fromMs, toMs);
    if (!rows) return rows.error();
    return aggregate(*rows, terminalId);
}

}  // namespace vorn
