#pragma once
// The kiosk's order buffer time (cached for 11 minutes in the settings), its colours from the account
// configuration, its per-terminal hidden entities, and the module switches of the server permissions.
//
//   int64_t minutes = co_await kioskBufferTime();
//   if (modulePermission("ENABLE_KIOSK")) ...
//   auto text = getKioskTextColor();            // nullopt: use your own colour
#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

QCoro::Task<int64_t> kioskBufferTime();
int64_t lastFetchedKioskBufferTime();
// 0 for a reply without data, 30 for any failure; only a good value is cached.
QCoro::Task<int64_t> getBufferTimeFromApi();

// "#RRGGBB", "RRGGBB" or "AARRGGBB" (one "#" removed, "ff" put in front of 6 or 7 characters) as ARGB.
std::optional<uint32_t> parseHexColor(const std::string& text);

std::optional<uint32_t> getKioskTextColor();
std::optional<uint32_t> getKioskContainerBackground();
uint32_t getKioskColor(uint32_t light, uint32_t dark);

bool isKioskEntityHidden(const std::string& kind, const std::string& id);
void changeKioskEntity(const std::string& kind, const std::string& id, bool hidden);

// A module the permissions do not mention is on; one switched on must list this terminal's id.
bool modulePermission(const std::string& module);

}  // namespace vorn
