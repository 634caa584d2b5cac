/*
 * Runs the back office simulator in-process and checks that its demo venue data survives the whole
 * download path. Each reply is fetched over real HTTP, decoded into records and checked, and only
 * then are the records written to a temporary store. The queries at the end look at what was
 * stored, so they depend on every earlier step having succeeded.
 */
#include <gtest/gtest.h>

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <set>

#include "BackofficeSim.h"
#include "VenueTestSupport.h"
#include "core/NetGuard.h"
#include "venue/CustomerObject.h"
#include "venue/DiscountObject.h"
#include "venue/PrinterObject.h"
#include "venue/TableBookingObject.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"
#include "venue/VoidReasonObject.h"
#include "venue/WalletPoint.h"

namespace vorn {
namespace {

class VenueSim : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free one. A failed assertion here keeps the test body from
    // running against a dead address.
    void SetUp() override { ASSERT_NE(sim.listen(), 0); }
    std::string get(const QString& path) {
        QUrl url(sim.baseUrl() + "/api/" + path + "?timestamp=0");
        EXPECT_TRUE(NetGuard::allow(url));
        // The closure must stay a named local: the coroutine reaches `this` through it after
        // suspending. The URL is passed by value, so it lives in the coroutine's own frame.
        auto task = [this](QUrl u) -> QCoro::Task<QByteArray> {
            QNetworkRequest req{u};
            req.setTransferTimeout(5000);
            auto* reply = co_await nam.get(req);
            QByteArray body = reply->readAll();
            reply->deleteLater();
            co_return body;
        };
        // Client and server share this thread, so the wait has to keep the event loop turning; a
        // plain blocking wait would leave the simulator unable to answer.
        return QCoro::waitFor(task(url)).toStdString();
    }
    // Declared before `nam` so that it is destroyed after it.
    sim::BackofficeSim sim;
    QNetworkAccessManager nam;
};

TEST_F(VenueSim, DemoVenueDecodesAndStores) {
    auto groups = tableGroupModelFromJson(get("tablegroup"));
    ASSERT_TRUE(groups.ok());
    // The floor comparison below indexes entries 0 and 1.
    ASSERT_EQ(groups->data.size(), 2u);
    auto tables = tableModelFromJson(get("table"));
    ASSERT_TRUE(tables.ok());
    std::set<int64_t> floors;
    for (const auto& t : tables->data) floors.insert(t.tablesgroupId);
    // Set equality checks both directions: no table points to an unknown group, and neither group
    // is without tables.
    EXPECT_EQ(floors, (std::set<int64_t>{groups->data[0].id, groups->data[1].id}));

    auto printers = Json::parse(get("printer"));
    std::vector<PrinterObject> ps;
    // A reply without "data" makes this loop run zero times; the comparison of types below then
    // fails.
    for (const auto& p : printers["data"]) ps.push_back(PrinterObject::fromJson(p));
    std::set<std::string> types;
    for (const auto& p : ps) {
        EXPECT_EQ(p.ipAddress, "127.0.0.1");
        types.insert(p.printerType);
    }
    EXPECT_EQ(types, (std::set<std::string>{"PRINTER_KITCHEN", "PRINTER_RECEIPT"}));

    auto discounts = discountResponseRootFromJson(get("discount"));
    ASSERT_TRUE(discounts.ok());
    EXPECT_FALSE(discounts->data.empty());
    auto reasons = voidReasonResponseRootFromJson(get("voidreason"));
    ASSERT_TRUE(reasons.ok());
    EXPECT_FALSE(reasons->data.empty());
    auto customers = customerResponseRootFromJson(get("customers"));
    ASSERT_TRUE(customers.ok());
    auto bookings = tableBookingModelRootFromJson(get("downsync_table_booking"));
    ASSERT_TRUE(bookings.ok());
    ASSERT_TRUE(bookings->data);
    auto wallet = walletPointsResponseRootFromJson(get("downsync_wallet_points_ratio_redumption"));
    ASSERT_TRUE(wallet.ok());
    ASSERT_TRUE(wallet->data);

    // Each type given to putAll is registered here, and `db` refers into `ts`.
    test::TempStore<TableGroupObject, TableModelObject, PrinterObject, DiscountObject, VoidReasonObject, CustomerObject, TableBookingObject,
                    WalletPoint>
        ts;
    auto& db = *ts.db;
    ASSERT_TRUE(db.putAll(groups->data).ok());
    ASSERT_TRUE(db.putAll(tables->data).ok());
    ASSERT_TRUE(db.putAll(ps).ok());
    ASSERT_TRUE(db.putAll(discounts->data).ok());
    ASSERT_TRUE(db.putAll(reasons->data).ok());
    for (auto& c : customers->data) c.id.reset();
    ASSERT_TRUE(db.putAll(customers->data).ok());
    ASSERT_TRUE(db.putAll(*bookings->data).ok());
    ASSERT_TRUE(db.putAll(*wallet->data).ok());
    // A fresh download leaves nothing waiting for upload.
    EXPECT_EQ(db.query<TableBookingObject>().where(TableBookingObjectQueryFilter::isSyncEqualTo()).count(), 0);
    EXPECT_EQ(db.query<PrinterObject>().where(PrinterObjectQueryFilter::isSyncEqualTo()).count(), 0);
    EXPECT_EQ(db.query<CustomerObject>().where(CustomerObjectQueryFilter::isSyncEqualTo()).count(), 0);
    EXPECT_EQ(db.query<TableModelObject>().where(TableModelObjectQueryFilter::nameContains()).count(), 1);
}

}  // namespace
}  // namespace vorn
