/*
 * Builds the merged settings catalogue once and hands the same object to each caller. It joins the
 * tables that the areas declare in their own headers with two lookup functions that answer by
 * argument. An area whose table is not in the list is absent from the result, so adding one means
 * including its header and extending the list here.
 */
#include "app/ProgramSettings.h"

#include "access/AccessSettings.h"
#include "app/AppSettings.h"
#include "base/BaseSettings.h"
#include "catalogue/CatalogueSettings.h"
#include "cluster/ClusterSettings.h"
#include "customers/CustomerSettings.h"
#include "data/DataSettings.h"
#include "devices/DevicesSettings.h"
#include "kds/KdsSettings.h"
#include "kiosk/KioskSettings.h"
#include "online/OnlineSettings.h"
#include "order/OrderSettings.h"
#include "orderlists/OrderListSettings.h"
#include "payments/PaymentsSettings.h"
#include "printing/PrintingSettings.h"
#include "session/SessionSettings.h"
#include "settings/SettingsSettings.h"
#include "shared/SharedSettings.h"
#include "shared/VoucherSettings.h"
#include "shifts/ShiftSettings.h"
#include "sync/SyncSettings.h"
#include "tables/TablesSettings.h"
#include "terminals/TerminalsSettings.h"

namespace vorn {

const SettingsCatalogue& programSettings() {
    // The lambda runs at the first call, and the language guards that initialisation, so
    // concurrent first callers wait for one finished object. Later calls return it as it stands.
    static const SettingsCatalogue c = [] {
        SettingsCatalogue c;
        // A braced list in a range-for needs one element type, so each table is turned into the
        // same span type by hand.
        for (std::span<const SettingEntry> t :
             {std::span<const SettingEntry>(key::baseSettings),       std::span<const SettingEntry>(key::accessSettings),
              std::span<const SettingEntry>(key::catalogueSettings),  std::span<const SettingEntry>(key::dataSettings),
              std::span<const SettingEntry>(key::clusterSettings),    std::span<const SettingEntry>(key::syncSettings),
              std::span<const SettingEntry>(key::printingSettings),   std::span<const SettingEntry>(key::paymentsSettings),
              std::span<const SettingEntry>(key::orderSettings),      std::span<const SettingEntry>(key::sharedSettings),
              std::span<const SettingEntry>(key::tablesSettings),     std::span<const SettingEntry>(key::kdsSettings),
              std::span<const SettingEntry>(key::kioskSettings),      std::span<const SettingEntry>(key::terminalsSettings),
              std::span<const SettingEntry>(key::sessionSettings),    std::span<const SettingEntry>(key::appSettings),
              std::span<const SettingEntry>(key::orderlistsSettings), std::span<const SettingEntry>(key::shiftsSettings),
              std::span<const SettingEntry>(key::onlineSettings),     std::span<const SettingEntry>(key::devicesSettings),
              std::span<const SettingEntry>(key::customerSettings),   std::span<const SettingEntry>(key::voucherSettings),
              std::span<const SettingEntry>(key::settingsSettings)})
            c.add(t);
        // These two answers depend on an argument, so they are kept as callables beside the table
        // entries. The lambdas capture nothing.
        c.pagerOnPos = [](std::string_view type) { return key::pagerOnPos(type); };
        c.priceTagDefault = [](std::string_view category) { return key::priceTagDefault(category); };
        return c;
    }();
    return c;
}

}  // namespace vorn
