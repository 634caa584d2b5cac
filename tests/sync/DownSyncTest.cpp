// The downloads against the simulator on loopback: the 44 per-kind downloads, their quirks, the aggregate
// down-sync and its merge, the full sync, and two terminals that meet through the back office.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "SyncFixture.h"
#include "catalogue/CatalogueKinds.h"
#include "deals/DealKinds.h"
#include "sales/SalesKinds.h"
#include "sync/KindDownloads.h"
#include "venue/VenueKinds.h"
#include "base/BaseSettings.h"
#include "sync/SyncSettings.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

struct DownSyncTest : ::testing::Test {
    test::SimOnLoopback office;
    test::Terminal pos{7};
    void SetUp() override { pos.logIn(); }

    // Rows of a collection, through a second connection (what is committed).
    int64_t stored(const std::string& collection) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(pos.db().path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
        sqlite3_stmt* st = nullptr;
        int64_t n = -1;
        const std::string sql = "SELECT COUNT(*) FROM \"" + collection + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
    std::string key(const std::string& k) { return pos.pref->getPrefDef(k, "<absent>"); }
    QString lastQuery(const std::string& path) {
        auto rs = office.sim.requestsTo(QString::fromStdString("/api/" + path));
        return rs.isEmpty() ? QStringLiteral("<none>") : rs.last().query.toString(QUrl::FullyDecoded);
    }
};

bool declared(const std::string& path) {
    for (const auto* table : {&catalogueKinds(), &venueKinds(), &sales::salesKinds(), &deals::dealKinds()})
        if (store::kindAt(*table, path)) return true;
    return false;
}

}  // namespace

// Every per-kind download in the full sync's order: its path, the query it sends, the key it keeps and the
// root it reads, each against a fixture of its kind; the records land in the kind's collection and the
// key takes the back office's mark.
TEST_F(DownSyncTest, EveryKindDownloadsFromItsPathIntoItsCollection) {
    struct Row {
        const char* member;
        const char* path;
        const char* query;  // with the key at "17" and terminal 7
        const char* key;
        const char* root;
    };
    const Row rows[] = {
        {"walletPointRatioDownSync", "downsync_wallet_points_ratio_redumption", "timestamp=0", "WALLET_POINT_TIME",
         "WalletPointsResponseRoot"},
        {"tableDownSync", "table", "timestamp=17", "TABLE_TIME", "TableModel"},
        {"categoryDownSync", "category", "timestamp=17", "CATEGORY_TIME", "CategoryModel"},
        {"subcategoryDownSync", "subcategory", "timestamp=17", "SUBCATEGORY_TIME", "SubCategoryModel"},
        {"staffDownSync", "staff", "timestamp=17", "STAFF_TIME", "StaffResponseRoot"},
        {"syncProducts", "product", "timestamp=17", "PRODUCT_TIME", "ProductModel"},
        {"modifierDownSync", "modifiers", "timestamp=17", "MODIFIER_TIME", "ModifiersRoot"},
        {"modifierCategoryDownSync", "modifierscategory", "timestamp=17", "MODIFIERCATEGORY_TIME", "ModifiersCategoryRoot"},
        {"productModifierDownSync", "productmodifiersmapping", "timestamp=17", "PRODUCTMODIFIER_TIME", "ProductModifierMapping"},
        {"voidReasonDownSync", "voidreason", "timestamp=17", "VOIDREASON_TIME", "VoidReasonResponseRoot"},
        {"priceTagDownSync", "pricetag", "timestamp=17", "PRICETAG_TIME", "PriceTagResponseRoot"},
        {"tableGroupDownSync", "tablegroup", "timestamp=17", "TABLEGROUP_TIME", "TableGroupModel"},
        {"ticketDownSync", "ticket", "timestamp=17&terminal_id=7", "TICKET_TIME", "TicketsResponseRoot"},
        {"ticketDownSyncLater", "ticket_unpaid_later", "", "", "TicketsResponseRoot"},
        {"orderDownSync", "orders", "timestamp=17&terminal_id=7", "ORDER_TIME", "OrderResponseRoot"},
        {"orderModifierDownSync", "ordermodifier", "timestamp=17", "ORDERMODIFIER_TIME", "OrderModifierRoot"},
        {"customerDownSync", "customers", "timestamp=17", "CUSTOMER_TIME", "CustomerResponseRoot"},
        {"productPriceTagDownSync", "productpricetags", "timestamp=17", "PRODUCTPRICETAG_TIME", "ProductPriceTagRoot"},
        {"modifiersToProductDirectMapping", "modifier_map_to_products_getapp", "timestamp=17", "PRODUC_MODIFIER_DIRECT_MAPPING_TIME",
         "ProductModifierDirectMapping"},
        {"paymentTypeDownSync", "paymenttype", "timestamp=17", "PAYMENTTYPE_TIME", "PaymentTypesResponseRoot"},
        {"paymentRecordDownSync", "paymentrecord", "timestamp=17", "PAYMENTRECORD_TIME", "PaymentRecordModel"},
        {"modCatNewDownSync", "ProductModcatMappings", "timestamp=17", "MODCATNEW_TIME", "ProModiCat"},
        {"printerDownSync", "printer", "timestamp=17&terminalId=7", "PRINTER_TIME", ""},
        {"sizeDownSync", "productsize", "timestamp=17", "PRODUCTSIZE_TIME", "SizesResponseRoot"},
        {"discountDownSync", "discount", "timestamp=17", "DISCOUNT_TIME", "DiscountResponseRoot"},
        {"roleDownSync", "role", "timestamp=17", "ROLE_TIME", "RoleResponseRoot"},
        {"promosDownSync", "get_promotion_app", "timestamp=17", "PROMO_TIME", "Promotions"},
        {"promosRulsDownSync", "get_promotion_rules_app", "timestamp=17", "PROMOS_RULES_TIME", "PromotionRules"},
        {"comboDownSync", "get_combos", "timestamp=17", "COMBO_CORE_TIME", "Combos"},
        {"attendanceDownSync", "attendance", "timestamp=17", "ATTENDACE_TIME", "AttendanceResponseRoot"},
        {"comboProd", "get_combo_prod_map", "timestamp=17", "COMBO_PROD_TIME", "ComboProductMapping"},
        {"comboGroupDownSync", "combogroups_get_app", "timestamp=17", "COMBO_GROUP_TIME", "ComboGroup"},
        {"comboGroupProducts", "combogroup_product_mapping_get_app", "timestamp=17", "COMBO_GROUP_PRODUCTS_TIME", "ComboGroupProducts"},
        {"comboCategoryGrouping", "get_combo_cat_app", "timestamp=17", "COMBO_CATEGORY_GROUPING_TIME", "ComboCategory"},
        {"quickNoteDownSync", "quicknote", "timestamp=17", "QUIKNOTE_TIME", "QucikNote"},
        {"comboProductsMappingDownSync", "product_combo_mapping_app", "timestamp=17", "PRODUCT_COMBO_MAPPING_TIME", "ProductsCombo"},
        {"categoryAvailablityDownSync", "cat_availability", "timestamp=0", "CATEGORY_AVAILABILITY_TIME", "CategoryAvailablity"},
        {"excludedModifiersDownSync", "get_productsize_excluded", "timestamp=17", "EXLCUDED_SIZE_TIME", "SizeExcludedModifiers"},
        {"productTags", "product_tags_mobile", "timestamp=17", "PRODUCT_TAG_TIME", "ProductTags"},
        {"filesDownSync", "files_get", "timestamp=17", "FILES_TIME", "FilesRoot"},
        {"dataExclusionDownSync", "dataexclusions", "timestamp=17", "DATA_EXCLUSION_TIME", "DataExclusions"},
        {"downSyncSurcharge", "get_surcharge_mobile", "timestamp=17", "SURCHARGE_TIME", "Surcharge"},
        {"downSyncCustomerPromotions", "down-sync-customer-promotion", "timestamp=17", "CUSTOMER_PROMO_TIME", "CustomerPromotionsDownSync"},
        {"tableBookingDownSync", "downsync_table_booking", "timestamp=17", "TABLE_BOOKING_SYNC_TIME", "TableBookingModel"},
    };
    ASSERT_EQ(std::size(rows), 44u);
    ASSERT_EQ(kindDownloads().size(), 44u);

    // A fixture for the kinds the demo data leaves empty or holds none of.
    office.sim.upsert("files_get", Json::parse(R"([{"id": 3, "user_id": 42, "type": "image", "url": "/f/3.png",
        "label": "Oat", "extension": "png", "is_delete": 0, "created_at": null, "updated_at": null}])"));
    Json later = office.sim.records("ticket").at(0);
    later["ticket_id"] = "TAB-900";
    later["ticket_status"] = "LATER";
    office.sim.upsert("ticket", Json::array({later}), "ticket_id");

    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.member);
        const KindDownload& k = kindDownloads()[i];
        EXPECT_EQ(k.member, r.member);
        EXPECT_EQ(k.path, r.path);
        EXPECT_EQ(k.timeKey, r.key);
        EXPECT_EQ(k.rootName, r.root);
        if (k.path != "ticket_unpaid_later") {
            EXPECT_TRUE(declared(k.path)) << "not in the tables of kinds";
        }
        if (!k.timeKey.empty()) pos.pref->setPref(k.timeKey, "17");

        ASSERT_TRUE(test::awaitTask(pos.controller->downSync(k)).ok());
        EXPECT_EQ(lastQuery(k.path), QString::fromLatin1(r.query));
        if (!k.timeKey.empty()) {
            EXPECT_EQ(key(k.timeKey), std::to_string(office.sim.stamp()));
        }
        EXPECT_GT(stored(k.recordKind), 0) << k.recordKind;
    }
    EXPECT_TRUE(pos.pref->get(key::laterSynced));
    EXPECT_TRUE(pos.data->tickets().getTicketById("TAB-900").has_value());
    const int asked = office.sim.requestsTo("/api/ticket_unpaid_later").size();
    ASSERT_TRUE(test::awaitTask(pos.controller->downSync("ticketDownSyncLater")).ok());
    EXPECT_EQ(office.sim.requestsTo("/api/ticket_unpaid_later").size(), asked) << "once per installation";
}

// What each kind does with a reply that lacks a member, says "status" false, or fails.
TEST_F(DownSyncTest, EachKindMeetsAnIncompleteReplyAsItsRowSays) {
    NetworkUtil::setTimeout(std::chrono::milliseconds(500));
    const Json product = office.sim.records("product").at(0);
    const Json ticket = office.sim.records("ticket").at(0);
    const Json category = office.sim.records("category").at(0);
    const Json printer = office.sim.records("printer").at(0);
    struct Case {
        const char* member;
        const char* path;
        Reply reply;
        bool ok;
        const char* keyAfter;  // with "17" before
        const char* collection;
        int64_t storedAfter;  // -1: not looked at
    };
    const Case cases[] = {
        {"comboGroupDownSync", "combogroups_get_app", Reply::json(Json{{"status", true}}), true, "0", "ComboGroupObject", 0},
        {"downSyncSurcharge", "get_surcharge_mobile", Reply::json(Json{{"status", true}}), true, "0", "SurchargeObject", 0},
        {"downSyncCustomerPromotions", "down-sync-customer-promotion", Reply::json(Json{{"lastUpdatedTime", "55"}}), true, "55",
         "CustomerPromotions", 0},
        {"tableBookingDownSync", "downsync_table_booking", Reply::json(Json{{"status", true}, {"lastUpdatedTime", "55"}}), true, "55",
         "TableBookingObject", 0},
        {"comboCategoryGrouping", "get_combo_cat_app", Reply::json(Json{{"status", true}, {"lastUpdatedTime", "55"}}), true, "17",
         "ComboCategoryGroupingObject", 0},
        {"syncProducts", "product", Reply::json(Json{{"status", true}, {"data", Json::array({product})}}), false, "17", "ProductObject", 1},
        {"ticketDownSync", "ticket", Reply::json(Json{{"status", true}, {"data", Json::array({ticket})}}), false, "17", "TicketsObject", 1},
        {"categoryDownSync", "category", Reply::json(Json{{"status", false}, {"data", Json::array({category})}, {"lastUpdatedTime", "56"}}),
         true, "56", "CategoryObject", 1},
        {"printerDownSync", "printer", Reply::json(Json{{"status", true}, {"data", Json::array({printer})}, {"lastUpdatedTime", 123}}),
         true, "123", "PrinterObject", 1},
        {"tableDownSync", "table", Reply::json(Json{{"message", "down"}}, 503), false, "17", "TableModelObject", 0},
        {"staffDownSync", "staff",
         Reply::json(Json{{"status", true}, {"data", Json::array({Json{{"id", "x"}}})}, {"lastUpdatedTime", "9"}}), false, "17",
         "StaffObject", 0},
        {"roleDownSync", "role", Reply{200, "{\"status\": tru", "application/json", 0}, false, "17", "RolesObject", 0},
        {"voidReasonDownSync", "voidreason", Reply{200, "{}", "application/json", -1}, false, "17", "VoidReasonObject", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const KindDownload* k = kindDownload(c.member);
        ASSERT_NE(k, nullptr);
        office.sim.on("GET", QString::fromLatin1("/api/") + c.path, [r = c.reply](const Request&) { return r; });
        pos.pref->setPref(k->timeKey, "17");
        Status st = test::awaitTask(pos.controller->downSync(*k));
        EXPECT_EQ(st.ok(), c.ok) << (st.ok() ? std::string() : st.error().message);
        EXPECT_EQ(key(k->timeKey), c.keyAfter);
        if (c.storedAfter >= 0) {
            EXPECT_EQ(stored(c.collection), c.storedAfter);
        }
    }
    NetworkUtil::setTimeout(std::chrono::milliseconds(30000));
}

// A download without "lastUpdatedTime" that cannot say where it reached fails after storing, and tells
// no view; the others tell theirs only when something came.
TEST_F(DownSyncTest, ViewsHearOfDownloadsThatBroughtRecords) {
    int tablesChanged = 0, ticketsChanged = 0;
    QObject context;
    pos.data->databaseEvents().listen(&context, [&](const DatabaseEvent& e) {
        if (std::holds_alternative<TableChangedEvent>(e)) ++tablesChanged;
        else ++ticketsChanged;
    });
    ASSERT_TRUE(test::awaitTask(pos.controller->downSync("tableDownSync")).ok());
    ASSERT_TRUE(test::awaitTask(pos.controller->downSync("ticketDownSync")).ok());
    test::spin(20);
    EXPECT_EQ(tablesChanged, 1);
    EXPECT_EQ(ticketsChanged, 1);
    // Again: nothing changed after the marks, so nothing came and nobody is told.
    ASSERT_TRUE(test::awaitTask(pos.controller->downSync("tableDownSync")).ok());
    ASSERT_TRUE(test::awaitTask(pos.controller->downSync("ticketDownSync")).ok());
    test::spin(20);
    EXPECT_EQ(tablesChanged, 1);
    EXPECT_EQ(ticketsChanged, 1);
}

// On a terminal of the local link the tickets come from the cluster head: the back office is asked once,
// while the key reads "0".
TEST_F(DownSyncTest, ALocalLinkTerminalAsksForTicketsOnlyOnce) {
    pos.pref->set(key::LOCAL_SYNC, true);
    ASSERT_TRUE(test::awaitTask(pos.controller->downSync("ticketDownSync")).ok());
    ASSERT_TRUE(test::awaitTask(pos.controller->downSync("ticketDownSync")).ok());
    EXPECT_EQ(office.sim.requestsTo("/api/ticket").size(), 1);
    EXPECT_EQ(lastQuery("ticket"), "timestamp=0&terminal_id=7");
}

// A change made at the back office after a mark comes with the next aggregate down-sync, which sends
// the mark back, and is merged; what did not change does not come again.
TEST_F(DownSyncTest, AChangeMadeAfterTheMarkIsDownloadedAndMerged) {
    ASSERT_TRUE(test::awaitTask(pos.controller->totalDownSync()).ok());
    EXPECT_EQ(lastQuery("down-sync"), "timestamp=0&terminal_id=7");
    const std::string mark = key("ALL_DOWN_SYNC_TIME");
    EXPECT_EQ(mark, std::to_string(office.sim.stamp()));
    auto line = pos.data->tickets().getOrderByIdOrder("117620000000001");
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->isSync, 1);

    Json changed = office.sim.records("orders").at(0);
    changed["temp_rate"] = 7.25;
    changed["update_at"] = changed["update_at"].get<int64_t>() + 60000;
    office.sim.upsert("orders", Json::array({changed}), "order_id");
    ASSERT_TRUE(test::awaitTask(pos.controller->totalDownSync()).ok());
    EXPECT_EQ(lastQuery("down-sync"), QString::fromStdString("timestamp=" + mark + "&terminal_id=7"));
    const Json reply =
        Json::parse(office.sim.handler("GET", "/api/down-sync")(office.sim.requestsTo("/api/down-sync").last()).body.toStdString());
    EXPECT_EQ(reply["data"]["orders"].size(), 1u);
    EXPECT_TRUE(reply["data"]["ticket"].empty());
    EXPECT_DOUBLE_EQ(pos.data->tickets().getOrderByIdOrder("117620000000001")->tempRate, 7.25);
}

// The aggregate reply is taken whole or not at all: a missing list, or a reply not accepted, stores
// nothing and keeps the mark.
TEST_F(DownSyncTest, AnIncompleteAggregateReplyStoresNothing) {
    pos.pref->setPref("ALL_DOWN_SYNC_TIME", "17");
    const Json full = Json::parse(office.sim.handler("GET", "/api/down-sync")(Request{}).body.toStdString());
    Json noDrawers = full;
    noDrawers["data"].erase("open_drawer");
    Json refused = full;
    refused["status"] = false;
    for (const Json& reply : {noDrawers, refused}) {
        office.sim.on("GET", "/api/down-sync", [reply](const Request&) { return Reply::json(reply); });
        EXPECT_FALSE(test::awaitTask(pos.controller->totalDownSync()).ok());
        EXPECT_EQ(key("ALL_DOWN_SYNC_TIME"), "17");
        EXPECT_EQ(stored("TicketsObject"), 0);
    }
}

// The catalogue is kept as it arrives and stored while it is read, in lists of 512, in one transaction: a
// reply that breaks off (in a record or between two), or whose record fails late in the list, stores none
// of it, leaves the catalogue stored before as it was and the mark where it stood, and says what went wrong.
TEST_F(DownSyncTest, ACatalogueThatBreaksOffMidwayStoresNothing) {
    const Json first = office.sim.records("product").at(0);
    auto catalogue = [&](int n) {
        Json list = Json::array();
        for (int i = 1; i <= n; ++i) {
            Json p = first;
            p["id"] = i;
            p["name"] = "Product " + std::to_string(i);
            list.push_back(std::move(p));
        }
        return Json{{"status", true}, {"data", std::move(list)}, {"lastUpdatedTime", "30"}};
    };
    auto serve = [&](const std::string& body) {
        office.sim.on("GET", "/api/product",
                      [r = Reply{200, QByteArray::fromStdString(body), "application/json", 0}](const Request&) { return r; });
    };
    const KindDownload* k = kindDownload("syncProducts");
    ASSERT_NE(k, nullptr);
    serve(catalogue(3).dump());
    ASSERT_TRUE(test::awaitTask(pos.controller->downSync(*k)).ok());
    ASSERT_EQ(stored("ProductObject"), 3);

    const std::string whole = catalogue(1500).dump();
    Json badLate = catalogue(1500);
    badLate["data"][1400]["id"] = "x";
    struct Case {
        const char* what;
        std::string body;
        const char* said;
    };
    const Case cases[] = {
        {"cut in a record", whole.substr(0, whole.size() * 3 / 4), "malformed JSON"},
        {"cut between two records", whole.substr(0, whole.find("},{", whole.size() * 3 / 4) + 1), "malformed JSON"},
        {"text after the root", whole + " x", "malformed JSON"},
        {"a record that fails late", badLate.dump(), "ProductObject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pos.pref->setPref(k->timeKey, "17");
        serve(c.body);
        Status st = test::awaitTask(pos.controller->downSync(*k));
        ASSERT_FALSE(st.ok());
        EXPECT_NE(st.error().message.find(c.said), std::string::npos) << st.error().message;
        EXPECT_EQ(stored("ProductObject"), 3);
        EXPECT_EQ(key(k->timeKey), "17");
    }
    serve(whole);
    ASSERT_TRUE(test::awaitTask(pos.controller->downSync(*k)).ok());
    EXPECT_EQ(stored("ProductObject"), 1500);
    EXPECT_EQ(key(k->timeKey), "30");
}

// A ticket paid on one terminal appears on another after its down-sync, with its lines and payment.
TEST_F(DownSyncTest, ATicketPaidOnOneTerminalAppearsOnTheOther) {
    test::Terminal bar(8);
    bar.logIn();
    const std::string id = pos.openSale(3);
    pos.pay(id);
    EXPECT_EQ(test::awaitTask(pos.sync->upSync()), Sync::UpSync::Sent);
    EXPECT_EQ(pos.waiting(), 0);

    ASSERT_TRUE(test::awaitTask(bar.sync->downSync()));
    auto t = bar.data->tickets().getTicketById(id);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->ticketStatus, "PAID");
    EXPECT_EQ(t->isSync, 1);
    EXPECT_EQ(bar.data->tickets().getOrdersByTicketId(id).size(), 3u);
    EXPECT_EQ(bar.data->payments().getPaymentRecordByTicket(id).size(), 1u);
    EXPECT_EQ(bar.waiting(), 0) << "what came down is not sent back";
    EXPECT_EQ(test::awaitTask(bar.sync->upSync()), Sync::UpSync::NothingSent);
}

// The full sync: up first, then every kind in order with its progress events; the aggregate mark is the
// back office's own mark from its reply, not the terminal's clock (which here stands years behind).
TEST_F(DownSyncTest, TheFullSyncWalksEveryKindWithItsProgress) {
    std::vector<ProgressEventSync> events;
    QObject context;
    QObject::connect(&pos.sync->syncEventBus(), &SyncEventBus::progress, &context,
                     [&](const ProgressEventSync& e) { events.push_back(e); });
    pos.openSale(1);
    EXPECT_TRUE(test::awaitTask(pos.sync->sync()));
    EXPECT_TRUE(pos.sync->lastFailedKinds().empty()) << pos.sync->lastFailedKinds().front();
    EXPECT_EQ(pos.waiting(), 0);
    EXPECT_EQ(key("ALL_DOWN_SYNC_TIME"), std::to_string(office.sim.stamp()));
    EXPECT_TRUE(pos.pref->get(key::PREFDOWN));
    ASSERT_EQ(events.size(), 44u);  // "Loading...", the products' own, and one after each step but the first
    EXPECT_EQ(events.front().name, "Loading...");
    EXPECT_EQ(events[1].name, "Tables...");
    EXPECT_EQ(events[6].name, "Products...");
    EXPECT_EQ(events[5].name, "Staff...");
    const auto doneAt = std::find_if(events.begin(), events.end(), [](const ProgressEventSync& e) { return e.done; });
    ASSERT_NE(doneAt, events.end());
    EXPECT_EQ(doneAt->name, "ProductTags..");
    EXPECT_EQ(events.back().name, "Complete..");
    EXPECT_EQ(events.back().progress, 100);
    EXPECT_GT(stored("ProductObject"), 10);
    EXPECT_TRUE(pos.host.saw("Sync Finished"));
}

// A forced full sync asks every kind for everything, but quick notes, product tags and data exclusions
// stay incremental; dropping the tables empties the database and forgets every mark.
TEST_F(DownSyncTest, AForcedSyncResetsTheMarksItShould) {
    ASSERT_TRUE(test::awaitTask(pos.sync->sync()));
    EXPECT_EQ(office.sim.requestsTo("/api/ticket_unpaid_later").size(), 1);
    office.sim.clearRequests();
    EXPECT_TRUE(test::awaitTask(pos.sync->sync(false, true)));
    EXPECT_EQ(lastQuery("product"), "timestamp=0");
    EXPECT_EQ(lastQuery("ticket"), "timestamp=0&terminal_id=7");
    for (const char* path : {"quicknote", "product_tags_mobile", "dataexclusions"}) EXPECT_NE(lastQuery(path), "timestamp=0") << path;
    EXPECT_EQ(lastQuery("ticket_unpaid_later"), "") << "asked again after the reset";

    office.sim.clearRequests();
    EXPECT_TRUE(test::awaitTask(pos.sync->sync(true, false)));
    EXPECT_EQ(lastQuery("quicknote"), "timestamp=0");
    EXPECT_GT(stored("ProductObject"), 10);
}
