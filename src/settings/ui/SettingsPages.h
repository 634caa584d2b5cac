#pragma once
#include <functional>
#include <memory>

#include "settings/Diagnosis.h"
#include "settings/SettingsServices.h"

namespace vorn::ui {

class RouteTable;

// The system's browser; under VORN_LOOPBACK_ONLY=1 only addresses of this machine are opened.
class DesktopBrowser : public Browser {
public:
    bool open(const QUrl& url) override;
};

struct SettingsPageServices {
    SettingsServices settings;
    DiagnosisState::Config diagnosis;
    HostLookup* lookup = nullptr;                 // none: the machine's resolver
    std::function<Connectivity*()> connectivity;  // none: no connectivity line
    Browser* browser = nullptr;                   // none: the system's browser
};

// Adds the settings home, General Settings, the search page, the access code and the administration
// tools, the diagnosis screen, the cluster head's status, the option pages, the price tag and category
// grouping pages and the customer display's pictures.
void registerSettingsPages(RouteTable& routes, SettingsPageServices services);

}  // namespace vorn::ui
