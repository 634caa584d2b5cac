// A voucher sale paid by card, the program killed (SIGKILL) after the card terminal approved the payment
// and before the sale was booked: at the next start the recovery books the money once and the voucher is
// created once, however often the recovery runs.
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <cstdio>

#include "PaymentScreenFixture.h"
#include "customers/VoucherSale.h"
#include "fakes/RecordingPayments.h"
#include "fakes/SmartConnectService.h"
#include "payments/PaymentFlowState.h"
#include "sales/PaymentRecordObject.h"
#include "shared/VoucherController.h"
#include "support/CrashHarness.h"
#include "support/TerminalDatabase.h"
#include "terminals/DataPaymentRecorder.h"
#include "terminals/PaymentLog.h"
#include "terminals/PaymentRecovery.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Names the folder shared by parent and child. The parent sets it for the child process, and its
// absence makes the child test skip itself in an ordinary run.
const char* kDirVar = "VORN_VOUCHER_CARD_CRASH_DIR";

// The back office's vouchers kept in a file of the terminal's folder, so they outlive the kill: each entry
// is the voucher with the payment it was made for.
QCoro::Task<Result<std::string>> fileOffice(QString path, VoucherRequest r) {
    // The file is read afresh on each call, so no state is held in memory. A missing file, or one
    // that is not a JSON array, counts as an office without vouchers.
    Json all = Json::array();
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        // With exceptions turned off, text that cannot be parsed gives a discarded value, which
        // the next line turns back into an empty array.
        all = Json::parse(in.readAll().toStdString(), nullptr, false);
        if (!all.is_array()) all = Json::array();
    }
    // A lookup succeeds even when nothing matches: the status is true and the list is empty.
    if (r.path == QLatin1String("vouchers/get/code")) {
        std::string code;
        for (const auto& [k, v] : r.query)
            if (k == QLatin1String("voucher_code")) code = v.toStdString();
        Json found = Json::array();
        for (const Json& e : all)
            if (e["voucher"]["voucher_code"] == code) found.push_back(e["voucher"]);
        co_return Json{{"status", true}, {"data", found}}.dump();
    }
    if (r.path != QLatin1String("vouchers/create") || !r.body) co_return fail("no such call", Error::Code::NotFound);
    const Json& b = *r.body;
    // A code can exist only once. Sending the same creation again gets "code exists" and adds
    // nothing, so a repeat after the crash cannot leave a second voucher with that code.
    for (const Json& e : all)
        if (e["voucher"]["voucher_code"] == b["voucherCode"]) co_return Json{{"status", false}, {"message", "code exists"}}.dump();
    // Entries are never removed, so the count plus one is a free id: the first voucher gets 1, the
    // third gets 3.
    const int64_t id = static_cast<int64_t>(all.size()) + 1;
    const std::string now = "2026-11-03T08:00:00.000Z";
    Json v = {{"voucher_code", b["voucherCode"]},
              {"value", b["value"]},
              {"claimed", 0},
              {"cus_id", b["cusId"]},
              {"updated_at", now},
              {"created_at", now},
              {"id", id}};
    // The payment id is kept beside the voucher so the test can count how many vouchers were made
    // for each payment.
    all.push_back(Json{{"voucher", v}, {"payment_id", b["paymentId"]}});
    // QSaveFile writes to a temporary file and puts it in place on commit(). A kill in the middle
    // of a write therefore leaves the previous list whole.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) co_return fail("the office's file cannot be written", Error::Code::Failed);
    out.write(QByteArray::fromStdString(all.dump()));
    if (!out.commit()) co_return fail("the office's file cannot be written", Error::Code::Failed);
    Json t = {{"id", id},
              {"voucher_id", id},
              {"payment_id", b["paymentId"]},
              {"cus_id", b["cusId"]},
              {"type", "voucher"},
              {"flow", "in"},
              {"updated_at", now},
              {"created_at", now}};
    // The answer holds both the new voucher and its transaction, under the keys voucherId and
    // transactionId.
    co_return Json{{"status", true}, {"voucherId", v}, {"transactionId", t}}.dump();
}

// The path is captured by value, so the VoucherApi can outlive the string it was made from. The
// killed child and the restarted program each call this for the same folder and so meet the same
// vouchers.
VoucherApi officeIn(const QString& dir) {
    const QString path = QDir(dir).filePath(QStringLiteral("vouchers.json"));
    return VoucherApi([path](VoucherRequest r) { return fileOffice(path, std::move(r)); });
}

// The voucher sale's screens: nobody picked, 25.00 keyed on the card key of the payment flow.
class FlowSale : public VoucherSalePort {
public:
    explicit FlowSale(PaymentFlowState::Services s) : s_(std::move(s)) {}
    // An empty customer is returned, not nullopt, so the sale goes on with nobody chosen.
    QCoro::Task<std::optional<CustomerObject>> pickCustomer() override { co_return CustomerObject{}; }
    // Drives the real payment flow as a cashier would: choose the card, key 2 and 5, press OK,
    // then wait for the outcome. The two keys make 25.00, which is the 2500 cents checked later.
    QCoro::Task<std::optional<Paid>> takePayment(std::optional<std::string> customerId) override {
        auto st = PaymentFlowState::create(s_, std::move(customerId));
        st->loadData();
        st->chooseEftpos();
        st->incrementPay("2");
        st->incrementPay("5");
        QCoro::Task<void> ok = st->keypadOk();
        co_await std::move(ok);
        // A flow that ended without a response means nothing was paid, and the caller is told so
        // with nullopt.
        if (!st->response()) co_return std::nullopt;
        const PaymentResponse& r = *st->response();
        // Hands on the flow's own payment id, the link between the money and the voucher made for
        // it.
        co_return Paid{r.amount, r.paymentType, r.customerId, r.paymentId};
    }
    void printVoucher(const Voucher&) override { ++printed; }
    int printed = 0;

private:
    PaymentFlowState::Services s_;
};

QString folder() { return QString::fromUtf8(qgetenv(kDirVar)); }

// Run as the child of the test below: one voucher sale by card after another, each approved, reporting
// each approval; the third one's approval never reaches the flow, and the kill lands there.
TEST(VoucherCardCrash, ChildSellsUntilKilled) {
    // The restart in the parent test uses the same arguments, so it opens the same data that the
    // child left behind.
    CrashChild child(kDirVar, "7", 1, "Lunch", true);
    if (!child.data) GTEST_SKIP() << "runs only as the crash test's child";
    AnsweringHost host(child.nav);
    child.nav.setHost(&host);
    // The payment type stays in the stored settings, so the recovery after the kill also turns to
    // SmartConnect.
    child.pref->set(key::PAYMENT_TYPE, "smartConnect");
    child.pref->set(key::USER_ID, "42");
    StaffDirectory staff(child.data->store());
    PinGate gate(child.nav, *child.pref, staff);
    ScriptedTerminal terminal(*child.pref);
    // Far more approvals than the three sales can use up, so the terminal never runs out of
    // answers.
    for (int i = 0; i < 1000; ++i) terminal.outcomes.push_back(ScriptedTerminal::smartConnect(200, "OK-ACCEPTED"));
    // Runs while the purchase is under way and prints the line that the parent waits for, with the
    // payment id read out of the request's ticket id.
    terminal.during = [&]() {
        const auto sale = voucherSaleOf(terminal.requests.back().ticketId);
        std::printf("approved %s 2500\n", sale ? sale->paymentId.c_str() : "-");
        // Output to a pipe is buffered. Without the flush the parent would not see the approval in
        // time, and the kill would land somewhere else.
        std::fflush(stdout);
        // The third purchase now waits on a completion that nobody fulfils. The approval has been
        // reported but the flow never hears of it, so the money cannot be booked before the kill.
        if (terminal.requests.size() == 3) terminal.hold = Completion<bool>{};  // never answered
    };
    RecordingBillPrinting printing;
    VoucherController vouchers(*child.pref, child.clock, *child.data, child.dialogs, officeIn(folder()));
    FlowSale sale({*child.pref,
                   child.clock,
                   child.nav,
                   child.dialogs,
                   gate,
                   *child.data,
                   terminal,
                   printing,
                   printing,
                   {},
                   nullptr,
                   nullptr,
                   &vouchers});
    // The two objects need each other: the sale's flow was given the controller, and the
    // controller gets the sale here, once both exist.
    vouchers.setSalePort(&sale);
    // The first two rounds finish and print a voucher. In the third waitFor() does not return, and
    // the process is killed there.
    for (int i = 0; i < 3; ++i) {
        QCoro::waitFor(vouchers.addVoucher(CustomerObject{}));
        EXPECT_EQ(sale.printed, i + 1);
    }
}

// Runs the child until its third approval, kills it, and then starts the program's parts over the
// folder it left. The first two sales were complete, so the recovery has only the third to finish,
// and it is run twice to show that the repeat changes nothing.
TEST(VoucherCardCrash, KilledAfterTheApprovalTheVoucherIsMadeOnceAndTheMoneyBookedOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> approved;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDirVar), dir.path());
    // The callback gathers the payment ids in the order they were approved, so the last one
    // belongs to the interrupted sale. The macro is needed because a fatal failure inside a called
    // function would not by itself stop this test.
    ASSERT_NO_FATAL_FAILURE(killMidStep(dir.path(), "VoucherCardCrash.ChildSellsUntilKilled", env, "approved", 3, 0.5,
                                        [&](const std::string& id, const QByteArray&) { approved.push_back(id); }));
    ASSERT_EQ(approved.size(), 3u);

    // The next start, over the same folder: the terminal says the last purchase was accepted.
    qputenv(kDirVar, dir.path().toUtf8());
    CrashChild restart(kDirVar, "7", 1, "Lunch", true);
    // Cleared as soon as the restart has read it. Left set, it would keep the child test from
    // skipping if that ran later in this process.
    qunsetenv(kDirVar);
    ASSERT_TRUE(restart.data);
    AnsweringHost host(restart.nav);
    restart.nav.setHost(&host);
    // Read before any recovery runs: the killed child must have stored its open payment before the
    // terminal approved it, or there would be nothing to recover from. The invoice number leads
    // back to the third payment's id.
    const PaymentRecoveryRecord open = PaymentRecoveryRecord::read(*restart.pref);
    ASSERT_TRUE(open.incomplete());
    ASSERT_TRUE(voucherSaleOf(open.invoiceNo));
    EXPECT_EQ(voucherSaleOf(open.invoiceNo)->paymentId, approved.back());

    SmartConnectService broker(restart.clock);
    ASSERT_NE(broker.listen(), 0);
    restart.pref->set(key::SMART_CONNECT_URL, broker.baseUrl().toStdString());
    restart.pref->set(key::smartConnectApiUUid, "reg-1");
    // This is what the broker tells about the last transaction. The amount is in cents, so "2500"
    // agrees with the 25.00 that was keyed.
    broker.lastBody = Json{{"data", Json{{"TransactionResult", "OK-ACCEPTED"}, {"AmountTotal", "2500"}}}};
    QtTimerSource timers;
    QNetworkAccessManager nam;
    QTemporaryDir logDir;
    PaymentLog log{logDir.path(), restart.clock};
    RecordingReceipts receipts;
    // The Windcave class must be given a recorder, but the recovery books through the
    // DataPaymentRecorder below, so this one only fills the place.
    RecordingPaymentRecorder unused;
    PaymentUtil verifone{timers, &restart.dialogs};
    PaymentIntegration windcave{
        PaymentIntegration::Services{*restart.pref, restart.clock, timers, nam, receipts, log, &restart.dialogs, &unused, {}, {}}};
    SmartConnectController smartConnect{
        SmartConnectController::Services{*restart.pref, restart.clock, timers, nam, receipts, &restart.dialogs}};
    // Works on the office file the child wrote, so the vouchers of the two finished sales are
    // already known to it.
    VoucherController vouchers(*restart.pref, restart.clock, *restart.data, restart.dialogs, officeIn(dir.path()));
    // Books the recovered money into the real data, and passes a payment that belongs to a voucher
    // sale on to the callback. The callback refers to vouchers, which is declared earlier and
    // therefore outlives it.
    DataPaymentRecorder booking(*restart.data);
    booking.voucherSale = [&vouchers](VoucherSaleTicket sale, double amount) {
        return VoucherSale::bookCardSale(vouchers, std::move(sale), amount);
    };
    for (int start = 0; start < 2; ++start) {
        // A new recovery object for each round carries nothing over in memory, as after a real
        // start. It can only go by what was stored.
        PaymentRecovery recovery{{*restart.pref, restart.dialogs, verifone, windcave, smartConnect, booking, receipts}};
        QCoro::waitFor(recovery.oldPaymentStatus());
        EXPECT_FALSE(PaymentRecoveryRecord::read(*restart.pref).incomplete());
        // The list of pending creations is emptied once the office has answered. Waiting for that
        // makes sure the file is complete before it is counted below.
        ASSERT_TRUE(waitUntil([&]() { return vouchers.pendingCreations().empty(); })) << "the voucher is created";
        // As if the program stopped again before the record was marked.
        ASSERT_TRUE(restart.pref->set(key::PAYMENT_STATUS, "INCOMPLETE"));
    }

    QFile office(dir.filePath(QStringLiteral("vouchers.json")));
    ASSERT_TRUE(office.open(QIODevice::ReadOnly));
    const Json made = Json::parse(office.readAll().toStdString());
    // Two vouchers from the finished sales and one from the recovery. A second recovery that
    // created again would make it four.
    EXPECT_EQ(made.size(), 3u);
    for (const std::string& id : approved) {
        SCOPED_TRACE(id);
        // Looked up by the id the child reported, which shows that the recovery booked under the
        // original payment id and not a new one.
        const auto record = PaymentRecordObjectByIndex::getByRecordIdSync(restart.data->store(), id);
        ASSERT_TRUE(record);
        EXPECT_EQ(toCents(record->amount), 2500);
        EXPECT_EQ(record->reason, "Voucher Transaction");
        EXPECT_EQ(record->name, "EFTPOS");
        // The total alone could hide one payment with two vouchers and another with none, so each
        // payment is counted separately.
        EXPECT_EQ(std::count_if(made.begin(), made.end(), [&](const Json& e) { return e["payment_id"] == id; }), 1);
    }
    size_t sales = 0;
    // Adds one for each record whose id starts with "VA". This also finds a second booking made
    // under a different id, which the lookups above would miss.
    for (const auto& r : restart.data->store().query<PaymentRecordObject>().findAll()) sales += r.recordId.starts_with("VA");
    EXPECT_EQ(sales, 3u) << "each sale's money is booked once";
}

}  // namespace
