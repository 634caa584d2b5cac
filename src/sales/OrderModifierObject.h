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
    static OrderModifierObject fromJson(const Json& j) { return rec::fromJson<OrderModifierObject>(j); }
    Json toJson() const { return rec::toJson(*this); }
    OrderModifierObject copyWith(std::initializer_list<std::pair<std::string_view, rec::Value>> changes = {}) const {
        return rec::copyWith(*this, changes);
    }
};

using OrderModifierRoot = rec::DownloadRoot<OrderModifierObject>;
Result<OrderModifierRoot> orderModifierRootFromJson(std::string_view text);

struct OrderModifierObjectByIndex {
    static std::optional<OrderModifierObject> getByOrdermodifierIdSync(store::Store& db, const std::string& key);
};

struct OrderModifierObjectQueryFilter {
    static store::Cond orderIdEqualTo(const std::string& v) { return store::q::eq("orderId", v); }
    static store::Cond isSyncEqualTo() { return store::q::eq("isSync", int64_t{0}); }
    static store::Cond createAtGreaterThan(int64_t v) { return store::q::gt("createAt", v); }
    static store::Cond trainingModeEqualTo() { return store::q::eq("trainingMode", true); }
};

}  // namespace vorn
