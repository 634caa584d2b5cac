// Signing out erases the settings, and some money is remembered only there: a card refund the card
// terminal did not confirm, a paid voucher the back office has not created, a voucher claim it has not
// answered, a Razorpay checkout not yet seen paid. A sign-out, by hand or by the back office's remote
// LOG_OUT, is refused while any is open, naming each with how to settle it; once each is settled in its own
// way it goes through and leaves nothing behind.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "SyncFixture.h"
#include "app/OpenMoneyChecks.h"
#include "app/ShellEvents.h"
#include "app/ShellPayments.h"
#include "base/Config.h"
#include "core/Money.h"
#include "events/EventController.h"
#include "events/RemoteMaintenance.h"
#include "fakes/ManualTimers.h"
#include "fakes/RecordingPayments.h"
#include "fakes/WindcaveService.h"
#include "payments/OperationsController.h"
#include "payments/PaymentsSettings.h"
#include "payments/RazorpayController.h"
#include "sales/VoucherApi.h"
#include "shared/VoucherController.h"
#include "shared/VoucherSettings.h"
#include "terminals/PaymentIntegration.h"
#include "terminals/PaymentLog.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

class NoPrinting : public BillPrinting {
public:
    QCoro::Task<void> printBill(TicketsObject) override { co_return; }
    QCoro::Task<void> printToKitchen(std::string) override { co_return; }
    QCoro::Task<void> openDrawer(bool) override { co_return; }
    QCoro::Task<RouteResult> paymentDone(PaymentDoneAlert) override { co_return RouteResult{}; }
};

struct SignOutMoneyTest : ::testing::Test {
    test::SimOnLoopback office;
    test::Terminal pos{7};
    test::WindcaveService windcaveService;
    test::ManualTimers timers{pos.clock};
    QNetworkAccessManager nam;
    QTemporaryDir logDir;
    PaymentLog log{logDir.path(), pos.clock};
    test::RecordingReceipts receipts;
    NoPrinting printing;
    std::unique_ptr<PaymentIntegration> windcave;
    std::unique_ptr<OperationsController> ops;
    std::unique_ptr<VoucherController> vouchers;
    ShellRazorpayOrders razorpayOrders{[this]() { return pos.controller.get(); }};
    std::unique_ptr<RazorpayController> razorpay;
    std::unique_ptr<OpenMoneyChecks> money;
    std::string refundTicket, claimTicket, checkoutTicket;

    void SetUp() override {
        pos.logIn();
        ASSERT_NE(windcaveService.listen(), 0);
        pos.pref->set(key::WINDCAVE_URL, windcaveService.baseUrl().toStdString());
        windcave = std::make_unique<PaymentIntegration>(
            PaymentIntegration::Services{*pos.pref, pos.clock, timers, nam, receipts, log, &pos.dialogs, nullptr, {}, {}},
            PaymentIntegration::Timing{std::chrono::milliseconds(1000), std::chrono::milliseconds(10000), std::chrono::milliseconds(3000)});
        ops = std::make_unique<OperationsController>(
            OperationsController::Services{*pos.pref, pos.clock, pos.dialogs, *pos.data, printing, windcave.get()});
        vouchers = std::make_unique<VoucherController>(
            *pos.pref, pos.clock, *pos.data, pos.dialogs,
            VoucherApi(
                VoucherApi::httpTransport(&nam, QUrl(Config::endPoint()), 5000, [p = pos.pref.get()]() { return p->get(key::TOKEN); })));
        razorpay =
            std::make_unique<RazorpayController>(RazorpayController::Services{*pos.pref, pos.clock, pos.nav, pos.dialogs, razorpayOrders});
        money = std::make_unique<OpenMoneyChecks>(OpenMoneyChecks::Services{*pos.data, ops.get(), vouchers.get(), razorpay.get()});
        pos.sync->setOpenMoney(money.get());

        // Each kind of open money, as the payments and the vouchers keep it.
        refundTicket = pos.openSale(1);
        pos.pay(refundTicket);
        UnconfirmedRefund refund;
        refund.ticketId = refundTicket;
        refund.amountCents = 450;
        refund.transactionRef = "1762000000001";
        refund.atMs = pos.clock.nowMs();
        pos.pref->set(key::UNCONFIRMED_CARD_REFUNDS, Json::array({refund.toJson()}).dump());
        PendingVoucher sold{"70000000001", 25, "C-1", "VA-sold-1", "Cash"};
        pos.pref->set(key::VOUCHER_PENDING_CREATIONS, Json::array({sold.toJson()}).dump());
        claimTicket = pos.openSale(2);  // 9.00 due
        PendingClaim claim{claimTicket, "40000000017", "70000000002", 9, 25, std::string("C-1")};
        pos.pref->set(key::VOUCHER_PENDING_CLAIMS, Json::array({claim.toJson()}).dump());
        checkoutTicket = pos.openSale(1);
        KeptRazorpayOrder order{checkoutTicket, "order_sim1", 450, pos.clock.nowMs()};
        pos.pref->set(key::RAZORPAY_OPEN_ORDERS, Json::array({Json{{"reference", order.reference},
                                                                   {"orderId", order.orderId},
                                                                   {"amountCents", order.amountCents},
                                                                   {"atMs", order.atMs}}})
                                                     .dump());
    }
    std::string lastAlert(const char* title) const {
        for (auto f = pos.host.forms.rbegin(); f != pos.host.forms.rend(); ++f)
            if (f->kind == "showAlert" && f->title == title) return f->text;
        return {};
    }
};

}  // namespace

TEST_F(SignOutMoneyTest, EachKindOfOpenMoneyHoldsTheSignOutBackUntilItIsSettled) {
    using Handler = sim::BackofficeSim::Handler;
    const std::vector<std::pair<QString, QString>> routes = {{"POST", "/api/vouchers/create"},
                                                             {"GET", "/api/vouchers/get/code"},
                                                             {"POST", "/api/vouchers/claim"},
                                                             {"GET", "/api/razorpay_order_status"}};
    std::vector<Handler> saved;
    for (const auto& [method, path] : routes) saved.push_back(office.sim.handler(method, path));
    // Away as a server that is down answers: no JSON, only a status.
    for (const auto& [method, path] : routes)
        office.sim.on(method, path, [](const Request&) { return Reply{503, "Service Unavailable", "text/plain", 0}; });

    // By hand: refused, each named with its remedy, nothing erased.
    Status out = test::awaitTask(pos.sync->logout());
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, Error::Code::Refused);
    const std::string& said = out.error().message;
    for (const std::string& part : std::vector<std::string>{
             "4 sums of money that only this terminal knows of are still open",
             "a card refund of $4.50 on ticket " + refundTicket + " that the card terminal did not confirm",
             std::string("\"Unconfirmed card refunds\""), std::string("a paid voucher of $25.00 that the back office has not created yet"),
             "a voucher claim of $9.00 on ticket " + claimTicket + " that the back office has not answered",
             "a Razorpay payment of $4.50 for ticket " + checkoutTicket + " that is not yet seen paid",
             std::string("check the network connection"), std::string("Nothing was erased.")})
        EXPECT_NE(said.find(part), std::string::npos) << part << "\n in: " << said;
    EXPECT_EQ(said.find("70000000001"), std::string::npos) << "no voucher code is shown";
    EXPECT_TRUE(pos.pref->get(key::USER_LOGGED));
    EXPECT_TRUE(pos.data->tickets().getTicketById(refundTicket));

    // From afar, asked and silent: refused the same way, and said on the terminal.
    events::EventController channel(*pos.pref);
    ShellMaintenance maintenance({*pos.sync, pos.nav, pos.dialogs, QStringLiteral("/sync"), QStringLiteral("/login"), {}, {}, {}});
    events::RemoteMaintenance remote(channel, {*pos.pref, pos.clock, pos.ids, *pos.data, pos.dialogs, maintenance},
                                     events::RemoteMaintenance::Options{std::chrono::milliseconds(1)});
    for (const char* command : {"LOG_OUT", "LOG_OUTNO_PROMPT"}) {
        SCOPED_TRACE(command);
        pos.host.forms.clear();
        QCoro::waitFor(remote.command(command));
        const std::string alert = lastAlert("Sign out");
        EXPECT_NE(alert.find("cannot sign out yet"), std::string::npos) << alert;
        EXPECT_NE(alert.find("on ticket " + claimTicket), std::string::npos) << alert;
        EXPECT_TRUE(pos.pref->get(key::USER_LOGGED));
        EXPECT_NE(pos.nav.currentName(), QStringLiteral("/login"));
    }

    // Settled, each in its own way: the refund checked with the card terminal (it did not pay back), the
    // voucher and the claim sent again once the back office is back, the checkout asked once more.
    windcaveService.setStatusReplies({test::WindcaveService::declined()});
    RefundCheck checked = test::awaitTask(ops->resolveUnconfirmed("1762000000001"));
    EXPECT_EQ(checked, RefundCheck::Dropped);
    for (size_t i = 0; i < routes.size(); ++i) office.sim.on(routes[i].first, routes[i].second, saved[i]);
    // The order the checkout had opened; Razorpay says it is only "created": not paid, so it is dropped.
    std::optional<Json> order = test::awaitTask(razorpayOrders.razorpayInit(450, checkoutTicket, ""));
    ASSERT_TRUE(order);
    ASSERT_EQ(order->value("order_id", Json()), Json("order_sim1"));

    Status signedOut = test::awaitTask(pos.sync->logout());
    ASSERT_TRUE(signedOut.ok()) << signedOut.error().message;
    EXPECT_FALSE(pos.pref->get(key::USER_LOGGED));
    for (const auto& k : {key::UNCONFIRMED_CARD_REFUNDS.key, key::VOUCHER_PENDING_CREATIONS.key, key::VOUCHER_PENDING_CLAIMS.key,
                          key::RAZORPAY_OPEN_ORDERS.key})
        EXPECT_FALSE(pos.pref->contains(k)) << k;
    // What settling booked reached the back office before the erase: the claim's tender and the voucher.
    const Json records = office.sim.records("paymentrecord");
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [&](const Json& r) { return r["ticket_id"] == claimTicket && r["name"] == "VOUCHER"; }));
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const Json& r) { return r["record_id"] == "VA-sold-1"; }));
    EXPECT_FALSE(office.sim.requestsTo("/api/vouchers/create").isEmpty());
}
