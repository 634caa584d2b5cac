/*
 * Exercises the settings store and its key catalogue in three groups. The PrefKeysTest cases
 * compare the catalogue arrays and the composed keys with lists spelled out here, without touching
 * a store. The PrefTest cases read and write through an in-memory store installed as the global
 * instance, which the fixture sets up and removes around each test. The PrefFileTest cases open
 * stores on a settings.json in a temporary directory, then reopen that path to see what reached
 * the disk after refused values, damage, leftovers or a kill. PrefCrashChild is the other process
 * of the kill test and skips itself in a normal run.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <set>

#include "base/CheckUser.h"
#include "base/BaseSettings.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "session/SessionSettings.h"
#include "data/DataSettings.h"
#include "kds/KdsSettings.h"
#include "kiosk/KioskSettings.h"
#include "order/OrderSettings.h"
#include "tables/TablesSettings.h"
#include "data/DataSettings.h"
#include "kds/KdsSettings.h"
#include "kiosk/KioskSettings.h"
#include "order/OrderSettings.h"
#include "tables/TablesSettings.h"
#include "core/Clock.h"
#include <QCoroTask>
#include <cmath>

using namespace vorn;

namespace {

// The key list the settings store is specified with, verbatim.
const std::vector<std::string> kFlags = {"ALERT_ON_DECLINED_PAYMENTS",
                                         "ALERT_ON_FASTCASH",
                                         "AlertOnSuccessfullPayments",
                                         "ALLOW_VOID_IN_PAID_TICKET",
                                         "alt_table_option",
                                         "ALTERNATIVECOUNT",
                                         "AUTO_ACCEPT_ORDER",
                                         "AUTO_ACCEPT_TABLE_ORDER",
                                         "AUTO_BACK_NAV_SELFKIOSK",
                                         "AUTO_LOCK_SCREEN",
                                         "AUTO_LOGOUT",
                                         "AUTO_MODIFIER",
                                         "AUTO_PRICE_TAG_POPUP",
                                         "AUTO_PRINT_RECEIPT",
                                         "AutoReTryForkitchenPrint",
                                         "bar_mode",
                                         "BIG_ORDER_PRINT",
                                         "CAN_PROCESS_ZERO_ORDER",
                                         "CAS_BARCODE",
                                         "CASH_DRAWER_VIA_RECEIPT_PRINTER",
                                         "CASH_IN_VISIBILITY",
                                         "CASH_OUT_ENABLED",
                                         "CASH_OUT_WINDCAVE",
                                         "CENTER_ALIGN_CATEGORY_NAME",
                                         "CENTRAL_SHORT_ID",
                                         "checkDrawerOnEftPosPayment",
                                         "CLUSTER_HEAD",
                                         "ColorAletForUnprintedOrderInTableButton",
                                         "COMBO_VISIBILITY",
                                         "COMPLETE_DATA_DOWNSYNC",
                                         "CONTAINS_CHINEESE",
                                         "CUSTOMER_DISPLAY",
                                         "CustomerPaylaterPaidTransactionVisibility",
                                         "CUSTOMISE_BUTTON_IN_KIOSK_PRODUCTS",
                                         "DARK_THEME",
                                         "DEPARTMENT_NAME_IN_BOTTOM",
                                         "DISABLE_CUSTOMER_SEARCH_ON_ADD_CUSTOMER",
                                         "DISABLE_TABLE_COVER",
                                         "DISCOUNT_SHOWN_IN_COMBBO",
                                         "DoNotPrintVoidOrderInReceipt",
                                         "DONT_SHOW_TABLES",
                                         "DRAWER_TYPE",
                                         "DRAWER_USB",
                                         "DynamicTableView",
                                         "EFTPOS_ON_KIOSK",
                                         "EFTPOSENABLE",
                                         "ENABLE_BAR",
                                         "ENABLE_DELIVERY",
                                         "ENABLE_ONLINE_ORDER",
                                         "ENABLE_PICKUP",
                                         "ENABLE_TABLE",
                                         "ENABLE_TAKEOUT",
                                         "ENLARDED_SUB_CATEGORY",
                                         "FAST_CASH",
                                         "firebase_push",
                                         "FIRST_LOGIN",
                                         "FORCE_RESPONSIVE",
                                         "GAP_AFTER_PRODUCT_PRINT_IN_GROUP",
                                         "GRIDSTYLECATEGORY",
                                         "GROUP_CATEGORY",
                                         "hide_dine_in_from_home",
                                         "HIDE_SUBCATEGORY_ALL",
                                         "Hold_Visibility",
                                         "IMIN_CASH",
                                         "IMIN_CASH_V2",
                                         "INHIBIT_MODIFIER_ADDED",
                                         "IS_SELF_KIOS",
                                         "KIOSK_BUFFER_TIME_USAGE",
                                         "KIOSK_PRODUCT_TITLE_IN_THREE_LINE",
                                         "KITCHEN_PRINT_IN_CATEGORY_ORDER",
                                         "KITCHENPRINTCASH",
                                         "KOT_DISPLAY",
                                         "laterSynced",
                                         "Line_Below_Category_Print",
                                         "LOCAL_SYNC",
                                         "MARK_AS_MAIN_TERMINAL",
                                         "MERGE_ORDER",
                                         "MINI_MODE",
                                         "MODIFIER_FORCE_SELECTION",
                                         "MODIFIER_VALIDATION",
                                         "NEW_ORDER_ON_KIOSK_NOTIFICATION",
                                         "NewProductView",
                                         "NO_FOOTER_SPACING",
                                         "ONLINE_ORDER_ACCEPT_PROMPT",
                                         "ONLINE_ORDER_PEDING_ALERT",
                                         "ONLINE_ORDER_STATUS_CONTROL",
                                         "PAGER_ON_KIOSK",
                                         "PAGER_ON_POS",
                                         "PAY_AT_COUNTER",
                                         "PAY_LATER_VISIBILITY",
                                         "PaylaterTicketsVisibilityInTerminalReport",
                                         "PAYMENT_STATUS_IN_KIOSK_PRINT",
                                         "PIN_ENABLE",
                                         "PREVENT_MANUAL_DISCOUNT",
                                         "PRINT_BILL_ON_UNPAID_SCREEN",
                                         "PRINT_CASHUP_ON_START_SHIFT",
                                         "PRINT_ONLINE_ORDER_ON_KITCHEN_PRINTER",
                                         "print_short_id",
                                         "PRINT_VOID_ORDER",
                                         "PROMO_AUTO_APPLY_OFF",
                                         "Reduced",
                                         "RELAY_PRINT_TO_SUB_POS",
                                         "REVERSE_ORDER_SORTING",
                                         "SCALE",
                                         "SHIFT_OPTION",
                                         "SHORT_NAME_IN_KITCHENPRINT",
                                         "SHOW_ELAPSED_ONLINE_ORDER_DIALOG",
                                         "SHOW_IMAGES",
                                         "SHOW_LOGOUT_BUTTON",
                                         "SHOW_PRODUCT_PRICING_KIOSK",
                                         "SHOW_PRODUCT_SHORT_NAME",
                                         "SHOW_PROMO_CHECK",
                                         "ShowFloorButtons",
                                         "ShowTotalNoOfItemsInKitchenPrint",
                                         "smart_pay_receipt",
                                         "STAY_ON_ORDER",
                                         "SUB_CATEGORY_PRINT",
                                         "SUB_CATEGORY_TWO_LINE",
                                         "SUBMITTED_ORDER_EDITABLE",
                                         "SURCHARGE_ENABLE",
                                         "TABLE_VISIBILITY",
                                         "TERMINAL_LOGGED",
                                         "TIME_SHEET_VISIBILITY",
                                         "TRAINING_MODE",
                                         "ULTRA_BIG_ORDER_PRINT",
                                         "UnprintedOrderListInTableScreen",
                                         "use_delete_combo_items",
                                         "USER_LOGGED",
                                         "VARIABLE_TAX",
                                         "VERY_BIG_ORDER_PRINT",
                                         "VOID_REASON_MANDATORY",
                                         "WINDOWS_PRINT_LIBRARY_FOR_IP_PRINTING"};
// Keys whose values are text. The spellings are the stored names themselves, so DISCAILMER_BODY or
// termoinal_name must stay as they are: the catalogue test compares character by character, and a
// corrected spelling would name a different entry.
const std::vector<std::string> kTexts = {"ALERT_DURATION",
                                         "AUTO_BACK_NAV_SELFKIOSK_DURATION",
                                         "AUTO_LOCK_DURATION",
                                         "AUTOMATIC_DISCOUNT",
                                         "BALANCE",
                                         "BAR_CATEGORY",
                                         "CASHUP_SKIP_TERMINALS",
                                         "CATEGORY_BUTTON_HEIGHT",
                                         "CATEGORY_NAME",
                                         "COMBO_NAME",
                                         "CONTROLLER",
                                         "CUS_DIS_ID",
                                         "DELIVERY_CATEGORY",
                                         "DEVICE_ID",
                                         "DINE-IN_CATEGORY",
                                         "DISCAILMER_BODY",
                                         "DISCAILMER_HEADING",
                                         "DRAWER_IP",
                                         "DRAWER_PORT",
                                         "ENLARDED_SUB_CATEGORY_DOUBLE_HEIGHT",
                                         "ENLARDED_SUB_CATEGORY_SINGLE_HEIGHT",
                                         "exclusion_categories",
                                         "HR_CHARACHTER",
                                         "HR_LENGTH",
                                         "INVOICE_NO",
                                         "IP",
                                         "ITEM_COUNT_CHARACHTER",
                                         "KDS_TYPE",
                                         "KEY",
                                         "KIOSK_BUFFER_LABEL",
                                         "KIOSK_BUFFER_TIM",
                                         "KIOSK_CATEGORY_HEIGHT",
                                         "KIOSK_IMAGES",
                                         "KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP",
                                         "KIOSK_SELECTED_PRODUCTS",
                                         "LABEL_PRINT_SIZE",
                                         "last_refresh",
                                         "LAST_SELECTED_TABLE",
                                         "LAST_UPDATED",
                                         "local_sync_endpoint",
                                         "MAIN_TERMINAL",
                                         "MANUAL_IP",
                                         "MASTER_ID",
                                         "MERCHAT_ID",
                                         "MODIFIER_COLUMNS",
                                         "ORDER_HOLD_STATUS",
                                         "ORDER_RELAY",
                                         "PAGER_ON_KIOSK_LABEL",
                                         "PAID",
                                         "PAPER_CUT_COMMAND",
                                         "PAYING",
                                         "PAYMENT_INCOMPLETE_ID",
                                         "PAYMENT_STATUS",
                                         "PAYMENT_TYPE",
                                         "PIN_MERCHANT",
                                         "PORT",
                                         "PRINT_LETTER_FORMAT",
                                         "PRINTER_RELAY",
                                         "PRINTER_RELAY_IP",
                                         "PRODUCT_COLUMNS",
                                         "PRODUCT_NAME",
                                         "PROMO_EXCLUSIONS",
                                         "SELECTED_EXCLUSION_TERMINALS",
                                         "SELECTED_FLAVOR",
                                         "SELF_KIOSK_LINE_ONE",
                                         "SELF_KIOSK_LINE_THREE_TEXT",
                                         "SELF_KIOSK_LINE_TWO_TEXT",
                                         "SIZES_TO_HIDE",
                                         "smartConnectApiUUid",
                                         "STAFF_ID",
                                         "STATION",
                                         "SYNC_DURATION",
                                         "TABLE_COLUMNS",
                                         "TAKEOUT_CATEGORY",
                                         "TAX_PERCENT",
                                         "TERMINAL_DATA",
                                         "TERMINAL_ID",
                                         "terminal_short_code",
                                         "termoinal_name",
                                         "TOKEN",
                                         "TYPE",
                                         "USER",
                                         "USER_DATA",
                                         "USER_ID",
                                         "USER_NAME"};
// Keys of the sync times, kept apart from the two lists above because the catalogue test requires
// that no key appears under two kinds. Near twins such as PREF_TIME and PREFERENCE_TIME, or
// PRODUCT_TIME and PRODUCTSIZE_TIME, are separate keys.
const std::vector<std::string> kSyncTimes = {"ALL_DOWN_SYNC_TIME",
                                             "ATTENDACE_TIME",
                                             "CATEGORY_AVAILABILITY_TIME",
                                             "CATEGORY_TIME",
                                             "COMBO_CATEGARY_TIME",
                                             "COMBO_CATEGORY_GROUPING_TIME",
                                             "COMBO_CORE_TIME",
                                             "COMBO_GROUP_PRODUCTS_TIME",
                                             "COMBO_GROUP_TIME",
                                             "COMBO_PROD_TIME",
                                             "CUSTOMER_PROMO_TIME",
                                             "CUSTOMER_TIME",
                                             "DATA_EXCLUSION_TIME",
                                             "DISCOUNT_TIME",
                                             "EXLCUDED_SIZE_TIME",
                                             "FILES_TIME",
                                             "MODCATNEW_TIME",
                                             "MODIFIER_TIME",
                                             "MODIFIERCATEGORY_TIME",
                                             "ORDER_TIME",
                                             "ORDERMODIFIER_TIME",
                                             "PAYMENTRECORD_TIME",
                                             "PAYMENTTYPE_TIME",
                                             "PREF_TIME",
                                             "PREFERENCE_TIME",
                                             "PRICETAG_TIME",
                                             "PRINTER_TIME",
                                             "PRODUC_MODIFIER_DIRECT_MAPPING_TIME",
                                             "PRODUCT_COMBO_MAPPING_TIME",
                                             "PRODUCT_TAG_TIME",
                                             "PRODUCT_TIME",
                                             "PRODUCTMODIFIER_TIME",
                                             "PRODUCTPRICETAG_TIME",
                                             "PRODUCTSIZE_TIME",
                                             "PROMO_TIME",
                                             "PROMOS_RULES_TIME",
                                             "QUIKNOTE_TIME",
                                             "ROLE_TIME",
                                             "STAFF_TIME",
                                             "SUBCATEGORY_TIME",
                                             "SURCHARGE_TIME",
                                             "TABLE_BOOKING_SYNC_TIME",
                                             "TABLE_TIME",
                                             "TABLEGROUP_TIME",
                                             "TICKET_TIME",
                                             "VOIDREASON_TIME",
                                             "WALLET_POINT_TIME"};

// Takes the array by reference so that N is deduced and the end of the array is known without a
// sentinel. Turning it into a set makes the comparison independent of the order in which the
// catalogue lists its keys.
template <size_t N>
std::set<std::string> names(const char* const (&keys)[N]) {
    return std::set<std::string>(std::begin(keys), std::end(keys));
}
// Overload for catalogue arrays that hold Setting objects instead of bare names. It keeps only the
// key of each one, so defaults play no part in the comparison, and callers can write names(...)
// for either form of array.
template <size_t N>
std::set<std::string> names(const Setting<std::string> (&keys)[N]) {
    std::set<std::string> out;
    for (const auto& k : keys) out.insert(k.key);
    return out;
}

// Gives each test its own empty store. Code under test that reaches for Pref::instance() meets the
// same object as the test, and nothing is written to a file.
class PrefTest : public ::testing::Test {
protected:
    void SetUp() override { Pref::install(Pref::inMemory()); }
    // Both globals are reset, the clock included, so that a test that installs a fake clock cannot
    // change the time seen by the tests that run after it.
    void TearDown() override {
        Pref::install(nullptr);
        Clock::install(nullptr);
    }
    Pref& pref() { return Pref::instance(); }
};

}  // namespace

// Checks equality in both directions: a key added to the catalogue but not to the lists above
// fails just as a removed or respelled one does. A new fixed key therefore needs an entry in the
// matching list and a new total below.
TEST(PrefKeysTest, CatalogueHoldsExactlyTheKeyList) {
    std::set<std::string> flags = names(key::flagNames);
    flags.erase("PREFDOWN");  // bookkeeping flag of the settings sync
    EXPECT_EQ(flags, std::set<std::string>(kFlags.begin(), kFlags.end()));
    EXPECT_EQ(names(key::textNames), std::set<std::string>(kTexts.begin(), kTexts.end()));
    std::set<std::string> sync = names(key::syncTimeKeys);
    // Like PREFDOWN above, this key is in the catalogue but not in the specified list. It is
    // erased only for the comparison; the total below takes fresh sets and counts both.
    sync.erase("prefCheckSum_TIME");
    EXPECT_EQ(sync, std::set<std::string>(kSyncTimes.begin(), kSyncTimes.end()));

    // 266 fixed keys, none under two kinds.
    std::set<std::string> all;
    // Adds up the sizes of the three sets, while the set beside it merges their names. The sum is
    // 133 flags (132 listed plus PREFDOWN), 85 texts and 48 sync times (47 listed plus
    // prefCheckSum_TIME), which makes 266. A key under two kinds would still give 266 here but
    // only 265 in the merged set.
    size_t count = 0;
    for (const auto& s : {names(key::flagNames), names(key::textNames), names(key::syncTimeKeys)}) {
        all.insert(s.begin(), s.end());
        count += s.size();
    }
    EXPECT_EQ(count, 266u);
    EXPECT_EQ(all.size(), 266u);
    // These text keys are kept outside the 266, so none of them may share a name with a fixed key;
    // otherwise two settings would read and write the same entry.
    for (const char* k : key::ownTextNames) EXPECT_EQ(all.count(k), 0u) << k;
}

// Pins the exact strings made from a fixed part and a variable part. Values are stored under these
// strings, so a changed join, even by one added underscore, would look up a different entry and
// miss what had been saved before.
TEST(PrefKeysTest, ComposedFamiliesJoinWithoutSeparator) {
    struct Case {
        std::string built;
        std::string expected;
    };
    // The variable part goes first in some families and last in others: "takeout" gives
    // takeoutPAGER_ON_POS, while "7" gives FLOAT_CASHUP7. The optional second argument of
    // customerInfoMandatory is appended directly after the fixed part, and a batch counter's key
    // is nothing but the day.
    const std::vector<Case> cases = {
        {key::customerInfoMandatory("DELIVERY").key, "DELIVERY_CUSTOMER_INFO_MANDATORY"},
        {key::customerInfoMandatory("DELIVERY", "Telephone").key, "DELIVERY_CUSTOMER_INFO_MANDATORYTelephone"},
        {key::pagerOnPos("takeout").key, "takeoutPAGER_ON_POS"},
        {key::priceTagDefault("DINE-IN_CATEGORY").key, "PRICETAG_DEFAULTDINE-IN_CATEGORY"},
        {key::PICKUPCATEGORY.key, "PICKUPCATEGORY"},
        {key::floatCashup("7").key, "FLOAT_CASHUP7"},
        {key::kioskHide("COMBO_CATEGORY", "12").key, "KIOSK_HIDE_COMBO_CATEGORY12"},
        {key::orderLineDone("1699999").key, "1699999ORDER_ID"},
        {key::tableEdge("4", "RIGHT").key, "4RIGHT"},
        {key::kdsSize("done_button_height_").key, "done_button_height_size"},
        {key::batchCounter("05-03-2024").key, "05-03-2024"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

// Each row stores one kind of value under the same key and reads it back through all four getters,
// which shows where a getter converts and where it falls back to the default passed in.
TEST_F(PrefTest, ReadsFollowTheStoredKind) {
    struct Case {
        const char* what;
        std::function<void(Pref&)> store;
        std::string textRead;  // getPref with default "d"
        bool flagRead;         // getPrefBool with default false
        bool flagDefRead;      // getPrefBoolDef with default false
        double numberRead;     // getNumber with default -1
    };
    // Only getPrefBool looks into text, and there "TRUE" and "true" count while "1" does not.
    // getPrefBoolDef gives true only for a stored flag. getPref does not turn flags or numbers
    // into text, so those rows read "d", and getNumber answers -1 for anything but the stored
    // number 3.
    const std::vector<Case> cases = {
        {"absent", [](Pref&) {}, "d", false, false, -1},
        {"text", [](Pref& p) { (void)p.setPref("K", "hello"); }, "hello", false, false, -1},
        {"text TRUE", [](Pref& p) { (void)p.setPref("K", "TRUE"); }, "TRUE", true, false, -1},
        {"text true", [](Pref& p) { (void)p.setPref("K", "true"); }, "true", true, false, -1},
        {"text 1", [](Pref& p) { (void)p.setPref("K", "1"); }, "1", false, false, -1},
        {"flag true", [](Pref& p) { (void)p.setPrefBool("K", true); }, "d", true, true, -1},
        {"flag false", [](Pref& p) { (void)p.setPrefBool("K", false); }, "d", false, false, -1},
        {"number", [](Pref& p) { (void)p.setNumber("K", 3); }, "d", false, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one store and one key, so the entry of the row before has to go first.
        // Without this a row's result could depend on its place in the table, and "absent" would
        // hold only as long as it came first.
        ASSERT_TRUE(pref().clearAll());
        c.store(pref());
        EXPECT_EQ(pref().getPref("K", "d"), c.textRead);
        EXPECT_EQ(pref().getPrefBool("K", false), c.flagRead);
        EXPECT_EQ(pref().getPrefBoolDef("K", false), c.flagDefRead);
        EXPECT_EQ(pref().getNumber("K", -1), c.numberRead);
    }
    // An absent flag takes the caller's default, whichever it is.
    EXPECT_TRUE(pref().get(key::DARK_THEME));
}

// The batch number starts at 1 on each local day and grows by one per call. The clock is passed in
// as an argument, so the test can stand two seconds before midnight in a zone far from UTC and
// step over it.
TEST_F(PrefTest, BatchIdCountsPerLocalDay) {
    const QTimeZone zone("Pacific/Auckland");
    auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 58), zone).toMSecsSinceEpoch(), zone);
    for (int64_t expected : {1, 2, 3}) {
        auto id = pref().getBatchId(*clock);
        ASSERT_TRUE(id);
        EXPECT_EQ(*id, expected);
    }
    // Three seconds after 23:59:58 it is 00:00:01 on 6 March in Auckland. In UTC, 13 hours behind
    // on that date, it is still 5 March, 11:00:01, so a counter that followed the UTC day would go
    // on to 4 here instead of starting at 1.
    clock->advance(3000);  // past local midnight
    EXPECT_EQ(*pref().getBatchId(*clock), 1);
    // The counter is an ordinary number entry whose key is the local day as day-month-year, the
    // form that batchCounter builds. Reading it directly shows that the new day got its own entry
    // and did not overwrite the old one.
    EXPECT_EQ(pref().getNumber("06-03-2024", 0), 1);
    EXPECT_EQ(pref().getNumber("05-03-2024", 0), 3);  // past days stay

    // A counter stored as text (an older writer) continues from its value; junk restarts it.
    ASSERT_TRUE(pref().setPref("06-03-2024", "41"));
    // The stored text is parsed and then raised by one, so "41" gives 42. Text that is no number
    // counts as no earlier batch, so "x" below gives 1 and not an error.
    EXPECT_EQ(*pref().getBatchId(*clock), 42);
    ASSERT_TRUE(pref().setPref("06-03-2024", "x"));
    EXPECT_EQ(*pref().getBatchId(*clock), 1);
}

// Covers two effects a write can have beyond its own entry: clearing the store ends the logged-in
// state that checkUser derives from it, and a write to STAFF_ID calls the registered listener.
TEST_F(PrefTest, ClearAllLogsOutAndStaffIdIsHeard) {
    ASSERT_TRUE(pref().set(key::USER_LOGGED, true));
    ASSERT_TRUE(pref().set(key::TERMINAL_LOGGED, true));
    ASSERT_TRUE(pref().set(key::TERMINAL_ID, "9"));
    EXPECT_TRUE(CheckUser::checkUser(pref()));
    EXPECT_EQ(getCurrentTerminal(pref()), 9);
    ASSERT_TRUE(pref().clearAll());
    EXPECT_FALSE(CheckUser::checkUser(pref()));
    // The entry is gone, so the read yields the default that the TERMINAL_ID setting carries, the
    // text "0". The id is stored as text, which is why getCurrentTerminal had to convert "9" to
    // the number 9 above.
    EXPECT_EQ(pref().get(key::TERMINAL_ID), "0");
    EXPECT_TRUE(pref().getPreferenceValues().empty());

    // Starts at -1, a value that neither write below produces, so a listener that was not called
    // would show up. The callback has run by the time setPref returns and receives the text "12"
    // as the number 12.
    int64_t heard = -1;
    pref().setStaffIdListener([&](int64_t id) { heard = id; });
    ASSERT_TRUE(pref().setPref("STAFF_ID", "12"));
    EXPECT_EQ(heard, 12);
    // A user id is a different entry from a staff id, so this write must leave the listener silent
    // and the last heard value at 12.
    ASSERT_TRUE(pref().setPref("USER_ID", "13"));
    EXPECT_EQ(heard, 12);
    // The listener holds a reference to the local variable above, while the store lives on until
    // TearDown. Taking it out here keeps a later write from calling into a variable that no longer
    // exists.
    pref().setStaffIdListener({});
}

// A value that cannot be written as valid UTF-8 JSON has to be rejected by the setter itself. If
// it got into the store, the trouble would surface only when the file is written or read, and
// could cost the valid entries beside it.
TEST(PrefFileTest, ValuesTheFileCannotHoldAreRefusedAndNothingIsLost) {
    // Declared before the stores in this and the tests below, so it is destroyed after them. A
    // store may still write when it closes, and its directory has to exist until then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    {
        auto p = Pref::open(path);
        ASSERT_TRUE(p);
        ASSERT_TRUE((*p)->setPref("TOKEN", "tok"));
        struct Case {
            const char* what;
            std::function<Status(Pref&)> write;
        };
        // Four rows are invalid UTF-8 values: a lead byte 0xC3 with nothing after it, a lone 0xFF,
        // the encoded surrogate U+D800, and "/" spelled in two bytes (C0 AF) where one is
        // required. The fifth puts a bad byte into the key instead of the value. The last two are
        // numbers for which JSON has no notation.
        const std::vector<Case> cases = {
            {"cut sequence", [](Pref& x) { return x.setPref("NAME", std::string("caf\xc3")); }},
            {"stray byte",
             [](Pref& x) {
                 // The literal is split because a hex escape takes in as many hex digits as follow
                 // it, and "b" is one. Written as one piece, "\xffb" would be a single escape too
                 // large for a char and not the byte 0xFF followed by the letter b.
                 return x.setPref("NAME", std::string("a\xff"
                                                      "b"));
             }},
            {"surrogate", [](Pref& x) { return x.setPref("NAME", std::string("\xed\xa0\x80")); }},
            {"overlong", [](Pref& x) { return x.setPref("NAME", std::string("\xc0\xaf")); }},
            {"key", [](Pref& x) { return x.setPref(std::string("K\xff"), "v"); }},
            {"NaN", [](Pref& x) { return x.setNumber("RATE", std::nan("")); }},
            {"infinity", [](Pref& x) { return x.setNumber("RATE", HUGE_VAL); }},
        };
        for (const auto& c : cases) {
            Status st = c.write(**p);
            ASSERT_FALSE(st.ok()) << c.what;
            EXPECT_EQ(st.error().code, Error::Code::Invalid) << c.what;
        }
        // A refused write must leave no trace, not even an empty or default entry under its key.
        // NAME had not been set before, so its presence here could only come from one of the
        // failed calls.
        EXPECT_FALSE((*p)->contains("NAME"));
        EXPECT_FALSE((*p)->contains("RATE"));
        ASSERT_TRUE((*p)->setPref("NAME", "Café ☕"));  // what is valid goes on being saved
        ASSERT_TRUE((*p)->persistNow());
    }
    // The first store went out of scope with the block above, so these reads come from the file.
    // TOKEN was set before the refused writes and NAME after them, which shows that neither side
    // of the failures was lost.
    auto again = Pref::open(path);
    EXPECT_EQ((*again)->getPref("NAME", ""), "Café ☕");
    EXPECT_EQ((*again)->getPref("TOKEN", ""), "tok");
}

TEST(PrefFileTest, ADamagedFileFallsBackToTheLastGoodCopy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    {
        auto p = Pref::open(path);
        ASSERT_TRUE((*p)->setPref("TOKEN", "tok-kept"));
        ASSERT_TRUE((*p)->setPref("TERMINAL_ID", "77"));
    }  // closing writes what is pending
    // Overwrites the file behind the store's back, after it has closed. Had this happened inside
    // the block, the closing write could have replaced the damaged text with a good one.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{\"TOKEN\": {\"t\"");  // damaged on disk
    f.close();
    auto p = Pref::open(path);
    EXPECT_EQ((*p)->getPref("TOKEN", ""), "tok-kept");
    // TERMINAL_ID was the last thing set before closing, so the fallback copy has to be as recent
    // as the file it stands in for, not one change behind.
    EXPECT_EQ((*p)->get(key::TERMINAL_ID), "77");
    // The unreadable file is kept under a second name instead of being discarded, so its contents
    // can still be looked at after the store has recovered.
    EXPECT_TRUE(QFile::exists(path + ".damaged"));
}

// The store writes each entry as an object with a type tag "t" and a value "v". Someone editing
// the file by hand may put the bare value there, and this test fixes which bare values count and
// for which kind of setting.
TEST(PrefFileTest, AHandWrittenPlainValueIsReadByASettingOfItsKind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"SELECTED_FLAVOR": "KIOSK", "IS_SELF_KIOS": true, "EFTPOS_ON_KIOSK": false, "TERMINAL_ID": 5,
               "PAY_AT_COUNTER": "yes", "USER_ID": {"t": "s", "v": "typed"}, "STAFF_ID": ["9"], "N": 2.5})");
    f.close();
    auto opened = Pref::open(path);
    ASSERT_TRUE(opened);
    Pref& p = **opened;
    struct Case {
        const char* what;
        std::function<bool(const Pref&)> read;
    };
    // A bare value is not converted between kinds: the number 5 under the text setting TERMINAL_ID
    // leaves the default "0". Flags read text by the same rule as getPrefBool, so "yes" is false.
    // The list under STAFF_ID counts as missing altogether, which is why contains is asked as
    // well.
    const std::vector<Case> cases = {
        {"plain text for a text setting", [](const Pref& q) { return q.get(key::SELECTED_FLAVOR) == "KIOSK"; }},
        {"plain true for a flag", [](const Pref& q) { return q.get(key::IS_SELF_KIOS); }},
        {"plain false over a true default", [](const Pref& q) { return !q.get(key::EFTPOS_ON_KIOSK); }},
        {"a number for a text setting keeps the default", [](const Pref& q) { return q.get(key::TERMINAL_ID) == "0"; }},
        {"a text not \"true\" for a flag reads false", [](const Pref& q) { return !q.get(key::PAY_AT_COUNTER); }},
        {"typed entries as before", [](const Pref& q) { return q.get(key::USER_ID) == "typed"; }},
        {"a list is no value", [](const Pref& q) { return q.get(key::STAFF_ID) == "0" && !q.contains("STAFF_ID"); }},
        {"a plain number for a number read", [](const Pref& q) { return q.getNumber("N", -1) == 2.5; }},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.read(p)) << c.what;

    // A write stores the typed entry; the plain values beside it stay as they were written.
    ASSERT_TRUE(p.set(key::IS_SELF_KIOS, false));
    // The reopening below reads the file before the assignment lets go of the first store, so the
    // change has to be on disk by then and cannot wait for the write at closing.
    ASSERT_TRUE(p.persistNow());
    // From here on the reference p refers to the store that was just replaced and must not be
    // used; the reads below go through opened.
    opened = Pref::open(path);
    ASSERT_TRUE(opened);
    EXPECT_FALSE((*opened)->get(key::IS_SELF_KIOS));
    EXPECT_EQ((*opened)->get(key::SELECTED_FLAVOR), "KIOSK");
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    const std::string text = back.readAll().toStdString();
    // Compares the raw file text, so it depends on the single space the store writes after a
    // colon. The tag "b" marks a flag; the hand-written file had no such tag, so it can only come
    // from the write to IS_SELF_KIOS.
    EXPECT_NE(text.find(R"("SELECTED_FLAVOR": "KIOSK")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("t": "b")"), std::string::npos) << text;
}

TEST(PrefFileTest, WritesAreCoalescedInTheBackgroundAndPersistWaitsForThem) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    auto p = Pref::open(path);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE((*p)->setNumber("COUNT", i));
    EXPECT_EQ((*p)->getNumber("COUNT", -1), 199);  // reads see writes at once
    Status st;
    // The coroutine reaches st and p through the lambda's captures, so the lambda has to outlive
    // the task. Holding it in a named variable ensures that; waitFor then runs an event loop until
    // the task is done.
    auto run = [&]() -> QCoro::Task<void> { st = co_await (*p)->persist(); };
    QCoro::waitFor(run());
    ASSERT_TRUE(st.ok());
    // Opened while the first store is still alive, so the 199 it finds was put on disk by persist
    // and not by the write at closing.
    auto other = Pref::open(path);
    EXPECT_EQ((*other)->getNumber("COUNT", -1), 199);
}

TEST(PrefFileTest, SurvivesACrashMidWriteAndKeepsOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    {
        auto p = Pref::open(path);
        ASSERT_TRUE(p);
        ASSERT_TRUE((*p)->setPref("B", "2"));
        ASSERT_TRUE((*p)->setPrefBool("A", true));
        EXPECT_EQ((*p)->getPref("B", ""), "2");  // seen at once
    }
    // A crash while writing leaves a half-written temporary file beside the real one.
    QFile tmp(path + QStringLiteral(".tmp"));
    ASSERT_TRUE(tmp.open(QIODevice::WriteOnly));
    // Stops inside a key, as an interrupted write would. Opening must go by the real file and
    // neither read this one nor fail because of it.
    tmp.write("{\"B\": {\"t\": \"s\", \"v");
    tmp.close();

    auto p = Pref::open(path);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)->getPref("B", ""), "2");
    EXPECT_TRUE((*p)->getPrefBool("A", false));
    // Keys come back in the order they were first stored, and the file keeps that order too. B was
    // set before A on purpose, since a sorted listing would give A, B.
    EXPECT_EQ((*p)->getPreferenceValues(), (std::vector<std::string>{"B", "A"}));
    ASSERT_TRUE((*p)->setPref("C", "3"));  // the next write replaces the leftover
    ASSERT_TRUE((*p)->persistNow());
    auto again = Pref::open(path);
    EXPECT_EQ((*again)->getPref("C", ""), "3");
    // The file holds entries such as TOKEN, so neither the group nor other users may have read
    // permission. It is checked after a rewrite, because replacing the file could bring in the
    // permissions of a newly created one.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

// The child half of the kill test below: only inside the child process that test starts.
TEST(PrefCrashChild, WritesDurablyThenWaitsToBeKilled) {
    const QByteArray file = qgetenv("VORN_PREF_CRASH_FILE");
    if (file.isEmpty()) GTEST_SKIP() << "runs only as the kill test's child";
    auto p = Pref::open(QString::fromUtf8(file));
    ASSERT_TRUE(p);
    ASSERT_TRUE((*p)->setPref("PAYMENT_STATUS", "INCOMPLETE"));
    ASSERT_TRUE((*p)->setPref("TOKEN", "durable-token"));
    Status st;
    auto run = [&]() -> QCoro::Task<void> { st = co_await (*p)->persist(); };
    QCoro::waitFor(run());
    ASSERT_TRUE(st.ok());
    // Printed only after persist has reported success, so a parent that sees this word knows both
    // values should be on disk. Flushing is needed because output to a pipe is buffered, and the
    // parent would otherwise wait in vain.
    std::printf("DURABLE\n");
    std::fflush(stdout);
    // pause returns after a handled signal, hence the loop. Never leaving the function also means
    // the store's destructor does not run, so a closing write cannot help the values reach the
    // file.
    for (;;) ::pause();
}

// Runs this same test program a second time as a child, lets it persist two values, kills it
// without warning and reads the file. A real process is used because a store destroyed normally in
// this one would write on closing.
TEST(PrefFileTest, AValueSurvivesAKillRightAfterItsDurableWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    // If an assertion ends the test early, the destructor of QProcess kills the child, which would
    // otherwise wait forever.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the current environment, so the child keeps what it needs to start. The
    // variable is what turns the skipped test into the child's role, and it carries the path both
    // processes use.
    env.insert(QStringLiteral("VORN_PREF_CRASH_FILE"), path);
    child.setProcessEnvironment(env);
    // The filter limits the child to its one test, so it does not run this test again and start
    // children of its own. The program path comes from QCoreApplication, so an application object
    // must exist when this runs.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PrefCrashChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    // Output may arrive in pieces and starts with the test framework's own lines, so it is
    // collected until the marker appears. The limit of 10 seconds applies to each wait; a timeout
    // or the child's exit ends the loop, and the assertion then shows what was received.
    QByteArray out;
    while (!out.contains("DURABLE") && child.waitForReadyRead(10000)) out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("DURABLE")) << out.toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    // SIGKILL cannot be caught, so no cleanup code runs in the child. Waiting for its end makes
    // sure the file is no longer in use by it when the store is opened here.
    child.waitForFinished();
    auto p = Pref::open(path);
    EXPECT_EQ((*p)->getPref("PAYMENT_STATUS", ""), "INCOMPLETE");
    EXPECT_EQ((*p)->getPref("TOKEN", ""), "durable-token");
}
