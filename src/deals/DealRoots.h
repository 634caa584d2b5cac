#pragma once
#include "record/Codec.h"

namespace vorn::deals {

// How a root whose data may be missing writes a missing list.
enum class MissingData { WriteNull, Omit };

// The JSON form of a download root whose "data" may be missing: "status", "data", "lastUpdatedTime".
template <class R>
Json rootToJson(const rec::DownloadRoot<R>& root, MissingData missing) {
    Json j = Json::object();
    j["status"] = root.status ? Json(*root.status) : Json(nullptr);
    if (root.dataPresent) {
        Json arr = Json::array();
        for (const auto& r : root.data) arr.push_back(rec::toJson(r));
        j["data"] = std::move(arr);
    } else if (missing == MissingData::WriteNull) {
        j["data"] = nullptr;
    }
    j["lastUpdatedTime"] = root.lastUpdatedTime ? Json(*root.lastUpdatedTime) : Json(nullptr);
    return j;
}

// Every root member may be missing.
inline constexpr rec::RootRules kLooseRoot{.statusOptional = true, .lastUpdatedOptional = true, .dataOptional = true};

}  // namespace vorn::deals
