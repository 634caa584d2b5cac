/*
 * Drives the cash-up pages against a simulated back office, from typed counts through the dialogs
 * to the posted record, the receipt and the listing. CashUpTest scripts the dialogs through
 * host.answers, reads what reached the office through posts() and moves a clock to place payments
 * inside or outside a shift. Pages work asynchronously, so a test presses a key, waits for a
 * visible effect and then looks at the result. Some tests let start() or load() fetch the data,
 * while others hand in the report and payment types themselves to control when they arrive.
 */
#include <QPointer>

#include "EscPosDecoder.h"
#include "base/BaseSettings.h"
#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "base/Pref.h"
#include "data/DatabaseController.h"
#include "printing/CashUpPrint.h"
#include "printing/PrintingSettings.h"
#include "shifts/CashFlowState.h"
#include "shifts/CashUpListingState.h"
#include "shifts/CashUpStartState.h"
#include "shifts/CashUpState.h"
#include "shifts/CashupPreviewModel.h"
#include "shifts/GetCashState.h"
#include "shifts/ShiftFixture.h"
#include "shifts/ShiftSettings.h"
#include "shifts/TerminalCashUpState.h"
#include "support/CardCashOut.h"

namespace vorn::test {
namespace {

using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

// In milliseconds, like the test clock. The pages take their time range in microseconds, hence
// kHour * 1000 and start * 1000 further down.
constexpr int64_t kHour = 3600'000;

// A receipt's printed lines, blanks between columns made single.
QStringList printed(const QByteArray& job) {
    QStringList out;
    for (const QString& l : printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(job))) out << l.simplified();
    return out;
}

// The index serves both as the field number for type() and as the slot in counts(). An unknown key
// gives -1, so callers must pass a key the table holds.
int row(const char* key) {
    for (int i = 0; i < kDenominationCount; ++i)
        if (std::string(kDenominations[static_cast<size_t>(i)].mapKey) == key) return i;
    return -1;
}

// Types a count as a person does: taps the row, then the keys.
void type(CashCountState& s, int field, const std::string& text) {
    // Clear comes after the tap because it acts on the chosen field, which may hold an earlier
    // count or a float the page filled in. Each character then goes in as a key of its own, so a
    // refused one is dropped and the rest still arrive.
    s.tap(field);
    s.key("Clear");
    for (char c : text) s.key(std::string(1, c));
}

class CashUpTest : public ShiftTest {
protected:
    void SetUp() override {
        ShiftTest::SetUp();
        // Default answers: the float question gets a yes, the other dialogs close without a value.
        // A test that needs something else replaces the entry before the step that opens the
        // dialog.
        host.answers["saveFloat"] = reply(Json(true));
        host.answers["cashUpDone"] = reply(std::nullopt);
        host.answers["alertAlert"] = reply(std::nullopt);
        host.answers["cashUpNextTerminal"] = reply(std::nullopt);
        host.answers["cashMoved"] = reply(std::nullopt);
    }
    ShiftServices cashServices() {
        ShiftServices s = services();
        // Reads skip at the time of the call, so a test may still change it after the services
        // were made.
        s.skippingTerminals = [this]() { return skip; };
        return s;
    }
    // Counts what reached the office, including posts it answered with an error.
    QList<Request> posts() const { return office.sim.requestsTo(QStringLiteral("/api/add_cash_up")); }
    // Null JSON when nothing was posted, since back() may not be called on an empty list.
    Json lastPost() const { return posts().isEmpty() ? Json() : posts().back().json(); }
    // Fetches the stored cash-ups through NetworkUtil, which shows what the office kept and not
    // just what was sent. Null when the request gives no answer.
    Json listing() {
        NetworkUtil net(*pos.pref);
        std::optional<Json> r = QCoro::waitFor(net.get(Constants::GET_LAST_N_CASHUP()));
        return r ? (*r)["data"] : Json();
    }
    // Writes straight to the local database, so terminal and time are the test's own choice and
    // need not match the clock. A negative amount is a refund. The function is void because
    // ASSERT_TRUE needs that, and a failure there ends only this helper.
    void addPayment(const std::string& id, const std::string& name, double amount, int64_t terminal, int64_t date) {
        PaymentRecordObject p;
        p.recordId = id;
        p.name = name;
        p.amount = amount;
        p.terminalId = terminal;
        p.date = date;
        ASSERT_TRUE(pos.db().putLocal(p).ok());
    }
    // Fails the test when the condition has not come true within the limit. The ASSERT leaves only
    // this helper, so the lines after the call still run.
    void waitFor(const std::function<bool()>& f) { ASSERT_TRUE(test::waitUntil(f, 5000)); }

    // Terminals that save without a person. No terminal used in these tests has the id 0, so by
    // default none is skipped.
    std::vector<int64_t> skip{0};
    // Raised by the callback a page runs when its terminal is done with, whether the office stored
    // the cash-up or refused it.
    int moved = 0;
};

TEST_F(CashUpTest, FloatFollowsTheCountAndIsKeptOnlyOnceTheOfficeStoredIt) {
    CashUpStartState page(cashServices(), {7, "Front Counter"}, false, [this]() { ++moved; });
    type(page, row("50$"), "2");
    EXPECT_EQ(page.floatText(), "100.00");
    // This map names the note $50, while the posted cashmap further down names it 50$.
    EXPECT_EQ(page.countStore(), (Json{{"$50", "2"}, {"Float", "100.00"}}));

    // The back office is down: nothing is kept, the page stays and offers the post again.
    const auto own = office.sim.handler("POST", "/api/add_cash_up");
    // The first Save uses up one failure and is cancelled. The second Save uses the other, and its
    // Retry reaches the sim's own handler, kept in own, which stores the record. That makes three
    // posts in all.
    int failures = 2;
    office.sim.on("POST", "/api/add_cash_up", [&](const Request& r) {
        if (failures-- > 0) return Reply{503, "down", "text/plain", 0};
        return own(r);
    });
    std::vector<bool> retries = {false, true};  // Cancel first, then Retry
    host.answers["floatNotSent"] = [&](const Json&) -> RouteResult {
        const bool again = retries.front();
        // Each question takes the next scripted answer, so the size of retries also tells how many
        // dialogs have opened.
        retries.erase(retries.begin());
        return Json(again);
    };
    page.key("Save");
    // The answer is taken from the list before the page has finished with it, so busy() must be
    // false as well or the next Save would meet a page still at work.
    waitFor([&] { return retries.size() == 1 && !page.busy(); });
    EXPECT_FALSE(pos.pref->contains(key::floatCashup("7").key));
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(page.floatText(), "100.00") << "the count stays on the page";

    // Saved again: the first post fails, Retry gets it stored; the float is kept and the sequence moves on once.
    page.key("Save");
    waitFor([&] { return moved == 1; });
    EXPECT_TRUE(retries.empty());
    EXPECT_EQ(posts().size(), 3);
    EXPECT_EQ(pos.pref->get(key::floatCashup("7")), "100.00");
    const Json body = lastPost();
    EXPECT_EQ(body["cash_up_type"], "START_SHIFT");
    EXPECT_EQ(body["total_cost"], Json(100.0));
    EXPECT_EQ(body["data"]["Type"], "Start Shift");
    EXPECT_EQ(body["data"]["cashmap"]["50$"], (Json{{"count", "$100.00"}, {"value", "2"}}));
    // The count at the start goes out without a shift id, unlike the end-of-shift record, which
    // carries one.
    EXPECT_FALSE(body.contains("shift_id"));
}

TEST_F(CashUpTest, ARefusedFloatMovesOnWithoutKeepingIt) {
    // A reply with status false is an answer, unlike the 503 above. There is nothing to send
    // again: the person is told once and the sequence moves on.
    office.sim.on("POST", "/api/add_cash_up", [](const Request&) { return Reply::json(Json{{"status", false}}); });
    pos.pref->set(key::PRINT_CASHUP_ON_START_SHIFT, true);
    CashUpStartState page(cashServices(), {7, "Front Counter"}, false, [this]() { ++moved; });
    type(page, row("20$"), "3");
    page.key("Save");
    waitFor([&] { return moved == 1; });
    EXPECT_EQ(host.count("alertAlert"), 1);
    EXPECT_EQ(host.count("cashUpDone"), 0);
    EXPECT_FALSE(pos.pref->contains(key::floatCashup("7").key));
    ASSERT_EQ(printing.cashUps.size(), 1u) << "the receipt prints whatever the office said";
    EXPECT_EQ(printing.cashUps[0]["data"]["cashmap"]["20$"]["count"], "$60.00");
}

TEST_F(CashUpTest, ManualFloatDiffersFromTheCountedTotal) {
    CashUpStartState page(cashServices(), {7, "Front Counter"}, false, [this]() { ++moved; });
    page.tap(CashCountState::kFloatField);
    EXPECT_EQ(page.target(), CashCountState::kNoField) << "the float takes no typing while it follows the count";
    type(page, row("10$"), "5");
    page.setManualFloat(true);
    type(page, CashCountState::kFloatField, "40");
    EXPECT_EQ(page.floatText(), "40");
    // A typed float leaves the counted total alone: 5 x 10.00 stays 50.00 beside the float of 40.
    EXPECT_EQ(page.record()["total_cost"], Json(50.0));
    // Following the count again drops the typed 40 and brings back the counted total.
    page.setManualFloat(false);
    EXPECT_EQ(page.floatText(), "50.00");
}

TEST_F(CashUpTest, VarianceIsExactToTheCent) {
    using Counts = std::vector<std::pair<const char*, const char*>>;  // row, pieces
    struct Case {
        const char* what;
        Counts counted;
        const char* floatText;
        int64_t expected;  // cents of cash the report gives
        int64_t variance;
        const char* question;  // empty: no question
    };
    const std::vector<Case> cases = {
        {"counted 250.00, float 100.00, expected 150.00", {{"100$", "2"}, {"50$", "1"}}, "100.00", 15000, 0, ""},
        {"counted 240.00",
         {{"100$", "2"}, {"20$", "2"}},
         "100.00",
         15000,
         -1000,
         "We have a Cash Variance of -$10.00, would you like to give a reason?"},
        {"counted 255.00",
         {{"100$", "2"}, {"50$", "1"}, {"5$", "1"}},
         "100",
         15000,
         500,
         "We have a Cash Variance of +$5.00, would you like to give a reason?"},
        // In doubles 100.10 - 50.00 - 50.10 is a tiny negative number and asked a reason for -0.00.
        {"counted 100.10, float 50.00, expected 50.10", {{"100$", "1"}, {".10$", "1"}}, "50.00", 5010, 0, ""},
        {"a float typed with a second point keeps its first", {{"100$", "1"}}, "5..0", 9500, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new page for each case, so no count carries over. The report is handed in without
        // start(), which makes the expected cash exactly the case's number.
        CashUpState page(cashServices(), {7, "Front Counter"}, {0, kHour * 1000, 3}, false, [this]() { ++moved; });
        ReportTotals t;
        t.terminalCash = c.expected;
        page.reportArrived(t);
        for (const auto& [key, pieces] : c.counted) type(page, row(key), pieces);
        type(page, CashCountState::kFloatField, c.floatText);
        // The variance is counted less float less expected: 240.00 - 100.00 - 150.00 = -10.00 and
        // 255.00 - 100.00 - 150.00 = +5.00. Of the float typed as 5..0 the second point is
        // dropped, so 100.00 - 5.00 - 95.00 = 0.
        EXPECT_EQ(page.varianceCents(), c.variance);
        // A case without a question checks only the variance, on the page and in the record.
        if (*c.question) {
            EXPECT_EQ(page.varianceQuestion(), c.question);
        }
        const Json d = (*page.record(""))["data"];
        // The record holds dollars, so -1000 cents must appear there as -10.0.
        EXPECT_EQ(d["Variance"], Json(static_cast<double>(c.variance) / 100));
    }
}

// A shift on terminal 7 worked by hand, an hour long:
//   cash takings 50.00 + 10.00, a cash refund of 25.00: 35.00; EFTPOS 45.00
//   cash put in 50.00, taken out 20.00: the drawer should hold 65.00 besides the float
//   left out: terminal 8's cash and its cash-out, and a cash sale of the hour before
//   float 100.00 at the start; counted 1 x 100, 1 x 50, 1 x 10, 1 x 5, 3 x 10c = 165.30: 0.30 over
TEST_F(CashUpTest, EndOfShiftCashUpOfADayWorkedByHand) {
    const int64_t start = pos.clock.nowMs();
    addPayment("P1", "Cash", 50, 7, start + 1000);
    addPayment("P2", "Cash", 10, 7, start + 2000);
    addPayment("P3", "Cash", -25, 7, start + 3000);
    addPayment("P4", "EFTPOS", 45, 7, start + 4000);
    // P5 differs from the counted payments by its terminal and P6 by its time, so a filter that
    // stopped working would show as 99.00 or 7.00 too much.
    addPayment("P5", "Cash", 99, 8, start + 5000);
    addPayment("P6", "Cash", 7, 7, start - kHour);
    // The drawer calls below take no time of their own, so the clock is first moved inside the
    // shift.
    pos.clock.advance(6000);
    // A positive amount is cash put in and a negative one cash taken out, whatever the method's
    // name suggests.
    ASSERT_TRUE(pos.data->drawer().withdrawCash(50, "change").ok());
    ASSERT_TRUE(pos.data->drawer().withdrawCash(-20, "milk").ok());
    addPayment("32348" + std::to_string(start), "CashInRecord", -30, 8, start + 7000);
    // The float that a start-of-shift count leaves behind for this terminal. start() reads it and
    // removes the setting.
    pos.pref->set(key::floatCashup("7"), "100.00");
    // Makes the shift exactly one hour long, as 6000 ms have passed already.
    pos.clock.advance(kHour - 6000);
    const int64_t end = pos.clock.nowMs();

    // The third number in the braces is the shift id that the post has to carry.
    CashUpState page(cashServices(), {7, "Front Counter"}, {start * 1000, end * 1000, 5}, false, [this]() { ++moved; });
    page.start();
    EXPECT_EQ(page.floatText(), "100.00");
    EXPECT_FALSE(pos.pref->contains(key::floatCashup("7").key)) << "the float serves one cash-up";
    // Report and payment types load separately, so the checks wait for both; one alone leaves the
    // page half filled.
    waitFor([&] { return page.reportIn() && page.paymentTypesIn(); });
    EXPECT_EQ(page.expectedCents(), 6500);
    ASSERT_FALSE(page.paymentRows().empty());
    EXPECT_EQ(page.paymentRows().back().type.name, "EFTPOS");
    // The entered amount begins as the recorded one, so a payment type nobody touches shows no
    // difference.
    EXPECT_EQ(page.paymentRows().back().entered, "45.00");

    for (const auto& [key, count] :
         std::vector<std::pair<const char*, const char*>>{{"100$", "1"}, {"50$", "1"}, {"10$", "1"}, {"5$", "1"}, {".10$", "3"}})
        type(page, row(key), count);
    EXPECT_EQ(page.countedCents(), 16530);

    // A variance asks for its reason; going back keeps the counts and sends nothing.
    host.answers[shiftroutes::kVarianceReason.toStdString()] = reply(std::nullopt);
    page.key("Save");
    waitFor([&] { return host.count(shiftroutes::kVarianceReason.toStdString()) == 1; });
    // A wrong post would only go out after the dialog has closed, so the event loop gets some time
    // before the empty list is taken as proof.
    test::spin(50);
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_EQ(page.countedCents(), 16530);

    host.answers[shiftroutes::kVarianceReason.toStdString()] = reply(Json{{"reason", "a tip left in the drawer"}});
    page.key("Save");
    waitFor([&] { return moved == 1; });
    const Json body = lastPost();
    const Json d = body["data"];
    EXPECT_EQ(body["cash_up_type"], "END_SHIFT");
    EXPECT_EQ(body["shift_id"], 5);
    EXPECT_EQ(body["total_cost"], Json(165.3));
    EXPECT_EQ(d["TotalCash"], Json(165.3));
    EXPECT_EQ(d["FloatMoney"], Json(100.0));
    // 165.30 - 100.00 = 65.30, and against the expected 65.00 that leaves 0.30. The comparisons
    // are exact, which needs figures made from whole cents: 65.3 - 65.0 in doubles is not equal to
    // 0.3.
    EXPECT_EQ(d["ActualCash"], Json(65.3));
    EXPECT_EQ(d["ExpctedCash"], Json(65.0));
    EXPECT_EQ(d["Variance"], Json(0.3));
    EXPECT_EQ(d["variance_reason"], "a tip left in the drawer");
    EXPECT_EQ(d["Cash In"], Json(50.0));
    EXPECT_EQ(d["Cash Out"], Json(20.0));
    // The spelling of the keys is part of the record's format and is matched letter for letter
    // here.
    EXPECT_EQ(d["OtherPaymentTypes"]["EFTPOS"], (Json{{"enterted", 45.0}, {"actual", 45.0}, {"diffrence", 0.0}}));
    EXPECT_EQ(d["paymentTypes"].back(), "EFTPOS");
    EXPECT_EQ(d["cashmap"][".10$"], (Json{{"count", "0.30"}, {"value", "3"}}));
    EXPECT_EQ(d["cashmap"]["20$"], (Json{{"count", "0.00"}, {"value", ""}}));
    EXPECT_EQ(d["start_time"], start * 1000);
    EXPECT_EQ(d["Version"], "V2");
    EXPECT_EQ(page.countedCents(), 0) << "a stored cash-up empties the counts";

    // Read back as the listing and its preview read it.
    const Json list = listing();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["terminal_id"], 7);
    // The listing gives back the very data that was posted, so the preview below is tested on a
    // full round trip.
    EXPECT_EQ(list[0]["data"], d);
    const CashupPreviewModel m = CashupPreviewModel::from(list[0]["data"]);
    ASSERT_EQ(m.cashMoves.size(), 2u);
    EXPECT_EQ(m.cashMoves[0].value, "50.0");
    EXPECT_EQ(m.cashMoves[1].value, "20.0");
    // The preview lists the smallest coin first, the reverse of the cashmap, which puts 10c at 0
    // and $20 at 7.
    ASSERT_EQ(m.counts.size(), 10u);
    EXPECT_EQ(m.counts[0].label, "10c");
    EXPECT_EQ(m.counts[0].count, "3");
    EXPECT_EQ(m.counts[0].value, "0.30");
    EXPECT_EQ(m.counts[7].label, "$20");
    EXPECT_EQ(m.counts[7].count, "0") << "an untouched row shows no pieces";
}

// A cash refund through "Others" is stored under the venue's type "CASH": it left the same drawer as the
// cash key's "Cash" took in. 50.00 taken, 9.00 refunded: the drawer holds 41.00, and the type "CASH" is no
// row of its own to be counted a second time.
TEST_F(CashUpTest, CashUnderEitherSpellingIsTheDrawers) {
    const int64_t start = pos.clock.nowMs();
    addPayment("P1", "Cash", 50, 7, start + 1000);
    addPayment("P2", "CASH", -9, 7, start + 2000);
    // The venue must know the type CASH, or the check that it gets no row of its own would prove
    // nothing.
    PaymentTypeObject cash;
    cash.name = "CASH";
    ASSERT_TRUE(pos.db().putLocal(cash).ok());
    pos.clock.advance(kHour);
    CashUpState page(cashServices(), {7, "Front Counter"}, {start * 1000, pos.clock.nowMs() * 1000, 5}, false, [this]() { ++moved; });
    page.start();
    waitFor([&] { return page.reportIn() && page.paymentTypesIn(); });
    EXPECT_EQ(page.expectedCents(), 4100);
    for (const auto& r : page.paymentRows()) EXPECT_FALSE(r.type.name == "CASH") << "counted once, in the expected cash";
    type(page, row("20$"), "2");
    type(page, row("1$"), "1");
    // Counted 2 x 20.00 + 1 x 1.00 with no float kept, against 50.00 - 9.00 expected.
    EXPECT_EQ(page.varianceCents(), 0) << "a drawer holding the 41.00 is right";
}

// Cash sale 50, a card cash-out of 20 alone, a card sale of 30 with 10 cash out: the drawer holds 20.
TEST_F(CashUpTest, CardCashOutsAreTakenOffTheExpectedCash) {
    const int64_t start = pos.clock.nowMs();
    addPayment("P1", "Cash", 50, 7, start + 1000);
    PaymentRecordObject alone = test::cardCashOut("P2", 7, 20, start + 2000);
    ASSERT_TRUE(pos.db().putLocal(alone).ok());
    // Starts as a cash-out of 10 like the one above; the amount, credit and ticket set below make
    // it a sale of 30 that carries those 10 along.
    PaymentRecordObject sale = test::cardCashOut("P3", 7, 10, start + 3000);
    sale.amount = 30;
    sale.credit = 0;
    sale.ticketId = "T1";
    ASSERT_TRUE(pos.db().putLocal(sale).ok());
    pos.clock.advance(kHour);
    CashUpState page(cashServices(), {7, "Front Counter"}, {start * 1000, pos.clock.nowMs() * 1000, 5}, false, [this]() { ++moved; });
    page.start();
    waitFor([&] { return page.reportIn() && page.paymentTypesIn(); });
    // 50.00 - 20.00 - 10.00 = 20.00. The sale's own 30.00 was paid by card and does not touch the
    // drawer.
    EXPECT_EQ(page.expectedCents(), 2000);
    EXPECT_EQ(page.cardCashOutCents(), 3000);
    type(page, row("20$"), "1");
    EXPECT_EQ(page.varianceCents(), 0) << "a drawer holding exactly the 20.00 is right";
    EXPECT_EQ((*page.record(""))["data"]["ExpctedCash"], Json(20.0));
}

// What the keypad refuses, and why the page says: half a piece, a count past the bound, a third decimal
// of the float. The field keeps what it had; the next key taken clears the notice.
TEST_F(CashUpTest, TheKeypadRefusesWhatIsNoCountOrNoAmount) {
    CashUpState page(cashServices(), {7, "Front Counter"}, {0, kHour * 1000, 3}, false, [this]() { ++moved; });
    struct Case {
        int field;
        const char* keys;
        const char* kept;
        const char* reason;  // part of the notice; empty: none
    } cases[] = {
        {row("50$"), "2.5", "25", ""},  // the point is refused, the 5 taken after it
        {row("50$"), "2.", "2", "whole notes or coins"},
        {row("10$"), "99999", "9999", "at most 9999 pieces"},
        {CashCountState::kFloatField, "7.505", "7.50", "two decimals"},
        {CashCountState::kFloatField, ".5", ".5", ""},
        {CashCountState::kFloatField, "1000000", "100000", "999,999.99"},
    };
    for (const Case& k : cases) {
        // One page serves all the cases. type() clears the field first, so no text from the case
        // before is left in it.
        type(page, k.field, k.keys);
        // The float is not among the counts, so the target decides which text to compare. 7.505
        // stops at 7.50, and 1000000 stops at 100000 because the seventh digit would pass the
        // largest float.
        EXPECT_EQ(page.target() == CashCountState::kFloatField ? page.floatText() : page.counts()[static_cast<size_t>(k.field)], k.kept)
            << k.keys;
        if (*k.reason) EXPECT_NE(page.notice().find(k.reason), std::string::npos) << k.keys << ": " << page.notice();
        else EXPECT_TRUE(page.notice().empty()) << k.keys << ": " << page.notice();
    }
}

// A float of nothing is said before it is saved.
TEST_F(CashUpTest, AZeroFloatIsSaidBeforeItIsSaved) {
    // The answer is no, so the question can be read without a post following it.
    host.answers["saveFloat"] = reply(Json(false));
    CashUpStartState empty(cashServices(), {7, "Front Counter"}, false, [this]() { ++moved; });
    empty.key("Save");
    waitFor([&] { return host.count("saveFloat") == 1; });
    ASSERT_TRUE(host.form("saveFloat"));
    EXPECT_EQ(host.form("saveFloat")->text,
              "The float is $0.00: nothing was counted for Front Counter. Would you like to save a float of $0.00?");
    test::spin(20);
    EXPECT_TRUE(posts().isEmpty());
    CashUpStartState counted(cashServices(), {7, "Front Counter"}, false, [this]() { ++moved; });
    type(counted, row("50$"), "2");
    counted.key("Save");
    // The host counts dialogs across pages, so the second page's question is the second saveFloat.
    waitFor([&] { return host.count("saveFloat") == 2; });
    EXPECT_EQ(host.forms.back().text, "Would you like to save float");
}

TEST_F(CashUpTest, APostWithoutAnswerKeepsTheCountsAndIsRetried) {
    CashUpState page(cashServices(), {7, "Front Counter"}, {0, 1000, 1}, false, [this]() { ++moved; });
    // Both loads are handed in empty, so the expected cash is 0. With 2 x 5.00 counted against a
    // float of 10 the variance is 0 too, and no question about a reason comes between Save and the
    // post.
    page.reportArrived(ReportTotals{});
    page.paymentTypesArrived({});
    type(page, row("5$"), "2");
    type(page, CashCountState::kFloatField, "10");
    const auto own = office.sim.handler("POST", "/api/add_cash_up");
    // A 502 with an HTML body says nothing about whether the record was stored, so the page has to
    // treat it as a post without an answer.
    office.sim.on("POST", "/api/add_cash_up", [](const Request&) { return Reply{502, "<html>", "text/html", 0}; });
    // A no to sending again: the page must keep everything for a later Save.
    host.answers["cashUpNotSent"] = reply(Json(false));
    page.key("Save");
    waitFor([&] { return host.count("cashUpNotSent") == 1 && !page.busy(); });
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(page.counts()[static_cast<size_t>(row("5$"))], "2");
    EXPECT_EQ(page.floatText(), "10");

    office.sim.on("POST", "/api/add_cash_up", own);
    page.key("Save");
    waitFor([&] { return moved == 1; });
    // 10.00 counted less the float of 10 leaves 0.00, so both figures came through the failed post
    // unchanged.
    EXPECT_EQ(lastPost()["data"]["ActualCash"], Json(0.0));
}

TEST_F(CashUpTest, ASkippedTerminalSavesOnlyOnceItsReportAndPaymentTypesAreIn) {
    skip = {7};
    const int64_t start = pos.clock.nowMs();
    addPayment("P1", "Cash", 12.5, 7, start + 10);
    addPayment("P2", "EFTPOS", 8, 7, start + 20);
    pos.clock.advance(1000);
    const int64_t end = pos.clock.nowMs();
    // The page takes microseconds, while Report::getRecords below takes the same times in
    // milliseconds. start() is not called, so the test decides when each load arrives.
    CashUpState page(cashServices(), {7, "Front Counter"}, {start * 1000, end * 1000, 2}, true, [this]() { ++moved; });
    // The two loads arrive in either order; the report alone is not enough.
    page.reportArrived(*Report::getRecords(*pos.data, start, end, 7));
    test::spin(50);
    EXPECT_TRUE(posts().isEmpty());
    page.paymentTypesArrived(pos.data->venue().getAllPaymentType());
    waitFor([&] { return moved == 1; });
    ASSERT_EQ(posts().size(), 1);
    const Json d = lastPost()["data"];
    EXPECT_EQ(d["ExpctedCash"], Json(12.5));
    EXPECT_EQ(d["OtherPaymentTypes"]["EFTPOS"]["actual"], Json(8.0));
    EXPECT_EQ(d["variance_reason"], "") << "nobody stands at a skipped drawer to give a reason";
    // Nothing was typed, so the drawer appears short by the whole 12.50, and still no dialog may
    // open.
    EXPECT_EQ(host.count(shiftroutes::kVarianceReason.toStdString()), 0);
    EXPECT_EQ(host.count("cashUpDone"), 0);
}

TEST_F(CashUpTest, TheSequenceWalksTheTerminalsAndNeverStrandsTheShift) {
    office.sim.on("POST", "/api/getallterminal", [](const Request&) {
        return Reply::json(
            Json{{"status", true}, {"data", {{{"id", 1}, {"name", "A"}}, {{"id", 2}, {"name", "B"}}, {{"id", 3}, {"name", "C"}}}}});
    });
    skip = {2};
    TerminalCashUpState seq(cashServices(), CashUpStep{ShiftType::START, 1, std::nullopt, 1});
    int closed = 0;
    QObject::connect(&seq, &TerminalCashUpState::closed, [&]() { ++closed; });
    QCoro::waitFor(seq.load());
    // A skipped terminal stays in the list and gets its turn; it just comes without a prompt.
    ASSERT_EQ(seq.terminals().size(), 3u);
    EXPECT_EQ(host.count("cashUpNextTerminal"), 0) << "the first page comes without a prompt";
    seq.next();
    EXPECT_EQ(host.count("cashUpNextTerminal"), 0) << "a skipped terminal saves by itself";
    seq.next();
    ASSERT_EQ(host.count("cashUpNextTerminal"), 1);
    EXPECT_EQ(host.form("cashUpNextTerminal")->text, "Now Enter the cash denominations for C");
    // back() is ignored while there are terminals to count. The next() after the last one closes
    // the sequence.
    seq.back();
    EXPECT_EQ(closed, 0) << "Back is only offered with nothing to count";
    seq.next();
    EXPECT_EQ(closed, 1);

    // No terminals: it says why and offers Retry and Back instead of waiting for ever.
    office.sim.on("POST", "/api/getallterminal", [](const Request&) { return Reply::json(Json{{"status", false}}); });
    TerminalCashUpState empty(cashServices(), CashUpStep{ShiftType::END, 1, 2, 1});
    int left = 0;
    QObject::connect(&empty, &TerminalCashUpState::closed, [&]() { ++left; });
    QCoro::waitFor(empty.load());
    EXPECT_TRUE(empty.terminals().empty());
    EXPECT_NE(empty.emptyMessage().find("Retry"), std::string::npos);
    office.sim.on("POST", "/api/getallterminal", [](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", {{{"id", 1}, {"name", "A"}}}}});
    });
    // Loading again on the same object is the way out of an empty list, and a good answer must
    // clear the message.
    QCoro::waitFor(empty.load());
    EXPECT_EQ(empty.terminals().size(), 1u);
    EXPECT_TRUE(empty.emptyMessage().empty());
    // This failed load has to drop terminal A from the list, or back() would still see something
    // to count and refuse to close.
    office.sim.on("POST", "/api/getallterminal", [](const Request&) { return Reply{500, "", "text/plain", 0}; });
    QCoro::waitFor(empty.load());
    empty.back();
    EXPECT_EQ(left, 1);
}

// A count page's Back says what stays uncounted and that the shift goes on, and leaves only on a yes.
TEST_F(CashUpTest, ACountCanBeLeftOnlyAfterSayingWhatItLeavesUncounted) {
    office.sim.on("POST", "/api/getallterminal", [](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", {{{"id", 1}, {"name", "A"}}, {{"id", 2}, {"name", "B"}}}}});
    });
    struct Case {
        ShiftType type;
        std::string says;
    };
    for (const Case& c : {Case{ShiftType::START, "stays started"}, Case{ShiftType::END, "ends all the same"}}) {
        SCOPED_TRACE(c.says);
        // Both cases share one host, so the forms of the first are removed; otherwise its text
        // could be found when the second is checked.
        host.forms.clear();
        TerminalCashUpState seq(cashServices(),
                                CashUpStep{c.type, 1, c.type == ShiftType::END ? std::optional<int64_t>(2) : std::nullopt, 1});
        int closed = 0;
        QObject::connect(&seq, &TerminalCashUpState::closed, [&]() { ++closed; });
        QCoro::waitFor(seq.load());
        ASSERT_EQ(seq.terminals().size(), 2u);
        // A no gives false and a closed dialog gives no value at all. Both must stay on the page,
        // so leave() has to look for an explicit yes.
        for (const RouteResult& answer : {RouteResult(Json(false)), RouteResult()}) {
            host.answers["leaveCashUp"] = reply(answer);
            QCoro::waitFor(seq.leave());
            EXPECT_EQ(closed, 0) << "Stay, or the dialog closed, keeps the count";
        }
        ASSERT_TRUE(host.form("leaveCashUp"));
        EXPECT_NE(host.form("leaveCashUp")->text.find(c.says), std::string::npos) << host.form("leaveCashUp")->text;
        host.answers["leaveCashUp"] = reply(Json(true));
        QCoro::waitFor(seq.leave());
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(posts().isEmpty()) << "leaving posts no count";
    }
}

TEST_F(CashUpTest, CashMovementsFollowTheKindChosenInTheDialog) {
    GetCashState page(cashServices());
    // Opened from Cash IN, switched to Cash Out in the dialog: the cash goes out.
    host.answers[shiftroutes::kCashFlow.toStdString()] = [](const Json& args) -> RouteResult {
        // The handler plays the dialog with a real CashFlowState and returns what its save()
        // gives. It is told the kind it was opened for, but the page must go by the kind in the
        // result.
        EXPECT_EQ(args["kind"], "CASHIN");
        CashFlowState d("CASHIN");
        for (const char* k : {"1", "2", ".", "5"}) d.key(k);
        d.setKind("CASHOUT");
        d.reason = "float to the bank";
        // The message pointer may be null when the caller has no use for the text.
        return d.save(nullptr);
    };
    QCoro::waitFor(page.cashIn());
    ASSERT_EQ(page.moves().size(), 1u);
    // The record holds dollars, with a minus for cash taken out. The row below shows the same
    // 12.50 without the sign, as its type already tells the direction.
    EXPECT_EQ(page.moves()[0].amount, -12.5);
    // The blank at the end belongs to the text and is compared too.
    EXPECT_EQ(page.row(0).type, "Cash Out ");
    EXPECT_EQ(page.row(0).amount, "$12.50");
    EXPECT_EQ(host.forms.back().text, "Cash withdrawn");

    // The amount is in cents, so 5.00 goes in although cashOut() opened the dialog.
    host.answers[shiftroutes::kCashFlow.toStdString()] = reply(Json{{"amount", 500}, {"reason", ""}, {"kind", "CASHIN"}});
    QCoro::waitFor(page.cashOut());
    ASSERT_EQ(page.moves().size(), 2u);
    EXPECT_EQ(page.row(1).type, "Cash In");
    EXPECT_EQ(host.forms.back().text, "Cash Added");

    // Dismissed: nothing is recorded.
    host.answers[shiftroutes::kCashFlow.toStdString()] = reply(std::nullopt);
    QCoro::waitFor(page.cashIn());
    EXPECT_EQ(page.moves().size(), 2u);
}

TEST_F(CashUpTest, TheCashDialogRefusesAmountsItCannotRecord) {
    struct Case {
        std::vector<const char*> keys;
        const char* message;  // empty: accepted
        // The amount save() must return; not looked at when a message is expected.
        int64_t cents;
    };
    // Unlike the float field, this one does not drop a second point or a third decimal: the whole
    // text is judged on save, where 1..2 and 1.234 are refused. An empty field is refused as well,
    // but a typed 0 is an amount.
    const std::vector<Case> cases = {
        {{}, "Enter a value", 0},
        {{"."}, "Enter a valid value", 0},
        {{"1", ".", ".", "2"}, "Enter a valid value", 0},
        {{"1", ".", "2", "3", "4"}, "Enter a valid value", 0},
        {{"9", "9", "9", "9", "9", "9", "9", "9", "9"}, "Enter a valid value", 0},
        {{"1", "00", ".", "5"}, "", 10050},
        {{"0"}, "", 0},
    };
    for (const auto& c : cases) {
        CashFlowState d("CASHOUT");
        for (const char* k : c.keys) d.key(k);
        // Has to stay empty when the amount is accepted, so it is compared in both kinds of case.
        std::string message;
        const std::optional<Json> a = d.save(&message);
        SCOPED_TRACE(d.amount());
        EXPECT_EQ(message, c.message);
        if (!*c.message) {
            ASSERT_TRUE(a);
            EXPECT_EQ((*a)["amount"], c.cents);
            EXPECT_EQ((*a)["kind"], "CASHOUT");
        }
    }
}

TEST_F(CashUpTest, ReceiptsOfBothFormsDecoded) {
    CashUpStartState start(cashServices(), {7, "Front Counter"}, false, [] {});
    type(start, row("20$"), "3");
    // The printed record is put together by hand around the start page's own cashmap, whose
    // amounts carry the currency sign.
    Json print{{"cash_up_type", "START_SHIFT"},
               {"terminal_name", "Front Counter"},
               {"total_cost", 60.0},
               {"data", {{"cashmap", start.record()["data"]["cashmap"]}}}};
    const QStringList s = printed(CashUpPrint::build(*pos.pref, pos.clock, print));
    // The checks below use fixed line numbers up to 14, so a shorter receipt must stop the test
    // here.
    ASSERT_GE(s.size(), 15);
    EXPECT_EQ(s[0], QString(48, QLatin1Char('*')));
    EXPECT_EQ(s[1], QStringLiteral("Terminal Name Front Counter"));
    EXPECT_EQ(s[2], QStringLiteral("CASH"));
    EXPECT_EQ(s[3], QStringLiteral("100$ x 0 $0.00"));
    EXPECT_EQ(s[5], QStringLiteral("20$ x 3 $60.00"));
    EXPECT_EQ(s[12], QStringLiteral(".10$ x 0 $0.00"));
    EXPECT_EQ(s[13], QStringLiteral("Total Float Cash 60.0"));
    EXPECT_EQ(s[14], QString(48, QLatin1Char('-')));

    // The setting is kept as text. It sets the width of the ruled lines, which were 48 characters
    // above and are 20 from here on.
    pos.pref->set(key::HR_LENGTH, "20");
    CashUpState end(cashServices(), {7, "Front Counter"}, {0, 3600'000'000, 1}, false, [] {});
    end.paymentTypesArrived({});
    type(end, row("20$"), "3");
    Json record = *end.record("short");
    record["terminal_name"] = "Front Counter";
    const QStringList e = printed(CashUpPrint::build(*pos.pref, pos.clock, record));
    auto has = [&](const QString& line) { return e.contains(line); };
    EXPECT_TRUE(has(QStringLiteral("20$ x 3 60.00")));
    EXPECT_TRUE(has(QStringLiteral("10$ x 0.00"))) << "an empty count prints the x alone";
    EXPECT_TRUE(has(QStringLiteral("Counted Sum 60.0")));
    // No report arrived and no float was typed, so the whole 60.00 counted is variance.
    EXPECT_TRUE(has(QStringLiteral("Cash Variance 60.0")));
    EXPECT_TRUE(has(QStringLiteral("Variance Reason short")));
    EXPECT_TRUE(has(QStringLiteral("Type Actual Entered Diffrence")));
    // The page was given no payment types, yet EFTPOS has its row, with zeros.
    EXPECT_TRUE(has(QStringLiteral("EFTPOS 0.0 0.0 0.0")));
    EXPECT_TRUE(has(QString(20, QLatin1Char('-'))));
    // This line belongs to the start form; the end form prints the counted sum instead.
    EXPECT_FALSE(has(QStringLiteral("Total Float Cash 60.0")));
}

TEST_F(CashUpTest, ListingRowsAndWhichRecordsOpenAPreview) {
    // Holds a note count but neither a coin nor a Float entry. Such a record is listed but opens
    // no preview.
    Json startNoCoins{{"terminal_name", "A"},
                      {"staff_name", "Aroha"},
                      {"date", "2025-11-01 13:45:12.345"},
                      {"data", {{"Cash", {{"$50", "2"}}}, {"Type", "Start Shift"}}}};
    Json startCoins = startNoCoins;
    // The 10c and Float entries are all that sets this record apart from the one above, and with
    // them canView() says yes.
    startCoins["data"]["Cash"]["10c"] = "4";
    startCoins["data"]["Cash"]["Float"] = "100.40";
    // Has both type and Type with different texts. The listing goes by type and shows its
    // underscore as a blank.
    Json endShift{{"terminal_name", "B"}, {"date", "yesterday"}, {"data", {{"type", "END_SHIFT"}, {"Type", "End Shift"}}}};
    // Without terminal, staff or date the record must still give a row.
    Json other{{"data", {{"type", "MID_DAY_COUNT"}}}};
    office.sim.on("GET", "/api/cashup_listing", [=](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", {startNoCoins, startCoins, endShift, other}}});
    });
    CashUpListingState list(cashServices());
    QCoro::waitFor(list.load());
    ASSERT_EQ(list.records().size(), 4u);
    EXPECT_EQ(list.row(0).kind, "Start Shift");
    EXPECT_EQ(list.row(0).staffName, "Aroha");
    EXPECT_EQ(list.row(0).date, "01-Nov-25 , 01:45:PM");
    EXPECT_EQ(list.row(2).kind, "END SHIFT");
    EXPECT_EQ(list.row(2).date, "yesterday") << "a date that reads as none is shown as stored";
    EXPECT_EQ(list.row(3).kind, "MID DAY COUNT");
    EXPECT_FALSE(list.canView(0));
    EXPECT_TRUE(list.canView(1));
    EXPECT_TRUE(list.canView(2));

    // A start record keeps its counts under Cash with keys such as $50 and 10c, while the
    // end-of-shift record read earlier has a cashmap; from() handles both. The money is worked out
    // from the pieces: 4 x 0.10 = 0.40 and 2 x 50.00 = 100.00.
    const CashupPreviewModel m = CashupPreviewModel::from(startCoins["data"]);
    ASSERT_EQ(m.counts.size(), 10u);
    EXPECT_EQ(m.counts[0].count, "4");
    EXPECT_EQ(m.counts[0].value, "0.40");
    EXPECT_EQ(m.counts[8].label, "$50");
    EXPECT_EQ(m.counts[8].count, "2");
    EXPECT_EQ(m.counts[8].value, "100.00");
    EXPECT_EQ(m.floatTotal, "100.40");
    EXPECT_TRUE(m.totals.empty());

    list.print(1);
    ASSERT_EQ(printing.cashUps.size(), 1u);
    // The printer gets the record as it was listed, with nothing added or left out.
    EXPECT_EQ(printing.cashUps[0], startCoins);

    // Status true without any data counts as a failed load: the rows shown before go and an error
    // takes their place.
    office.sim.on("GET", "/api/cashup_listing", [](const Request&) { return Reply::json(Json{{"status", true}}); });
    QCoro::waitFor(list.load());
    EXPECT_TRUE(list.records().empty());
    EXPECT_FALSE(list.error().empty());
}

}  // namespace
}  // namespace vorn::test
