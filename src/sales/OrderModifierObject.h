#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

namespace store {
class Store;
}

// One modifier chosen on one order line, tied to the line by its orderId.
struct OrderModifierObject {
    static constexpr bool kReceivedByKey = true;  // identity: its text key, not the id
    std::optional<int64_t> id;
    std::string ordermodifierId;
    std::string orderId;
    int64_t productId = 0;
    int64_t modifierId = 0;
    int64_t modifierCount = 0;
    int64_t userId = 0;
    int64_t createAt = 0;  // epoch ms, set where the row is made; createdAt is the back office's text
    double price = 0;
    int64_t isSync = 0;
    std::string modifier;  // the name as shown and printed
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    bool trainingMode = false;

    static const rec::Schema<OrderModifierObject>& schema();
    VORN_COPY_WITH(OrderModifierObject)
    static OrderModifierObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<OrderModifierObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using OrderModifierRoot = rec::DownloadRoot<OrderModifierObject>;
Result<OrderModifierRoot> orderModifierRootFromJson(std::string_view text, const rec::DecodeContext& ctx = {});

struct OrderModifierObjectByIndex {
    static std::optional<OrderModifierObject> getByOrdermodifierIdSync(store::Store& db, const std::string& key);
};

struct OrderModifierObjectQueryFilter {
    static store::Cond orderIdEqualTo(const std::string& v) { return store::q::eq(&OrderModifierObject::orderId, v); }
    static store::Cond isSyncEqualTo() { return store::q::eq(&OrderModifierObject::isSync, int64_t{0}); }
    static store::Cond createAtGreaterThan(int64_t v) { return store::q::gt(&OrderModifierObject::createAt, v); }
    static store::Cond trainingModeEqualTo() { return store::q::eq(&OrderModifierObject::trainingMode, true); }
};

}  // namespace vorn
