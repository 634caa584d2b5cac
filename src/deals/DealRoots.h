#pragma once
#include "record/Codec.h"

namespace vorn::deals {

// The JSON form of a root whose "data" may be missing, with a missing list written as null.
template <class R>
Json rootToJsonNullData(const rec::OptionalDataRoot<R>& root) {
    Json j = root.toJson();
    if (!root.data) {
        Json out = Json::object();
        out["status"] = j["status"];
        out["data"] = nullptr;
        out["lastUpdatedTime"] = j["lastUpdatedTime"];
        return out;
    }
    return j;
}

// Every root member may be missing (the data list too: such kinds decode into rec::OptionalDataRoot).
inline constexpr rec::RootRules kLooseRoot{.statusOptional = true, .lastUpdatedOptional = true};

}  // namespace vorn::deals
