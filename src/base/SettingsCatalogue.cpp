/*
 * Keeps the declared settings in a map ordered by key and turns an entry into a typed setting with
 * its declared default, so the tables must be added before flag() or text() is asked.
 */
#include "base/SettingsCatalogue.h"

namespace vorn {

void SettingsCatalogue::add(std::span<const SettingEntry> table) {
    // emplace leaves an entry that is already there, so of two tables declaring one key the first
    // added wins.
    for (const SettingEntry& e : table) entries_.emplace(e.key, e);
}

const SettingEntry* SettingsCatalogue::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

Setting<bool> SettingsCatalogue::flag(std::string_view key) const {
    if (const SettingEntry* e = find(key); e && e->isFlag) return {e->key, e->flagDefault, e->label};
    static std::map<std::string, std::string, std::less<>> undeclared;
    // The static map keeps the key's text alive and in place after the call, as the pointers
    // handed on need.
    const std::string& k = undeclared.try_emplace(std::string(key), key).first->second;
    return {k.c_str(), false, k.c_str()};
}

Setting<std::string> SettingsCatalogue::text(std::string_view key) const {
    if (const SettingEntry* e = find(key); e && !e->isFlag) return {e->key, e->textDefault, e->label};
    static std::map<std::string, std::string, std::less<>> undeclared;
    const std::string& k = undeclared.try_emplace(std::string(key), key).first->second;
    return {k.c_str(), "", k.c_str()};
}

}  // namespace vorn
