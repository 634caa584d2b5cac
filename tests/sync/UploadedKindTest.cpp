// A record kind that arrives later (here a cash-up) is one entry in a table of kinds plus its merge: the
// database makes its collection, the simulator serves and keeps it, its download is stored by its merge,
// the up-sync sends and marks it, and it counts among the sales waiting for upload.
#include <gtest/gtest.h>

#include "SyncFixture.h"
#include "data/RecordKinds.h"
#include "store/Kinds.h"

using namespace vorn;

namespace {

struct CashUpObject {
    static constexpr bool kReceivedByKey = true;
    std::optional<int64_t> id;
    std::string cashUpId;
    int64_t countedCents = 0;
    int64_t closed = 0;
    int64_t updateAt = 0;
    int64_t isSync = 0;

    static const rec::Schema<CashUpObject>& schema() {
        using C = CashUpObject;
        static const rec::Schema<C> s("CashUpObject", "id", rec::IdKind::Local,
                                      {
                                          VORN_FIELD(C, id).json("id"),
                                          VORN_FIELD(C, cashUpId).json("cash_up_id"),
                                          VORN_FIELD(C, countedCents).json("counted_cents"),
                                          VORN_FIELD(C, closed).json("closed"),
                                          VORN_FIELD(C, updateAt).json("update_at"),
                                          VORN_FIELD(C, isSync).json("is_sync").orDefault(int64_t{1}),
                                      },
                                      {
                                          rec::uniqueIndex({"cashUpId"}, true),
                                          rec::partialIndex("ix_CashUpObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
                                      });
        return s;
    }
    VORN_COPY_WITH(CashUpObject)
};

// The declaration: where it downloads, how a download is merged, how it goes up.
const std::vector<store::Kind>& cashUpKinds() {
    static const std::vector<store::Kind> kinds = {
        store::downloadedKind<CashUpObject>("cashups").mergedBy("closed cash-ups stay").uploaded({.member = "cash_ups"}),
    };
    return kinds;
}

// Its merge: a cash-up closed on this terminal is never reopened by a download.
Status closedCashUpsStay(store::Store& db, std::vector<CashUpObject>& list) {
    return db.write([&]() -> Status {
        for (CashUpObject& in : list) {
            auto stored = db.query<CashUpObject>().where(store::q::eq(&CashUpObject::cashUpId, in.cashUpId)).findFirst();
            if (stored && stored->closed) continue;
            if (Status st = db.putReceived(in); !st) return st;
        }
        return {};
    });
}

CashUpObject cashUp(std::string id, int64_t cents, int64_t closed, int64_t isSync) {
    CashUpObject c;
    c.cashUpId = std::move(id);
    c.countedCents = cents;
    c.closed = closed;
    c.updateAt = test::Terminal::kNow;
    c.isSync = isSync;
    return c;
}

struct UploadedKindTest : ::testing::Test {
    // Added before the simulator and the terminal are made, as an area's table would be.
    static void SetUpTestSuite() { data::addRecordKinds(cashUpKinds()); }

    test::SimOnLoopback office;
    test::Terminal pos{7};
    void SetUp() override {
        pos.logIn();
        store::Store& db = pos.db();
        pos.data->ingest().addMerge<CashUpObject>("closed cash-ups stay",
                                                  [&db](std::vector<CashUpObject>& l) { return closedCashUpsStay(db, l); });
    }
    std::optional<CashUpObject> stored(const std::string& id) {
        return pos.db().query<CashUpObject>().where(store::q::eq(&CashUpObject::cashUpId, id)).findFirst();
    }
};

}  // namespace

TEST_F(UploadedKindTest, ItsDownloadIsStoredByItsMerge) {
    CashUpObject closedHere = cashUp("CU-1", 12000, 1, 0);
    CashUpObject openHere = cashUp("CU-2", 500, 0, 1);
    ASSERT_TRUE(pos.db().putLocal(closedHere).ok());
    ASSERT_TRUE(pos.db().putLocal(openHere).ok());
    office.sim.setKind("cashups", Json::array({
                                      {{"cash_up_id", "CU-1"}, {"counted_cents", 0}, {"closed", 0}, {"update_at", 1}, {"is_sync", 1}},
                                      {{"cash_up_id", "CU-2"}, {"counted_cents", 700}, {"closed", 0}, {"update_at", 1}, {"is_sync", 1}},
                                      {{"cash_up_id", "CU-3"}, {"counted_cents", 900}, {"closed", 1}, {"update_at", 1}, {"is_sync", 1}},
                                  }));

    const KindDownload download = downloadOf(*data::kindNamed("CashUpObject"), "cashUpDownSync", "CASH_UP_TIME");
    Status st = test::awaitTask(pos.controller->downSync(download));
    ASSERT_TRUE(st.ok()) << st.error().message;

    EXPECT_EQ(stored("CU-1")->countedCents, 12000) << "closed here: the download does not reopen it";
    EXPECT_EQ(stored("CU-2")->countedCents, 700);
    EXPECT_EQ(stored("CU-3")->countedCents, 900);
    EXPECT_NE(pos.controller->getLastSyncTime("CASH_UP_TIME"), "0");
}

TEST_F(UploadedKindTest, ItGoesUpWithTheSalesAndIsMarked) {
    CashUpObject c = cashUp("CU-9", 4550, 1, 0);
    ASSERT_TRUE(pos.db().putLocal(c).ok());
    EXPECT_EQ(pos.waiting(), 1);

    ASSERT_TRUE(test::awaitTask(pos.controller->allUpsync()));
    const Json body = office.sim.requestsTo("/api/up-sync").last().json();
    ASSERT_TRUE(body["data"].contains("cash_ups")) << body.dump();
    EXPECT_EQ(body["data"]["cash_ups"][0]["cash_up_id"], "CU-9");
    EXPECT_EQ(body["data"]["cash_ups"][0]["counted_cents"], 4550);

    EXPECT_EQ(stored("CU-9")->isSync, 1);
    EXPECT_EQ(pos.waiting(), 0);
    // The back office keeps it under the kind's download, so the other terminals get it.
    const Json kept = office.sim.records("cashups");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["cash_up_id"], "CU-9");
}
