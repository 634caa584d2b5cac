/*
 * Runs card purchases and refunds through PaymentIntegration over real HTTP to a local fake
 * Windcave service, while the clock, timers, dialogs, receipts and ticket records are fakes held
 * in memory. A test queues the status replies, starts a payment as a task, and lets drive()
 * alternate between waiting for the network and firing the next sleep, so minutes of polling pass
 * in moments. It then checks the result against what the fakes recorded: requests, dialog texts,
 * prints, sounds and log. Two further tests need no fixture and check the building and reading of
 * the XML directly.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#include "fakes/ManualTimers.h"
#include "fakes/RecordingPayments.h"
#include "fakes/WindcaveService.h"
#include "core/Money.h"
#include "terminals/PaymentIntegration.h"
#include "support/PaymentsTestSupport.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;
using test::WindcaveService;

namespace {

class WindcaveTest : public ::testing::Test {
protected:
    // The settings are written after the integration has been constructed, so these tests rely on
    // it reading them when a payment starts, not when it is built. Later tests change the URL and
    // the surcharge switch in the same way.
    void SetUp() override {
        // Zero means the fake could not listen. The fatal assertion makes gtest skip the test
        // body, so no payment runs against a missing service.
        ASSERT_NE(service.listen(), 0);
        pref->set(key::WINDCAVE_URL, service.baseUrl().toStdString());
        pref->set(key::USER, "alice");
        pref->set(key::KEY, "s3cret-key");
        pref->set(key::STATION, "st1");
        pref->set(key::DEVICE_ID, "dev1");
        // A standing reply without a value for the alert that closes a payment, so the single
        // tests need not script it.
        script.answerWith("paymentAlertWithoutConfirm", std::nullopt);
    }

    // Starts the payment and returns at once. The shared optional stays empty until the task
    // finishes, which is what drive() watches. The transaction reference is the same for every
    // call, so the replies and requests can be checked against a known value.
    std::shared_ptr<std::optional<PaymentReturn>> purchase(double amount, std::string reference = "T1",
                                                           std::optional<double> cashOut = std::nullopt) {
        return test::startTask(windcave.paymentIntegration(amount, reference, false, cashOut, "17000000000005"));
    }
    // Runs the fake time on while the purchase sleeps between polls, until it answers.
    template <class T>
    bool drive(const std::shared_ptr<std::optional<T>>& out) {
        // The bound turns an endless poll into a failed test. A payment that runs to its
        // 120-second deadline sleeps about 120 times, far below 1000 rounds.
        for (int step = 0; step < 1000; ++step) {
            // Real waiting, for the network only: it ends when the payment has answered or has
            // gone to sleep on a fake timer. If neither happens, the payment is stuck and drive()
            // gives false.
            if (!test::waitUntil([&]() { return out->has_value() || timers.pending() > 0; })) return false;
            // Tested before a timer is fired, so the fake clock does not run past the moment of
            // the answer. The exact elapsed times checked below depend on this order.
            if (out->has_value()) return true;
            timers.fireNext();
        }
        return false;
    }
    // Reads the log afresh on each call. A file that cannot be opened reads as an empty string, so
    // the checks that expect text in it then fail.
    QString logText() const {
        QFile f(log.path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A fixed start in milliseconds. The timers share this clock and move it on as they fire,
    // which lets tests compare elapsed time as exact numbers.
    FakeClock clock{1'700'000'000'000};
    test::ManualTimers timers{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    test::DialogScript script{nav};
    std::unique_ptr<Pref> pref = Pref::inMemory();
    WindcaveService service;
    QNetworkAccessManager nam;
    test::RecordingReceipts receipts;
    test::RecordingPaymentRecorder tickets;
    QTemporaryDir dir;
    PaymentLog log{dir.path(), clock};
    int successSounds = 0, errorSounds = 0;
    // Declared last because it is given the members above: they must be built before it and, as
    // members are destroyed in reverse order, they also outlive it. The two lambdas capture this
    // and count the sounds in the fixture's own fields.
    PaymentIntegration windcave{PaymentIntegration::Services{*pref, clock, timers, nam, receipts, log, &dialogs, &tickets,
                                                             [this]() { ++successSounds; }, [this]() { ++errorSounds; }}};
};

}  // namespace

TEST_F(WindcaveTest, ApprovalAfterIncompleteRepliesPolledASecondApartTheFirstASecondAfterThePurchase) {
    service.setStatusReplies({WindcaveService::pending("PRESENT CARD"), WindcaveService::pending("PROCESSING"),
                              WindcaveService::pending("PROCESSING", {{"DL2", "PLEASE WAIT"}}), WindcaveService::approved()});
    const int64_t start = clock.nowMs();
    auto out = purchase(20);
    ASSERT_TRUE(drive(out));
    EXPECT_TRUE((*out)->status);
    EXPECT_TRUE((*out)->outcomeKnown);
    EXPECT_EQ((*out)->value, 20.0);
    EXPECT_EQ(successSounds, 1);
    EXPECT_EQ(errorSounds, 0);
    EXPECT_FALSE(windcave.busy());

    // The streamed front() is evaluated only when the check fails, that is when the list has an
    // entry, so an empty list is not read.
    EXPECT_TRUE(service.problems.empty()) << service.problems.front();
    ASSERT_EQ(service.ofType("Purchase").size(), 1u);
    EXPECT_EQ(service.ofType("Status").size(), 4u);
    // Four status requests, each after its own sleep of 1000 ms, make 4000 ms. A poll sent
    // straight after the purchase would give 3000.
    EXPECT_EQ(clock.nowMs() - start, 4000);
    const auto p = service.ofType("Purchase")[0];
    EXPECT_EQ(p.values.at("Amount"), "20.0");
    EXPECT_EQ(p.values.at("MRef"), "T1");
    EXPECT_EQ(p.values.at("TxnRef"), "17000000000005");
    EXPECT_EQ(p.values.at("Cur"), "NZD");
    EXPECT_EQ(p.attributes.at("user"), "alice");
    EXPECT_EQ(p.attributes.at("key"), "s3cret-key");
    EXPECT_EQ(p.values.at("Station"), "st1");
    // The poll must carry the purchase's own reference, since that is what ties a status reply to
    // this transaction.
    EXPECT_EQ(service.ofType("Status")[0].values.at("TxnRef"), "17000000000005");

    // A filled DL2 goes under the first display line after a line break. The approving reply adds
    // no progress text; its message appears in the closing alert instead.
    EXPECT_EQ(script.texts("windcaveProgress"), (std::vector<std::string>{"PRESENT CARD", "PROCESSING", "PROCESSING\nPLEASE WAIT"}));
    EXPECT_EQ(script.texts("paymentAlertWithoutConfirm"), std::vector<std::string>{"APPROVED THANK YOU"});
    // The waiting message is up before the first reply arrives, and it is a different kind of
    // dialog from the progress texts checked above.
    EXPECT_EQ(script.shown.front().text, "Please wait while we initiate payment transaction");
    EXPECT_TRUE(script.openKinds().empty());

    // Every request and reply is in the payment log, never the user name, the key or the credential.
    const QString logged = logText();
    EXPECT_EQ(logged.count(QStringLiteral("<TxnType>Status</TxnType>")), 4);
    EXPECT_TRUE(logged.contains(QStringLiteral("<DL1>APPROVED</DL1>")));
    EXPECT_FALSE(logged.contains(QStringLiteral("alice")));
    EXPECT_FALSE(logged.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(logged.contains(QStringLiteral("dm9ybjpoaXRwb3Mx")));
    // The log takes its time from the fake clock, so the date at the start of the file is
    // predictable.
    EXPECT_TRUE(logged.startsWith(clock.now().toString(QStringLiteral("yyyy-MM-dd"))));
}

// The terminal needs a moment to take what it was sent: a status request right behind the purchase's or
// the refund's reply finds it not yet started, so the first one waits the interval as the others do.
TEST_F(WindcaveTest, TheFirstStatusRequestWaitsTheInterval) {
    // Both operations are wrapped in the same signature, so the loop can check them alike although
    // their tasks give different result types.
    const std::vector<std::pair<const char*, std::function<bool()>>> runs = {
        {"purchase", [&]() { return drive(purchase(20)); }},
        {"refund", [&]() { return drive(test::startTask(windcave.windcaveRefund(20, "17000000000005"))); }},
    };
    for (const auto& [what, run] : runs) {
        SCOPED_TRACE(what);
        // Emptied for each run, so that a count of one below means this run's opening request and
        // not one left from the run before.
        service.requests.clear();
        service.setStatusReplies({WindcaveService::approved()});
        size_t requestsWhenFirstWait = 0;
        // Minus one stands for no wait seen yet. The hook returns early once a delay is stored, so
        // later sleeps cannot overwrite the first.
        int64_t waited = -1;
        timers.onStart = [&](std::chrono::milliseconds delay) {
            if (waited >= 0) return;
            waited = delay.count();
            // Taken at the instant the sleep begins: one request means that the opening message
            // has gone out and no status request has followed it yet.
            requestsWhenFirstWait = service.requests.size();
        };
        ASSERT_TRUE(run());
        // The hook holds references to this round's local variables, so it is removed before they
        // go out of scope.
        timers.onStart = nullptr;
        EXPECT_EQ(requestsWhenFirstWait, 1u);  // the purchase or refund alone
        EXPECT_EQ(waited, 1000);
        EXPECT_EQ(service.ofType("Status").size(), 1u);
    }
}

TEST_F(WindcaveTest, EveryUnapprovedEndIsRefusedAndUnreadableOnesStayOpen) {
    // The field known is the expected outcomeKnown. It is true when a readable reply settles that
    // the payment was not approved, and false when the reply leaves open whether the card was
    // charged.
    struct Case {
        const char* what;
        std::vector<WindcaveService::Reply> replies;
        bool known;
        int errorSounds;
    };
    // In the third row AP is 1, yet StatusId 5 in place of 6 is enough to withhold approval. The
    // HTTP 500 row has a body that reads as complete, so it shows that the status code counts
    // before the body does. Only the decline at the terminal plays the error sound.
    const std::vector<Case> cases = {
        {"declined at the terminal", {WindcaveService::pending(), WindcaveService::declined()}, true, 1},
        {"user error", {WindcaveService::scr({{"Complete", "1"}, {"DL1", "NO TXN"}}, {{"RT", "User Error"}})}, true, 0},
        {"approved without status 6",
         {WindcaveService::scr({{"Complete", "1"}, {"TxnStatusId", "8"}, {"StatusId", "5"}}, {{"AP", "1"}})},
         true,
         0},
        {"HTTP 500", {WindcaveService::pending(), {500, "<Scr><Complete>1</Complete></Scr>"}}, false, 0},
        {"empty body", {{200, ""}}, false, 0},
        {"no XML", {{200, "Service unavailable, try later"}}, false, 0},
        {"XML without Scr", {{200, "<html><body>maintenance</body></html>"}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives through all the cases, so this counter starts again for each. The
        // success counter is left to run, and the single check after the loop therefore covers
        // them all.
        errorSounds = 0;
        service.setStatusReplies(c.replies);
        auto out = purchase(12.5);
        ASSERT_TRUE(drive(out));
        EXPECT_FALSE((*out)->status);
        // A refused payment still reports the amount asked for, whether or not its outcome is
        // known.
        EXPECT_EQ((*out)->value, 12.5);
        EXPECT_EQ((*out)->outcomeKnown, c.known);
        EXPECT_EQ(errorSounds, c.errorSounds);
        // An integration left busy would turn away the next case's purchase, and that case would
        // fail for the wrong reason.
        EXPECT_FALSE(windcave.busy());
        EXPECT_TRUE(script.openKinds().empty());
    }
    EXPECT_EQ(successSounds, 0);
    EXPECT_TRUE(service.problems.empty());
}

// A reply that says two things at once, or speaks of another transaction, approves nothing: the card may
// or may not have been charged, so the outcome is open and the recovery asks Windcave again.
TEST_F(WindcaveTest, AmbiguousOrForeignRepliesAreNoApprovalAndLeaveTheOutcomeOpen) {
    using F = WindcaveService::Fields;
    // The fields of a properly finished transaction. Rows built on them differ only in the
    // contradiction they add.
    const F done = {{"Complete", "1"}, {"TxnStatusId", "8"}, {"StatusId", "6"}};
    // Appends instead of replacing, so a key already present occurs twice in the reply. The list
    // is taken by value and done itself stays as it is.
    auto with = [](F f, const F& more) {
        f.insert(f.end(), more.begin(), more.end());
        return f;
    };
    struct Case {
        const char* what;
        WindcaveService::Reply reply;
        bool approved;
        bool known;
    };
    // The purchase runs under the reference ending in 05, so the reply ending in 01 belongs to
    // another transaction. A missing reference or a missing RT is no contradiction and still
    // approves; only a value that disagrees, or a field given twice, leaves the outcome open.
    const std::vector<Case> cases = {
        {"AP given twice", WindcaveService::scr(done, {{"AP", "0"}, {"AP", "1"}, {"RT", "DECLINED"}}), false, false},
        {"AP 1 beside RT DECLINED", WindcaveService::scr(done, {{"AP", "1"}, {"RT", "DECLINED"}}), false, false},
        {"Complete given twice", WindcaveService::scr(with(done, {{"Complete", "0"}}), {{"AP", "1"}, {"RT", "APPROVED"}}), false, false},
        {"another transaction's reference", WindcaveService::approved({{"TxnRef", "17000000000001"}}), false, false},
        {"its own reference", WindcaveService::approved({{"TxnRef", "17000000000005"}}), true, true},
        {"no reference, AP 1 and no RT", WindcaveService::scr(done, {{"AP", "1"}}), true, true},
        {"declined in words too", WindcaveService::declined(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.setStatusReplies({c.reply});
        auto out = purchase(26);
        ASSERT_TRUE(drive(out));
        EXPECT_EQ((*out)->status, c.approved);
        EXPECT_EQ((*out)->outcomeKnown, c.known);
        EXPECT_FALSE(windcave.busy());
    }
    // A refund's the same way: one about another transaction is open, never paid back nor refused.
    for (const auto& [reply, want] : {std::pair{WindcaveService::approved({{"TxnRef", "17000000000001"}}), CardRefundResult::Unknown},
                                      std::pair{WindcaveService::approved({{"TxnRef", "17000000000005"}}), CardRefundResult::Approved}}) {
        service.setStatusReplies({reply});
        auto refund = test::startTask(windcave.windcaveRefund(20, "17000000000005"));
        ASSERT_TRUE(drive(refund));
        // Unknown is the refund's counterpart to outcomeKnown being false: nothing may be
        // concluded about the money.
        EXPECT_EQ((*refund)->result, want);
    }
    EXPECT_TRUE(service.problems.empty());
}

TEST_F(WindcaveTest, APollThatNeverCompletesGivesUpAtTheDeadline) {
    // This one queued reply has to serve every poll, so the transaction stays pending for as long
    // as it is asked about.
    service.setStatusReplies({WindcaveService::pending()});
    const int64_t start = clock.nowMs();
    auto out = purchase(10);
    ASSERT_TRUE(drive(out));
    EXPECT_FALSE((*out)->status);
    // Giving up on the poll does not settle what the terminal did, so the payment is unapproved
    // but its outcome stays open.
    EXPECT_FALSE((*out)->outcomeKnown);
    // Poll n goes out at n × 1000 ms. The 119th goes out at 119,000 ms, and the sleep after it
    // ends at 120,000 ms, where the deadline stops the payment before a 120th request.
    EXPECT_EQ(clock.nowMs() - start, 120000);
    // A second apart from a second after the purchase: the 119th is the last before the deadline.
    EXPECT_EQ(service.ofType("Status").size(), 119u);
    EXPECT_TRUE(script.openKinds().empty());
}

// Both failures hit the purchase request itself, before any polling. What separates them is
// whether the request can have reached the service: a refused connection has a known outcome, a
// missing answer has not.
TEST_F(WindcaveTest, PurchaseRequestFailures) {
    // Nobody listening: nothing reached Windcave, so nothing was charged.
    pref->set(key::WINDCAVE_URL, "http://127.0.0.1:1");
    auto refused = purchase(10);
    ASSERT_TRUE(drive(refused));
    EXPECT_FALSE((*refused)->status);
    EXPECT_TRUE((*refused)->outcomeKnown);
    EXPECT_TRUE(script.openKinds().empty());

    // No answer in time: the request may have started a transaction.
    pref->set(key::WINDCAVE_URL, service.baseUrl().toStdString());
    service.silent = true;
    // A second integration over the same services, with 300 ms as the limit for an answer so that
    // the test is short. The interval and the deadline keep the values seen in the other tests.
    // Sharing the services also means that drive() still controls its sleeps.
    PaymentIntegration quick{
        windcave.services(),
        PaymentIntegration::Timing{std::chrono::milliseconds(1000), std::chrono::milliseconds(120000), std::chrono::milliseconds(300)}};
    auto out = test::startTask(quick.paymentIntegration(10, "T1", false, std::nullopt, "9"));
    ASSERT_TRUE(drive(out));
    EXPECT_FALSE((*out)->status);
    EXPECT_FALSE((*out)->outcomeKnown);
    EXPECT_FALSE(quick.busy());
}

// The second call is turned away while the first is running; it is not queued to run later.
TEST_F(WindcaveTest, ASecondPurchaseWaitsForTheFirst) {
    service.setStatusReplies({WindcaveService::pending(), WindcaveService::approved()});
    auto first = purchase(10);
    // A pending timer shows that the first purchase has been sent and now sleeps before a poll, so
    // the second one arrives in the middle of a transaction.
    ASSERT_TRUE(test::waitUntil([&]() { return timers.pending() > 0; }));
    EXPECT_TRUE(windcave.busy());
    auto second = purchase(99);
    // No timer is fired here, so the refusal has to come without the first payment moving on.
    ASSERT_TRUE(test::waitUntil([&]() { return second->has_value(); }));
    EXPECT_FALSE((*second)->status);
    // No value at all, unlike a declined purchase, which hands its amount back. This call did not
    // become a transaction.
    EXPECT_FALSE((*second)->value.has_value());
    ASSERT_TRUE(drive(first));
    EXPECT_TRUE((*first)->status);
    EXPECT_EQ(service.ofType("Purchase").size(), 1u);

    // Once the terminal has answered, the next purchase runs.
    service.setStatusReplies({WindcaveService::approved()});
    auto third = purchase(5);
    ASSERT_TRUE(drive(third));
    EXPECT_TRUE((*third)->status);
    // Requests add up over the whole test: the first and the third purchase make two, and the
    // refused one left none.
    EXPECT_EQ(service.ofType("Purchase").size(), 2u);
}

// The ticket keeps its surcharge as a percentage: the fee the terminal charged must come back from it in
// cents, whatever the subtotal.
TEST_F(WindcaveTest, TheStoredSurchargeGivesBackTheFeeInCents) {
    pref->set(key::SURCHARGE_ENABLE, true);
    // The first row needs more than two decimals: 15.04 on 1000 is 1.504 %, and 1.50 % would give
    // back only 1500 cents. In the last row the ticket's own 2 % of 1234.56 is 24.6912, and with
    // the fee of 17.77 that makes 42.4612, or 4246 cents, which is 2469 + 1777.
    const std::vector<std::tuple<double, double, const char*, int64_t>> cases = {
        // subtotal, the ticket's own surcharge %, the fee in cents, the surcharge in cents after it
        {1000, 0, "1504", 1504},
        {333.33, 0, "1000", 1000},
        {1234.56, 2, "1777", 2469 + 1777},
    };
    for (const auto& [subtotal, own, fee, want] : cases) {
        SCOPED_TRACE(fee);
        TicketsObject t;
        t.ticketId = "T1";
        t.subtotal = subtotal;
        t.surcharge = own;
        tickets.tickets["T1"] = t;
        // Cleared so that the one entry expected below is the write made by this round's payment.
        tickets.params.clear();
        service.setStatusReplies({WindcaveService::approved({}, {{"AmtS", fee}})});
        auto out = purchase(20, "T1");
        ASSERT_TRUE(drive(out));
        ASSERT_EQ(tickets.params.size(), 1u);
        // Works the amount out again from the stored percentage, rounding to cents only at the
        // end.
        EXPECT_EQ(toCents(subtotal * tickets.params[0].surcharge / 100), want);
    }
}

TEST_F(WindcaveTest, CardSurchargeOnlyOnApprovalKeepingTheTicketsOwn) {
    TicketsObject t;
    t.ticketId = "T1";
    t.subtotal = 100;
    t.surcharge = 5;
    t.discount = 10;
    t.gratuity = 2;
    t.discountReason = "staff";
    tickets.tickets["T1"] = t;
    struct Case {
        const char* what;
        bool enabled;
        std::string reference;
        WindcaveService::Reply reply;
        bool approved;
        double value;
        // Empty means that no write to the ticket is expected, which is different from storing a
        // surcharge of zero.
        std::optional<double> storedSurcharge;
    };
    // The fee is in cents: 150 on a purchase of 20 gives 21.5, and on the subtotal of 100 it adds
    // 1.5 to the ticket's 5 %, making 6.5. Without a matching ticket the fee still counts in the
    // value, but nothing is stored. A fee of zero, an unreadable fee, a declined payment or the
    // switch turned off leaves both alone.
    const std::vector<Case> cases = {
        {"fee folded in", true, "T1", WindcaveService::approved({}, {{"AmtS", "150"}}), true, 21.5, 6.5},
        {"no fee keeps the ticket's surcharge", true, "T1", WindcaveService::approved({}, {{"AmtS", "0"}}), true, 20, std::nullopt},
        {"unreadable fee", true, "T1", WindcaveService::approved({}, {{"AmtS", "abc"}}), true, 20, std::nullopt},
        {"switched off", false, "T1", WindcaveService::approved({}, {{"AmtS", "150"}}), true, 20, std::nullopt},
        {"no such ticket", true, "3f0c-uuid", WindcaveService::approved({}, {{"AmtS", "150"}}), true, 21.5, std::nullopt},
        {"declined with a fee", true, "T1",
         WindcaveService::scr({{"Complete", "1"}, {"TxnStatusId", "9"}, {"StatusId", "6"}}, {{"AP", "0"}, {"AmtS", "150"}}), false, 20,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tickets.params.clear();
        pref->set(key::SURCHARGE_ENABLE, c.enabled);
        service.setStatusReplies({c.reply});
        auto out = purchase(20, c.reference);
        ASSERT_TRUE(drive(out));
        EXPECT_EQ((*out)->status, c.approved);
        EXPECT_DOUBLE_EQ(*(*out)->value, c.value);
        if (c.storedSurcharge) {
            ASSERT_EQ(tickets.params.size(), 1u);
            // Only the surcharge is asked for: the ticket's discount, gratuity and reason are never written
            // back from what this payment read of them.
            EXPECT_DOUBLE_EQ(tickets.params[0].surcharge, *c.storedSurcharge);
            EXPECT_EQ(tickets.params[0].ticketId, "T1");
        } else {
            EXPECT_TRUE(tickets.params.empty());
        }
    }
}

TEST_F(WindcaveTest, TerminalButtonsAreAnsweredWithTheirLabel) {
    service.setStatusReplies({WindcaveService::pending("SIGNATURE OK?", {{"B1", "YES"}}),
                              WindcaveService::pending("SIGNATURE OK?", {{"B1", "YES"}, {"B2", "NO"}}), WindcaveService::approved()});
    int pressed = 0;
    // Called for each progress dialog. A form without buttons gets no press; the first one with
    // buttons is answered B1, and any later one B2, so each reply is matched by a different
    // button.
    script.answer("windcaveProgress", [&pressed](const DialogForm& f) -> std::optional<RouteResult> {
        if (f.buttons.empty()) return std::nullopt;
        return RouteResult(Json(pressed++ == 0 ? "B1" : "B2"));
    });
    auto out = purchase(10);
    ASSERT_TRUE(drive(out));
    EXPECT_TRUE((*out)->status);
    // Awaited separately, because a finished purchase does not by itself show that both button
    // messages have reached the service.
    ASSERT_TRUE(test::waitUntil([&]() { return service.ofType("UI").size() == 2; }));
    const auto first = script.ofKind("windcaveProgress")[0];
    ASSERT_EQ(first.buttons.size(), 1u);
    EXPECT_EQ(first.buttons[0].label, "YES");
    EXPECT_EQ(script.ofKind("windcaveProgress")[1].buttons.size(), 2u);
    const auto ui = service.ofType("UI");
    EXPECT_EQ(ui[0].values.at("Name"), "B1");
    // Name carries the button's id and Val the label shown on it, so both have to be taken from
    // the reply that offered the button.
    EXPECT_EQ(ui[0].values.at("Val"), "YES");
    EXPECT_EQ(ui[0].values.at("UiType"), "Bn");
    EXPECT_EQ(ui[1].values.at("Name"), "B2");
    EXPECT_EQ(ui[1].values.at("Val"), "NO");
    EXPECT_EQ(ui[1].values.at("TxnRef"), "17000000000005");
    EXPECT_TRUE(service.problems.empty()) << service.problems.front();
    EXPECT_EQ(logText().count(QStringLiteral("<TxnType>UI</TxnType>")), 2);
}

TEST_F(WindcaveTest, CashOutSendsItsAmountAndTheFixedMerchantReference) {
    service.setStatusReplies({WindcaveService::approved()});
    auto out = purchase(10, "T1", 20.0);
    ASSERT_TRUE(drive(out));
    const auto p = service.ofType("Purchase")[0];
    // The purchase and the cash are sent side by side, 10.0 and 20.0, and not added up to 30.0.
    EXPECT_EQ(p.values.at("Amount"), "10.0");
    EXPECT_EQ(p.values.at("AmountCash"), "20.0");
    // With cash-out the fixed text takes the place of the reference T1 that a plain purchase sends
    // here.
    EXPECT_EQ(p.values.at("MRef"), "MyReference");
    EXPECT_TRUE(service.problems.empty()) << service.problems.front();
}

TEST_F(WindcaveTest, ReceiptsKeepEveryCharacterAndPrintOncePerTransaction) {
    // Sixty characters split at 27 give lines of 27, 27 and 6. The different letters show where
    // each break falls and that the short rest is kept.
    const std::string sixty = std::string(27, 'a') + std::string(27, 'b') + "cccccc";
    service.setStatusReplies({WindcaveService::pending("SIGN", {{"Rcpt", sixty}}), WindcaveService::pending("SIGN", {{"Rcpt", sixty}}),
                              WindcaveService::approved({{"Rcpt", sixty}})});
    auto out = purchase(10);
    ASSERT_TRUE(drive(out));
    // Three replies carry the same receipt, yet it prints once.
    ASSERT_EQ(receipts.windcave.size(), 1u);
    EXPECT_EQ(receipts.windcave[0], std::string(27, 'a') + "\n" + std::string(27, 'b') + "\ncccccc\n");

    EXPECT_EQ(PaymentIntegration::formatPrint("SHORT RECEIPT"), "SHORT RECEIPT\n");
    EXPECT_EQ(PaymentIntegration::formatPrint(""), "");
    // Exactly one full line gets a single line break, with no empty line after it.
    EXPECT_EQ(PaymentIntegration::formatPrint(std::string(27, 'x')), std::string(27, 'x') + "\n");

    // A declined transaction's receipt prints too.
    service.setStatusReplies({WindcaveService::declined({{"Rcpt", "DECLINED RECEIPT"}})});
    auto declined = purchase(10);
    ASSERT_TRUE(drive(declined));
    // This purchase reuses the earlier transaction reference and still prints, so the limit of one
    // print applies within a payment and is not remembered by reference.
    ASSERT_EQ(receipts.windcave.size(), 2u);
    EXPECT_EQ(receipts.windcave[1], "DECLINED RECEIPT\n");
}

TEST(WindcaveXmlTest, EnvelopesAreWellFormedXml) {
    // These values hold the characters that XML reserves. Put into the envelope unescaped, the
    // ampersand or the angle bracket would make it malformed.
    const WindcaveXml::Identity id{"us&er", "k<e>y\"", "st1", "dev1"};
    QTemporaryDir dir;
    const std::vector<std::pair<const char*, QByteArray>> envelopes = {
        {"purchase", WindcaveXml::purchase(id, 10, std::nullopt, "17000000000005", "T<1>&")},
        {"cash-out", WindcaveXml::purchase(id, 12.5, 20.0, "17000000000005", "T1")},
        {"status", WindcaveXml::status(id, "17000000000005")},
        {"button", WindcaveXml::button(id, "17000000000005", "B1", "YES & NO")},
    };
    for (const auto& [name, xml] : envelopes) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        // Closing flushes the buffered bytes; the separate xmllint process might otherwise read an
        // incomplete file.
        f.close();
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        ASSERT_TRUE(lint.waitForFinished(10000)) << "xmllint (Debian libxml2-utils) must be installed";
        // The exit code means something only after a normal exit, so a crash is ruled out before
        // the code is compared with zero.
        ASSERT_EQ(lint.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString() << "\n" << xml.toStdString();
        EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\"?>"));
    }
}

TEST(WindcaveXmlTest, RepliesReadAsNestedMaps) {
    auto scr = WindcaveXml::scr(
        "<?xml version=\"1.0\"?><Scr action=\"doScrHIT\"><Complete>1</Complete><Result><AP>1</AP><AmtS>150</AmtS></Result>"
        "<DL1></DL1></Scr>");
    ASSERT_TRUE(scr);
    EXPECT_EQ(WindcaveXml::text(*scr, "Complete"), "1");
    EXPECT_EQ(WindcaveXml::resultText(*scr, "AmtS"), "150");
    // An empty element is still present as a key, while the attribute checked next does not appear
    // among the keys.
    EXPECT_TRUE(scr->contains("DL1"));
    EXPECT_FALSE(scr->contains("action"));
    // Inside a SOAP body too.
    auto wrapped = WindcaveXml::scr(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><Scr><Complete>0</Complete></Scr>"
        "</s:Body></s:Envelope>");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(WindcaveXml::text(*wrapped, "Complete"), "0");
    // Empty text, text without markup, wrong nesting and two root elements are not XML documents.
    // The last two are well formed but repeat a field, at the top level and inside Result, and are
    // rejected whole instead of one value being picked.
    for (const char* bad : {"", "plain text", "<Scr><Complete>1</Scr>", "<a/><b/>",
                            "<Scr><Complete>1</Complete><Complete>0</Complete></Scr>", "<Scr><Result><AP>0</AP><AP>1</AP></Result></Scr>"})
        EXPECT_FALSE(WindcaveXml::scr(bad)) << bad;
}

TEST_F(WindcaveTest, TheBuiltInServiceAddressIsNeverDialledFromTests) {
    // Without the setting, the payment falls back on the built-in address.
    pref->remove(key::WINDCAVE_URL.key);
    test::LogCapture logs;
    auto out = purchase(10);
    ASSERT_TRUE(drive(out));
    EXPECT_FALSE((*out)->status);
    EXPECT_TRUE((*out)->outcomeKnown);  // refused before anything was sent
    // A refused connection would give the same result, unapproved with a known outcome. The
    // variable's name in the log shows that this guard stopped the payment.
    EXPECT_TRUE(logs.contains(QStringLiteral("VORN_LOOPBACK_ONLY")));
    EXPECT_TRUE(service.requests.empty());
}
