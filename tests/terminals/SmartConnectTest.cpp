/*
 * Checks SmartConnectController against a broker on loopback: a purchase is posted as a form, then
 * its result is polled until it is complete, fails or grows too old. Time is faked while HTTP is
 * real, so drive() alternates between waiting for network events and firing the next fake timer.
 * Failed purchases come back as ordinary replies with status 201 and the result FAILED or TIMEOUT,
 * so callers read one kind of answer. A query for the last transaction instead hands on the
 * broker's reply with its status, or nothing when there is none.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include "base/BaseSettings.h"
#include "fakes/ManualTimers.h"
#include "fakes/RecordingPayments.h"
#include "fakes/SmartConnectService.h"
#include "terminals/SmartConnectController.h"
#include "support/PaymentsTestSupport.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;
using Poll = test::SmartConnectService::Poll;

namespace {

// Holds a paired register, a broker and a controller wired to fake time, dialogs and receipts.
// SetUp() stores the broker's address and the register id before a test makes its first request.
class SmartConnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(broker.listen(), 0);
        pref->set(key::SMART_CONNECT_URL, broker.baseUrl().toStdString());
        pref->set(key::smartConnectApiUUid, "reg-uuid-1");
    }
    template <class T>
    bool drive(const std::shared_ptr<std::optional<T>>& out) {
        // Each round waits until the task has finished or has set a timer, then fires that timer,
        // which moves the task on by one wait. Firing only when the result is still missing keeps
        // the clock exact for tests that measure elapsed time. The limit of 1000 rounds turns an
        // endless poll into a failed test rather than a hang.
        for (int step = 0; step < 1000; ++step) {
            if (!test::waitUntil([&]() { return out->has_value() || timers.pending() > 0; })) return false;
            if (out->has_value()) return true;
            timers.fireNext();
        }
        return false;
    }
    std::shared_ptr<std::optional<SmartConnectReply>> purchase(double amount) {
        return test::startTask(controller.initialiseTransaction(amount));
    }

    // Starts at the same instant as the time stamp written into the hand-made replies of
    // HostilePollRepliesAreRefusedWhole, so those transactions count as just started.
    FakeClock clock{1'700'000'000'000};
    test::ManualTimers timers{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    test::DialogScript script{nav};
    std::unique_ptr<Pref> pref = Pref::inMemory();
    test::SmartConnectService broker{clock};
    QNetworkAccessManager nam;
    test::RecordingReceipts receipts;
    // Declared last because it is built from the members above; being destroyed first, it does not
    // outlive the services it was given.
    SmartConnectController controller{SmartConnectController::Services{*pref, clock, timers, nam, receipts, &dialogs}};
};

}  // namespace

// Three polls, each after a wait of 2000 ms, make 6000 ms on the fake clock. The form is compared
// as an ordered list of pairs, so the order of the fields counts as well as their values. 12.5 is
// sent as 1250 cents, and with no user name set the business name is "vorn pos".
TEST_F(SmartConnectTest, PurchaseSendsTheRegisterAndCentsAndPollsEveryTwoSecondsTheFirstTwoSecondsAfterThePurchase) {
    broker.polls = {Poll::pending(), Poll::pending(), Poll::completed("OK-ACCEPTED", "CUSTOMER COPY\nAPPROVED")};
    const int64_t start = clock.nowMs();
    auto out = purchase(12.5);
    ASSERT_TRUE(drive(out));
    EXPECT_EQ((*out)->status, 200);
    EXPECT_EQ((*out)->transactionResult(), "OK-ACCEPTED");
    EXPECT_EQ(broker.pollsServed, 3);
    EXPECT_EQ(clock.nowMs() - start, 6000);
    EXPECT_EQ(receipts.smartConnect, std::vector<std::string>{"CUSTOMER COPY\nAPPROVED"});

    const auto& post = broker.requests.front();
    EXPECT_TRUE(post.contentType.startsWith("application/x-www-form-urlencoded"));
    const std::vector<std::pair<std::string, std::string>> want = {{"POSRegisterID", "reg-uuid-1"}, {"POSVendorName", "vorn pos vendor1"},
                                                                   {"POSBusinessName", "vorn pos"}, {"TransactionType", "Card.Purchase"},
                                                                   {"TransactionMode", "ASYNC"},    {"AmountTotal", "1250"}};
    EXPECT_EQ(post.fields, want);
    EXPECT_EQ(script.texts("paymentWaiting"), std::vector<std::string>{"Please wait while we initiate payment transaction"});
    EXPECT_TRUE(script.openKinds().empty());
}

// The broker hands the purchase to the terminal in its own time: a poll right behind the purchase's reply
// finds nothing started, so the first one waits the interval as the others do.
TEST_F(SmartConnectTest, TheFirstPollWaitsTheInterval) {
    int pollsWhenFirstWait = -1;
    int64_t waited = -1;
    // Notes only the first timer that is started, and how many polls the broker had served by
    // then. Zero polls at that moment proves that the wait comes before the first poll and not
    // after it.
    timers.onStart = [&](std::chrono::milliseconds delay) {
        if (waited >= 0) return;
        waited = delay.count();
        pollsWhenFirstWait = broker.pollsServed;
    };
    auto out = purchase(12.5);
    ASSERT_TRUE(drive(out));
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    timers.onStart = nullptr;
    EXPECT_EQ(pollsWhenFirstWait, 0);
    EXPECT_EQ(waited, 2000);
    EXPECT_EQ(broker.pollsServed, 1);
    EXPECT_EQ((*out)->transactionResult(), "OK-ACCEPTED");
}

// 0.125 is exact in binary, so 12.5 cents is a true half: it must become 13, where rounding to
// even would give 12. The business name holds an ampersand, which separates fields in a form, so
// it arrives whole only if the value was encoded.
TEST_F(SmartConnectTest, AmountsInCentsHalvesAwayFromZero) {
    pref->set(key::USER_NAME, "Cafe & Co");
    for (const auto& [amount, cents] :
         std::vector<std::pair<double, const char*>>{{0.125, "13"}, {10, "1000"}, {0.1, "10"}, {19.995, "2000"}}) {
        broker.requests.clear();
        auto out = purchase(amount);
        ASSERT_TRUE(drive(out));
        EXPECT_EQ(broker.requests.front().field("AmountTotal"), cents) << amount;
        EXPECT_EQ(broker.requests.front().field("POSBusinessName"), "Cafe & Co");
    }
}

// Runs each way a purchase can go wrong and checks the reply made in its place. The poll count
// shows where it stopped: 0 when the purchase itself gave nothing to poll, 1 when the first poll
// ended it. A transaction begun 91 seconds ago gives TIMEOUT although its reply says OK-ACCEPTED,
// as its age is past the limit of 90.
TEST_F(SmartConnectTest, FailuresBecomeTheMadeUpReplies) {
    struct Case {
        const char* what;
        std::function<void(test::SmartConnectService&)> setUp;
        const char* result;
        int polls;
    };
    const std::vector<Case> cases = {
        {"no polling address", [](auto& b) { b.omitPollingUrl = true; }, "FAILED", 0},
        {"purchase refused by the broker", [](auto& b) { b.purchaseStatus = 500; }, "FAILED", 0},
        {"poll reply no JSON", [](auto& b) { b.polls = {Poll::raw("<html>")}; }, "FAILED", 1},
        {"poll reply without time stamp", [](auto& b) { b.polls = {Poll::withoutTimeStamp()}; }, "FAILED", 1},
        {"poll answered HTTP 503", [](auto& b) { b.polls = {Poll::answered(503)}; }, "FAILED", 1},
        {"started 91 s ago",
         [](auto& b) {
             b.backdateSeconds = 91;
             b.polls = {Poll::completed("OK-ACCEPTED")};
         },
         "TIMEOUT", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A broker of its own for each case keeps one case's settings and poll count out of the
        // next. The controller stays the same, so the new address takes effect only because it is
        // read from the preferences for each purchase.
        test::SmartConnectService b{clock};
        ASSERT_NE(b.listen(), 0);
        pref->set(key::SMART_CONNECT_URL, b.baseUrl().toStdString());
        c.setUp(b);
        auto out = purchase(10);
        ASSERT_TRUE(drive(out));
        EXPECT_EQ((*out)->status, 201);
        EXPECT_EQ((*out)->transactionResult(), c.result);
        EXPECT_EQ(b.pollsServed, c.polls);
        EXPECT_TRUE(script.openKinds().empty());
    }
    EXPECT_TRUE(receipts.smartConnect.empty());

    // The broker cannot be reached at all.
    pref->set(key::SMART_CONNECT_URL, "http://127.0.0.1:1");
    auto down = purchase(10);
    ASSERT_TRUE(drive(down));
    EXPECT_EQ((*down)->transactionResult(), "FAILED");
}

// A broker that answers what no broker would: each reply is read through the bounded reader, within the
// size a poll reply can hold, and one it refuses is no answer (never an approval read from its last key).
TEST_F(SmartConnectTest, HostilePollRepliesAreRefusedWhole) {
    // The shared beginning is a completed transaction with a fresh time stamp. The few seconds
    // that pass over all the cases stay far below 90, so a reply is refused for its content and
    // not for its age, which would give TIMEOUT instead of FAILED.
    const QByteArray head = R"({"transactionTimeStamp":"20231114221320","transactionStatus":"COMPLETED","data":)";
    auto completed = [&](const QByteArray& data) { return Poll::raw(head + data + "}"); };
    struct Case {
        const char* what;
        Poll poll;
    };
    // Four of the five cases hold OK-ACCEPTED somewhere, so a lenient reader could take them for
    // approvals. With the result given twice, a reader that keeps the last key would turn DECLINED
    // into OK-ACCEPTED. The last case closes the outer object itself and adds a second one, which
    // is why it uses Poll::raw directly.
    const std::vector<Case> cases = {
        {"nested 100,000 deep", completed(QByteArray(100000, '[') + QByteArray(100000, ']'))},
        {"the result given twice", completed(R"({"TransactionResult":"DECLINED","TransactionResult":"OK-ACCEPTED"})")},
        {"invalid UTF-8", completed("{\"TransactionResult\":\"OK-ACCEPTED\xff\"}")},
        {"larger than a poll reply holds",
         completed(R"({"TransactionResult":"OK-ACCEPTED","Receipt":")" + QByteArray(2 * 1024 * 1024, 'x') + "\"}")},
        {"text after the object", Poll::raw(head + R"({"TransactionResult":"OK-ACCEPTED"}}{})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::SmartConnectService b{clock};
        ASSERT_NE(b.listen(), 0);
        pref->set(key::SMART_CONNECT_URL, b.baseUrl().toStdString());
        b.polls = {c.poll};
        auto out = purchase(10);
        ASSERT_TRUE(drive(out));
        EXPECT_EQ((*out)->transactionResult(), "FAILED");
        EXPECT_TRUE(script.openKinds().empty());
    }
    EXPECT_TRUE(receipts.smartConnect.empty());
}

TEST_F(SmartConnectTest, TheAgeOfTheTransactionEndsThePoll) {
    // 30 s old and pending: polled again 2 s later, until it is past 90 s.
    broker.backdateSeconds = 30;
    // One pending entry is enough for the whole test, as the broker repeats it for all 31 polls.
    broker.polls = {Poll::pending()};
    const int64_t start = clock.nowMs();
    auto out = purchase(10);
    ASSERT_TRUE(drive(out));
    EXPECT_EQ((*out)->status, 201);
    EXPECT_EQ((*out)->transactionResult(), "TIMEOUT");
    // The first poll 2 s after the purchase: ages 32, 34, ..., 90 are polled on; 92 ends it.
    EXPECT_EQ(broker.pollsServed, 31);
    // Ages 32 to 92 in steps of 2 make (92 - 32) / 2 + 1 = 31 polls, each after a 2000 ms wait:
    // 62000 ms. An age of exactly 90 is still within the limit.
    EXPECT_EQ(clock.nowMs() - start, 62000);
}

// Uses a second controller with its own Timing, so that a poll the broker never answers is given
// up soon. The outcome is TIMEOUT, not FAILED. Passing true to initialiseTransaction() changes the
// waiting text to the one that sends the customer to the terminal.
TEST_F(SmartConnectTest, APollWithoutAnswerTimesOut) {
    SmartConnectController quick{SmartConnectController::Services{*pref, clock, timers, nam, receipts, &dialogs},
                                 SmartConnectController::Timing{std::chrono::milliseconds(2000), std::chrono::milliseconds(300),
                                                                std::chrono::milliseconds(30000), 90}};
    broker.polls = {Poll::never()};
    auto out = test::startTask(quick.initialiseTransaction(10, true));
    ASSERT_TRUE(drive(out));
    EXPECT_EQ((*out)->transactionResult(), "TIMEOUT");
    EXPECT_EQ(script.texts("paymentWaiting"), std::vector<std::string>{"Please follow the eftpos machine to finish the payment"});
    EXPECT_TRUE(script.openKinds().empty());
}

// An empty id, a blank one and a missing key all count as unpaired. A purchase then gives the
// made-up FAILED reply while lastTransaction() gives none, and in neither case does a request
// reach the broker.
TEST_F(SmartConnectTest, AnUnpairedRegisterTransactsNothing) {
    for (const char* id : {"", "  "}) {
        pref->set(key::smartConnectApiUUid, id);
        auto out = purchase(10);
        ASSERT_TRUE(drive(out));
        EXPECT_EQ((*out)->transactionResult(), "FAILED");
        auto last = test::startTask(controller.lastTransaction());
        ASSERT_TRUE(drive(last));
        // The outer optional tells that the task has finished, the inner one whether there was a
        // reply; only the inner one is empty here.
        EXPECT_FALSE(**last);
    }
    pref->remove(key::smartConnectApiUUid.key);
    EXPECT_FALSE(controller.paired());
    EXPECT_TRUE(broker.requests.empty());
}

// The reply is handed on unchanged, so a 404 arrives as a reply with status 404, and only a broker
// that cannot be reached gives an empty result. The query names the register but no amount, which
// is why a caller has to compare the amount in the reply with its own payment.
TEST_F(SmartConnectTest, LastTransactionAnswersAsItComes) {
    broker.lastStatus = 200;
    broker.lastBody = Json{{"data", Json{{"TransactionResult", "OK-DECLINED"}}}};
    auto out = test::startTask(controller.lastTransaction());
    ASSERT_TRUE(drive(out));
    ASSERT_TRUE(**out);
    EXPECT_EQ((**out)->status, 200);
    EXPECT_EQ((**out)->transactionResult(), "OK-DECLINED");
    const auto& q = broker.requests.back();
    EXPECT_EQ(q.field("TransactionType"), "Journal.GetTransResult");
    EXPECT_EQ(q.field("POSRegisterID"), "reg-uuid-1");
    EXPECT_EQ(q.field("AmountTotal"), "<absent>");
    EXPECT_EQ(script.texts("paymentWaiting"), std::vector<std::string>{"Please wait while we check result for incomplete  transaction"});

    broker.lastStatus = 404;
    auto missing = test::startTask(controller.lastTransaction());
    ASSERT_TRUE(drive(missing));
    ASSERT_TRUE(**missing);
    EXPECT_EQ((**missing)->status, 404);

    pref->set(key::SMART_CONNECT_URL, "http://127.0.0.1:1");
    auto down = test::startTask(controller.lastTransaction());
    ASSERT_TRUE(drive(down));
    EXPECT_FALSE(**down);
    EXPECT_TRUE(script.openKinds().empty());
}

// setAmount() has to store the value and emit amountChanged with it. The start value of -1 shows
// that the watcher was really called.
TEST_F(SmartConnectTest, TheObservableAmountTellsItsWatchers) {
    double seen = -1;
    QObject::connect(&controller, &SmartConnectController::amountChanged, [&seen](double a) { seen = a; });
    controller.setAmount(42.3);
    EXPECT_DOUBLE_EQ(controller.amount(), 42.3);
    EXPECT_DOUBLE_EQ(seen, 42.3);
}
