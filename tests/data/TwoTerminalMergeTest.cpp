// Two terminals changing one ticket before either has the other's change: what each holds once the frames
// in flight have arrived both ways.
#include <algorithm>
#include <functional>

#include "TwoTerminals.h"

#include "core/Money.h"
#include "sales/PaymentRecordObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr int64_t kNow = 1762000000000;

std::vector<std::string> marksOf(const TicketsObject& t) {
    std::vector<std::string> marks = t.writeKds;
    std::erase(marks, std::string());
    std::sort(marks.begin(), marks.end());
    return marks;
}

int64_t recordCents(HeldTerminal& t, const std::string& ticketId) {
    int64_t sum = 0;
    for (const auto& r : t.data->payments().getPaymentRecordByTicket(ticketId)) sum += toCents(r.amount);
    return sum;
}

// A payment made on one terminal while the other opens (locks) or closes the ticket: the payment stands on
// both, whichever clock runs ahead and whichever frame lands first; only the lock is the other's.
TEST(TwoTerminalMerge, APaymentIsNeverLostToALockOrUnlockOnTheOtherTerminal) {
    struct Case {
        const char* what;
        int64_t payerClock;  // the paying terminal's clock against the other's
        bool lockFirst;      // the other terminal opens the ticket before the payment is made
        bool unlockToo;      // and closes it again while the payment is in flight
        std::optional<int64_t> lockedBy;
    };
    const Case cases[] = {
        {"the payer's clock a second behind", -1000, false, false, 1},
        {"the payment's relay in flight, clocks alike", 0, false, false, 1},
        {"opened first, the payer's clock two seconds ahead", 2000, true, false, std::nullopt},
        {"opened first, the payer's clock two seconds behind", -2000, true, false, 1},
        {"opened and closed while the payment travels", -1000, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        HeldTerminal a(1, kNow), b(2, kNow + c.payerClock);
        const std::string id = a.createTicket({a.line(1, 2), a.line(2, 1)});
        ASSERT_TRUE(deliver(a, b)) << c.what;
        a.clock.advance(5000);
        b.clock.advance(5000);
        if (c.lockFirst) {
            ASSERT_TRUE(a.data->locks().lockTicket(a.ticket(id))) << c.what;
        }
        a.clock.advance(300);
        b.clock.advance(300);
        b.payInCash(id);
        a.clock.advance(300);
        b.clock.advance(300);
        if (!c.lockFirst) {
            ASSERT_TRUE(a.data->locks().lockTicket(a.ticket(id))) << c.what;
        }
        if (c.unlockToo) {
            a.clock.advance(100);
            ASSERT_TRUE(a.data->locks().unLockTicket(a.ticket(id))) << c.what;
        }
        ASSERT_TRUE(deliver(b, a)) << c.what;
        ASSERT_TRUE(deliver(a, b)) << c.what;
        ASSERT_TRUE(deliver(b, a)) << c.what;

        for (HeldTerminal* t : {&a, &b}) {
            const TicketsObject held = t->ticket(id);
            EXPECT_EQ(held.ticketStatus, "PAID") << c.what << " on terminal " << t->terminalId;
            EXPECT_EQ(toCents(held.paid), 1200) << c.what << " on terminal " << t->terminalId;
            EXPECT_EQ(recordCents(*t, id), 1200) << c.what << " on terminal " << t->terminalId;
            EXPECT_EQ(held.locked_by, c.lockedBy) << c.what << " on terminal " << t->terminalId;
        }
        EXPECT_EQ(comparable(a.ticket(id)), comparable(b.ticket(id))) << c.what;
    }
}

// Completes the ticket on this display the way the kitchen display does: its own mark added to the stored
// list.
void complete(HeldTerminal& t, const std::string& ticketId) {
    TicketsObject stored = t.ticket(ticketId);
    stored.writeKds.push_back(std::to_string(t.terminalId));
    ASSERT_TRUE(t.data->updates().updateTicketNew(stored));
}

// A kitchen display completes a ticket while a till changes it, neither having the other's change yet. A
// change of the sale keeps the display's mark on both; only lines sent to the kitchen again (new lines, a
// reprint) show the ticket running again, on both.
TEST(TwoTerminalMerge, AKitchenMarkCrossingATillsChangeStandsUnlessLinesGoToTheKitchenAgain) {
    struct Case {
        const char* what;
        std::function<void(HeldTerminal&, const std::string&)> edit;
        bool markStands;
    };
    const Case cases[] = {
        {"the till opens the ticket", [](HeldTerminal& t, const std::string& id) { ASSERT_TRUE(t.data->locks().lockTicket(t.ticket(id))); },
         true},
        {"the till takes the payment", [](HeldTerminal& t, const std::string& id) { t.payInCash(id); }, true},
        {"the till sets a discount",
         [](HeldTerminal& t, const std::string& id) {
             ASSERT_TRUE(t.data->updates().adjustTicket(
                 id, {.discount = 10, .discountReason = std::string("staff"), .gratuity = std::nullopt, .surcharge = std::nullopt}));
         },
         true},
        {"the till moves the ticket to a table",
         [](HeldTerminal& t, const std::string& id) {
             ASSERT_TRUE(t.data->updates().updateTicket(std::nullopt, 3, std::nullopt, 4, {}, 12, 1, id, 42));
         },
         true},
        {"the till sends a new line",
         [](HeldTerminal& t, const std::string& id) {
             ASSERT_TRUE(
                 t.data->updates().updateTicket(std::nullopt, 3, std::nullopt, std::nullopt, {t.line(3, 1)}, std::nullopt, 1, id, 42));
         },
         false},
        {"the till reprints the kitchen ticket",
         [](HeldTerminal& t, const std::string& id) { ASSERT_TRUE(t.data->updates().clearKitchenMarks(id)); }, false},
    };
    for (const Case& c : cases) {
        for (int64_t displayClock : {-2000, 0, 2000}) {
            const std::string what = std::string(c.what) + ", the display's clock " + std::to_string(displayClock) + " ms off";
            HeldTerminal till(1, kNow), display(2, kNow + displayClock);
            const std::string id = till.createTicket({till.line(1, 2), till.line(2, 1)});
            ASSERT_TRUE(deliver(till, display)) << what;
            till.clock.advance(60000);
            display.clock.advance(60000);
            complete(display, id);
            till.clock.advance(500);
            display.clock.advance(500);
            c.edit(till, id);
            ASSERT_TRUE(deliver(till, display)) << what;
            ASSERT_TRUE(deliver(display, till)) << what;
            ASSERT_TRUE(deliver(till, display)) << what;

            const std::vector<std::string> expected = c.markStands ? std::vector<std::string>{"2"} : std::vector<std::string>{};
            EXPECT_EQ(marksOf(till.ticket(id)), expected) << what << " on the till";
            EXPECT_EQ(marksOf(display.ticket(id)), expected) << what << " on the display";
            EXPECT_EQ(comparable(till.ticket(id)), comparable(display.ticket(id))) << what;
        }
    }
}

}  // namespace

// A terminal whose clock runs behind orders an edit it made after seeing another's copy after that copy, also
// when it was restarted in between: the discount set last stands on both.
TEST(TwoTerminalMerge, AnEditMadeAfterSeeingACopyOrdersAfterItAcrossARestart) {
    for (bool restart : {false, true}) {
        const char* what = restart ? "restarted in between" : "running on";
        HeldTerminal behind(1, kNow), ahead(2, kNow + 2000);
        const std::string id = behind.createTicket({behind.line(1, 2)});
        ASSERT_TRUE(deliver(behind, ahead)) << what;
        behind.clock.advance(1000);
        ahead.clock.advance(1000);
        ASSERT_TRUE(ahead.data->updates().adjustTicket(
            id, {.discount = 10, .discountReason = std::string("staff"), .gratuity = std::nullopt, .surcharge = std::nullopt}))
            << what;
        ASSERT_TRUE(deliver(ahead, behind)) << what;
        if (restart) behind.restart();
        behind.clock.advance(500);
        ahead.clock.advance(500);
        ASSERT_TRUE(behind.data->updates().adjustTicket(
            id, {.discount = 20, .discountReason = std::string("manager"), .gratuity = std::nullopt, .surcharge = std::nullopt}))
            << what;
        ASSERT_TRUE(deliver(behind, ahead)) << what;
        ASSERT_TRUE(deliver(ahead, behind)) << what;
        for (HeldTerminal* t : {&behind, &ahead}) EXPECT_DOUBLE_EQ(t->ticket(id).discount, 20) << what << " on terminal " << t->terminalId;
        EXPECT_EQ(comparable(behind.ticket(id)), comparable(ahead.ticket(id))) << what;
    }
}
