#pragma once
// What the order pages are given: the navigator, the settings, the session's services once the program
// runs, the routes of other areas, the theme, the scale's weight and where photos are kept.
#include <QString>
#include <functional>
#include <optional>

#include "base/Navigator.h"
#include "base/ui/DialogTable.h"
#include "order/OrderSession.h"
#include "platform/ScaleChannel.h"

namespace vorn::ui {

// The routes of other areas the order screen opens (empty: the entry opens nothing, and says so in the log).
struct OrderPageRoutes {
    QString unpaid;    // the orders screen; args {"initialTab": int}
    QString customer;  // the customers screen
    QString settings;
    QString shifts;
    QString payLater;
    QString terminalReport;
    QString sync;
};

struct OrderPageServices {
    Navigator& nav;
    Pref& pref;
    // The session's services once the program runs; none while the data service is not open.
    std::function<std::optional<OrderServices>()> session;
    OrderPageRoutes routes;
    // The dark theme (default: the setting "DARK_THEME").
    std::function<bool()> darkTheme;
    // The scale's last weight in kg (none: no scale reading here).
    std::function<double()> weight;
    // The product photos' disk cache (empty: the platform's cache folder).
    QString photoDirectory;
    // The scale's last weight, followed live by the toolbar (none: `weight` alone, read at each rebuild).
    WeightValue* weightValue = nullptr;
    // The scale's own channel ("TARE", "RESTART_SCALE", "GET_WEIGHT"; none: each says it is unavailable).
    ScaleChannel* scale = nullptr;
    // Dialog views of other areas drawn over the order screen (the weight dialog).
    std::function<void(DialogTable&)> moreDialogs = {};
};

}  // namespace vorn::ui
