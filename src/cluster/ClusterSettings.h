#pragma once
// Settings of the LAN cluster: its key, where the head is and when this terminal last refreshed from it.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_CLUSTER_SETTINGS(X)                                              \
    X(std::string, CLUSTER_KEY, "CLUSTER_KEY", "", "Cluster key")             \
    X(std::string, last_refresh, "last_refresh", "0", "Cluster refreshed at") \
    X(std::string, local_sync_endpoint, "local_sync_endpoint", "", "Cluster head address")

namespace vorn::key {

VORN_CLUSTER_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry clusterSettings[] = {VORN_CLUSTER_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
