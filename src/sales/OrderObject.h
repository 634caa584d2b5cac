#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

namespace store {
class Store;
}

// One line of a ticket: one product with its quantity, price, discount, kitchen, void, refund and
// split-payment state. Its modifiers (OrderModifierObject) point to it by orderId.
struct OrderObject {
    static constexpr bool kReceivedByKey = true;  // identity: its text key, not the id
    std::optional<int64_t> id;
    std::string orderId;
    std::string ticketId;
    int64_t userId = 0;
    int64_t productId = 0;
    std::optional<int64_t> tagId;
    double productCount = 0;
    int64_t terminalId = 0;
    double rateOfDiscount = 0;  // percent
    double tempRate = 0;        // unit price charged
    std::optional<std::string> modifier;
    int64_t voidItem = 0;
    std::optional<std::string> voidReason;
    std::optional<std::string> kitchenNote;
    std::optional<double> notePrice;
    int64_t createBy = 0;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    int64_t kotPrint = 0;  // 0 not yet sent to the kitchen
    std::optional<int64_t> refund;
    std::optional<std::string> refundReason;
    std::optional<int64_t> sizeId;
    std::optional<std::string> size;
    int64_t paidcount = 0;
    std::optional<int64_t> stockUpdate;
    std::optional<std::string> stockReflection;
    int64_t updateAt = 0;  // the newer value wins when copies of a line meet
    std::optional<std::string> status;
    std::optional<std::string> batchId;
    std::string transId;  // the back office confirms an upload by returning it
    int64_t editedTerminal = 0;
    std::string batch;
    std::optional<std::string> orderPrepared;
    int64_t isSync = 0;
    std::optional<std::string> promoId;
    std::optional<std::string> comboId;
    std::optional<std::string> comboBatchId;
    std::optional<bool> marked_as_complete_by_kds;
    bool trainingMode = false;
    std::optional<int64_t> customerPromoId;
    std::optional<std::string> customerid;

    static const rec::Schema<OrderObject>& schema();
    static OrderObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<OrderObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
    // A stored copy with a new sync flag (none keeps it) and members replaced.
    template <class... Ms>
    OrderObject copyWith(std::optional<int64_t> sync, const rec::Change<OrderObject, Ms>&... changes) const {
        OrderObject c = rec::copyWithChanges(*this, changes...);
        if (sync) c.isSync = *sync;
        return c;
    }
};

using OrderResponseRoot = rec::DownloadRoot<OrderObject>;
Result<OrderResponseRoot> orderResponseRootFromJson(std::string_view text, const rec::DecodeContext& ctx = {});

struct OrderObjectByIndex {
    static std::optional<OrderObject> getByOrderIdSync(store::Store& db, const std::string& orderId);
};

struct OrderObjectQueryFilter {
    static store::Cond ticketIdEqualTo(const std::string& v) { return store::q::eq(&OrderObject::ticketId, v); }
    static store::Cond transIdEqualTo(const std::string& v) { return store::q::eq(&OrderObject::transId, v); }
    static store::Cond customeridEqualTo(const std::string& v) { return store::q::eq(&OrderObject::customerid, v); }
    static store::Cond isSyncEqualTo() { return store::q::eq(&OrderObject::isSync, int64_t{0}); }
    static store::Cond kotPrintEqualTo() { return store::q::eq(&OrderObject::kotPrint, int64_t{0}); }
    static store::Cond trainingModeEqualTo() { return store::q::eq(&OrderObject::trainingMode, true); }
    static store::Cond customerPromoIdIsNotNull() { return store::q::notNull(&OrderObject::customerPromoId); }
    static store::Cond updateAtGreaterThan(int64_t v) { return store::q::gt(&OrderObject::updateAt, v); }
    static store::Cond updateAtBetween(int64_t lo, int64_t hi) { return store::q::between(&OrderObject::updateAt, lo, hi); }
};
struct OrderObjectQueryWhereDistinct {
    static constexpr auto distinctByTicketId() { return &OrderObject::ticketId; }
};
struct OrderObjectQueryProperty {
    static constexpr auto ticketIdProperty() { return &OrderObject::ticketId; }
};

}  // namespace vorn
