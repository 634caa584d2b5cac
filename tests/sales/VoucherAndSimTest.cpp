/*
 * Runs VoucherApi and raw sales downloads over HTTP against a simulated back office that listens
 * on a port of its own. The fixture starts the simulator, and the tests send through a transport
 * built from its base URL, then compare the decoded reply with the request the simulator recorded.
 * Handlers set with sim.on replace the simulator's own answer where a test needs a broken or
 * silent server. awaitTask finishes each coroutine before the next statement, so what one call
 * stores or logs is there for the checks that follow.
 */
#include <QNetworkAccessManager>
#include <qcoro/qcorotask.h>

#include "BackofficeSim.h"
#include "sales/AttendanceObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentTypeObject.h"
#include "sales/TicketsObject.h"
#include "sales/VoucherApi.h"
#include "support/TestSupport.h"
#include "SalesFixture.h"

using namespace vorn;

namespace {

class AgainstSim : public test::SalesFixture {
protected:
    void SetUp() override {
        SalesFixture::SetUp();
        Clock::install(nullptr);  // network time-outs run on the real clock
        // Port 0 lets the system pick a free port, and baseUrl() is read only after this. A fatal
        // failure in SetUp makes gtest skip the test body, so no test runs against a simulator
        // that did not start.
        ASSERT_NE(sim.listen(0), 0);
    }
    // Request paths such as "ticket" are given relative to the /api/ base. The time-out belongs to
    // the transport, so a test that needs a short one builds a second VoucherApi.
    VoucherTransport transport(int timeoutMs = 3000) {
        return VoucherApi::httpTransport(&nam, QUrl(sim.baseUrl() + QStringLiteral("/api/")), timeoutMs);
    }
    // An empty key sends no query at all, and the value is then ignored.
    Result<std::string> get(const QString& path, const QString& key = {}, const QString& value = {}) {
        VoucherRequest r;
        r.path = path;
        if (!key.isEmpty()) r.query.append({key, value});
        // The temporary transport lives until the end of this full expression, so it outlasts the
        // coroutine it started. Keeping the task and awaiting it in a later statement would lose
        // that.
        return test::awaitTask(transport()(r));
    }
    sim::BackofficeSim sim;
    QNetworkAccessManager nam;
};

}  // namespace

// Typed text goes into the query as one percent-encoded value: nothing in it can add or change a parameter.
TEST_F(AgainstSim, QueryValuesArriveExactly) {
    VoucherApi api(transport());
    // Only "C-1" has vouchers in the simulator. The second value would turn into another cus_id
    // naming C-1 if its "&" went out raw, and the others carry characters with a meaning of their
    // own in a URL, or outside ASCII.
    const std::vector<std::string> customers = {"C-1", "C 1&cus_id=C-1", "a+b#c?d=e", "Zoë/%20"};
    for (const auto& c : customers) {
        // Without this the requests of earlier values would be counted too, and reqs[0] would be
        // the first customer's.
        sim.clearRequests();
        auto reply = test::awaitTask(api.vouchersOfCustomer(c));
        ASSERT_TRUE(reply.ok()) << c;
        auto reqs = sim.requestsTo(QStringLiteral("/api/vouchers/get"));
        ASSERT_EQ(reqs.size(), 1) << c;
        // A raw "&cus_id=C-1" would show up here as two items.
        EXPECT_EQ(reqs[0].query.queryItems(QUrl::FullyDecoded).size(), 1) << c;
        EXPECT_EQ(reqs[0].query.queryItemValue(QStringLiteral("cus_id"), QUrl::FullyDecoded).toStdString(), c);
        EXPECT_EQ(reply->data.size(), c == "C-1" ? 2u : 0u) << c;
    }
}

TEST_F(AgainstSim, VoucherLookupAndSaleNeverLogTheCode) {
    VoucherApi api(transport());
    // The capture has to exist before the first call, as it can only hold what is logged while it
    // lives.
    test::LogCapture log;
    struct Case {
        std::string code;
        size_t found;
        int64_t claimed;
    };
    // An unknown code is a successful reply with an empty list, not an error: "99999999999"
    // expects ok() and 0 records.
    for (const Case& c : std::vector<Case>{{"40000000017", 1, 0}, {"40000000024", 1, 1}, {"99999999999", 0, 0}}) {
        auto reply = test::awaitTask(api.voucherByCode(c.code));
        ASSERT_TRUE(reply.ok()) << c.code;
        ASSERT_EQ(reply->data.size(), c.found) << c.code;
        if (c.found) {
            EXPECT_EQ(reply->data[0].voucherCode, c.code);
            EXPECT_EQ(reply->data[0].claimed, c.claimed);
        }
        EXPECT_FALSE(log.contains(QString::fromStdString(c.code))) << log.all().toStdString();
    }
    // Shows that the capture does receive the lookup's log lines; on an empty log the checks for a
    // missing code would pass without proving anything.
    EXPECT_TRUE(log.contains(QStringLiteral("1 voucher(s)")));

    auto sold = test::awaitTask(api.createVoucher("51234567890", 30, "C-9", "VA-1234"));
    ASSERT_TRUE(sold.has_value());
    EXPECT_EQ(sold->voucherId.voucherCode, "51234567890");
    EXPECT_EQ(sold->voucherId.value, 30.0);
    EXPECT_EQ(sold->transactionId.paymentId, "VA-1234");
    Json body = sim.requestsTo(QStringLiteral("/api/vouchers/create")).back().json();
    // The expected names are not in alphabetical order, so this fixes the order of the fields in
    // the body as well as their set.
    EXPECT_EQ(test::keysOf(body), (std::vector<std::string>{"voucherCode", "value", "cusId", "paymentId"}));
    // The simulator keeps the sold voucher, so a lookup by its code now finds it.
    EXPECT_EQ(test::awaitTask(api.voucherByCode("51234567890"))->data.size(), 1u);
    EXPECT_FALSE(log.contains(QStringLiteral("51234567890")));
}

TEST_F(AgainstSim, FailedVoucherCallsGiveNoReply) {
    test::LogCapture log;
    // The status is true but the transactionId is missing, so the sale counts as failed:
    // createVoucher gives a value only for a complete reply.
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/vouchers/create"), [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(Json{{"status", true}, {"voucherId", test::voucherJson()}});
    });
    VoucherApi api(transport());
    EXPECT_FALSE(test::awaitTask(api.createVoucher("40000000017", 5, "C-1", "VA-1")).has_value());

    sim.on(QStringLiteral("GET"), QStringLiteral("/api/vouchers/get/code"), [](const sim::BackofficeSim::Request&) {
        sim::BackofficeSim::Reply r;
        r.delayMs = -1;  // never answers
        return r;
    });
    // 200 ms keeps the wait short; the default transport would hold the test for 3000 ms.
    VoucherApi slow(transport(200));
    auto timedOut = test::awaitTask(slow.voucherByCode("40000000017"));
    ASSERT_FALSE(timedOut.ok());
    EXPECT_EQ(timedOut.error().code, Error::Code::Timeout);

    // The body is readable JSON, yet the HTTP status 500 decides: the error is Network, not
    // Decode.
    sim.on(QStringLiteral("GET"), QStringLiteral("/api/vouchers/get"), [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(Json{{"status", false}, {"message", "no"}}, 500);
    });
    auto refused = test::awaitTask(api.vouchersOfCustomer("C-1"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, Error::Code::Network);
    // Failed calls must keep the code out of the log as well, the timed-out lookup included.
    EXPECT_FALSE(log.contains(QStringLiteral("40000000017"))) << log.all().toStdString();

    // Only loopback may be dialled here; the guard refuses before any connection.
    VoucherApi far(VoucherApi::httpTransport(&nam, QUrl(QStringLiteral("http://10.9.9.9/api/")), 200));
    auto guarded = test::awaitTask(far.voucherByCode("1"));
    ASSERT_FALSE(guarded.ok());
    EXPECT_EQ(guarded.error().code, Error::Code::Refused);

    // This transport succeeds with broken JSON, so the error can only come from decoding. The
    // lambda captures nothing, so its coroutine needs no state from the closure object.
    VoucherApi garbled([](VoucherRequest) -> QCoro::Task<Result<std::string>> { co_return std::string("{oops"); });
    auto bad = test::awaitTask(garbled.voucherByCode("1"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().code, Error::Code::Decode);
}

// The simulator serves the sales kinds as per-kind downloads that the roots decode, and keeps uploads.
TEST_F(AgainstSim, SalesKindsDownloadAndUpload) {
    struct Case {
        QString path;
        std::function<bool(const std::string&)> decodes;
        size_t fixtures;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("ticket"), [](const std::string& t) { return ticketsResponseRootFromJson(t).ok(); }, 1},
        {QStringLiteral("orders"), [](const std::string& t) { return orderResponseRootFromJson(t).ok(); }, 2},
        {QStringLiteral("ordermodifier"), [](const std::string& t) { return orderModifierRootFromJson(t).ok(); }, 1},
        {QStringLiteral("paymentrecord"), [](const std::string& t) { return paymentRecordModelFromJson(t).ok(); }, 2},
        {QStringLiteral("attendance"), [](const std::string& t) { return attendanceResponseRootFromJson(t).ok(); }, 1},
        {QStringLiteral("paymenttype"), [](const std::string& t) { return paymentTypesResponseRootFromJson(t).ok(); }, 3},
    };
    // Timestamp 0 asks for everything, so the record counts are those of the simulator's full
    // fixtures.
    for (const auto& c : cases) {
        auto text = get(c.path, QStringLiteral("timestamp"), QStringLiteral("0"));
        ASSERT_TRUE(text.ok()) << c.path.toStdString();
        EXPECT_TRUE(c.decodes(*text)) << c.path.toStdString();
        EXPECT_EQ(Json::parse(*text)["data"].size(), c.fixtures) << c.path.toStdString();
    }

    // Taken before the upload, so that a download from this stamp includes the uploaded ticket.
    const int64_t mark = sim.stamp();
    TicketsObject t = TicketsObject::fromJson(test::ticketJson());
    t.isSync = 0;
    VoucherRequest up;
    up.method = QStringLiteral("POST");
    up.path = QStringLiteral("ticket");
    up.body = Json{{"data", Json::array({t.toJson()})}};
    auto reply = test::awaitTask(transport()(up));
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(Json::parse(*reply)["status"], true);
    // The same ticket again replaces, by its ticket id.
    ASSERT_TRUE(test::awaitTask(transport()(up)).ok());

    auto later = get(QStringLiteral("ticket"), QStringLiteral("timestamp"), QString::number(mark));
    ASSERT_TRUE(later.ok());
    auto root = ticketsResponseRootFromJson(*later);
    ASSERT_TRUE(root.ok());
    // Two uploads of one ticket leave one record; a simulator that appended would give 2.
    ASSERT_EQ(root->data.size(), 1u);
    EXPECT_EQ(root->data[0].ticketId, t.ticketId);

    // A record without the ticket's id cannot be filed, and the upload is refused.
    up.body = Json{{"data", Json::array({Json{{"no_key", 1}}})}};
    EXPECT_FALSE(test::awaitTask(transport()(up)).ok());
}
