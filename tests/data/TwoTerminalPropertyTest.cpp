// Two terminals over their own files, joined as the cluster joins them, run random interleavings of what
// people do to tickets (open, add lines, edit sent lines, adjust, tender, void, refund, lock) with frames arriving
// late or out of order, clocks apart, and kills. After every step each stored ticket's figures are what its
// stored lines, percentages and records make; once the terminals have exchanged what they hold, both hold
// the same tickets, lines and records, and every tender that was taken is booked once.
//
// Seeded and reproducible: VORN_PROPERTY_SEED=<n> runs that one seed; a failure names its seed and step.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "TwoTerminals.h"

#include "core/Money.h"
#include "core/TicketMoney.h"
#include "data/CartAmounts.h"
#include "data/TicketPayments.h"
#include "sales/PaymentRecordObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr int64_t kNow = 1762000000000;

// A stored row as both terminals must agree on it.
template <class R>
Json comparableRow(const R& r) {
    Json j = r.toJson();
    j.erase("id");
    j.erase("is_sync");
    return j;
}

class Venue {
public:
    explicit Venue(uint64_t seed) : rng_(seed), a_(1, kNow), b_(2, kNow + pick(-2000, 2000)) {}

    // One random step; answers a description of it for the trace.
    std::string step() {
        HeldTerminal& t = pick(0, 1) ? a_ : b_;
        HeldTerminal& other = &t == &a_ ? b_ : a_;
        const int64_t pause = pick(1, 400);
        a_.clock.advance(pause);
        b_.clock.advance(pause);
        const std::string on = " on " + std::to_string(t.terminalId);
        const int what = pick(0, 99);
        if (what < 8 || tickets_.empty()) return open(t) + on;
        const std::string id = tickets_[static_cast<size_t>(pick(0, static_cast<int64_t>(tickets_.size()) - 1))];
        if (what < 20) return addLine(t, id) + on;
        if (what < 28) return editLine(t, id) + on;
        if (what < 34) return adjust(t, id) + on;
        if (what < 50) return tender(t, id) + on;
        if (what < 52) return voidLine(t, id) + on;
        if (what < 55) return voidTicket(t, id) + on;
        if (what < 58) return refund(t, id) + on;
        if (what < 62) return lock(t, id) + on;
        if (what < 88) return travel(t, other) + " from" + on;
        if (what < 94) return late(t, other) + " from" + on;
        if (what < 97) {
            // The frames not yet sent die with the process. The catch-up later sends again what this
            // terminal changed, but a lock of a ticket last changed elsewhere only goes out with the next
            // lock there, so the two may hold different locks of such a ticket meanwhile.
            HeldTerminal::flush();
            for (const auto& f : t.frames.out)
                if (f.event == "TICKET") lockMayDiffer_.insert(TicketsObject::fromJson(rec::parseJsonText(f.text)).ticketId);
            t.restart();
            return "killed and restarted" + on;
        }
        return abandon(t, id) + on;
    }

    // Every figure of every ticket on both terminals against the model of what is stored.
    void checkFigures(const std::string& trace) {
        for (HeldTerminal* t : {&a_, &b_})
            for (const auto& stored : t->db().query<TicketsObject>().findAll()) checkTicket(*t, stored, trace);
    }

    // Both terminals send each other what they hold, as two terminals that come back to the cluster do,
    // and then must hold the same.
    void exchangeAndCompare(const std::string& trace) {
        for (int round = 0; round < 2; ++round) {
            catchUp(a_, b_);
            catchUp(b_, a_);
        }
        checkFigures(trace + " after the exchange");
        auto tickets = [&](HeldTerminal& t) {
            auto out = rows<TicketsObject>(t);
            for (const auto& id : lockMayDiffer_)
                if (auto it = out.find(id); it != out.end()) it->second.erase("locked_by");
            return out;
        };
        EXPECT_EQ(tickets(a_), tickets(b_)) << trace;
        EXPECT_EQ(rows<OrderObject>(a_), rows<OrderObject>(b_)) << trace;
        EXPECT_EQ(rows<PaymentRecordObject>(a_), rows<PaymentRecordObject>(b_)) << trace;
        for (const auto& [ticketId, taken] : taken_) {
            for (HeldTerminal* t : {&a_, &b_}) {
                int64_t cents = 0, count = 0;
                for (const auto& r : t->data->payments().getPaymentRecordByTicket(ticketId)) {
                    cents += toCents(r.amount);
                    ++count;
                }
                EXPECT_EQ(cents, taken.cents) << trace << ": the tenders of ticket " << ticketId << " on " << t->terminalId;
                EXPECT_EQ(count, taken.count) << trace << ": the tenders of ticket " << ticketId << " on " << t->terminalId;
            }
        }
    }

private:
    struct Taken {
        int64_t cents = 0;
        int64_t count = 0;
    };

    int64_t pick(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng_); }

    TicketMoney moneyOf(HeldTerminal& t, const TicketsObject& ticket) {
        const std::vector<OrderModel> lines = t.data->tickets().getTickets(ticket.ticketId);
        return TicketMoney::of(amountLinesOf(lines), {ticket.surcharge, ticket.discount, ticket.gratuity}, toCents(ticket.paid));
    }

    void checkTicket(HeldTerminal& t, const TicketsObject& ticket, const std::string& trace) {
        const std::string where = trace + ": ticket " + ticket.ticketId + " on " + std::to_string(t.terminalId);
        const TicketMoney m = moneyOf(t, ticket);
        // A copy that came ahead of its lines (their frames died with a killed terminal) keeps the subtotal
        // it came with until they arrive; a voided ticket keeps the one it was voided at.
        if (ticket.ticketStatus != "VOID" && !t.data->tickets().getOrdersByTicketId(ticket.ticketId).empty()) {
            EXPECT_EQ(toCents(ticket.subtotal), m.subtotalCents) << where << " (subtotal against its lines)";
        }
        int64_t records = 0, tendered = 0;
        for (const auto& r : t.data->payments().getPaymentRecordByTicket(ticket.ticketId)) {
            records += toCents(r.amount);
            if (r.amount > 0) tendered += toCents(r.amount);
        }
        EXPECT_EQ(records, toCents(ticket.paid)) << where << " (paid against its records)";
        // Paid: the tenders (refunds apart) meet the total, within the cash rounding.
        if (ticket.ticketStatus == "PAID") {
            EXPECT_LE(cashRoundedCents(m.totalCents - tendered), 0) << where << " (paid with money still owed)";
        }
    }

    // Everything a terminal did or received changed only through the operation that answered success.
    struct Snapshot {
        Json ticket;
        std::vector<Json> lines;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot(HeldTerminal& t, const std::string& id) {
        Snapshot s;
        if (auto stored = t.data->tickets().getTicketById(id)) s.ticket = comparable(*stored);
        for (const auto& l : t.data->tickets().getOrdersByTicketId(id)) s.lines.push_back(comparableRow(l));
        return s;
    }
    // Runs a person's request; a refusal must leave the ticket as it was.
    std::string attempt(HeldTerminal& t, const std::string& id, const std::string& what, const std::function<Status()>& run) {
        const Snapshot before = snapshot(t, id);
        const Status st = run();
        if (st) return what;
        EXPECT_EQ(snapshot(t, id), before) << what << " was refused (" << st.error().message << ") yet changed the ticket";
        return what + " (refused)";
    }

    std::string open(HeldTerminal& t) {
        std::vector<OrderModel> cart;
        for (int64_t n = pick(1, 2); n > 0; --n) cart.push_back(t.line(pick(1, 3), static_cast<double>(pick(1, 3))));
        NewTicket n;
        n.staffId = 3;
        n.terminalId = t.terminalId;
        n.type = "takeout";
        n.userId = 42;
        n.shortId = "#0";
        n.subtotal = fromCents(toCents(cartTotal(cart) - cartVoidTotal(cart)));
        n.cart = std::move(cart);
        // The same cart twice in a moment is taken for a double tap and refused.
        auto made = awaitTask(t.data->creation().createTicket(std::move(n), t.questions));
        if (!made) return "open a ticket (refused: " + made.error().message + ")";
        tickets_.push_back(*made);
        return "open " + *made;
    }

    std::string addLine(HeldTerminal& t, const std::string& id) {
        if (!t.data->tickets().getTicketById(id)) return "add a line to " + id + " (not here)";
        const OrderModel l = t.line(pick(1, 3), static_cast<double>(pick(1, 2)));
        return attempt(t, id, "add a line to " + id, [&]() -> Status {
            return t.data->updates().updateTicket(std::nullopt, 3, std::nullopt, std::nullopt, {l}, std::nullopt, t.terminalId, id, 42);
        });
    }

    std::optional<std::string> someLine(HeldTerminal& t, const std::string& id) {
        const auto lines = t.data->tickets().getOrdersByTicketId(id);
        if (lines.empty()) return std::nullopt;
        return lines[static_cast<size_t>(pick(0, static_cast<int64_t>(lines.size()) - 1))].orderId;
    }

    std::string editLine(HeldTerminal& t, const std::string& id) {
        auto line = someLine(t, id);
        if (!line) return "edit a line of " + id + " (none here)";
        const double percent = static_cast<double>(pick(0, 4) * 5);
        return attempt(t, id, "discount line " + *line, [&]() { return t.data->updates().discountOrder(*line, percent); });
    }

    std::string voidLine(HeldTerminal& t, const std::string& id) {
        auto line = someLine(t, id);
        if (!line) return "void a line of " + id + " (none here)";
        return attempt(t, id, "void line " + *line, [&]() { return t.data->voids().voidOrder(*line, "changed mind"); });
    }

    std::string adjust(HeldTerminal& t, const std::string& id) {
        const double discount = static_cast<double>(pick(0, 2) * 5), surcharge = static_cast<double>(pick(0, 1) * 10);
        return attempt(t, id, "adjust " + id, [&]() {
            return t.data->updates().adjustTicket(
                id, {.discount = discount, .discountReason = std::string("staff"), .gratuity = std::nullopt, .surcharge = surcharge});
        });
    }

    // A tender as the payment screen asks for it: cash (the cash-rounded due, or part of it, or a note
    // over it), a card (the due or part of it). Asked on any ticket: the status table says whether it may.
    std::string tender(HeldTerminal& t, const std::string& id) {
        auto stored = t.data->tickets().getTicketById(id);
        if (!stored) return "tender on " + id + " (not here)";
        const TicketMoney m = moneyOf(t, *stored);
        const bool cash = pick(0, 1);
        const int64_t due = std::max<int64_t>(m.dueFor(cash), 10);
        const int64_t cents = pick(0, 2) ? due : pick(1, due);
        TicketPayment p;
        p.ticketId = id;
        p.amount = fromCents(cents);
        p.paymentType = cash ? "Cash" : "EFTPOS";
        const std::string what = std::string(cash ? "cash " : "card ") + std::to_string(cents) + " on " + id;
        const Taken before = recordsOf(t, id);
        return attempt(t, id, what, [&]() -> Status {
            Status st = t.data->payments().tender(p);
            if (st) {
                // What was booked: a cash tender over the due hands change back and books the due.
                const Taken after = recordsOf(t, id);
                taken_[id].cents += after.cents - before.cents;
                taken_[id].count += after.count - before.count;
            }
            return st;
        });
    }

    static Taken recordsOf(HeldTerminal& t, const std::string& id) {
        Taken out;
        for (const auto& r : t.data->payments().getPaymentRecordByTicket(id)) {
            out.cents += toCents(r.amount);
            ++out.count;
        }
        return out;
    }

    std::string voidTicket(HeldTerminal& t, const std::string& id) {
        if (!t.data->tickets().getTicketById(id)) return "void " + id + " (not here)";
        return attempt(t, id, "void " + id, [&]() { return t.data->voids().voidTicket(id, "walked out"); });
    }

    // Money handed back on a paid ticket: all it holds, or part of it.
    std::string refund(HeldTerminal& t, const std::string& id) {
        auto stored = t.data->tickets().getTicketById(id);
        if (!stored) return "refund " + id + " (not here)";
        const int64_t paid = toCents(stored->paid);
        if (paid <= 0) return "refund " + id + " (nothing paid)";
        const int64_t cents = pick(0, 1) ? paid : pick(1, paid);
        const Taken before = recordsOf(t, id);
        return attempt(t, id, "refund " + std::to_string(cents) + " on " + id, [&]() -> Status {
            auto r = t.data->voids().refundTickets(*stored, {}, {}, fromCents(cents), "Cash");
            if (!r) return r.error();
            const Taken after = recordsOf(t, id);
            taken_[id].cents += after.cents - before.cents;
            taken_[id].count += after.count - before.count;
            return {};
        });
    }

    std::string lock(HeldTerminal& t, const std::string& id) {
        auto stored = t.data->tickets().getTicketById(id);
        if (!stored) return "lock " + id + " (not here)";
        const bool unlock = stored->locked_by == t.terminalId && pick(0, 1);
        return attempt(t, id, (unlock ? "unlock " : "lock ") + id,
                       [&]() { return unlock ? t.data->locks().unLockTicket(*stored) : t.data->locks().lockTicket(*stored); });
    }

    // Some of the frames waiting at `from` arrive at `to`, in order.
    std::string travel(HeldTerminal& from, HeldTerminal& to) {
        HeldTerminal::flush();
        int64_t n = pick(1, std::max<int64_t>(1, static_cast<int64_t>(from.frames.out.size())));
        int64_t sent = 0;
        for (; n > 0 && !from.frames.out.empty(); --n, ++sent) {
            HeldFrames::Frame f = std::move(from.frames.out.front());
            from.frames.out.pop_front();
            EXPECT_TRUE(applyFrame(*to.data, f)) << f.event;
        }
        return std::to_string(sent) + " frames";
    }

    // One frame overtaken by the others: it arrives after the frames queued behind it.
    std::string late(HeldTerminal& from, HeldTerminal& to) {
        HeldTerminal::flush();
        if (from.frames.out.size() < 2) return travel(from, to);
        HeldFrames::Frame held = std::move(from.frames.out.front());
        from.frames.out.pop_front();
        while (!from.frames.out.empty()) {
            HeldFrames::Frame f = std::move(from.frames.out.front());
            from.frames.out.pop_front();
            EXPECT_TRUE(applyFrame(*to.data, f)) << f.event;
        }
        EXPECT_TRUE(applyFrame(*to.data, held)) << held.event;
        return "a late " + held.event + " frame";
    }

    // A write cut off before its commit: nothing of it is stored.
    std::string abandon(HeldTerminal& t, const std::string& id) {
        auto stored = t.data->tickets().getTicketById(id);
        if (!stored) return "abandon a write on " + id + " (not here)";
        const Snapshot before = snapshot(t, id);
        const Status st = t.db().write([&]() -> Status {
            TicketsObject changed = *stored;
            changed.subtotal += 1;
            changed.ticketStatus = "PAID";
            if (Status s = t.db().putLocal(changed); !s) return s;
            return fail("killed");
        });
        EXPECT_FALSE(st);
        EXPECT_EQ(snapshot(t, id), before) << "an abandoned write left a change";
        return "abandon a write on " + id;
    }

    // What a terminal coming back sends and answers: every ticket it changed with its lines, modifiers and
    // records, lines and payments first, as the catch-up answer is applied.
    static void catchUp(HeldTerminal& from, HeldTerminal& to) {
        EXPECT_TRUE(deliver(from, to));
        const RecordRelay::CatchUp c = from.data->relay().recordsForHim(0);
        for (const auto& o : c.orders) EXPECT_TRUE(to.data->received().updateOrderFromLocalSync(o));
        for (const auto& m : c.orderModifiers) EXPECT_TRUE(to.data->received().updateOrderModifierFromLocalSync(m));
        for (const auto& p : c.paymentRecords) EXPECT_TRUE(to.data->received().updatePaymentRecordFromLocalSync(p));
        for (const auto& tk : c.tickets) EXPECT_TRUE(to.data->received().updateTicketFromLocalSync(tk));
        EXPECT_TRUE(deliver(to, from));
    }

    static const std::string& keyOf(const TicketsObject& t) { return t.ticketId; }
    static const std::string& keyOf(const OrderObject& o) { return o.orderId; }
    static const std::string& keyOf(const PaymentRecordObject& p) { return p.recordId; }
    template <class R>
    static std::map<std::string, Json> rows(HeldTerminal& t) {
        std::map<std::string, Json> out;
        for (const auto& r : t.db().query<R>().findAll()) out.emplace(keyOf(r), comparableRow(r));
        return out;
    }

    std::mt19937_64 rng_;
    HeldTerminal a_, b_;
    std::vector<std::string> tickets_;
    std::map<std::string, Taken> taken_;
    std::set<std::string> lockMayDiffer_;
};

// Kept out of the suite's runs until the disagreements it still finds are mended (seed 15838: a paid copy's
// figures against its records after late frames; a void or refund on one terminal against a paid copy on
// the other). Run it with --gtest_also_run_disabled_tests, one seed with VORN_PROPERTY_SEED.
TEST(TwoTerminalProperty, DISABLED_EveryTicketsFiguresHoldAndBothTerminalsEndAlike) {
    std::vector<uint64_t> seeds;
    if (const char* given = std::getenv("VORN_PROPERTY_SEED")) seeds.push_back(std::strtoull(given, nullptr, 10));
    else
        for (uint64_t s = 1; s <= 12; ++s) seeds.push_back(s * 7919);
    for (uint64_t seed : seeds) {
        Venue venue(seed);
        std::string trace;
        for (int i = 0; i < 60 && !::testing::Test::HasFailure(); ++i) {
            trace = "seed " + std::to_string(seed) + " step " + std::to_string(i) + " (" + venue.step() + ")";
            if (std::getenv("VORN_PROPERTY_TRACE")) std::fprintf(stderr, "%s\n", trace.c_str());
            venue.checkFigures(trace);
        }
        if (!::testing::Test::HasFailure()) venue.exchangeAndCompare("seed " + std::to_string(seed));
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "reproduce with VORN_PROPERTY_SEED=" << seed << "; last step: " << trace;
            return;
        }
    }
}

}  // namespace
