// Pay It Now and the Razorpay checkout wait: what the QR code holds, how the payment check is polled
// against the simulator, and when the checkout wait ends and with what.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <deque>
#include <set>

#include "BackofficeSim.h"
#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Completion.h"
#include "fakes/ManualTimers.h"
#include "payments/PaymentRoutes.h"
#include "payments/PaymentWebViewState.h"
#include "payments/PaymentsSettings.h"
#include "payments/PinController.h"
#include "payments/RazorpayController.h"
#include "shared/CustomerDisplaySender.h"
#include "support/PaymentsTestSupport.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace vorn::test;
using Request = sim::BackofficeSim::Request;

namespace {

// Keeps every route open until the test closes it, and remembers what it was shown.
class OpenHost : public RouteHost {
public:
    // A dialog route is kept twice, once in shown with its raw arguments and once in forms as a
    // parsed DialogForm, so a test can look it up by route name or by kind of dialog.
    void routeShown(const RouteEntry& e) override {
        shown.push_back({e.id, e.name.toStdString(), e.args});
        if (isDialogRoute(e.name)) forms.push_back(DialogForm::fromJson(e.args));
    }
    // Closing a route leaves its record in place. The lists are a history of what was shown, so
    // whether something is still open has to be asked of the Navigator.
    void routeRemoved(const RouteEntry&) override {}
    struct Shown {
        int id;
        std::string name;
        Json args;
    };
    // Searches from the newest record backwards, so a route shown several times gives its latest
    // showing. The result is null when nothing by that name has been recorded since the list was
    // last cleared.
    const Shown* last(const QString& name) const {
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->name == name.toStdString()) return &*it;
        return nullptr;
    }
    // Gives "title|text" for each dialog of one kind, in the order shown. Repeats are kept, which
    // lets a test count how often a message came, and an empty title leaves a leading bar.
    std::vector<std::string> texts(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& f : forms)
            if (f.kind == kind) out.push_back(f.title + "|" + f.text);
        return out;
    }
    std::vector<Shown> shown;
    std::vector<DialogForm> forms;
};

struct PayItNowTest : ::testing::Test {
    // Listening on port 0 lets the system pick a free port, so VORN_SERVER can be set only after
    // listen. The members, pin included, are already built when this body runs; the settings need
    // to be in place before initiatePayment, not before construction.
    PayItNowTest() {
        sim.listen(0);
        saved = qgetenv("VORN_SERVER");
        qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
        nav.setHost(&host);
        pref->set(key::CUS_DIS_ID, "display-1");
        pref->set(key::PIN_MERCHANT, "merchant-7");
        // Stands in for the link to the customer display: each message is kept in toDisplay, and
        // true reports it as delivered.
        display.setCloud([this](const std::string&, const Json& m) {
            toDisplay.push_back(m);
            return true;
        });
    }
    ~PayItNowTest() override { qputenv("VORN_SERVER", saved); }

    // Calls the simulator's own handler directly, without a network round trip, so the new status
    // is in force before the next poll. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void setStatus(const std::string& status, const std::string& message = "Waiting") {
        Request r;
        r.body = QByteArray::fromStdString(Json{{"status", status}, {"message", message}}.dump());
        ASSERT_EQ(sim.handler(QStringLiteral("POST"), QStringLiteral("/demo/payitnow/status"))(r).status, 200);
    }
    int checks() const { return static_cast<int>(sim.requestsTo(QStringLiteral("/api/checkPaymentComplete")).size()); }
    // One poll interval, and the check it makes answered.
    void nextCheck() {
        // The count is taken before time moves, because the check is made by the timer that
        // advance fires. The wait ends once the simulator has the request, or at its time limit if
        // no check is made.
        const int before = checks();
        timers.advance(PinController::kPollInterval.count());
        waitUntil([&] { return checks() > before; }, 3000);
        // The simulator having the request does not mean the controller has the answer. This short
        // run of the event loop lets the reply arrive and be acted on before the test looks at the
        // result.
        spin(20);
    }

    sim::BackofficeSim sim;
    QByteArray saved;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    FakeClock clock{1762000000000};
    ManualTimers timers{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    OpenHost host;
    CustomerDisplaySender display{*pref};
    std::vector<Json> toDisplay;
    // Declared last because it is built from the members above: it is constructed after them and
    // destroyed before them. Keep it below anything it is given.
    PinController pin{{*pref, nav, dialogs, timers, &display}};
};

}  // namespace

TEST(PayItNowText, HoldsTheMerchantTheAmountAndTheSecretAsWritten) {
    struct Case {
        double amount;
        const char* field;
    };
    // Amounts are rounded to two decimals, then trailing zeros go, but one decimal stays: 20
    // becomes "20.0", 0.295 becomes 0.30 and so "0.3", and 1234.5678 becomes "1234.57".
    for (const Case c : {Case{12.50, "12.5"}, Case{20, "20.0"}, Case{0.295, "0.3"}, Case{1234.5678, "1234.57"}})
        EXPECT_EQ(PinController::amountField(c.amount), c.field) << c.amount;
    // The text is compared character by character, including the blanks after some colons and not
    // others. Building it with a JSON writer of uniform spacing would fail here.
    EXPECT_EQ(PinController::paymentText("m-1", "12.5", "Ab3dEf6hIj9k"),
              R"({"address":"m-1","amount":"12.5","secret": "Ab3dEf6hIj9k","type": "pos","currency": "NZD"})");
    // A merchant address is written as a JSON text, whatever it holds.
    const Json back = Json::parse(PinController::paymentText("a\"b\\c", "1.0", "s"));
    // The address holds a quote and a backslash. Put in unescaped, they would end the string early
    // or break the parse; reading the same value back proves the escaping.
    EXPECT_EQ(back["address"], "a\"b\\c");

    std::set<std::string> secrets;
    for (int i = 0; i < 20; ++i) {
        const std::string s = PinController::makeSecret();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{12}$")).match(QString::fromStdString(s)).hasMatch()) << s;
        secrets.insert(s);
    }
    // The set drops duplicates, so a size of 20 after 20 draws means that no two secrets were
    // equal.
    EXPECT_EQ(secrets.size(), 20u) << "each payment has a secret of its own";
}

// With no merchant address set there is no payment: the reason is shown and no QR code goes anywhere.
TEST_F(PayItNowTest, RefusedWithoutAMerchantAddress) {
    // Two blanks, not an empty string: an address of nothing but spaces has to count as missing.
    pref->set(key::PIN_MERCHANT, "  ");
    auto notPaid = startTask(pin.initiatePayment("10"));
    ASSERT_TRUE(waitUntil([&] { return !host.forms.empty(); }));
    EXPECT_EQ(host.forms[0].title, "Error");
    EXPECT_EQ(host.forms[0].text, "Please Add Pay It Now Merchat Key to Proceed");
    // The payment is suspended on the error dialog. Closing it lets the task run to its end, so
    // the wait below would time out without this line.
    nav.pop();
    ASSERT_TRUE(waitUntil([&] { return notPaid->has_value(); }));
    // The first star reaches the optional held by the task handle, the second its value. The value
    // is true when the payment was not made, so true here means refused.
    EXPECT_TRUE(**notPaid);
    EXPECT_EQ(host.last(routes::kPayItNowQr), nullptr);
    EXPECT_TRUE(toDisplay.empty());
    EXPECT_EQ(checks(), 0);
}

// Paid at the second check: the code and the display's copy go, "Payment Succesfull" shows for a second,
// and the payment reads as paid. The check carries the merchant and the secret the code holds.
TEST_F(PayItNowTest, PaidWhenTheServiceReportsIt) {
    auto notPaid = startTask(pin.initiatePayment("12.50"));
    // No wait is needed before this lookup: the payment runs on the caller's stack until it first
    // suspends, and by then the code is already shown.
    const auto* qr = host.last(routes::kPayItNowQr);
    ASSERT_NE(qr, nullptr);
    const std::string text = qr->args["text"].get<std::string>();
    const Json payload = Json::parse(text);
    EXPECT_EQ(payload["address"], "merchant-7");
    EXPECT_EQ(payload["amount"], "12.5");
    ASSERT_EQ(toDisplay.size(), 1u);
    // The customer display must get exactly the text of the operator's code, since both have to
    // carry the same secret.
    EXPECT_EQ(toDisplay[0], (Json{{"PAY_IT_NOW_QR", text}}));

    EXPECT_EQ(checks(), 0) << "the first check comes three seconds after the code is shown";
    nextCheck();
    EXPECT_EQ(checks(), 1);
    EXPECT_TRUE(host.texts("snackbar").empty()) << "\"Waiting\" is not shown";
    // Changed between two polls, so the check already answered saw "Waiting" and the next one is
    // the first to see the payment.
    setStatus("paid");
    nextCheck();
    ASSERT_EQ(checks(), 2);
    // The check is sent as a form body, which has the same syntax as a URL query and so can be
    // read with QUrlQuery.
    const QUrlQuery form(QString::fromUtf8(sim.requestsTo(QStringLiteral("/api/checkPaymentComplete")).back().body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("address")).toStdString(), "merchant-7");
    EXPECT_EQ(form.queryItemValue(QStringLiteral("secret")).toStdString(), payload["secret"].get<std::string>());
    EXPECT_FALSE(nav.isOpen(qr->id));
    ASSERT_EQ(toDisplay.size(), 2u);
    EXPECT_EQ(toDisplay[1], (Json{{"PAY_IT_NOW_QR_CLOSE", true}}));
    EXPECT_EQ(host.texts("showAlert"), std::vector<std::string>{"|Payment Succesfull"});
    EXPECT_FALSE(notPaid->has_value()) << "the success shows for a second first";
    // Ends the second for which the success message shows. Time moves only by advance, so the
    // payment would stay pending without it.
    timers.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return notPaid->has_value(); }));
    EXPECT_FALSE(**notPaid);
    EXPECT_EQ(nav.depth(), 0) << "the success message closed itself";
    // Thirty seconds cover ten poll intervals of three seconds, so a timer left running after the
    // payment would show up as extra checks.
    timers.advance(30000);
    spin(30);
    EXPECT_EQ(checks(), 2) << "no check after the end";
}

// The operator's close icon ends the payment at once as not paid; the display's copy goes and no
// further check is made. A second payment asked for while one runs is refused.
TEST_F(PayItNowTest, ClosingTheCodeEndsItUnpaid) {
    auto notPaid = startTask(pin.initiatePayment("7"));
    // Started while the first payment is suspended on its code. It finishes at once as not paid,
    // and the single display message below shows that it did not disturb the first.
    auto second = startTask(pin.initiatePayment("7"));
    ASSERT_TRUE(waitUntil([&] { return second->has_value(); }));
    EXPECT_TRUE(**second);
    EXPECT_EQ(toDisplay.size(), 1u) << "the refused one shows nothing";
    nextCheck();
    const auto* qr = host.last(routes::kPayItNowQr);
    ASSERT_NE(qr, nullptr);
    // Closing the route with no value is how the close icon reaches the controller. No time is
    // advanced here, so the end cannot come from a poll.
    nav.close(qr->id);
    ASSERT_TRUE(waitUntil([&] { return notPaid->has_value(); }));
    EXPECT_TRUE(**notPaid);
    ASSERT_EQ(toDisplay.size(), 2u);
    EXPECT_EQ(toDisplay[1], (Json{{"PAY_IT_NOW_QR_CLOSE", true}}));
    timers.advance(30000);
    spin(30);
    EXPECT_EQ(checks(), 1);
    // The busy mark must be cleared on this way out too, or each later payment would be refused
    // like the second one above.
    EXPECT_FALSE(pin.busy());
}

// A message other than "Waiting" is shown each time it comes, and the polling goes on; an answer that
// cannot be read ends the payment as failed; after fifty checks it gives up.
TEST_F(PayItNowTest, MessagesFailuresAndTheEndOfTheWait) {
    {
        // The inner block keeps this payment's handle apart from the next one's. Both run on the
        // same controller, so the second also shows that a failed payment leaves it usable.
        auto notPaid = startTask(pin.initiatePayment("5"));
        setStatus("waiting", "Merchant not active");
        nextCheck();
        nextCheck();
        EXPECT_EQ(host.texts("snackbar"), (std::vector<std::string>{"Alert|Merchant not active", "Alert|Merchant not active"}));
        EXPECT_FALSE(notPaid->has_value());
        // With this status the simulator gives an answer the controller cannot read. Unlike a
        // merchant message, that ends the payment at the first occurrence.
        setStatus("broken");
        nextCheck();
        ASSERT_TRUE(waitUntil([&] { return notPaid->has_value(); }));
        EXPECT_TRUE(**notPaid);
        EXPECT_EQ(host.texts("showAlert"), std::vector<std::string>{"Error|Payment Failed"});
        EXPECT_EQ(toDisplay.back(), (Json{{"PAY_IT_NOW_QR_CLOSE", true}}));
    }
    setStatus("waiting");
    // The messages of the first payment are dropped so that the final "showAlert" comparison sees
    // only those of the second. The simulator's request log is not cleared, hence the count from
    // before.
    host.forms.clear();
    const int before = checks();
    auto notPaid = startTask(pin.initiatePayment("5"));
    for (int i = 0; i < PinController::kMaxChecks; ++i) nextCheck();
    EXPECT_EQ(checks() - before, PinController::kMaxChecks);
    EXPECT_FALSE(notPaid->has_value());
    // Fifty checks at three seconds take 150 seconds and leave the payment open. Only the next
    // tick, at 153 seconds, ends it, and it does so without asking the service again.
    timers.advance(PinController::kPollInterval.count());
    ASSERT_TRUE(waitUntil([&] { return notPaid->has_value(); }));
    EXPECT_TRUE(**notPaid);
    EXPECT_EQ(checks() - before, PinController::kMaxChecks) << "the 51st tick asks nothing";
    EXPECT_FALSE(nav.isOpen(host.last(routes::kPayItNowQr)->id));
    EXPECT_EQ(host.texts("showAlert"), std::vector<std::string>{"Error|Payment Failed"});
}

// --- the checkout wait ---

namespace {

// The back office's Razorpay calls as the test scripts them: each check answers the status in force
// when it is asked, or waits for the test when held.
class ScriptedOrders : public RazorpayOrders {
public:
    // Records what the controller asked for, then gives openAnswer. A test sets openAnswer
    // beforehand to play a refusal.
    QCoro::Task<std::optional<Json>> razorpayInit(int64_t cents, std::string reference, std::string account) override {
        opened.push_back({cents, reference, account});
        std::optional<Json> answer = openAnswer;  // co_return moves from what it is given
        co_return answer;
    }
    QCoro::Task<std::optional<Json>> checkPayment(std::string orderId) override {
        asked.push_back(orderId);
        if (hold) {
            // The copy put in held and the local one share a single completion, so completing
            // held[i] from the test resumes this call with that answer. The index follows the
            // order in which the checks were made.
            Completion<std::optional<Json>> wait;
            held.push_back(wait);
            std::optional<Json> answer = co_await wait.wait();
            co_return answer;
        }
        // An empty status plays a back office that gave no usable answer, which the interface
        // expresses as no value.
        if (status.empty()) co_return std::nullopt;
        co_return Json{{"id", orderId}, {"status", status}};
    }
    struct Opened {
        int64_t cents;
        std::string reference, account;
    };
    std::vector<Opened> opened;
    std::optional<Json> openAnswer = Json{{"status", true}, {"order_id", "order_1"}};
    std::vector<std::string> asked;
    std::string status = "created";
    bool hold = false;
    std::vector<Completion<std::optional<Json>>> held;
};

struct CheckoutWaitTest : ::testing::Test {
    // Without an opener of its own a test gets one that records the address and reports success.
    // The wait works on the fixture's orders, so a status changed later is seen by the next check.
    std::shared_ptr<PaymentWebViewState> open(std::function<bool(const QString&)> opener = {}) {
        if (!opener)
            opener = [this](const QString& url) {
                opened.push_back(url);
                return true;
            };
        auto st =
            PaymentWebViewState::create({orders, timers, opener}, QStringLiteral("http://127.0.0.1:1/razorpay2?page_data=x"), "order_1");
        // Connected before start so that no end can be missed. The count, rather than a flag,
        // shows a signal sent twice.
        QObject::connect(st.get(), &PaymentWebViewState::finished, st.get(), [this]() { ++finished; });
        st->start();
        return st;
    }
    // Moves time in whole seconds, letting each second's answer arrive.
    void seconds(int n) {
        // One advance over all the seconds would fire the timers in a row with no answer arriving
        // between them. Stepping gives each check the chance to end the wait before the next is
        // due.
        for (int i = 0; i < n; ++i) {
            timers.advance(1000);
            spin(2);
        }
    }
    FakeClock clock{1762000000000};
    ManualTimers timers{clock};
    ScriptedOrders orders;
    std::vector<QString> opened;
    int finished = 0;
};

}  // namespace

TEST_F(CheckoutWaitTest, EndsAsTheOrderSaysOrWhenTheMinuteIsOver) {
    struct Case {
        const char* what;
        int changeAt;  // seconds after the start; -1: never
        std::string becomes;
        int endsAt;  // seconds
        std::optional<bool> result;
        int checks;
    };
    // The status changes before the second that follows changeAt, so "paid" set at 20 is seen by
    // the check at 21, the 21st. Set at 59, it is seen by the 60th, which coincides with the end
    // of the minute.
    const std::vector<Case> cases = {
        {"paid after 20 s", 20, "paid", 21, true, 21},
        {"attempted", 5, "attempted", 6, false, 6},
        {"silent until the end", -1, "", 60, false, 60},
        // No second check falls between the last one of the minute and the end: the end's own check sees it.
        {"paid in the final second, found by the last check", 59, "paid", 60, true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the script in place, since open hands this same object to each wait. The status
        // returns to "created" and the list of checks to empty.
        orders = {};
        finished = 0;
        auto st = open();
        int t = 0;
        // The bound of 70 lies past the minute, so a wait that never ends makes the comparison of
        // t fail instead of hanging the test.
        while (!st->ended() && t < 70) {
            if (t == c.changeAt) orders.status = c.becomes;
            seconds(1);
            ++t;
        }
        EXPECT_EQ(t, c.endsAt);
        EXPECT_EQ(st->result(), c.result);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(static_cast<int>(orders.asked.size()), c.checks);
        seconds(5);
        EXPECT_EQ(static_cast<int>(orders.asked.size()), c.checks) << "nothing is asked after the end";
    }
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), QStringLiteral("http://127.0.0.1:1/razorpay2?page_data=x"));
}

TEST_F(CheckoutWaitTest, BackArrowGivesNoResultAndStopsTheChecks) {
    auto st = open();
    seconds(10);
    st->back();
    EXPECT_TRUE(st->ended());
    // Leaving is not the same as an unpaid order: no value means that nothing was decided, while
    // false is an answer.
    EXPECT_EQ(st->result(), std::nullopt);
    const size_t asked = orders.asked.size();
    // Seventy seconds run past the end of the minute, so this also shows that the time limit does
    // not end the wait a second time.
    seconds(70);
    EXPECT_EQ(orders.asked.size(), asked);
    EXPECT_EQ(finished, 1);
}

// A back office that answers slowly is not flooded: at most three checks are under way. The first answer
// that decides wins, and later ones change nothing. A browser that does not open leaves the wait running.
TEST_F(CheckoutWaitTest, FewChecksInFlightAndTheFirstAnswerWins) {
    // Set before the wait starts, so that even its first check stays unanswered until the test
    // completes it.
    orders.hold = true;
    auto st = open([](const QString&) { return false; });
    EXPECT_FALSE(st->browserOpened());
    // Ten seconds would bring ten checks at one a second; with none answered, only the first three
    // go out.
    seconds(10);
    EXPECT_EQ(orders.asked.size(), 3u);
    // The middle check is answered first, so the result cannot depend on answers arriving in the
    // order they were asked.
    orders.held[1].complete(Json{{"status", "paid"}});
    spin(10);
    EXPECT_EQ(st->result(), std::optional<bool>(true));
    // Taken on its own, "attempted" would give false. Arriving after the decision it must neither
    // change the result nor emit finished again.
    orders.held[0].complete(Json{{"status", "attempted"}});
    orders.held[2].complete(std::nullopt);
    spin(10);
    EXPECT_EQ(st->result(), std::optional<bool>(true));
    EXPECT_EQ(finished, 1);
    seconds(5);
    EXPECT_EQ(orders.asked.size(), 3u);
}

// --- the Razorpay payment ---

namespace {

struct RazorpayTest : ::testing::Test {
    // A key id has to be set or pay stops before opening an order. The account is passed on with
    // the order request and checked there.
    RazorpayTest() {
        nav.setHost(&host);
        pref->set(key::RAZORPAY_KEY_ID, "rzp_test_key");
        pref->set(key::RAZORPAY_ACCOUNT, "acc_1");
    }
    std::unique_ptr<Pref> pref = Pref::inMemory();
    FakeClock clock{1762000000000};
    Navigator nav;
    Dialogs dialogs{nav};
    OpenHost host;
    ScriptedOrders orders;
    RazorpayController razorpay{{*pref, clock, nav, dialogs, orders}};
};

}  // namespace

TEST(RazorpayCheckout, PageAddressCarriesThePageDataSafely) {
    auto pref = Pref::inMemory();
    pref->set(key::RAZORPAY_KEY_ID, "rzp_test_key");
    pref->set(key::RAZORPAY_EMAIL, "till@example.org");
    const Json data = RazorpayController::pageData(*pref, 1010, "order_9");
    EXPECT_EQ(data["amount"], Json(1010));
    EXPECT_TRUE(data["amount"].is_number_integer()) << "minor units, never a fraction";
    // The whole text is compared, so the order of the members counts as well as their values. A
    // member added or moved in pageData has to be matched here.
    EXPECT_EQ(data.dump(), R"({"key":"rzp_test_key","amount":1010,"currency":"INR","name":"123","description":"POS payment","image":"",)"
                           R"("order_id":"order_9","theme":{"color":"#3399cc"},"redirect":true,"prefill":{"name":"name",)"
                           R"("email":"till@example.org","contact":""},"handleback":true,"escape":false})");

    // Page data whose base64 holds "+", "/" and "=" still reads back exactly from the query.
    Json tricky = data;
    // In one piece the text would hold the trigraph of two question marks and ">", which a
    // compiler that honours trigraphs turns into "}". Adjacent literals are joined only after that
    // step.
    tricky["description"] =
        "?"
        "?>>~~~ é";
    const QString url = RazorpayController::checkoutUrl(QStringLiteral("http://127.0.0.1:8123/api/"), tricky);
    // The trailing "api/" of the server address is dropped: the checkout page sits beside the API,
    // not under it.
    ASSERT_TRUE(url.startsWith(QStringLiteral("http://127.0.0.1:8123/razorpay2?page_data="))) << url.toStdString();
    const QString raw = url.mid(url.indexOf('=') + 1);
    EXPECT_FALSE(raw.contains('+') || raw.contains('/')) << raw.toStdString();
    // Decoding happens in two layers: the percent escapes of the query first, then the base64.
    // FullyDecoded is needed so that escaped "+", "/" and "=" are back before fromBase64 reads
    // them.
    const QUrlQuery q(QUrl(url).query());
    const QByteArray decoded = QByteArray::fromBase64(q.queryItemValue(QStringLiteral("page_data"), QUrl::FullyDecoded).toLatin1());
    EXPECT_EQ(Json::parse(decoded.toStdString()), tricky);
}

TEST_F(RazorpayTest, PaidOnlyWhenTheWaitSaysPaidAndUnpaidOrdersAreKept) {
    struct Case {
        const char* what;
        RouteResult waitAnswer;
        bool paid;
    };
    // Only an explicit true counts as paid. A wait closed without a value, as when the operator
    // leaves, is treated like false.
    const std::vector<Case> cases = {{"paid", Json(true), true}, {"not paid", Json(false), false}, {"left", std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto out = startTask(razorpay.pay(1999, "T-7-1"));
        const auto* wait = host.last(routes::kPaymentWebView);
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->args["orderId"], "order_1");
        EXPECT_TRUE(QString::fromStdString(wait->args["url"].get<std::string>()).contains(QStringLiteral("razorpay2?page_data=")));
        // The test plays the wait page here: the value given on closing is what pay receives as
        // the outcome.
        nav.close(wait->id, c.waitAnswer);
        ASSERT_TRUE(waitUntil([&] { return out->has_value(); }));
        EXPECT_EQ((*out)->paid, c.paid);
        EXPECT_EQ((*out)->orderId, "order_1");
        // Emptied so that the lookup in the next round can find only that round's wait page.
        host.shown.clear();
    }
    ASSERT_EQ(orders.opened.size(), 3u);
    EXPECT_EQ(orders.opened[0].cents, 1999);
    EXPECT_EQ(orders.opened[0].reference, "T-7-1");
    EXPECT_EQ(orders.opened[0].account, "acc_1");
    // Every order is kept until the ticket's screen has booked it.
    EXPECT_EQ(razorpay.keptOrders("T-7-1").size(), 3u);
    // Orders are forgotten by order id, not by ticket. The script gives "order_1" each time, so
    // one call clears all three records.
    razorpay.forget("order_1");
    EXPECT_TRUE(razorpay.keptOrders("T-7-1").empty());
    EXPECT_TRUE(razorpay.keptOrders("T-other").empty());
}

TEST_F(RazorpayTest, NoOrderOrNoKeyChargesNothingAndSaysWhy) {
    orders.openAnswer = Json{{"status", false}};
    auto out = startTask(razorpay.pay(500, "T-1"));
    ASSERT_TRUE(waitUntil([&] { return !host.forms.empty(); }));
    EXPECT_EQ(host.forms.back().title, "Error");
    nav.pop();
    ASSERT_TRUE(waitUntil([&] { return out->has_value(); }));
    EXPECT_FALSE((*out)->paid);
    EXPECT_EQ(host.last(routes::kPaymentWebView), nullptr) << "no browser without an order";
    EXPECT_TRUE(razorpay.keptOrders("T-1").empty());

    // The key is checked before the order call, so the count of opened orders stays at the one
    // from the first attempt.
    pref->set(key::RAZORPAY_KEY_ID, "");
    host.forms.clear();
    auto unset = startTask(razorpay.pay(500, "T-1"));
    ASSERT_TRUE(waitUntil([&] { return !host.forms.empty(); }));
    EXPECT_NE(host.forms.back().text.find("Razorpay key id"), std::string::npos);
    nav.pop();
    ASSERT_TRUE(waitUntil([&] { return unset->has_value(); }));
    EXPECT_FALSE((*unset)->paid);
    EXPECT_EQ(orders.opened.size(), 1u) << "no order is opened without a key";
}

// The simulator serves the checkout page the terminal opens, on loopback, from the page data in its query.
TEST(RazorpayCheckout, TheSimulatorServesTheCheckoutPage) {
    sim::BackofficeSim sim;
    ASSERT_NE(sim.listen(0), 0);
    auto pref = Pref::inMemory();
    pref->set(key::RAZORPAY_KEY_ID, "rzp_test_key");
    // The angle brackets in the order id must reach the page as entities, or they would be read as
    // markup. The amount of 1999 minor units appears there as 19.99.
    const QString url =
        RazorpayController::checkoutUrl(sim.baseUrl() + QStringLiteral("/api/"), RazorpayController::pageData(*pref, 1999, "order_<7>"));
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(url)));
    // Page and request share this thread's event loop, so the test has to keep it running; a
    // blocking wait would keep the simulator from answering.
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString page = QString::fromUtf8(reply->readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("order_&lt;7&gt;"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("19.99 INR")));
    reply->deleteLater();
}
