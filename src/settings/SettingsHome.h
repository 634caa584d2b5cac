#pragma once
// What the settings home, General Settings and the search page show, and where each of their taps leads.
#include <QString>
#include <string>
#include <vector>

#include "base/Config.h"
#include "base/SettingsSearch.h"
#include "record/Value.h"

namespace vorn {

class Pref;

struct SettingsTile {
    QString caption;
    std::string asset;
    QString route;  // the page it opens; the access code for "Admin Tools"
};

// The home's tiles, in order: "Orders" only on a kiosk terminal.
std::vector<SettingsTile> homeTiles(Flavor flavor);
// The four tiles of General Settings.
std::vector<SettingsTile> generalTiles();

// The one-line status footer: flavour, terminal, user, main-terminal mark, local sync and its interval,
// build and version. Empty while the version is not known yet.
QString settingsFooter(const Pref& pref, Flavor flavor, const QString& build, const QString& version);

// The route a search result opens.
QString routeOf(SettingsPage page);

}  // namespace vorn
