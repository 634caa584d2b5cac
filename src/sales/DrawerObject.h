#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

namespace store {
class Store;
}

// One opening of the cash drawer.
struct DrawerObject {
    static constexpr bool kReceivedByKey = true;  // identity: its text key, not the id
    std::optional<int64_t> id;
    std::string drawerId;  // terminal id followed by the epoch ms of the opening
    int64_t terminalId = 0;
    int64_t time = 0;
    int64_t userId = 0;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    int64_t staffId = 0;
    int64_t isSync = 0;
    std::optional<int64_t> date;  // stored only; nothing sets it

    static const rec::Schema<DrawerObject>& schema();
    VORN_COPY_WITH(DrawerObject)
    static DrawerObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<DrawerObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

struct DrawerObjectByIndex {
    static std::optional<DrawerObject> getByDrawerIdSync(store::Store& db, const std::string& drawerId);
};

struct DrawerObjectQueryFilter {
    static store::Cond isSyncEqualTo() { return store::q::eq(&DrawerObject::isSync, int64_t{0}); }
    static store::Cond timeBetween(int64_t lo, int64_t hi) { return store::q::between(&DrawerObject::time, lo, hi); }
};

}  // namespace vorn
