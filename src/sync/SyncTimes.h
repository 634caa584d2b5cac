#pragma once
#include <string>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

class Pref;

// The last-sync times of the downloads: one text setting per kind, holding what the back office answered
// as "lastUpdatedTime" and sent back unchanged as the next request's "timestamp".
struct SyncTimes {
    // The stored text, or "0" (everything) when it is absent or empty.
    static std::string getLastSyncTime(const Pref& pref, const std::string& key);
    // A text is stored as it is, any other value by its JSON text form (a missing value as "null").
    static Status setLastSyncedTime(Pref& pref, const std::string& key, const Json& value);
};

}  // namespace vorn
