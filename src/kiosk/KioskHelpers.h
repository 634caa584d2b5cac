#pragma once
// The kiosk's order buffer time (cached for 11 minutes in the settings), its colours from the account
// configuration, its per-terminal hidden entities, and the module switches of the server permissions.
//
//   KioskHelpers kiosk(pref, clock);
//   int64_t minutes = co_await kiosk.kioskBufferTime();
//   if (kiosk.modulePermission(global.serverPermissions(), "ENABLE_KIOSK")) ...
//   auto text = KioskHelpers::getKioskTextColor(global.accountConfiguration());  // nullopt: your own colour
#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <string>

#include "record/Value.h"

namespace vorn {

class Clock;
class Pref;

class KioskHelpers {
public:
    KioskHelpers(Pref& pref, const Clock& clock) : pref_(pref), clock_(clock) {}

    QCoro::Task<int64_t> kioskBufferTime();
    int64_t lastFetchedKioskBufferTime() const;
    // 0 for a reply without data, 30 for any failure; only a good value is cached.
    QCoro::Task<int64_t> getBufferTimeFromApi();

    bool isKioskEntityHidden(const std::string& kind, const std::string& id) const;
    void changeKioskEntity(const std::string& kind, const std::string& id, bool hidden);

    // A module the permissions do not mention is on; one switched on must list this terminal's id.
    bool modulePermission(const Json& serverPermissions, const std::string& module) const;

    // "#RRGGBB", "RRGGBB" or "AARRGGBB" (one "#" removed, "ff" put in front of 6 or 7 characters) as ARGB.
    static std::optional<uint32_t> parseHexColor(const std::string& text);
    // The colours of the account configuration (null: none fetched).
    static std::optional<uint32_t> getKioskTextColor(const Json& configuration);
    static std::optional<uint32_t> getKioskContainerBackground(const Json& configuration, bool darkTheme);
    static uint32_t getKioskColor(uint32_t light, uint32_t dark, bool darkTheme);

private:
    Pref& pref_;
    const Clock& clock_;
};

}  // namespace vorn
