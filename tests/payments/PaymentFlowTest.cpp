// The free-amount payment screen: the answer it gives for each tender, what it refuses, and its keypad.
#include "PaymentScreenFixture.h"

#include "core/Uuid.h"
#include "fakes/ManualTimers.h"
#include "payments/PaymentFlowState.h"
#include "payments/PaymentRoutes.h"
#include "payments/PaymentsSettings.h"
#include "printing/PrintingSettings.h"
#include "payments/PinController.h"
#include "payments/RazorpayController.h"
#include "shared/VoucherController.h"
#include "terminals/PaymentRecorder.h"
#include "core/Money.h"
#include "sales/PaymentTypeObject.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

using namespace vorn;
using namespace vorn::test;
using T = ScriptedTerminal;

namespace {

const RouteResult kYes = Json(true);
const RouteResult kNo = Json(false);

// The Razorpay order opens; the wait is answered by the host.
class OpeningOrders : public RazorpayOrders {
public:
    // Opens the same order whatever the amount, so the Razorpay rows differ only in how the wait
    // ends.
    QCoro::Task<std::optional<Json>> razorpayInit(int64_t, std::string, std::string) override {
        co_return Json{{"order_id", "order_flow"}};
    }
    // Gives no result when asked for the payment's state, so a Razorpay tender succeeds or fails
    // by the host's answer to the payment web view.
    QCoro::Task<std::optional<Json>> checkPayment(std::string) override { co_return std::nullopt; }
};

// Fixture for the payment screen that works without a ticket: its outcome is the response it
// leaves behind, not a booking on a stored ticket. It adds the PIN, Razorpay and voucher
// controllers that the screen takes as services.
class PaymentFlowTest : public PaymentScreenTest {
protected:
    void SetUp() override {
        PaymentScreenTest::SetUp();
        // The name is what the tests pass as the tender, so it has to match the "Gift card" row of
        // the table.
        PaymentTypeObject gift;
        gift.id = 1;
        gift.name = "Gift card";
        gift.isPos = 1;
        gift.isDelete = 0;
        ASSERT_TRUE(db().put(gift).ok());
        CustomerObject c;
        c.customerId = "cu-1";
        c.name = "Aroha";
        ASSERT_TRUE(db().put(c).ok());
        pref->set(key::RAZORPAY_KEY_ID, "rzp_test_key");
        // The back office stays away: a card sale's voucher waits to be created.
        vouchers = std::make_unique<VoucherController>(*pref, clock, *data, dialogs,
                                                       VoucherApi([](VoucherRequest) -> QCoro::Task<Result<std::string>> {
                                                           co_return fail("the back office is away", Error::Code::Network);
                                                       }));
    }
    // Services is filled by position, so the order here must follow the order of its fields. The
    // one printing object fills two of them, and the empty braces are the routes, which only the
    // drawer test sets.
    std::shared_ptr<PaymentFlowState> openFlow(std::optional<std::string> customer = std::nullopt) {
        PaymentFlowState::Services s{*pref,    clock,    nav, dialogs, *gate,     *data,         terminal,
                                     printing, printing, {},  &pin,    &razorpay, vouchers.get()};
        auto st = PaymentFlowState::create(std::move(s), std::move(customer));
        st->loadData();
        return st;
    }
    // Types the amount on the keypad of the tender and presses "Ok".
    void pay(PaymentFlowState& st, const std::string& type, const std::vector<std::string>& keys) {
        // Cash and EFTPOS have their own openers; any other name, Razorpay and CRYPTO included,
        // goes through chooseOther. The tender is chosen before the keys because opening the
        // keypad makes the first key replace the amount.
        if (type == "Cash") st.chooseCash();
        else if (type == "EFTPOS") st.chooseEftpos();
        else st.chooseOther(type);
        for (const auto& k : keys) st.incrementPay(k);
        QCoro::waitFor(st.keypadOk());
    }
    // "-" marks a missing response, so a table row can state success and failure in the same
    // column.
    std::string paymentTypeLabel(const std::optional<PaymentResponse>& r) { return r ? r->paymentType : std::string("-"); }

    // Members are built in the order they are declared, so timers and orders must stay above the
    // controllers that are handed them.
    ManualTimers timers{clock};
    OpeningOrders orders;
    // *pref is already dereferenced while the members are built, so the base fixture must have it
    // ready in its constructor; SetUp would be too late.
    PinController pin{{*pref, nav, dialogs, timers, nullptr}};
    RazorpayController razorpay{{*pref, clock, nav, dialogs, orders}};
    std::unique_ptr<VoucherController> vouchers;
};

}  // namespace

// Runs each kind of tender through a fresh screen and compares the response, the drawer, the
// terminal and the recovery record with one table row. The database and controllers are shared by
// the rows, so the loop resets by hand whatever a row could leave to the next.
TEST_F(PaymentFlowTest, EachTenderAnswersWhatWasTakenAndHow) {
    struct Case {
        const char* what;
        std::string terminalSetting;  // "PAYMENT_TYPE"; "" leaves it unset
        std::vector<CardPaymentOutcome> outcomes;
        std::string type;
        std::vector<std::string> keys;
        std::map<std::string, RouteResult> answers;
        // What follows: the answer's type ("-" for none) and amount, the drawer pulses, the terminal's runs,
        // a dialog text that must have shown ("" none), and the recovery record afterwards.
        std::string answered;
        // The amount keyed is what is answered: the approved Windcave row has 9.2 in its outcome
        // and still expects 9.
        double amount;
        // Only the plain cash row expects a pulse; cards, stored types and refused tenders leave
        // the drawer shut.
        int pulses;
        size_t terminalRuns;
        std::string shown;
        // COMPLETE once the outcome is settled, be it approved, declined or accepted by staff
        // behind the PIN. INCOMPLETE stays when the outcome is unknown and nobody has accepted it.
        // Compared only for rows in which the terminal ran.
        std::string recovery;
    };
    const std::string lock = kLockRoute;
    const std::string wait = routes::kPaymentWebView.toStdString();
    // A lone point ends without a response for each tender, but the notices differ: cash and the
    // stored type call the transaction impossible, while the card reports it as zero. A row whose
    // text is "" makes no check on dialogs, so it does not prove that none was shown.
    const std::vector<Case> cases = {
        {"cash", "", {}, "Cash", {"2", "5"}, {}, "Cash", 25, 1, 0, "", ""},
        {"EFTPOS without a terminal", "", {}, "EFTPOS", {"1", "2", ".", "5"}, {}, "EFTPOS", 12.5, 0, 0, "", ""},
        {"a stored type", "", {}, "Gift card", {"4", "0"}, {}, "Gift card", 40, 0, 0, "", ""},
        {"EFTPOS of zero", "", {}, "EFTPOS", {"0"}, {}, "-", 0, 0, 0, "Cant process zero in EFTPOS", ""},
        {"a lone point in cash", "", {}, "Cash", {"."}, {}, "-", 0, 0, 0, "Cant process this transaction", ""},
        {"a lone point of a stored type", "", {}, "Gift card", {"."}, {}, "-", 0, 0, 0, "Cant process this transaction", ""},
        {"a lone point on the card", "", {}, "EFTPOS", {"."}, {}, "-", 0, 0, 0, "Cant process zero in EFTPOS", ""},
        {"a lone point for Razorpay", "", {}, "Razorpay", {"."}, {}, "-", 0, 0, 0, "", ""},
        {"a lone point for Pay It Now", "", {}, "CRYPTO", {"."}, {}, "-", 0, 0, 0, "", ""},
        {"cash of zero", "", {}, "Cash", {"0"}, {}, "-", 0, 0, 0, "Cant process zero in Cash", ""},
        {"card approved",
         "EFTPOS",
         {T::verifone(PaymentStatus::PAYMENT_SUCCESS)},
         "EFTPOS",
         {"3", "0"},
         {},
         "EFTPOS",
         30,
         0,
         1,
         "Payment Successful",
         "COMPLETE"},
        {"card declined",
         "EFTPOS",
         {T::verifone(PaymentStatus::TRANSACTION_DECLINED)},
         "EFTPOS",
         {"3", "0"},
         {},
         "-",
         0,
         0,
         1,
         "Transaction declined",
         "COMPLETE"},
        {"no answer, accepted by staff",
         "EFTPOS",
         {T::verifone(PaymentStatus::NO_RESPONSE)},
         "EFTPOS",
         {"3", "0"},
         {{"paymentAlert", kYes}, {lock, kYes}},
         "EFTPOS",
         30,
         0,
         1,
         "",
         "COMPLETE"},
        {"no answer, accepted but the PIN refused",
         "EFTPOS",
         {T::verifone(PaymentStatus::NO_RESPONSE)},
         "EFTPOS",
         {"3", "0"},
         {{"paymentAlert", kYes}, {lock, kNo}},
         "-",
         0,
         0,
         1,
         "",
         "INCOMPLETE"},
        {"no answer, declined",
         "EFTPOS",
         {T::verifone(PaymentStatus::NO_RESPONSE)},
         "EFTPOS",
         {"3", "0"},
         {{"paymentAlert", kNo}},
         "-",
         0,
         0,
         1,
         "",
         "INCOMPLETE"},
        {"SmartConnect time-out, accepted",
         "smartConnect",
         {T::smartConnect(200, "TIMEOUT")},
         "EFTPOS",
         {"9"},
         {{"paymentAlert", kYes}, {lock, kYes}},
         "EFTPOS",
         9,
         0,
         1,
         "Accept or decline payment",
         "COMPLETE"},  // no ticket to book it on: kept open it would stop every card payment after it
        {"SmartConnect declined",
         "smartConnect",
         {T::smartConnect(200, "DECLINED")},
         "EFTPOS",
         {"9"},
         {},
         "-",
         0,
         0,
         1,
         "DECLINED",
         "COMPLETE"},
        {"Windcave approved", "WINCAVE", {T::windcave(true, 9.2)}, "EFTPOS", {"9"}, {}, "EFTPOS", 9, 0, 1, "", "COMPLETE"},
        {"Windcave, outcome unknown", "WINCAVE", {T::windcave(false, 0, false)}, "EFTPOS", {"9"}, {}, "-", 0, 0, 1, "", "INCOMPLETE"},
        {"Razorpay paid", "", {}, "Razorpay", {"1", "5"}, {{wait, kYes}}, "Razorpay", 15, 0, 0, "", ""},
        {"Razorpay not paid", "", {}, "Razorpay", {"1", "5"}, {{wait, kNo}}, "-", 0, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A row without a terminal setting stores "CASH", which also overwrites the terminal
        // chosen by the row before.
        pref->set(key::PAYMENT_TYPE, c.terminalSetting.empty() ? "CASH" : c.terminalSetting);
        if (c.terminalSetting == "EFTPOS") useVerifone();
        // Several rows end INCOMPLETE, and an open record would stop the card payments of the rows
        // after them.
        if (Status st = pref->remove(key::PAYMENT_STATUS.key); !st) FAIL() << st.error().message;
        // Replaced rather than appended, so an outcome a row did not use cannot answer the next
        // one.
        terminal.outcomes.assign(c.outcomes.begin(), c.outcomes.end());
        terminal.requests.clear();
        // Drops the pulses recorded so far; the drawer check counts from zero in each row.
        printing = {};
        // Without this, a yes at the PIN or the payment alert would carry over into a row meant to
        // go unanswered.
        host.answers.clear();
        host.forms.clear();
        for (const auto& [k, v] : c.answers) host.answers[k] = answerWith(v);
        auto st = openFlow();
        pay(*st, c.type, c.keys);
        spin(10);
        EXPECT_EQ(paymentTypeLabel(st->response()), c.answered);
        // Having a response and leaving the screen go together: a successful tender closes it, and
        // a failed one closes only the keypad so that staff can try again.
        if (st->response()) {
            EXPECT_DOUBLE_EQ(st->response()->amount, c.amount);
            EXPECT_FALSE(st->response()->customerId.has_value());
            EXPECT_FALSE(st->shown());
        } else {
            EXPECT_TRUE(st->shown()) << "a failed tender leaves the screen open";
            EXPECT_FALSE(st->showKeypad());
        }
        EXPECT_EQ(static_cast<int>(printing.drawer.size()), c.pulses);
        EXPECT_EQ(terminal.requests.size(), c.terminalRuns);
        if (!c.shown.empty()) {
            EXPECT_TRUE(host.saw(c.shown)) << c.shown;
        }
        if (c.terminalRuns) {
            EXPECT_EQ(recovery(), c.recovery);
            // The card's reference names the voucher sale's payment record, never a ticket of this terminal.
            const auto sale = voucherSaleOf(terminal.requests[0].ticketId);
            // Must stop here when the reference is not a voucher sale, since the lines below read
            // through it.
            ASSERT_TRUE(sale) << terminal.requests[0].ticketId;
            EXPECT_EQ(sale->paymentId.size(), 38u) << sale->paymentId;
            EXPECT_FALSE(data->tickets().getTicketById(terminal.requests[0].ticketId));
            // Taken by the card, the sale is booked with its voucher before the record is done with.
            const auto record = PaymentRecordObjectByIndex::getByRecordIdSync(db(), sale->paymentId);
            // The payment record exists exactly when the tender was answered; a card declined or
            // left open books nothing.
            EXPECT_EQ(record.has_value(), st->response().has_value());
            if (st->response()) {
                EXPECT_EQ(st->response()->paymentId, sale->paymentId);
                EXPECT_EQ(record->reason, "Voucher Transaction");
                // Compared in cents, so the stored double need not match to the last bit.
                EXPECT_EQ(toCents(record->amount), toCents(c.amount));
                // The voucher service fails each call, so the sale's voucher has to be among those
                // waiting. It is looked up by payment id because one controller serves all the
                // rows and earlier sales may be waiting too.
                const auto waiting = vouchers->pendingCreations();
                EXPECT_TRUE(
                    std::any_of(waiting.begin(), waiting.end(), [&](const PendingVoucher& p) { return p.paymentId == sale->paymentId; }));
            }
        }
        // Whatever the outcome, nothing may be booked as a payment under the reference that went
        // to the terminal.
        EXPECT_TRUE(data->payments().getPaymentRecordByTicket(terminal.requests.empty() ? "" : terminal.requests[0].ticketId).empty());
    }
}

// Staff accept an unconfirmed card payment only through the PIN gate asked for "Accept Card Payment".
TEST_F(PaymentFlowTest, AcceptingAnUnconfirmedCardAsksThePermission) {
    // Both the alert and the PIN say yes here, so the response alone would not show that the right
    // permission was asked for; the arguments of the lock route are searched for it.
    useVerifone();
    host.answers["paymentAlert"] = answerWith(kYes);
    host.answers[kLockRoute] = answerWith(kYes);
    terminal.outcomes = {T::verifone(PaymentStatus::NO_RESPONSE)};
    auto st = openFlow();
    pay(*st, "EFTPOS", {"3", "0"});
    ASSERT_TRUE(st->response());
    bool asked = false;
    // host.shown and host.args run in parallel, so index i names a route and what it was opened
    // with. If the lock came up more than once, the last time decides.
    for (size_t i = 0; i < host.shown.size(); ++i)
        if (host.shown[i] == kLockRoute) asked = host.args[i].dump().find(PaymentFlowState::kAcceptPermission) != std::string::npos;
    EXPECT_TRUE(asked);
}

// The first quick cash key answers at once as cash of 50 and opens the drawer; the customer comes along.
TEST_F(PaymentFlowTest, QuickCashAndTheCustomer) {
    auto st = openFlow(std::string("cu-1"));
    EXPECT_EQ(st->customerLabel(), "Aroha");
    // A digit typed beforehand must not mix into the quick amount: the answer is 50, not 750 or 7.
    st->incrementPay("7");
    QCoro::waitFor(st->quickCash("50"));
    ASSERT_TRUE(st->response());
    // Compares the whole object, so an extra field in a cash answer, such as a payment id, would
    // fail as well.
    EXPECT_EQ(st->response()->toJson(), (Json{{"paymentType", "Cash"}, {"customerId", "cu-1"}, {"amount", 50.0}}));
    EXPECT_EQ(printing.drawer, std::vector<bool>{false});
    EXPECT_FALSE(st->showKeypad());

    // An id with no stored customer falls back to the plain label, and the id is not passed on in
    // the answer.
    auto none = openFlow(std::string("nobody"));
    EXPECT_EQ(none->customerLabel(), "Customer");
    QCoro::waitFor(none->quickCash("5"));
    ASSERT_TRUE(none->response());
    EXPECT_EQ(none->response()->toJson()["customerId"], Json(nullptr));
}

// While a tender runs, a second one (a double tap) is ignored: one charge, one answer.
TEST_F(PaymentFlowTest, ASecondTenderWhileOneRunsIsIgnored) {
    useVerifone();
    // The terminal holds the same completion as the test, so the card payment stays under way
    // until release is completed below.
    Completion<bool> release;
    terminal.hold = release;
    // Two approvals are queued, so a second charge would go through and show up in the request
    // count instead of failing for want of an outcome.
    terminal.outcomes = {T::verifone(PaymentStatus::PAYMENT_SUCCESS), T::verifone(PaymentStatus::PAYMENT_SUCCESS)};
    auto st = openFlow();
    st->chooseEftpos();
    st->incrementPay("8");
    // Started without waiting, since waiting here would block on the held terminal. The pointer
    // returned turns true when the task ends.
    auto first = startVoid(st->keypadOk());
    ASSERT_TRUE(st->tendering());
    // Two ways in are tried, the quick cash key and the tender call itself, and both must return
    // while the first is still held.
    auto quick = startVoid(st->quickCash("50"));
    auto again = startVoid(st->paymentUpdate("EFTPOS"));
    EXPECT_TRUE(*quick && *again) << "ignored at once";
    release.complete(true);
    ASSERT_TRUE(waitUntil([&] { return *first; }));
    EXPECT_EQ(terminal.requests.size(), 1u);
    // An accepted quick cash would have opened the drawer and answered 50 instead of 8.
    EXPECT_TRUE(printing.drawer.empty());
    ASSERT_TRUE(st->response());
    EXPECT_DOUBLE_EQ(st->response()->amount, 8);
}

TEST_F(PaymentFlowTest, KeypadEditsAndLeaving) {
    auto st = openFlow();
    st->chooseCash();
    // The second point is dropped, which leaves "5.5" rather than "5.5.".
    for (const char* k : {"5", ".", "5", "."}) st->incrementPay(k);
    EXPECT_EQ(st->payAmount(), "5.5");
    // Typing has already begun, so the 7 is appended to the quick amount: "50" becomes "507".
    st->setQuickAmount("50");
    st->incrementPay("7");
    EXPECT_EQ(st->payAmount(), "507") << "a quick amount does not restart the typing";
    // Closing forgets the tender but keeps the amount.
    st->closeKeypad();
    EXPECT_EQ(st->payAmount(), "507");
    EXPECT_EQ(st->paymentType(), "");
    // Opening the keypad again restarts the typing, so here the 7 replaces the quick 50 where it
    // was appended before.
    st->chooseEftpos();
    st->setQuickAmount("50");
    st->incrementPay("7");
    EXPECT_EQ(st->payAmount(), "7") << "the first key after opening replaces the amount";
    // After a clear the next key stands alone, giving "5" and not "05"; deleting the last digit
    // gives "0" rather than an empty text.
    st->clear();
    st->incrementPay("5");
    EXPECT_EQ(st->payAmount(), "5");
    st->clearOneStep();
    EXPECT_EQ(st->payAmount(), "0");

    // Leaving by back clears the customer display once and gives no response, which tells the
    // caller that nothing was taken.
    EXPECT_TRUE(st->back());
    EXPECT_EQ(printing.displayCleared, 1);
    EXPECT_FALSE(st->shown());
    EXPECT_FALSE(st->response());
}

// Pay It Now with its merchant address set empty is refused with the reason, and nothing is answered.
TEST_F(PaymentFlowTest, PayItNowRefusedWithoutAMerchant) {
    pref->set(key::PIN_MERCHANT, "");
    auto st = openFlow();
    // The amount is a valid 20, so the refusal comes from the merchant setting and not from what
    // was keyed.
    pay(*st, "CRYPTO", {"2", "0"});
    EXPECT_TRUE(host.saw("Please Add Pay It Now Merchat Key to Proceed"));
    EXPECT_FALSE(st->response());
    EXPECT_TRUE(st->shown());
}

// A drawer without an address is reported, its settings page comes up, and the pulse still goes out.
TEST_F(PaymentFlowTest, ADrawerWithoutAnAddressOpensTheDrawerPage) {
    // The permissions are stored as JSON text, a list of title and value pairs, here granting only
    // "Open Drawer".
    RolesObject role;
    role.id = 30;
    role.name = "Till";
    role.permissions = Json::array({Json{{"title", "Open Drawer"}, {"value", true}}}).dump();
    ASSERT_TRUE(db().putLocal(role).ok());
    StaffObject staff;
    staff.id = 3;
    staff.name = "Rewi";
    staff.pin = 3333;
    // The role is referred to by its id as text, so "30" has to match role.id above.
    staff.role = "30";
    ASSERT_TRUE(db().putLocal(staff).ok());
    PaymentRoutes routes;
    routes.drawerSettings = QStringLiteral("/devices/drawer");
    // Built by hand rather than with openFlow because it needs a drawer route; the voucher
    // controller, last in the list, is left at its default.
    PaymentFlowState::Services s{*pref, clock, nav, dialogs, *gate, *data, terminal, printing, printing, routes, &pin, &razorpay};
    auto st = PaymentFlowState::create(std::move(s), std::nullopt);
    st->loadData();
    // Set after the screen has loaded, so openDrawer has to read the address when it is pressed.
    pref->set(key::DRAWER_IP, "");
    QCoro::waitFor(st->openDrawer());
    EXPECT_TRUE(host.saw("Please Set up drawer config"));
    EXPECT_NE(std::find(host.shown.begin(), host.shown.end(), "/devices/drawer"), host.shown.end());
    // One pulse exactly: the missing address neither stops it nor causes a second one after the
    // settings page.
    EXPECT_EQ(printing.drawer.size(), 1u);
}
