#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The build flavours in declaration order (the order is the value's index).
enum class Flavor {
    VORN, VORN_RETAIL, VORN_DEV, VORN_RETAIL_DEV, VORN_PRO_DEV_, BRAMO, VORN_ONLINE_ORDERING, KIOSK, STAGING, KDS,
    HAND_HELD, TIME_CLOCK
};

// The start-up and login screens' view of the active flavour: its name, the flavour tests that choose the
// first screen, and the chooser's list.
namespace flavor {
const std::vector<Flavor>& all();
std::string name(Flavor f);
std::optional<Flavor> fromName(const std::string& name);  // the first flavour of that exact name
Flavor active();
void setActive(Flavor f);
bool isRetail(Flavor f);
bool onlineOrdering(Flavor f);
bool timeSheet(Flavor f);
std::string appName(Flavor f);
std::string splashText(Flavor f);
// The login screen's chooser: every flavour but BRAMO, shown with "_" turned into blanks.
std::vector<Flavor> choosable();
std::string label(Flavor f);
}  // namespace flavor

}  // namespace vorn
