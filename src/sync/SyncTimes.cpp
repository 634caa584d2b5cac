/*
 * Keeps each download's time mark as text in the settings and passes it through unparsed, so its
 * format stays the back office's own.
 */
#include "sync/SyncTimes.h"

#include "base/Pref.h"

namespace vorn {

std::string SyncTimes::getLastSyncTime(const Pref& pref, const std::string& key) {
    std::string v = pref.getPrefDef(key, "");
    return v.empty() ? std::string("0") : v;
}

Status SyncTimes::setLastSyncedTime(Pref& pref, const std::string& key, const Json& value) {
    return pref.setPref(key, value.is_string() ? value.get<std::string>() : value.dump());
}

}  // namespace vorn
