/*
 * Books payments on stored tickets and customer accounts, recovers card payments whose booking was
 * cut short, and keeps the parts of a split bill. A booking checks its input and reads the signing
 * settings first. Then, in one write transaction, it reads the ticket afresh, stores the payment
 * records, derives the figures and saves the ticket. Records have to be stored before the final
 * deriveFigures call, which adds up what the store holds. Relays to other terminals wait until the
 * transaction has succeeded. Card bookings with a reference get a repeatable record id, so a
 * second attempt finds the first.
 */
#include "data/TicketPayments.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <set>

#include "base/BaseSettings.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/TicketMoney.h"
#include "data/CartAmounts.h"
#include "data/ChangeStamps.h"
#include "data/DataContext.h"
#include "data/OpenTicket.h"
#include "data/DataSettings.h"
#include "data/TicketOperations.h"
#include "data/RecordRelay.h"
#include "data/TicketQueries.h"
#include "store/Store.h"
#include "venue/CustomerObject.h"
#include "venue/VenueQueries.h"

namespace vorn {

namespace q = store::q;
using P = PaymentRecordObject;
using T = TicketsObject;

namespace {

const QString kArea = QStringLiteral("data");

Error notStored(const std::string& ticketId) { return fail("no ticket " + ticketId + " is stored", Error::Code::NotFound); }

// A money figure of a ticket must be a number: a NaN paid total would read as unpaid on one screen and as
// paid on another.
Status finite(std::initializer_list<std::pair<const char*, double>> figures) {
    // Infinity is turned down as well as NaN, and the first bad figure is the one named in the
    // error.
    for (const auto& [name, v] : figures)
        if (!std::isfinite(v)) return fail(std::string("the ") + name + " is not a number", Error::Code::Invalid);
    return {};
}

// The settings every payment record is signed with.
struct Signer {
    // The terminal also goes into the ids of new records, and onto the ticket that is paid.
    int64_t terminal = 0;
    // Goes into the ticket's payBy; the payment records carry the user instead.
    int64_t staff = 0;
    int64_t user = 0;
};

// Reads all three settings or fails with the first error, so no record is signed with a default of
// 0 for a setting that could not be read. Callers do this before they open the transaction.
Result<Signer> signer(const DataContext& ctx) {
    Signer s;
    auto terminal = ctx.wholeSetting(key::TERMINAL_ID);
    if (!terminal) return terminal.error();
    auto staff = ctx.wholeSetting(key::STAFF_ID);
    if (!staff) return staff.error();
    auto user = ctx.wholeSetting(key::USER_ID);
    if (!user) return user.error();
    return Signer{*terminal, *staff, *user};
}

// A stable 64-bit hash (FNV-1a): the same text gives the same number on every run and build.
uint64_t stableHash(const std::string& text) {
    // Both constants and the order of the two steps are part of the stored record ids. With any of
    // them changed, a recovery would no longer find a record booked before the change, and would
    // book the payment twice.
    uint64_t h = 1469598103934665603ull;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended, which would make
    // the hash depend on the platform's char type.
    for (unsigned char c : text) {
        h ^= c;
        // Overflow is intended: unsigned 64-bit multiplication wraps in the same way everywhere.
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string TicketPayments::newRecordId(int64_t terminal, const std::string& prefix) {
    // The unique index replaces a record with the same id: two tenders of one millisecond must never meet
    // there, so the millisecond comes from the id source and not from the clock.
    return prefix + std::to_string(terminal) + std::to_string(ctx_.ids.nextMs()) +
           std::to_string(QRandomGenerator::global()->bounded(9999));
}

// Builds the id from the terminal, the ticket and the card reference alone, with no clock or
// random part, so the same payment gets the same id on each attempt. The separator keeps the two
// texts apart: without it, ticket "T1" with reference "23" and ticket "T12" with reference "3"
// would hash the same text.
std::string TicketPayments::recoveryRecordId(int64_t terminal, const std::string& ticketId, const std::string& reference) {
    return std::to_string(terminal) + std::to_string(stableHash(ticketId + '\x1f' + reference));
}

namespace {
// The "EFTPOS" record of a card payment the recovery learnt was taken, on neither ticket nor customer yet.
PaymentRecordObject recoveredCardRecord(const DataContext& ctx, const Signer& who, double amount, std::string recordId) {
    PaymentRecordObject record;
    record.recordId = std::move(recordId);
    record.name = "EFTPOS";
    record.amount = amount;
    record.terminalId = who.terminal;
    record.userId = who.user;
    // This is the time of the recovery, not the time the card was charged.
    record.date = ctx.nowMs();
    record.credit = 1;
    record.refund = 0;
    record.isSync = 0;
    record.reason = "";
    // A default taken from the current mode. updateFailedTicketPayment replaces it with the mark
    // of the ticket; a payment into an account keeps it.
    record.trainingMode = ctx.trainingMode();
    return record;
}
}  // namespace

// The "ACCOUNT:" prefix keeps a customer id that happens to equal a ticket id from leading to the
// same record id.
std::string TicketPayments::accountCardRecordId(int64_t terminal, const std::string& customerId, const std::string& reference) {
    return recoveryRecordId(terminal, "ACCOUNT:" + customerId, reference);
}

// Adds an interrupted card payment to the customer's credit, once per reference. The record and
// the new credit are stored in one transaction, so finding the record later means that the credit
// was raised too. A repeated call finds it, changes nothing and still reports success.
Status TicketPayments::creditInterruptedAccountPayment(const std::string& customerId, double amount, const std::string& reference) {
    if (Status st = finite({{"amount", amount}}); !st) return st;
    auto who = signer(ctx_);
    if (!who) return who.error();
    P record = recoveredCardRecord(ctx_, *who, amount, accountCardRecordId(who->terminal, customerId, reference));
    record.customerId = customerId;
    auto& db = ctx_.db();
    bool written = false;
    Status st = db.write([&]() -> Status {
        auto stored = venue::getByCustomerIdSync(db, customerId);
        if (!stored) return fail("no customer " + customerId + " is stored", Error::Code::NotFound);
        auto earlier = db.query<P>().where(q::eq(&P::recordId, record.recordId)).tryFindFirst();
        if (!earlier) return earlier.error();
        if (*earlier) return {};  // booked already, by the payment itself or an earlier recovery
        CustomerObject row = stored->copyWith();
        // Added in whole cents, so that repeated payments do not pile up floating-point error in
        // the stored credit.
        row.credit = fromCents(toCents(stored->credit) + toCents(amount));
        row.isSync = 0;
        if (Status s = db.put(row); !s) return s;
        if (Status s = db.putLocal(record); !s) return s;
        written = true;
        return {};
    });
    if (!st) return st;
    // A payment that was booked earlier leaves written false, and then there is nothing new to
    // relay.
    if (written) {
        relay_.relayCustomerToOtherPos(customerId);
        relay_.relayPaymentRecordToOtherPos(record.recordId);
    }
    return {};
}

// Read from the settings on each call, so a changed setting applies from the next operation on.
OperationRules TicketPayments::rules() const { return OperationRules{ctx_.pref.get(key::ALLOW_VOID_IN_PAID_TICKET)}; }

namespace {

// The unpaid parts a recovered card payment of `cents` paid: the first k parts, or the first k - 1 and the
// last (the share with the remainder), whichever adds up to the amount exactly; none when neither does.
std::vector<size_t> partsPaidBy(const std::vector<PaymentSplitModel>& parts, int64_t cents) {
    // Holds positions in parts, not row ids; the caller uses the result to index the same vector.
    std::vector<size_t> unpaid;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!parts[i].paid) unpaid.push_back(i);
    int64_t sum = 0;
    for (size_t k = 0; k < unpaid.size(); ++k) {
        sum += toCents(parts[unpaid[k]].splitted_value);
        if (sum == cents) return std::vector<size_t>(unpaid.begin(), unpaid.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        // Swaps the current part for the last one. With unpaid parts of 33.33, 33.33 and 33.34 and
        // a payment of 66.67, the second round has a sum of 66.66, and the swap gives 66.66 -
        // 33.33 + 33.34 = 66.67, so the first and the last part are returned.
        const int64_t withLast = sum - toCents(parts[unpaid[k]].splitted_value) + toCents(parts[unpaid.back()].splitted_value);
        // In the last round the current part is the last one, so the swap would only repeat the
        // test on sum.
        if (k + 1 < unpaid.size() && withLast == cents) {
            std::vector<size_t> out(unpaid.begin(), unpaid.begin() + static_cast<std::ptrdiff_t>(k));
            out.push_back(unpaid.back());
            return out;
        }
    }
    return {};
}

}  // namespace

// Books one tender: payment records, ticket, paid units of lines, split parts and spent credit
// change together or not at all. All numbers are checked before the transaction starts. An amount
// of 0 or less stores no record, but the ticket still gets its figures derived again and is
// stamped and saved.
Status TicketPayments::bookTender(const TenderBooking& booking) {
    const TicketPayment& p = booking.payment;
    if (!std::isfinite(p.amount)) return fail("the amount is not a number", Error::Code::Invalid);
    if (p.cashOut && !std::isfinite(*p.cashOut)) return fail("the cash-out is not a number", Error::Code::Invalid);
    if (!std::isfinite(booking.creditSpent)) return fail("the credit spent is not a number", Error::Code::Invalid);
    for (const auto& [line, units] : booking.paidLines)
        if (!std::isfinite(units) || units < 0) return fail("units paid must be a number of 0 or more", Error::Code::Invalid);
    for (const auto& part : booking.splitParts)
        if (!std::isfinite(part.splitted_value) || !std::isfinite(part.total_value))
            return fail("a split part's amount is not a number", Error::Code::Invalid);
    auto who = signer(ctx_);
    if (!who) return who.error();
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    const int64_t now = ctx_.nowMs();
    const OperationRules table = rules();

    std::vector<P> records;
    if (p.amount > 0) {
        auto make = [&](double amount, std::optional<std::string> ticketId) {
            P r;
            r.recordId = newRecordId(who->terminal);
            r.name = p.paymentType;
            r.amount = amount;
            r.ticketId = std::move(ticketId);
            r.terminalId = who->terminal;
            r.userId = who->user;
            r.date = now;
            r.customerId = p.customerId;
            r.credit = p.credit;
            r.refund = 0;
            r.isSync = 0;
            r.reason = "";
            r.cashOut = p.cashOut;
            return r;
        };
        // Paying from an account books the account's side first: the money leaves the customer's credit.
        if (p.paymentType == "Customer") {
            // The account side is negative and names no ticket. For a payment of 20.00 the
            // customer gets a record of -20.00, and the ticket's own record of 20.00 is the one
            // that deriveFigures finds.
            records.push_back(make(-p.amount, std::nullopt));
            records.back().name = "Customer";
        }
        records.push_back(make(p.amount, p.ticketId));
        // The ticket's record is the last one in the list, and it alone gets the repeatable id.
        // The check inside the transaction looks at records.back() too, so the order of the two
        // records matters.
        if (booking.reference) records.back().recordId = recoveryRecordId(who->terminal, p.ticketId, *booking.reference);
    }

    auto& db = ctx_.db();
    std::vector<std::string> changedLines;
    std::vector<PaymentSplitModel> parts = booking.splitParts;
    Status st = db.write([&]() -> Status {
        // Cleared inside the body, so that running it again would not list a line twice.
        changedLines.clear();
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, p.ticketId);
        if (!stored) return notStored(p.ticketId);
        // A payment booked already is told as such whatever the ticket has become since: its booking closed it.
        if (booking.reference && !records.empty()) {
            auto earlier = db.query<P>().where(q::eq(&P::recordId, records.back().recordId)).tryFindFirst();
            if (!earlier) return earlier.error();
            if (*earlier) return fail("the card payment " + *booking.reference + " is booked already", Error::Code::Conflict);
        }
        // A ticket set aside for an account is settled under its own rule, and stays LATER when
        // the payment does not cover it; the others fall back to UNPAID.
        const bool onAccount = stored->ticketStatus == "LATER";
        if (Status may = allowOperation(*stored, onAccount ? TicketOperation::SettleOnAccount : TicketOperation::Tender, table); !may)
            return may;
        T t = *stored;
        if (booking.atMostOwed) {
            // This has to come before the new records are stored, or the payment would lower the
            // very amount it is compared with.
            const TicketMoney before = deriveFigures(db, queries_, t);
            // Compared in whole cents. If 20.00 is due, a payment of 20.00 passes and one of 20.01
            // is refused. An overpaid ticket is shown in the message as owing 0.
            if (toCents(p.amount) > before.dueCents)
                return fail("ticket " + p.ticketId + " owes " + moneyText(fromCents(std::max<int64_t>(before.dueCents, 0))) +
                                ", less than the " + moneyText(p.amount) + " of this payment",
                            Error::Code::Refused);
        }
        // The money takes the ticket's mark: a real sale paid while training is on stays a real payment.
        for (auto& r : records) {
            r.trainingMode = stored->trainingMode;
            if (Status s = db.putLocal(r); !s) return s;
        }
        // Passes the tender as booked just now, because its record is already in the store while
        // t.paid does not include it yet. The negative account record has no ticket id and so is
        // left out of the figure.
        const TicketMoney after = deriveFigures(db, queries_, t, p.amount > 0 ? toCents(p.amount) : 0);
        // A tender without money changes the status only when the ticket turns out to be settled.
        // Otherwise a ticket on HOLD would become UNPAID though nothing was paid.
        if (p.amount > 0 || after.settledBy(false))
            t.ticketStatus = statusAfterTender(after, roundsToCashStep(p.paymentType), onAccount ? "LATER" : "UNPAID");
        t.payBy = who->staff;
        t.terminalId = who->terminal;
        applyChangeStamp(t, *stamp);
        t.payAt = now;
        if (Status s = db.putLocal(t); !s) return s;
        for (const auto& [line, units] : booking.paidLines) {
            if (!line.id) continue;
            auto order = OrderObjectByIndex::getByOrderIdSync(db, *line.id);
            // A line that is gone or now belongs to another ticket is passed over, and the payment
            // itself still goes through.
            if (!order || order->ticketId != p.ticketId) continue;
            auto lineStamp = ctx_.stamp();
            if (!lineStamp) return lineStamp.error();
            OrderObject o = *order;
            // Counted on what is stored: another screen may have paid units of the line since this one read it.
            o.paidcount = order->paidcount + static_cast<int64_t>(std::ceil(units));
            o.voidItem = 0;
            applyChangeStamp(o, *lineStamp);
            if (Status s = db.putLocal(o); !s) return s;
            changedLines.push_back(o.orderId);
        }
        for (auto& part : parts)
            if (Status s = db.putLocal(part); !s) return s;
        if (booking.creditSpent != 0) {
            // Failing here, after the records were written, is still in time: the error ends the
            // transaction, and the ticket does not stay paid with credit that nobody gave.
            if (!p.customerId) return fail("credit spent without a customer", Error::Code::Invalid);
            auto customer = venue::getByCustomerIdSync(db, *p.customerId);
            if (!customer) return fail("no customer " + *p.customerId + " is stored", Error::Code::NotFound);
            CustomerObject c = customer->copyWith();
            c.credit = fromCents(toCents(customer->credit) - toCents(booking.creditSpent));
            c.isSync = 0;
            if (Status s = db.put(c); !s) return s;
        }
        return {};
    });
    if (!st) return st;
    // Relays start only now, so another terminal is not told about a booking that failed.
    relay_.relayTicketToOtherPos(p.ticketId);
    if (booking.creditSpent != 0 && p.customerId) relay_.relayCustomerToOtherPos(*p.customerId);
    for (const auto& r : records) relay_.relayPaymentRecordToOtherPos(r.recordId);
    for (const auto& id : changedLines) relay_.relayOrderToOtherPos(id);
    std::set<std::string> relayed;
    // Several parts usually share a ticket, and one relay for each ticket id is enough.
    for (const auto& part : parts)
        if (relayed.insert(part.ticket_id).second) relay_.relaySplitPaymentToOtherPos(part.ticket_id);
    ctx_.reloadTables();
    return {};
}

// Sets a ticket aside on a customer's account after first spending the credit the customer has. If
// the credit covers all that is due, the ticket becomes PAID at once; otherwise it becomes LATER,
// and the outcome tells what was spent and what is still owed.
Result<PayLaterOutcome> TicketPayments::payLater(const std::string& ticketId, const std::string& customerId) {
    auto who = signer(ctx_);
    if (!who) return who.error();
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    const int64_t now = ctx_.nowMs();
    const OperationRules table = rules();
    auto& db = ctx_.db();
    PayLaterOutcome out;
    std::vector<P> records;
    Status st = db.write([&]() -> Status {
        records.clear();
        out = {};
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
        if (!stored) return notStored(ticketId);
        if (Status may = allowOperation(*stored, TicketOperation::PayLater, table); !may) return may;
        auto customer = venue::getByCustomerIdSync(db, customerId);
        if (!customer) return fail("no customer " + customerId + " is stored", Error::Code::NotFound);
        T t = *stored;
        // What the stored ticket owes now: money taken on another terminal since this screen loaded is not owed.
        const TicketMoney before = deriveFigures(db, queries_, t);
        const int64_t creditCents = toCents(customer->credit);
        // With 50.00 due and a credit of 30.00, 30.00 is spent; with a credit of 80.00, 50.00 is.
        // A negative credit counts as 0, which also keeps the upper bound from falling below the
        // lower one, where std::clamp is undefined. An overpaid ticket spends nothing.
        out.spentCents = std::clamp<int64_t>(before.dueCents, 0, std::max<int64_t>(creditCents, 0));
        if (out.spentCents > 0) {
            // Stores two records that cancel out for the customer. Spending 30.00 gives -30.00
            // without a ticket, then 30.00 on the ticket, and only the second counts towards what
            // the ticket has been paid.
            for (int side = 0; side < 2; ++side) {
                P r;
                r.recordId = newRecordId(who->terminal);
                r.name = "Customer";
                r.amount = side == 0 ? -fromCents(out.spentCents) : fromCents(out.spentCents);
                if (side == 1) r.ticketId = ticketId;
                r.terminalId = who->terminal;
                r.userId = who->user;
                r.date = now;
                r.customerId = customerId;
                r.credit = 0;
                r.refund = 0;
                r.isSync = 0;
                r.reason = "";
                r.trainingMode = stored->trainingMode;
                if (Status s = db.putLocal(r); !s) return s;
                records.push_back(std::move(r));
            }
            CustomerObject c = customer->copyWith();
            c.credit = fromCents(creditCents - out.spentCents);
            c.isSync = 0;
            if (Status s = db.put(c); !s) return s;
        }
        // Runs again because the ticket side was stored since the first call. The amount spent is
        // passed as booked just now, as t.paid still holds the total from before.
        const TicketMoney after = deriveFigures(db, queries_, t, out.spentCents);
        out.owedCents = std::max<int64_t>(after.dueCents, 0);
        // The cash flag is false, so a remainder that only cash rounding would forgive keeps the
        // ticket LATER.
        out.status = statusAfterTender(after, false, "LATER");
        t.ticketStatus = out.status;
        t.customerId = customerId;
        t.payBy = who->staff;
        t.terminalId = who->terminal;
        applyChangeStamp(t, *stamp);
        t.payAt = now;
        return db.putLocal(t);
    });
    if (!st) return st.error();
    relay_.relayTicketToOtherPos(ticketId);
    if (out.spentCents > 0) relay_.relayCustomerToOtherPos(customerId);
    for (const auto& r : records) relay_.relayPaymentRecordToOtherPos(r.recordId);
    ctx_.reloadTables();
    return out;
}

// Closes an open ticket when its derived payments cover it, and returns whether it did. A ticket
// that is not open gives false and no error, which lets settleTickets run over a list that may be
// out of date.
Result<bool> TicketPayments::closeIfCovered(const std::string& ticketId) {
    auto who = signer(ctx_);
    if (!who) return who.error();
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    auto& db = ctx_.db();
    bool closed = false, written = false;
    Status st = db.write([&]() -> Status {
        closed = written = false;
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
        if (!stored) return notStored(ticketId);
        if (!isOpenTicket(*stored)) return {};
        T t = *stored;
        const TicketMoney m = deriveFigures(db, queries_, t);
        // Only what the records cover closes: a surcharge or gratuity still owed keeps the ticket open.
        closed = m.covered();
        if (closed) {
            t.ticketStatus = std::string("PAID");
            t.payBy = who->staff;
            t.terminalId = who->terminal;
            t.payAt = ctx_.nowMs();
        } else if (toCents(t.subtotal) == toCents(stored->subtotal) && toCents(t.paid) == toCents(stored->paid)) {
            return {};
        }
        applyChangeStamp(t, *stamp);
        written = true;
        return db.putLocal(t);
    });
    if (!st) return st.error();
    if (written) {
        relay_.relayTicketToOtherPos(ticketId);
        ctx_.reloadTables();
    }
    return closed;
}

// Books a card payment that was taken but may not have reached the ticket. It does not ask
// allowOperation, since the money has left the card already. With a reference it can be repeated:
// a record found on the same ticket ends the call with success and nothing written. Without one,
// each call books a new record.
Status TicketPayments::updateFailedTicketPayment(double amount, const std::string& ticketId, const std::optional<std::string>& reference) {
    if (Status st = finite({{"amount", amount}}); !st) return st;
    auto who = signer(ctx_);
    if (!who) return who.error();
    auto stamp = ctx_.stamp();
    if (!stamp) return stamp.error();
    const int64_t now = ctx_.nowMs();
    const bool withRecord = amount > 0;

    P record;
    if (withRecord) {
        record = recoveredCardRecord(ctx_, *who, amount,
                                     reference ? recoveryRecordId(who->terminal, ticketId, *reference) : newRecordId(who->terminal));
        record.ticketId = ticketId;
    }

    auto& db = ctx_.db();
    bool written = false;
    bool partsChanged = false;
    Status st = db.write([&]() -> Status {
        partsChanged = false;
        written = false;
        auto stored = TicketsObjectByIndex::getByTicketIdSync(db, ticketId);
        if (!stored) return notStored(ticketId);
        if (reference && withRecord) {
            // Booked already by an earlier run that stopped before the payment was marked complete.
            auto earlier = db.query<P>().where(q::eq(&P::recordId, record.recordId)).tryFindFirst();
            if (!earlier) return earlier.error();
            if (*earlier) {
                // The id holds a hash, so two different payments could in theory share it.
                // Comparing the ticket keeps one ticket's payment from passing for another's.
                if ((*earlier)->ticketId != ticketId)
                    return fail("the recovery record " + record.recordId + " belongs to another ticket", Error::Code::Conflict);
                return {};
            }
        }
        // With no amount to book, the call has only checked that the ticket is stored.
        if (!withRecord) return {};
        T t = *stored;
        // Takes the ticket's own mark, whatever mode the terminal is in while the recovery runs.
        record.trainingMode = stored->trainingMode;
        if (Status s = db.putLocal(record); !s) return s;
        const TicketMoney m = deriveFigures(db, queries_, t, toCents(amount));
        // The card was charged: its money is booked whatever became of the ticket meanwhile, and only an
        // open ticket's status follows it.
        if (isOpenTicket(*stored) || stored->ticketStatus == "LATER")
            t.ticketStatus = statusAfterTender(m, false, stored->ticketStatus == "LATER" ? "LATER" : "UNPAID");
        t.payBy = who->staff;
        t.terminalId = who->terminal;
        applyChangeStamp(t, *stamp);
        t.payAt = now;
        // The paid total is saved for a closed ticket too. A VOID ticket, for instance, gets the
        // record and the higher total but remains VOID.
        if (Status s = db.putLocal(t); !s) return s;
        // A part of a split bill paid by the card: the parts the payment covered are paid with it.
        auto parts = db.query<PaymentSplitModel>().where(q::eq(&PaymentSplitModel::ticket_id, ticketId)).tryFindAll();
        if (!parts) return parts.error();
        // On a paid ticket all parts count as covered. Otherwise the amount has to match a set of
        // parts exactly; if it does not, no part is marked, though the payment stays booked on the
        // ticket.
        std::vector<size_t> covered;
        if (t.ticketStatus == "PAID")
            for (size_t i = 0; i < parts->size(); ++i) covered.push_back(i);
        else covered = partsPaidBy(*parts, toCents(amount));
        for (size_t i : covered) {
            if ((*parts)[i].paid) continue;
            (*parts)[i].paid = true;
            if (Status s = db.putLocal((*parts)[i]); !s) return s;
            partsChanged = true;
        }
        written = true;
        return {};
    });
    if (!st) return st;
    if (written) {
        relay_.relayTicketToOtherPos(ticketId);
        relay_.relayPaymentRecordToOtherPos(record.recordId);
        if (partsChanged) relay_.relaySplitPaymentToOtherPos(ticketId);
    }
    ctx_.reloadTables();
    return {};
}

// Tries to close each open ticket in a transaction of its own. A failure does not stop the rest,
// but the first error is returned in place of the count: if two tickets close and a third fails,
// the two stay closed and the caller sees the error.
Result<int64_t> TicketPayments::settleTickets() {
    auto& db = ctx_.db();
    auto open = db.query<T>().where(q::anyOf(&T::ticketStatus, std::vector<std::string>{"UNPAID", "HOLD"})).tryFindAll();
    if (!open) return open.error();
    int64_t closed = 0;
    std::optional<Error> firstError;
    for (const T& t : *open) {
        Result<bool> done = closeIfCovered(t.ticketId);
        if (!done) {
            if (!firstError) firstError = done.error();
            continue;
        }
        if (*done) ++closed;
    }
    if (firstError) {
        Log::error(kArea, QString::fromStdString("settling open tickets: " + firstError->message));
        return *firstError;
    }
    return closed;
}

// Stores and relays a single record without touching a ticket. The ticket's stored paid total
// follows only when a later operation derives its figures. The returned number is the row id, or 0
// if the record has none.
Result<int64_t> TicketPayments::insertPaymentRecord(PaymentRecordObject record) {
    if (!std::isfinite(record.amount)) return fail("the payment amount is not a number", Error::Code::Invalid);
    auto& db = ctx_.db();
    if (Status st = db.write([&]() { return db.putLocal(record); }); !st) return st.error();
    relay_.relayPaymentRecordToOtherPos(record.recordId);
    return record.id.value_or(0);
}

// For a payment from an account this gives the ticket side only, because the negative side is
// stored without a ticket id.
std::vector<PaymentRecordObject> TicketPayments::getPaymentRecordByTicket(const std::string& ticketId) {
    return ctx_.db().query<P>().where(q::eq(&P::ticketId, ticketId)).findAll();
}

// Both sides of an account payment carry the customer id, so adding up these amounts does not give
// what the customer has paid.
std::vector<PaymentRecordObject> TicketPayments::getPaymentRecordsByCustomer(const std::string& customerId) {
    return ctx_.db().query<P>().where(q::eq(&P::customerId, customerId)).findAll();
}

// Looks up the row id, the number that insertPaymentRecord returns, and not the text in recordId.
std::optional<PaymentRecordObject> TicketPayments::getPaymentRecordByLastId(int64_t id) { return ctx_.db().get<P>(id); }

double TicketPayments::getTotal(const std::vector<OrderModel>& lines) { return cartTotal(lines); }

double TicketPayments::getVoidTotal(const std::vector<OrderModel>& lines) { return cartVoidTotal(lines); }

Status TicketPayments::updateToSplit(const std::vector<std::pair<OrderModel, double>>& paidNow) {
    // All units are checked before the transaction opens, so a bad number late in the list is
    // found before a line is written.
    for (const auto& [line, units] : paidNow)
        if (!std::isfinite(units) || units < 0) return fail("units paid must be a number of 0 or more", Error::Code::Invalid);
    auto& db = ctx_.db();
    std::vector<std::string> changed;
    Status st = db.write([&]() -> Status {
        for (const auto& [line, units] : paidNow) {
            if (!line.id) continue;
            auto stored = OrderObjectByIndex::getByOrderIdSync(db, *line.id);
            if (!stored) continue;
            auto stamp = ctx_.stamp();
            if (!stamp) return stamp.error();
            OrderObject o = *stored;
            o.paidcount = line.paidCount + static_cast<int64_t>(std::ceil(units));
            o.voidItem = 0;
            applyChangeStamp(o, *stamp);
            if (Status s = db.putLocal(o); !s) return s;
            changed.push_back(o.orderId);
        }
        return {};
    });
    if (!st) return st;
    for (const auto& id : changed) relay_.relayOrderToOtherPos(id);
    return {};
}

// Stores the rows as they are given, then sends one relay for each ticket they name, however many
// parts it has.
Status TicketPayments::updatepaymentSplitIntoDb(std::vector<PaymentSplitModel> rows) {
    if (rows.empty()) return {};
    auto& db = ctx_.db();
    if (Status st = db.putAll(rows); !st) return st;
    std::set<std::string> relayed;
    for (const auto& r : rows)
        if (relayed.insert(r.ticket_id).second) relay_.relaySplitPaymentToOtherPos(r.ticket_id);
    return {};
}

Status TicketPayments::deleteAllPaymentSplitFromDB(const std::string& ticketId) {
    auto& db = ctx_.db();
    return db.write([&]() -> Status {
        auto removed = db.removeWhere<PaymentSplitModel>(q::eq(&PaymentSplitModel::ticket_id, ticketId));
        if (!removed) return removed.error();
        return {};
    });
}

// Swaps all split parts of a ticket for a new set. The check for a paid part, the removal and the
// inserts share one transaction, so a part paid in the meantime cannot be wiped out. An empty list
// just removes the old parts.
Status TicketPayments::replaceSplitParts(const std::string& ticketId, std::vector<PaymentSplitModel> parts) {
    for (auto& part : parts) {
        if (part.ticket_id != ticketId) return fail("a split part names another ticket", Error::Code::Invalid);
        if (!std::isfinite(part.splitted_value) || !std::isfinite(part.total_value))
            return fail("a split part's amount is not a number", Error::Code::Invalid);
        // The old rows are deleted below, so the new parts must not carry over a row id from them.
        part.id.reset();
    }
    auto& db = ctx_.db();
    Status st = db.write([&]() -> Status {
        auto paid = db.query<PaymentSplitModel>()
                        .where(q::eq(&PaymentSplitModel::ticket_id, ticketId) && q::eq(&PaymentSplitModel::paid, true))
                        .tryFindFirst();
        if (!paid) return paid.error();
        // Once a part is paid, a new division of the bill would lose track of which share the
        // money was for.
        if (*paid) return fail("a part of ticket " + ticketId + " is paid already", Error::Code::Conflict);
        auto removed = db.removeWhere<PaymentSplitModel>(q::eq(&PaymentSplitModel::ticket_id, ticketId));
        if (!removed) return removed.error();
        for (auto& part : parts)
            if (Status s = db.putLocal(part); !s) return s;
        return {};
    });
    if (!st) {
        for (auto& part : parts) part.id.reset();
        return st;
    }
    if (!parts.empty()) relay_.relaySplitPaymentToOtherPos(ticketId);
    return {};
}

std::vector<PaymentSplitModel> TicketPayments::getSplitPaymentRecords(const std::string& ticketId) {
    return ctx_.db().query<PaymentSplitModel>().where(q::eq(&PaymentSplitModel::ticket_id, ticketId)).findAll();
}

}  // namespace vorn
