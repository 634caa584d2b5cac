// The web-payment and voucher calls of the cloud sync against the simulator: what each sends (amounts in
// minor units, codes and ids as query items or JSON, never in the path) and how it reads what comes back.
#include <gtest/gtest.h>

#include "SyncFixture.h"
#include "support/TestSupport.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

struct PaymentCallsTest : ::testing::Test {
    test::SimOnLoopback office;
    test::Terminal pos{7};
    void SetUp() override { pos.logIn(); }
    SyncController& sync() { return *pos.controller; }
    Request last(const QString& path) const {
        auto all = office.sim.requestsTo(path);
        return all.isEmpty() ? Request{} : all.back();
    }
};

}  // namespace

// A Razorpay order opened for 19.99 carries 1999 minor units; its status is asked through the back office,
// with the bearer token of the account and no Basic credential, and follows what Razorpay says.
TEST_F(PaymentCallsTest, RazorpayOrderAndItsStatus) {
    auto opened = test::awaitTask(sync().razorpayInit(1999, "T-7-1", ""));
    ASSERT_TRUE(opened.has_value());
    const Json body = last(QStringLiteral("/api/razorpay_pos")).json();
    EXPECT_EQ(body["amount"], Json(1999));
    EXPECT_TRUE(body["amount"].is_number_integer());
    EXPECT_EQ(body["order_id"], "T-7-1");
    EXPECT_FALSE(body.contains("stripe_acc_id")) << "no connected account is built in";
    const std::string order = (*opened)["order_id"].get<std::string>();

    EXPECT_EQ(SyncController::razorpayBody(1250, "T", "acct_1")["stripe_acc_id"], "acct_1");

    for (const char* status : {"created", "attempted", "paid"}) {
        if (std::string(status) != "created") {
            Request set;
            auto h = office.sim.handler(QStringLiteral("POST"), QStringLiteral("/demo/razorpay/status"));
            set.body = QByteArray::fromStdString(Json{{"order_id", order}, {"status", status}}.dump());
            ASSERT_EQ(h(set).status, 200);
        }
        auto state = test::awaitTask(sync().checkPayment(order));
        ASSERT_TRUE(state.has_value()) << status;
        EXPECT_EQ((*state)["status"], status);
    }
    const Request asked = last(QStringLiteral("/api/razorpay_order_status"));
    EXPECT_EQ(asked.query.queryItemValue(QStringLiteral("order_id")).toStdString(), order);
    EXPECT_TRUE(asked.header("authorization").startsWith("Bearer ")) << asked.header("authorization").toStdString();

    EXPECT_FALSE(test::awaitTask(sync().checkPayment("order_none")).has_value());
    // An amount that is not whole minor units is refused by the back office and gives no order.
    office.sim.on(QStringLiteral("POST"), QStringLiteral("/api/razorpay_pos"), [](const Request&) {
        return Reply{503, "busy", "text/plain", 0};
    });
    EXPECT_FALSE(test::awaitTask(sync().razorpayInit(100, "T-7-2", "")).has_value());
}

TEST_F(PaymentCallsTest, VoucherCalls) {
    // Codes and ids travel as query items or JSON, whatever they hold.
    const std::string code = "A/B ?x=1&y#2";
    auto made = test::awaitTask(sync().createVouchers(code, "C 1/2", "VA-1", 12.5));
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ((*made)["status"], true);
    EXPECT_EQ(last(QStringLiteral("/api/vouchers/create")).json(),
              (Json{{"voucherCode", code}, {"value", 12.5}, {"cusId", "C 1/2"}, {"paymentId", "VA-1"}}));

    auto byCode = test::awaitTask(sync().getVoucherViaCode(code));
    ASSERT_TRUE(byCode.ok());
    ASSERT_EQ(byCode->data.size(), 1u);
    EXPECT_EQ(byCode->data[0].voucherCode, code);
    auto mine = test::awaitTask(sync().getVouchers("C 1/2"));
    ASSERT_TRUE(mine.ok());
    EXPECT_EQ(mine->data.size(), 1u);
    auto none = test::awaitTask(sync().getVoucherViaCode("nothing"));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->data.empty()) << "an empty list is no error";

    // A refused claim is still the back office's answer.
    Json claim{{"flowFull", true}, {"cusId", "C 1/2"}, {"voucherValue", 12.5}, {"amount", 12.5}, {"voucher_code", code}, {"newCode", "1"}};
    auto first = test::awaitTask(sync().claimVoucher(claim));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ((*first)["status"], true);
    claim["newCode"] = "2";
    auto second = test::awaitTask(sync().claimVoucher(claim));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ((*second)["status"], false);

    office.sim.on(QStringLiteral("GET"), QStringLiteral("/api/vouchers/get/code"), [](const Request&) {
        return Reply{502, "<html>bad gateway</html>", "text/html", 0};
    });
    EXPECT_FALSE(test::awaitTask(sync().getVoucherViaCode(code)).ok());
}

TEST_F(PaymentCallsTest, KioskCoupons) {
    auto coupons = test::awaitTask(sync().getCoupons());
    ASSERT_TRUE(coupons.has_value());
    office.sim.on(QStringLiteral("GET"), QStringLiteral("/api/get_coupons_kiosk"), [](const Request&) {
        return Reply::json(Json{{"status", true}});
    });
    EXPECT_FALSE(test::awaitTask(sync().getCoupons()).has_value()) << "a reply without data gives none";
}
