// Vouchers at payment against the simulator: a voucher that pays part, one that settles and leaves a
// remainder voucher, refusals that book nothing, a claim whose answer is lost and is booked once when it is
// asked again, and codes the back office receives exactly as typed.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include "BackofficeSim.h"
#include "PaymentScreenFixture.h"
#include "core/Money.h"
#include "customers/CustomerRoutes.h"
#include "sales/VoucherApi.h"
#include "shared/VoucherController.h"
#include "shared/VoucherSettings.h"
#include "venue/CustomerObject.h"

using namespace vorn;

namespace {

// These tests pay with vouchers and do not sell them, so picking a customer and taking a payment
// give nothing. Only printing matters: the vouchers are kept so that a remainder voucher can be
// checked.
class PrintedVouchers : public VoucherSalePort {
public:
    QCoro::Task<std::optional<CustomerObject>> pickCustomer() override { co_return std::nullopt; }
    QCoro::Task<std::optional<Paid>> takePayment(std::optional<std::string>) override { co_return std::nullopt; }
    void printVoucher(const Voucher& v) override { printed.push_back(v); }
    std::vector<Voucher> printed;
};

// Opens the real payment screen with a real VoucherController that talks HTTP to the simulator. A
// test sets up the ticket and the voucher, scripts the code with typeCode(), opens the screen and
// presses the voucher key. It then compares three places: the local records, the claims still
// pending, and what the back office says about the voucher.
class VoucherPaymentTest : public test::PaymentScreenTest {
protected:
    void SetUp() override {
        PaymentScreenTest::SetUp();
        Clock::install(nullptr);  // network time-outs run on the real clock
        // Port 0 asks for any free port. This has to come before the controller is made, because
        // transport() builds its address from the one the simulator got.
        ASSERT_NE(sim.listen(0), 0);
        vouchers = std::make_unique<VoucherController>(*pref, clock, *data, dialogs, VoucherApi(transport()));
        vouchers->setSalePort(&prints);
        host.answers["message"] = test::answerWith(Json(true));  // "yes" to the voucher's question
    }
    // The short time-out decides how long a lost answer holds up a test: the claim is given up
    // after 1.5 seconds, well inside the 5 seconds that the waits allow.
    VoucherTransport transport(int timeoutMs = 1500) {
        return VoucherApi::httpTransport(&nam, QUrl(sim.baseUrl() + QStringLiteral("/api/")), timeoutMs);
    }
    // A voucher at the back office, made through its own creation call.
    void voucherAtOffice(const std::string& code, double value, const std::string& cusId = "C-1") {
        // Goes through an API object of its own, so the controller under test knows nothing of the
        // voucher until its code is typed.
        auto made = test::awaitTask(VoucherApi(transport()).createVoucher(code, value, cusId, "VA-test"));
        ASSERT_TRUE(made.has_value()) << code;
    }
    // Makes a new screen on each call and waits until the ticket is loaded. Opening a screen also
    // makes the controller ask again about claims kept for the ticket, and the tests for lost
    // answers use this.
    std::shared_ptr<PaymentScreenState> openWithVouchers(const std::string& ticketId) {
        PaymentScreenState::Services s{*pref, clock, nav, dialogs, *gate, *data, terminal, printing, printing, {}, vouchers.get()};
        auto st = PaymentScreenState::create(std::move(s), ticketId, false);
        // Using the state as the context as well ends the connection together with the screen, so
        // closed counts only requests from living screens.
        QObject::connect(st.get(), &PaymentScreenState::closeRequested, st.get(), [this]() { ++closed; });
        QCoro::waitFor(st->loadData());
        return st;
    }
    // Scripts the page that asks for the code. The answer stays in place for later screens until
    // another code is typed.
    void typeCode(const std::string& code) { host.answers[routes::kVoucherCode.toStdString()] = test::answerWith(Json(code)); }
    // Stores the customer and puts it on the ticket. It must run before the screen is opened for
    // the screen to load it, and C-1 is also the default owner in voucherAtOffice().
    void withCustomer(const std::string& ticketId) {
        CustomerObject c;
        c.customerId = "C-1";
        c.customerCode = "C-1";
        c.name = "Aroha";
        c.loyalitys = 0.0;
        c.userId = 42;
        c.terminalId = kTerminal;
        c.isSync = 1;
        ASSERT_TRUE(data->customers().addCustomer(c).ok());
        TicketsObject t = stored(ticketId);
        t.customerId = "C-1";
        ASSERT_TRUE(db().putLocal(t).ok());
    }
    std::vector<PaymentRecordObject> voucherRecords(const std::string& id) {
        std::vector<PaymentRecordObject> out;
        for (const auto& r : data->payments().getPaymentRecordByTicket(id))
            if (r.name == "VOUCHER") out.push_back(r);
        return out;
    }
    // Searches the dialogs shown since the list was last cleared. A test that checks several cases
    // must clear host.forms between them, or it would find an older message.
    bool said(const std::string& part) const {
        for (const auto& f : host.forms)
            if (f.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Asks the simulator directly and bypasses the controller, so the answer is the back office's
    // own view. A failed call or an unknown code gives a null Json.
    Json officeVoucher(const std::string& code) {
        auto r = test::awaitTask(VoucherApi(transport()).voucherByCode(code));
        return r && !r->data.empty() ? r->data.front().toJson() : Json();
    }
    // Counts claim requests since the simulator's list was last cleared, including those whose
    // answer was withheld.
    int claimsSent() const { return static_cast<int>(sim.requestsTo(QStringLiteral("/api/vouchers/claim")).size()); }
    // The first claim is done at the back office but its answer never comes.
    void loseFirstClaimAnswer() {
        // The real handler is fetched before it is replaced. Fetching it inside the new one would
        // find the new one itself and call it without end.
        auto real = sim.handler(QStringLiteral("POST"), QStringLiteral("/api/vouchers/claim"));
        // The counter is shared so that copies of the handler use the same one, and the loss
        // happens once in all.
        auto lose = std::make_shared<int>(1);
        sim.on(QStringLiteral("POST"), QStringLiteral("/api/vouchers/claim"), [real, lose](const sim::BackofficeSim::Request& r) {
            // The real claim runs first and marks the voucher as claimed; only then is the reply
            // withheld. The next claim gets its answer in the normal way.
            sim::BackofficeSim::Reply reply = real(r);
            if (*lose > 0) {
                --*lose;
                reply.delayMs = -1;
            }
            return reply;
        });
    }

    // The simulator and the network manager are declared before the controller, so they still
    // exist while the controller is being destroyed.
    sim::BackofficeSim sim;
    QNetworkAccessManager nam;
    std::unique_ptr<VoucherController> vouchers;
    PrintedVouchers prints;
};

}  // namespace

// The voucher is worth less than the ticket: 42.30 less 25.00 leaves 17.30, which cash then pays.
TEST_F(VoucherPaymentTest, AVoucherPaysPartAndCashTheRest) {
    const std::string id = ticketOf4230();
    auto st = openWithVouchers(id);
    typeCode("40000000017");  // the demo's unclaimed voucher of 25.00
    QCoro::waitFor(st->pressPanelKey("voucher"));
    EXPECT_TRUE(said("Would you like to pay $25.00 using this voucher ?"));
    // A part payment must not settle the ticket, though its paid total has already moved to 2500
    // cents.
    EXPECT_EQ(stored(id).ticketStatus, "UNPAID");
    EXPECT_EQ(toCents(stored(id).paid), 2500);
    ASSERT_EQ(voucherRecords(id).size(), 1u);
    EXPECT_EQ(toCents(voucherRecords(id)[0].amount), 2500);
    // The claim was answered and booked, so nothing is kept for asking again later.
    EXPECT_TRUE(vouchers->pendingClaims().empty());
    EXPECT_EQ(officeVoucher("40000000017").value("claimed", 0), 1);
    EXPECT_EQ(st->paymentRecords().size(), 1u) << "the screen shows the new record";
    EXPECT_EQ(closed, 0) << "the screen stays for the rest";

    // 25.00 and 17.30 make exactly 42.30, so the ticket turns to PAID with two records.
    tender(*st, "17.30", "Cash");
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    EXPECT_EQ(toCents(stored(id).paid), 4230);
    EXPECT_EQ(recordAmounts(id).size(), 2u);
}

// The voucher is worth more than the ticket: 50.00 less 42.30 leaves 7.70, which becomes a new
// voucher for the ticket's customer.
TEST_F(VoucherPaymentTest, ABiggerVoucherSettlesAndLeavesTheRestAsAVoucher) {
    const std::string id = ticketOf4230();
    voucherAtOffice("50000000001", 50);
    typeCode("50000000001");
    {
        // Without a customer the rest has nobody to belong to: nothing is claimed.
        auto st = openWithVouchers(id);
        QCoro::waitFor(st->pressPanelKey("voucher"));
        EXPECT_TRUE(said("Please select customer to and try again."));
        // The missing customer is noticed before the claim is sent, so the voucher stays whole and
        // the second screen can use it.
        EXPECT_EQ(claimsSent(), 0);
        st->dispose();
    }
    // The customer is put on the stored ticket while no screen is open; the new screen then loads
    // it.
    withCustomer(id);
    auto st = openWithVouchers(id);
    QCoro::waitFor(st->pressPanelKey("voucher"));
    EXPECT_TRUE(said("Would you like to pay $42.30 using this voucher \n remaining $7.70"));
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    ASSERT_EQ(voucherRecords(id).size(), 1u);
    // The record holds what the ticket took, 42.30, and not the voucher's full 50.00. The other
    // 7.70 is on the printed voucher.
    EXPECT_EQ(toCents(voucherRecords(id)[0].amount), 4230);
    ASSERT_EQ(prints.printed.size(), 1u) << "the remainder voucher prints";
    EXPECT_EQ(toCents(prints.printed[0].value), 770);
    // The voucher settled the ticket, so the screen asks to close, once. The first screen did not
    // ask to.
    EXPECT_EQ(closed, 1);
}

// 20.00 taken on another terminal after this screen loaded the 42.30 ticket: the question names the 22.30
// still owed, as the claim does.
TEST_F(VoucherPaymentTest, TheQuestionNamesWhatIsOwedNow) {
    const std::string id = ticketOf4230();
    voucherAtOffice("50000000001", 50);
    withCustomer(id);
    // Loaded before the other terminal's cash is stored, so the screen still holds 42.30 as the
    // amount owed.
    auto st = openWithVouchers(id);
    // The other terminal's cash as it arrives here: its record and the ticket's paid total.
    PaymentRecordObject cash;
    cash.recordId = "elsewhere-1";
    cash.name = "Cash";
    cash.amount = 20;
    cash.ticketId = id;
    ASSERT_TRUE(db().putLocal(cash).ok());
    // The paid total is changed along with the record, because both arrive together from the other
    // terminal.
    TicketsObject t = stored(id);
    t.paid = 20;
    ASSERT_TRUE(db().putLocal(t).ok());
    typeCode("50000000001");
    QCoro::waitFor(st->pressPanelKey("voucher"));
    // 42.30 less 20.00 leaves 22.30 owed, and 50.00 less 22.30 leaves 27.70. Had the screen used
    // the figures it loaded, the question would have named 42.30 and 7.70.
    EXPECT_TRUE(said("Would you like to pay $22.30 using this voucher \n remaining $27.70"));
    ASSERT_EQ(voucherRecords(id).size(), 1u);
    EXPECT_EQ(toCents(voucherRecords(id)[0].amount), 2230);
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
}

TEST_F(VoucherPaymentTest, RefusalsBookNothing) {
    struct Case {
        const char* what;
        std::string code;
        std::function<void()> arrange;
        const char* message;
        int claims;
    };
    // The first three cases end before a claim is sent, so claims is 0; only the last one reaches
    // the claim call. That case must stay last, because the failing handler it installs remains
    // for the rest of the test. The messages for an unknown and for an empty code differ only in a
    // capital letter, and said() does tell them apart.
    const std::vector<Case> cases = {
        {"a claimed voucher", "40000000024", [] {}, "Sorry voucher is already claimed", 0},
        {"an unknown code", "99999999999", [] {}, "No Voucher found", 0},
        {"an empty code", "", [] {}, "No voucher found", 0},
        {"a claim the back office fails", "40000000017",
         [this] {
             sim.on(QStringLiteral("POST"), QStringLiteral("/api/vouchers/claim"), [](const sim::BackofficeSim::Request&) {
                 return sim::BackofficeSim::Reply::json(Json{{"status", false}, {"message", "database unavailable"}}, 500);
             });
         },
         "the back office did not claim the voucher (database unavailable)", 1},
    };
    for (const auto& c : cases) {
        // Each case gets a new ticket, and the requests and dialogs of the case before are
        // cleared, so the counts and messages belong to this case alone.
        const std::string id = ticketOf4230();
        sim.clearRequests();
        host.forms.clear();
        c.arrange();
        typeCode(c.code);
        auto st = openWithVouchers(id);
        QCoro::waitFor(st->pressPanelKey("voucher"));
        EXPECT_TRUE(said(c.message)) << c.what;
        EXPECT_EQ(claimsSent(), c.claims) << c.what;
        EXPECT_EQ(toCents(stored(id).paid), 0) << c.what;
        EXPECT_TRUE(voucherRecords(id).empty()) << c.what;
        // A claim the back office answers with a failure is not kept for later. Only a claim
        // without an answer is, since its outcome is unknown.
        EXPECT_TRUE(vouchers->pendingClaims().empty()) << c.what;
        st->dispose();
    }
}

// The back office claims the voucher but its answer never arrives: nothing is booked, the claim is kept;
// when the ticket's payment screen opens again the same claim is asked again, answered as the first time,
// and booked once.
TEST_F(VoucherPaymentTest, AClaimWhoseAnswerIsLostIsBookedOnceWhenAskedAgain) {
    const std::string id = ticketOf4230();
    // Installed before the first screen, so the very first claim loses its answer.
    loseFirstClaimAnswer();
    typeCode("40000000017");
    {
        auto st = openWithVouchers(id);
        QCoro::waitFor(st->pressPanelKey("voucher"));
        EXPECT_TRUE(said("The back office did not answer"));
        // Without an answer the money must not be counted, though the back office has in fact
        // claimed the voucher. The kept claim is what joins the two sides again.
        EXPECT_EQ(toCents(stored(id).paid), 0);
        EXPECT_TRUE(voucherRecords(id).empty());
        ASSERT_EQ(vouchers->pendingClaims().size(), 1u);
        st->dispose();
    }
    EXPECT_EQ(officeVoucher("40000000017").value("claimed", 0), 1) << "claimed there";

    // Copied now, because the list is emptied when the reopened screen gets its answer, and the
    // claim is needed again at the end.
    const PendingClaim kept = vouchers->pendingClaims().front();
    auto st = openWithVouchers(id);
    // The repeat is sent by opening the screen; no key is pressed. It runs on after the screen has
    // loaded, so its end has to be waited for.
    ASSERT_TRUE(test::waitUntil([&] { return vouchers->pendingClaims().empty(); }, 5000));
    // The claim whose answer was lost and the one repeat.
    EXPECT_EQ(claimsSent(), 2);
    ASSERT_EQ(voucherRecords(id).size(), 1u);
    EXPECT_EQ(toCents(stored(id).paid), 2500);
    EXPECT_TRUE(test::waitUntil([&] { return st->paymentRecords().size() == 1; }, 2000)) << "the screen reloads";
    // The same claim told once more books nothing more.
    EXPECT_TRUE(PaymentScreenState::bookConfirmedClaim(*data, kept).ok());
    // Booking the same claim again reports success but adds neither a record nor money: the paid
    // total stays at 25.00 and does not become 50.00.
    EXPECT_EQ(voucherRecords(id).size(), 1u);
    EXPECT_EQ(toCents(stored(id).paid), 2500);
}

TEST_F(VoucherPaymentTest, CodesReachTheBackOfficeAsTyped) {
    // Each code holds characters that mean something in a web address, such as a slash, question
    // mark, ampersand, percent, plus or hash, or has blanks at its ends that trimming would
    // remove.
    const std::vector<std::string> codes = {"A/B 12", "what?is=this", "a&b&c", "  spaced  out ", "100%+1#x"};
    for (const auto& code : codes) {
        const std::string id = ticketOf4230();
        // A value of 5.00 is below the ticket's 42.30, so no remainder arises and the ticket needs
        // no customer.
        voucherAtOffice(code, 5, "C-1");
        sim.clearRequests();
        typeCode(code);
        auto st = openWithVouchers(id);
        QCoro::waitFor(st->pressPanelKey("voucher"));
        auto looked = sim.requestsTo(QStringLiteral("/api/vouchers/get/code"));
        ASSERT_EQ(looked.size(), 1) << code;
        // The lookup carries the code in the query, where it is percent-encoded. Full decoding
        // must give back the typed text to the last blank.
        EXPECT_EQ(looked[0].query.queryItemValue(QStringLiteral("voucher_code"), QUrl::FullyDecoded).toStdString(), code);
        auto claimed = sim.requestsTo(QStringLiteral("/api/vouchers/claim"));
        ASSERT_EQ(claimed.size(), 1) << code;
        // The claim carries the same code in its JSON body, where no such encoding applies, so it
        // is compared directly.
        EXPECT_EQ(claimed[0].json()["voucher_code"], code);
        EXPECT_EQ(toCents(stored(id).paid), 500) << code;
        st->dispose();
    }
}

// A list in which one voucher lacks a member still gives the others.
TEST_F(VoucherPaymentTest, AVoucherLackingAMemberIsLeftOutAlone) {
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/vouchers/get"), [](const sim::BackofficeSim::Request&) {
        // The second entry has no cus_id. The third is already claimed, which is no reason to
        // leave it out of the list.
        return sim::BackofficeSim::Reply::json(Json::parse(R"({"status": true, "data": [
            {"voucher_code": "1", "value": 5.0, "claimed": 0, "cus_id": "C-1", "updated_at": "x", "created_at": "x", "id": 1},
            {"voucher_code": "2", "value": 6.0, "claimed": 0, "updated_at": "x", "created_at": "x", "id": 2},
            {"voucher_code": "3", "value": 7.0, "claimed": 1, "cus_id": "C-1", "updated_at": "x", "created_at": "x", "id": 3}]})"));
    });
    auto list = test::awaitTask(VoucherApi(transport()).vouchersOfCustomer("C-1"));
    ASSERT_TRUE(list.ok());
    // Two of the three remain, in their original order; the bad entry does not make the whole call
    // fail.
    ASSERT_EQ(list->data.size(), 2u);
    EXPECT_EQ(list->data[0].voucherCode, "1");
    EXPECT_EQ(list->data[1].voucherCode, "3");
}

// A claim confirmed only after the ticket was paid by other means is never booked on top of that payment:
// it stays kept, and staff are told.
TEST_F(VoucherPaymentTest, AClaimConfirmedAfterTheTicketWasPaidIsKeptForStaff) {
    const std::string id = ticketOf4230();
    // The same start as in the test above: claimed at the back office, unanswered here, and kept
    // as pending.
    loseFirstClaimAnswer();
    typeCode("40000000017");
    {
        auto st = openWithVouchers(id);
        QCoro::waitFor(st->pressPanelKey("voucher"));
        ASSERT_EQ(vouchers->pendingClaims().size(), 1u);
        st->dispose();
    }
    {
        // The ticket is paid in full by cash while the claim is still open. openWithVouchers() is
        // not used here, as it would ask the kept claim again and could book the 25.00 before the
        // cash.
        auto cash = open(id);
        tender(*cash, "42.30", "Cash");
        ASSERT_EQ(stored(id).ticketStatus, "PAID");
    }
    // Opening the screen repeats the claim, and this time the confirmation arrives, but the ticket
    // no longer owes anything.
    auto st = openWithVouchers(id);
    ASSERT_TRUE(test::waitUntil([&] { return said("was confirmed by the back office after this ticket was paid"); }, 5000));
    EXPECT_TRUE(voucherRecords(id).empty()) << "nothing booked on top";
    // The quote mark is only a digit separator, so this is 4230 cents. Booking the voucher as well
    // would have made it 6730.
    EXPECT_EQ(toCents(stored(id).paid), 42'30);
    // Unlike a claim that was booked, this one stays in the list, because the voucher was used at
    // the back office and no payment here accounts for it.
    EXPECT_EQ(vouchers->pendingClaims().size(), 1u) << "the claim is kept for staff";
}
