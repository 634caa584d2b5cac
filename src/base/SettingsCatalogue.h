#pragma once
// Every declared setting by its stored key, as the shell gathers them from the areas' tables. The
// settings pages edit settings that features above them declare; they find each one's declaration (its
// default) here rather than including those features.
//
//   const SettingsCatalogue& c = ...;             // filled by the shell
//   Setting<bool> s = c.flag("FAST_CASH");         // the declared default comes with it
//   ComposedSetting<bool> p = c.pagerOnPos("retail");
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "base/Setting.h"

namespace vorn {

class SettingsCatalogue {
public:
    void add(std::span<const SettingEntry> table);
    const SettingEntry* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // The declaration of that key; a key nobody declared reads false / "" (a test holds every page's keys
    // against the catalogue, so this never happens in the program).
    Setting<bool> flag(std::string_view key) const;
    Setting<std::string> text(std::string_view key) const;

    // The composed families the pages store.
    std::function<ComposedSetting<bool>(std::string_view orderType)> pagerOnPos;
    std::function<ComposedSetting<std::string>(std::string_view categoryKey)> priceTagDefault;

private:
    std::map<std::string, SettingEntry, std::less<>> entries_;
};

}  // namespace vorn
