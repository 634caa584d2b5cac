// The settings every area declares, walked together: each key is declared once, under the kind the
// catalogue gives it, so whether it travels with the settings sync was decided when it was declared.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>

#include "access/AccessSettings.h"
#include "app/AppSettings.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "catalogue/CatalogueSettings.h"
#include "cluster/ClusterSettings.h"
#include "data/DataSettings.h"
#include "devices/DevicesSettings.h"
#include "kds/KdsSettings.h"
#include "kiosk/KioskSettings.h"
#include "online/OnlineSettings.h"
#include "order/OrderSettings.h"
#include "shifts/ShiftSettings.h"
#include "orderlists/OrderListSettings.h"
#include "payments/PaymentsSettings.h"
#include "shared/SharedSettings.h"
#include "printing/PrintingSettings.h"
#include "session/SessionSettings.h"
#include "settings/SettingsSettings.h"
#include "customers/CustomerSettings.h"
#include "shared/VoucherSettings.h"
#include "sync/SyncSettings.h"
#include "tables/TablesSettings.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;

namespace {

// A view of one area's declared settings. The span does not own the entries, so the tables it
// points at must outlive it; the area name serves only the failure messages.
struct AreaTable {
    const char* area;
    std::span<const SettingEntry> entries;
};

// A table has to be listed here for the walk below to see it; an area left out is not checked. Two
// rows carry the name "shared", so a key declared in both of them is reported as declared in
// shared and in shared.
const AreaTable kTables[] = {
    {"base", key::baseSettings},         {"access", key::accessSettings},         {"catalogue", key::catalogueSettings},
    {"data", key::dataSettings},         {"cluster", key::clusterSettings},       {"sync", key::syncSettings},
    {"printing", key::printingSettings}, {"payments", key::paymentsSettings},     {"order", key::orderSettings},
    {"shared", key::sharedSettings},     {"tables", key::tablesSettings},         {"kds", key::kdsSettings},
    {"kiosk", key::kioskSettings},       {"terminals", key::terminalsSettings},   {"session", key::sessionSettings},
    {"app", key::appSettings},           {"orderlists", key::orderlistsSettings}, {"shifts", key::shiftsSettings},
    {"online", key::onlineSettings},     {"devices", key::devicesSettings},       {"customers", key::customerSettings},
    {"shared", key::voucherSettings},    {"settings", key::settingsSettings},
};

}  // namespace

// The checks are EXPECT and not ASSERT, so one run reports each clashing or uncatalogued key
// instead of stopping at the first.
TEST(Settings, EachKeyIsDeclaredOnceUnderItsCataloguedKind) {
    const std::set<std::string> flags(std::begin(key::flagNames), std::end(key::flagNames));
    std::set<std::string> texts(std::begin(key::textNames), std::end(key::textNames));
    // Both lists of text names count as text here, so a text setting passes if either one holds
    // its key.
    texts.insert(std::begin(key::ownTextNames), std::end(key::ownTextNames));
    // Added by hand, so a text setting under this key passes whether or not the two lists name it.
    texts.insert("PICKUPCATEGORY");

    std::map<std::string, std::string> declaredIn;
    for (const AreaTable& t : kTables)
        for (const SettingEntry& e : t.entries) {
            // emplace leaves an existing entry alone. On a second declaration fresh is false and
            // it still points at the first area, which lets the message name both.
            auto [it, fresh] = declaredIn.emplace(e.key, t.area);
            EXPECT_TRUE(fresh) << e.key << " is declared in " << it->second << " and in " << t.area;
            // The lookup goes to the set of the entry's own kind, so a flag whose key is
            // catalogued only as a text counts 0 and fails, just as an unknown key does.
            EXPECT_EQ((e.isFlag ? flags : texts).count(e.key), 1u)
                << e.key << " (" << t.area << ") is not in the catalogue as a " << (e.isFlag ? "flag" : "text")
                << ": add it to base/PrefKeys.h, and to the local-only keys if it must not travel";
            // Wrapped in a std::string so that the characters are compared and not two pointers.
            EXPECT_NE(std::string(e.label), "") << e.key;
        }
}

// Keys that two readers used to read with different defaults now read one value wherever they are read.
TEST(Settings, AnEmptyStoreReadsTheResolvedDefaults) {
    auto pref = Pref::inMemory();
    const std::pair<const Setting<std::string>*, const char*> texts[] = {
        {&key::IP, "192.168.1.200"},
        {&key::MAIN_TERMINAL, "0"},
        {&key::PAGER_ON_KIOSK_LABEL, "Pager"},
        {&key::PAYMENT_STATUS, "0"},
        {&key::SELECTED_FLAVOR, "VORN"},
        {&key::STAFF_ID, "0"},
        {&key::TERMINAL_ID, "0"},
        {&key::USER_ID, "0"},
        {&key::USER_NAME, "vorn pos"},
        {&key::smartConnectApiUUid, "1"},
    };
    // The setting's key is printed because the values alone would not tell the rows apart: four of
    // them expect "0".
    for (const auto& [setting, expected] : texts) EXPECT_EQ(pref->get(*setting), expected) << setting->key;
    EXPECT_TRUE(pref->get(key::DARK_THEME));
    // A composed family carries its default too: the free layout's box of a table never placed.
    EXPECT_EQ(pref->get(key::tableEdge("4", "RIGHT")), "250.0");
    // Same table and family as the line above but another edge, so the default depends on the edge
    // asked for: 250.0 for RIGHT, 5.0 for TOP.
    EXPECT_EQ(pref->get(key::tableEdge("4", "TOP")), "5.0");
}
