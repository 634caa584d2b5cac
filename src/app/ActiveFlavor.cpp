/*
 * Holds the active flavour and derives names, tests and screen texts from a flavour value. The
 * enum value doubles as the index into the name table, and the list from all() feeds both the
 * search by name and the chooser. The active flavour is one plain global, VORN until setActive
 * changes it.
 */
#include "app/ActiveFlavor.h"

#include <algorithm>

namespace vorn::flavor {

namespace {
Flavor g_active = Flavor::VORN;
// Indexed by the enum value, so both must keep the same order: BRAMO is value 5 and reads entry 5.
const char* const kNames[] = {"VORN",    "VORN_RETAIL", "VORN_DEV", "VORN_RETAIL_DEV", "VORN_PRO_DEV_", "BRAMO",
                              "VORN_ONLINE_ORDERING", "KIOSK", "STAGING", "KDS", "HAND_HELD", "TIME_CLOCK"};
}  // namespace

const std::vector<Flavor>& all() {
    static const std::vector<Flavor> v = [] {
        std::vector<Flavor> out;
        // TIME_CLOCK must stay the last enumerator, or later ones are left out of the list.
        for (int i = 0; i <= static_cast<int>(Flavor::TIME_CLOCK); ++i) out.push_back(static_cast<Flavor>(i));
        return out;
    }();
    return v;
}

std::string name(Flavor f) { return kNames[static_cast<int>(f)]; }

std::optional<Flavor> fromName(const std::string& n) {
    for (Flavor f : all())
        if (name(f) == n) return f;
    return std::nullopt;
}

Flavor active() { return g_active; }
void setActive(Flavor f) { g_active = f; }

bool isRetail(Flavor f) { return f == Flavor::VORN_RETAIL || f == Flavor::VORN_RETAIL_DEV; }
bool onlineOrdering(Flavor f) { return f == Flavor::VORN_ONLINE_ORDERING || f == Flavor::BRAMO; }
bool timeSheet(Flavor f) { return f == Flavor::TIME_CLOCK; }

std::string appName(Flavor f) {
    switch (f) {
        case Flavor::VORN_RETAIL: return "Vorn Retail";
        case Flavor::BRAMO: return "Bramo";
        case Flavor::KIOSK: return "Vorn Self Kiosk";
        case Flavor::KDS: return "KDS";
        default: return "Vorn";
    }
}

std::string splashText(Flavor f) { return f == Flavor::BRAMO ? "Kia Ora ! Bramo" : "Kia Ora ! Vorn Cloud POS"; }

std::vector<Flavor> choosable() {
    std::vector<Flavor> out;
    std::copy_if(all().begin(), all().end(), std::back_inserter(out), [](Flavor f) { return f != Flavor::BRAMO; });
    return out;
}

// One way only: "VORN_DEV" becomes "VORN DEV", which fromName does not find.
std::string label(Flavor f) {
    std::string s = name(f);
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

}  // namespace vorn::flavor
