// What the online-order calls send: every value as one query item, the dates on the 24-hour clock, the
// report's time in UTC.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "OnlineFixture.h"
#include "online/OnlineSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Adds nothing to the base fixture; it only gives these tests their suite name.
class OnlineService : public OnlineTest {};

TEST_F(OnlineService, IdsGoAsOneQueryValueWhateverTheyHold) {
    // Pasted unescaped into order_id=..., this id would split at the & into order_id=OOT7 and
    // status=REJECTED, and the # would cut off the x as a fragment.
    const std::string hostile = "OOT7&status=REJECTED#x";
    awaitTask(office->forcePushOrder(hostile));
    awaitTask(office->retryPaymentCheck(hostile));
    awaitTask(office->recheckStripePaymentStatus(hostile));
    awaitTask(office->getSingleOrder(hostile));
    struct Sent {
        const char* path;
        const char* key;
    };
    // The force push names its key id, while the other three calls use order_id, so each path is
    // paired with its own key.
    for (const Sent& s : {Sent{"/api/force_push_order", "id"}, Sent{"/api/retry_online_order_payment_status_check", "order_id"},
                          Sent{"/api/stripe_order_status_check", "order_id"}, Sent{"/node/customer/get_order_single", "order_id"}}) {
        const auto got = sim.requestsTo(QString::fromLatin1(s.path));
        ASSERT_EQ(got.size(), 1) << s.path;
        EXPECT_EQ(got[0].query.queryItems().size(), 1) << s.path;
        // The full decoding undoes the percent escapes, so the value can be compared with the raw
        // id; the item count above shows that nothing spilled into a second key.
        EXPECT_EQ(got[0].query.queryItemValue(QString::fromLatin1(s.key), QUrl::FullyDecoded).toStdString(), hostile) << s.path;
    }
    awaitTask(office->getPendingOrderCount());
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/api/get_pending_order_count"))[0].query.toString(), QStringLiteral("type=type"));
}

TEST_F(OnlineService, ListDatesAreOnThe24HourClock) {
    // The expected strings keep the wall time of this zone. Turned into UTC, midnight on 1
    // November would read 11:00 on 31 October.
    const QTimeZone zone("Pacific/Auckland");
    const QDateTime from(QDate(2025, 11, 1), QTime(0, 0), zone);
    // An evening hour tells the two clocks apart, 18 against 06, and the single-digit 5 and 7 show
    // the padding to 05 and 007.
    const QDateTime to(QDate(2025, 11, 1), QTime(18, 30, 5, 7), zone);
    Result<online::OnlineOrderList> list = awaitTask(office->onlineOrder("PENDING", from, to));
    ASSERT_TRUE(list.ok()) << list.error().message;
    const auto got = sim.requestsTo(QStringLiteral("/api/get_online_list"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].query.queryItemValue(QStringLiteral("from_date"), QUrl::FullyDecoded), QStringLiteral("2025-11-01 00:00:00.000"));
    EXPECT_EQ(got[0].query.queryItemValue(QStringLiteral("to_date"), QUrl::FullyDecoded), QStringLiteral("2025-11-01 18:30:05.007"));
}

TEST_F(OnlineService, ReportTimeGoesInUtcAndTheDeliveryPlatformRejectIsNoReport) {
    publish(order("OOT1", {{1, 1, 4.5}}));
    // The offset is in seconds, so 12 * 3600 is UTC+12 and 18:30 local becomes 06:30 UTC on the
    // same day.
    const QDateTime local(QDate(2025, 11, 3), QTime(18, 30), QTimeZone(12 * 3600));
    Result<Json> r = awaitTask(office->acceptRejectOnlineOrder("ACCEPTED", "OOT1", "ready soon", "#3", local));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ((*r)["status"], true);
    const auto sent = reports();
    ASSERT_EQ(sent.size(), 1u);
    // The whole object is compared, so an extra or missing key fails as well as a wrong value.
    EXPECT_EQ(sent[0], (Json{{"order_id", "OOT1"},
                             {"status", "ACCEPTED"},
                             {"response_text", "ready soon"},
                             {"short_id", "#3"},
                             {"datetime", "2025-11-03T06:30:00.000Z"}}));

    EXPECT_TRUE(awaitTask(office->rejectUber("OOT1", "out of stock")).ok());
    // Still the one report from the acceptance above: the platform reject goes to its own path.
    EXPECT_EQ(reports().size(), 1u);
    const auto uber = sim.requestsTo(QStringLiteral("/node/uber/rejectOrder"));
    ASSERT_EQ(uber.size(), 1);
    EXPECT_EQ(uber[0].json(), (Json{{"reason", "Reject"}, {"details", "out of stock"}}));
}

TEST_F(OnlineService, ReadyOutSettingsAndWaitingOrdersReachTheShop) {
    publish(order("OOT2", {{1, 1, 4.5}}));
    EXPECT_TRUE(awaitTask(office->sendOrderReadyPush("OOT2")));
    EXPECT_TRUE(awaitTask(office->markOrderAsTakeOut("OOT2")).ok());
    for (const char* path : {"/api/mark_as_ready", "/api/outfor"})
        EXPECT_EQ(sim.requestsTo(QString::fromLatin1(path)).at(0).json(), (Json{{"order_id", "OOT2"}})) << path;

    // Only two fields are sent; delivery_buffer_time is not among them and must still read 25
    // below.
    ASSERT_TRUE(awaitTask(office->updateOnlineOrderMeta(Json{{"pickup", 0}, {"pickup_buffer_time", 12}})).ok());
    std::optional<online::OnlineOrderMeta> meta = awaitTask(office->onlineOrderMeta());
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->data.pickup, 0);
    EXPECT_EQ(meta->data.pickup_buffer_time, 12);
    EXPECT_EQ(meta->data.delivery_buffer_time, 25);

    Json waitingOrder{{"order_id", "OOT3"}, {"payment_status", "PROCESSING"}, {"orderData", order("OOT3", {{1, 1, 4.5}})}};
    sim.upsert(QStringLiteral("online_orders_processing"), Json::array({waitingOrder}), "order_id");
    std::optional<Json> waiting = awaitTask(office->getAllOnlineOrdersInProcessing());
    ASSERT_TRUE(waiting);
    EXPECT_EQ((*waiting)["data"].size(), 1u);
    EXPECT_TRUE(awaitTask(office->forcePushOrder("OOT3")));
    std::optional<int64_t> pending = awaitTask(office->getPendingOrderCount());
    // The two are OOT2, published at the start, and OOT3, which the force push has moved on from
    // processing. An empty optional also compares unequal to 2, so a failed call fails here too.
    EXPECT_EQ(pending, 2);
}

}  // namespace
