/*
 * Checks the endpoint table and the host rules behind it: for a chosen app flavour, every entry
 * must come out as the right base address followed by its path. The fixture pins made-up hosts, so
 * a URL shows which of them was picked. One test walks the expected rows and the real table side
 * by side for three flavours, and the other switches flavour after an address has been read. The
 * flavour is shared state in Config, so it has to be set before an address is asked for.
 */
#include <gtest/gtest.h>

#include "base/PinnedHosts.h"

#include <map>

#include "base/Constants.h"

using namespace vorn;

namespace {

// One expected row, matched to the real table by position. The path is only the part after the
// base address, so the same rows serve all flavours and the test adds the base.
struct Expected {
    const char* name;
    // True puts the path behind the node base instead of the REST one. Four rows use it:
    // SINGLE_ORDER, ADD_UPLOAD_MAGE, GET_UPLOADED_MAGE and DElETE_UPLOADED_MAGE.
    bool node;
    const char* path;
};

// The endpoint table as the back office publishes it.
const std::vector<Expected>& expectedTable() {
    // The rows stand in the order of Constants::all(), because the test compares index by index; a
    // new endpoint has to go in at the same place in both. Names are compared letter for letter,
    // so spellings such as All_UP_SYNC_API must match as they stand, and so must the slash that
    // ends the last path. The static is built on the first call and keeps the returned reference
    // valid afterwards.
    static const std::vector<Expected> t = {{"LOGIN_API", false, "login"},
                                            {"TERMINAL_API", false, "terminal"},
                                            {"ALL_TERMINAL", false, "getallterminal"},
                                            {"VERIFYTOKEN", false, "verify_token"},
                                            {"PAIRING_TOKEN", false, "pairing_token"},
                                            {"REINITIATE_TOKEN", false, "store_token"},
                                            {"PING_ME", false, "ping_me"},
                                            {"USER_DATA_MASTER", false, "user_data"},
                                            {"PREF_UP_SYNC", false, "pref"},
                                            {"ALL_DOWN_SYNC_API", false, "down-sync"},
                                            {"All_UP_SYNC_API", false, "up-sync"},
                                            {"SYNC_REFRESH", false, "forcepush"},
                                            {"TICKETS_RELOAD", false, "ticketsreload"},
                                            {"FOOD_MENU_API", false, "product"},
                                            {"SINGLE_PRODUCT", false, "product_one"},
                                            {"CATEGORY_API", false, "category"},
                                            {"SUBCATEGORY_API", false, "subcategory"},
                                            {"PRODUCTSIZE_API", false, "productsize"},
                                            {"MODIFIER_API", false, "modifiers"},
                                            {"SINGLE_MODIFIER", false, "modifiers_one"},
                                            {"MODIFIER_CATEGORY_API", false, "modifierscategory"},
                                            {"PRODUCT_MODIFIER_API", false, "productmodifiersmapping"},
                                            {"PRO_MOD_MAP_NEW", false, "ProductModcatMappings"},
                                            {"PRICETAG_API", false, "pricetag"},
                                            {"PRODUCTPRICETAG_API", false, "productpricetags"},
                                            {"PRODUCT_TAG", false, "product_tags_mobile"},
                                            {"QUICK_NOTE", false, "quicknote"},
                                            {"FILES_API", false, "files_get"},
                                            {"CATEGORY_AVAILABILITY", false, "cat_availability"},
                                            {"PRODUCT_UP_SYNC", false, "product_insert"},
                                            {"CATEGORY_UP_SYNC", false, "category_insert"},
                                            {"MODIFIERS_UP_SYNC", false, "modifiers_insert"},
                                            {"DOWN_SYNC_COMBO_CORE", false, "get_combos"},
                                            {"DOWN_SYNC_COMBO_CATEGORY", false, "get_combo_cat_app"},
                                            {"DOWN_SYNC_COMBO_PROD", false, "get_combo_prod_map"},
                                            {"DOWN_SYNC_COMBO_PRODUCT_MAPPING", false, "product_combo_mapping_app"},
                                            {"COMBO_GROUP_GET", false, "combogroups_get_app"},
                                            {"COMBO_GROUP_PRODUCTS_GET", false, "combogroup_product_mapping_get_app"},
                                            {"PROMO_API", false, "get_promotion_app"},
                                            {"PROMOS_RULES_API", false, "get_promotion_rules_app"},
                                            {"COUPON_SYNC", false, "get_coupons_kiosk"},
                                            {"DISCOUNT_SYNC", false, "discount"},
                                            {"TABLES_API", false, "table"},
                                            {"TABLEGROUP_API", false, "tablegroup"},
                                            {"STAFFS_API", false, "staff"},
                                            {"ROLE_SYNC", false, "role"},
                                            {"VOID_REASON_API", false, "voidreason"},
                                            {"PRINTER_SYNC", false, "printer"},
                                            {"PRINTER_COPY", false, "printer-copy-pos"},
                                            {"CUSTOMER_UP_SYNC", false, "customers"},
                                            {"CUSTOMER_AGGRAGATE", false, "get_customer_aggargate"},
                                            {"WALLET_POINT_DOWNSYNC", false, "downsync_wallet_points_ratio_redumption"},
                                            {"PAYMENTTYPE_API", false, "paymenttype"},
                                            {"TICKET_UP_SYNC", false, "ticket"},
                                            {"TICKET_UP_SYNC_SINGLE", false, "ticket_one"},
                                            {"ORDER_UP_SYNC", false, "orders"},
                                            {"ORDERMODIFIER_UP_SYNC", false, "ordermodifier"},
                                            {"PAYMENTRECORD_API", false, "paymentrecord"},
                                            {"ATTENDANCE_API", false, "attendance"},
                                            {"GET_SHIFT_STATUS", false, "get_shop_checkout"},
                                            {"POST_SHIFT_STATUS", false, "create_shop_checkout"},
                                            {"CASH_UP", false, "add_cash_up"},
                                            {"GET_LAST_N_CASHUP", false, "cashup_listing"},
                                            {"POST_ONLINE_ORDER", false, "get_online_list"},
                                            {"PENDING_ORDER_COUNT", false, "get_pending_order_count"},
                                            {"POST_ONLINE_ORDER_STATUS", false, "update_online_status"},
                                            {"FETCH_ONLINE_ORDER_STATE", false, "getonlineMetadata"},
                                            {"UPDATE_ONLINE_ORDER_STATE", false, "updateonlineMetadata"},
                                            {"MARK_ORDER_STATUS_CHANGE", false, "outfor"},
                                            {"ORDER_READY", false, "mark_as_ready"},
                                            {"ONLINE_STATUS_SET", false, "setonlinestatus"},
                                            {"SINGLE_ORDER", true, "customer/get_order_single"},
                                            {"TABLE_BOOKING", false, "table_reservation_from_pos"},
                                            {"GET_TABLE_BOOKINGS", false, "getTableBookings"},
                                            {"ACCEPT_OR_REJECT_TABLE_BOOKING", false, "acceptOrRejectTableBooking"},
                                            {"TABLE_BOOKING_DOWN_SYNC_API", false, "downsync_table_booking"},
                                            {"UPSYNC_TABLE_BOOKING", false, "upsync_table_booking"},
                                            {"KIOSK_BUFFER_TIME", false, "kiosk_buffer_time"},
                                            {"SELF_KIOSK_IMAGES", false, "kiosk_images"},
                                            {"RAZORPAY", false, "razorpay_pos"},
                                            {"STRIPE_PAYMENT_STATUS", false, "stripe_order_status_check"},
                                            {"IMAGE_UPLOAD", false, "uploads3"},
                                            {"ADD_UPLOAD_MAGE", true, "customer/customerdisplayim"},
                                            {"GET_UPLOADED_MAGE", true, "customer/getcustomerdisplayimage"},
                                            {"DElETE_UPLOADED_MAGE", true, "customer/deletecustomerdisplayim/"}};
    return t;
}

class ConstantsTest : public test::PinnedHostsTest {
protected:
    // Gives each server kind set here a host of its own, so that a mix-up shows in the text of the
    // URL: bnode can only come from BrandNode. Prefixes such as public/api are not set here; they
    // have to come from the code under test. The base fixture goes first, so its set-up cannot
    // overwrite these hosts.
    void SetUp() override {
        PinnedHostsTest::SetUp();
        Config::setHost(ServerKind::ProductionRest, "https://prod");
        Config::setHost(ServerKind::DevelopmentRest, "https://dev");
        Config::setHost(ServerKind::BrandRest, "https://brand");
        Config::setHost(ServerKind::SecondRest, "https://second");
        Config::setHost(ServerKind::ProductionNode, "https://pnode");
        Config::setHost(ServerKind::BrandNode, "https://bnode");
    }
};

}  // namespace

TEST_F(ConstantsTest, AllEntriesForThreeFlavours) {
    struct Case {
        Flavor flavor;
        QString api, node;
    };
    // KDS shows why a flavour needs two bases: it shares its REST base with VORN, but its node
    // rows go to the second REST host below vorn_server2/public/api and not to a node host. BRAMO
    // takes both bases from the brand hosts.
    const std::vector<Case> cases = {
        {Flavor::VORN, "https://prod/public/api/", "https://pnode/"},
        {Flavor::KDS, "https://prod/public/api/", "https://second/vorn_server2/public/api/"},
        {Flavor::BRAMO, "https://brand/vorn-backend/public/api/", "https://bnode/"},
    };
    // The reference is taken once, before a flavour is set, and serves all three passes. That
    // works only because url() puts the address together when it is called; an entry that stored
    // its finished URL would keep the hosts of an earlier flavour.
    const auto& table = Constants::all();
    // Both counts are asserted, not merely expected, since the loop below uses one index for both
    // tables. With a row missing on one side it would compare shifted rows or read past the end.
    ASSERT_EQ(table.size(), 85u);
    ASSERT_EQ(expectedTable().size(), 85u);
    for (const Case& c : cases) {
        Config::setAppFlavor(c.flavor);
        SCOPED_TRACE(Config::flavorName(c.flavor));
        EXPECT_EQ(Constants::END_POINT_V2(), c.api);
        for (size_t i = 0; i < table.size(); ++i) {
            const Expected& e = expectedTable()[i];
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(table[i].name, e.name);
            // Under KDS the SINGLE_ORDER row has node set, so customer/get_order_single goes
            // behind the second host's base, while PING_ME goes behind the prod one. The parts are
            // joined without a separator, so each base has to end in a slash and no path may begin
            // with one.
            EXPECT_EQ(table[i].url(), (e.node ? c.node : c.api) + QLatin1String(e.path)) << e.name;
        }
    }
    // The named getters are the same entries.
    Config::setAppFlavor(Flavor::KDS);
    EXPECT_EQ(Constants::SINGLE_ORDER(), "https://second/vorn_server2/public/api/customer/get_order_single");
    EXPECT_EQ(Constants::ADD_UPLOAD_MAGE(), "https://second/vorn_server2/public/api/customer/customerdisplayim");
    EXPECT_EQ(Constants::PING_ME(), "https://prod/public/api/ping_me");
    EXPECT_EQ(Constants::CURRENCY(), "$");
}

// The flavour can change while the process runs, so a getter must not keep the address from its
// first call. LOGIN_API is read under VORN and again under VORN_DEV, and must move from the prod
// host to dev, with dev_server in front of the same prefix.
TEST_F(ConstantsTest, FlavourChosenAfterAFailedAttemptMovesTheTable) {
    Config::setAppFlavor(Flavor::VORN);
    EXPECT_EQ(Constants::LOGIN_API(), "https://prod/public/api/login");
    Config::setAppFlavor(Flavor::VORN_DEV);
    EXPECT_EQ(Constants::LOGIN_API(), "https://dev/dev_server/public/api/login");
    // This entry was not read under the first flavour in this test, so it adds the case of a first
    // read after the switch.
    EXPECT_EQ(Constants::ALL_TERMINAL(), "https://dev/dev_server/public/api/getallterminal");
}
