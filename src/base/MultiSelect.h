#pragma once
// The switch-list choice of several ids (terminals, categories) as a dialog route: the caller awaits the
// ids chosen, in the order they became chosen, or nothing when the dialog was left without "OK".
//
//   MultiSelectForm f{"Select Terminals To Skip Cash up", items, {0}};
//   std::optional<std::vector<int64_t>> ids = co_await pickMany(nav, std::move(f));
#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Navigator.h"

namespace vorn {

struct MultiSelectItem {
    int64_t id = 0;
    std::string name;
};

struct MultiSelectForm {
    std::string title;
    std::vector<MultiSelectItem> items;
    std::vector<int64_t> chosen;  // kept when no item carries the id
    bool chips = false;           // wrapping choice chips and a single "Ok" in place of the switch list
    Json toArgs() const;
    static MultiSelectForm fromArgs(const Json& args);
};

inline constexpr const char* kMultiSelectKind = "MultiSelect";

// Switching an id on appends it (once), switching it off removes it.
std::vector<int64_t> toggleChosen(std::vector<int64_t> chosen, int64_t id, bool on);

// Opens the dialog ("dialog:MultiSelect") and waits: the chosen ids on "OK", nothing otherwise. An answer
// that is no list of whole numbers counts as nothing.
QCoro::Task<std::optional<std::vector<int64_t>>> pickMany(Navigator& nav, MultiSelectForm form);

}  // namespace vorn
