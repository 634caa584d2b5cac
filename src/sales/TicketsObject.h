#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

namespace store {
class Store;
}
struct CustomerObject;
class Clock;

// The header of one sale. Its lines (OrderObject) and their modifiers point to it by ticketId.
struct TicketsObject {
    static constexpr bool kReceivedByKey = true;  // identity: its text key, not the id
    std::optional<int64_t> id;
    std::string ticketId;
    std::optional<int64_t> tableId;
    std::optional<int64_t> guest;
    std::optional<int64_t> userId;
    int64_t terminalId = 0;
    std::optional<std::string> customerId;
    std::optional<std::string> tagId;
    std::string ticketType;
    std::optional<std::string> ticketStatus;  // UNPAID, HOLD, LATER, PAID, VOID, REFUND, MERGED
    double surcharge = 0;                     // the three percentages are of subtotal
    double discount = 0;
    double gratuity = 0;
    double subtotal = 0;
    double paid = 0;
    std::optional<int64_t> createBy;
    std::optional<int64_t> isSync;  // 0 waiting for upload, 1 accepted; null on tickets received without one
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    std::optional<std::string> shortId;
    int64_t createAt = 0;
    std::optional<int64_t> payAt;
    std::optional<int64_t> payBy;
    int64_t updateAt = 0;
    std::optional<int64_t> agreedDeliveryTime;
    std::optional<std::string> transId;
    int64_t editedTerminal = 0;
    std::optional<std::string> discountReason;
    std::optional<std::string> voidReason;
    std::optional<std::string> co_ref_note;
    std::optional<int64_t> deliveryTime;
    std::optional<std::string> deliveryType;
    std::optional<std::string> order_state;
    std::optional<std::string> paymentType;
    std::optional<bool> uber_order;
    std::optional<bool> marked_as_complete_by_kds;
    // Not stored: filled by callers for display, the kitchen display and the e-mailed invoice.
    std::vector<Json> orders;  // each cart line's JSON form
    std::shared_ptr<const CustomerObject> customer;
    std::optional<std::string> onlineStatus;
    std::optional<std::string> customerName;
    std::optional<int64_t> kioskBufferTime;
    std::optional<std::string> pagerNo;
    rec::TextList readKds;
    rec::TextList writeKds;  // kitchen displays on which the ticket is completed
    bool trainingMode = false;
    std::optional<int64_t> locked_by;

    static const rec::Schema<TicketsObject>& schema();
    // Past what any sale comes to in any currency (a hundred billion units), far within what a day's totals
    // hold in 64-bit cents: a received subtotal or paid total beyond it is refused.
    static constexpr double kMostOfAnySale = 1e11;
    VORN_COPY_WITH(TicketsObject)
    static TicketsObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<TicketsObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
    // The ticket part of the e-mailed invoice: the cart lines in, the kitchen-display lists as arrays.
    Json toJsonN() const { return rec::toJsonAs(*this, "invoice"); }
    // True once the ticket has waited more than two minutes (by the clock) with a line not yet sent to the kitchen.
    bool isNotPrinted(store::Store& db, const Clock& clock) const;
};

using TicketsResponseRoot = rec::DownloadRoot<TicketsObject>;
Result<TicketsResponseRoot> ticketsResponseRootFromJson(std::string_view text);

struct TicketsObjectByIndex {
    static std::optional<TicketsObject> getByTicketIdSync(store::Store& db, const std::string& ticketId);
    static QCoro::Task<std::optional<TicketsObject>> getByTicketId(store::Store& db, std::string ticketId);
};

struct TicketsObjectQueryFilter {
    static store::Cond ticketStatusEqualTo(const std::string& v) { return store::q::eq(&TicketsObject::ticketStatus, v); }
    static store::Cond ticketTypeEqualTo(const std::string& v) { return store::q::eq(&TicketsObject::ticketType, v); }
    static store::Cond ticketTypeContains(const std::string& v) { return store::q::containsFold(&TicketsObject::ticketType, v); }
    static store::Cond order_stateEqualTo(const std::string& v) { return store::q::eq(&TicketsObject::order_state, v); }
    static store::Cond order_stateIsNull() { return store::q::isNull(&TicketsObject::order_state); }
    // Tickets of accepted online orders.
    static store::Cond ticketIdStartsWith() { return store::q::startsWithFold(&TicketsObject::ticketId, "OOT"); }
    // Table-side orders.
    static store::Cond ticketIdContains() { return store::q::contains(&TicketsObject::ticketId, "TAB"); }
    static store::Cond customerIdEqualTo(const std::string& v) { return store::q::eq(&TicketsObject::customerId, v); }
    static store::Cond terminalIdEqualTo(int64_t v) { return store::q::eq(&TicketsObject::terminalId, v); }
    static store::Cond editedTerminalEqualTo(int64_t v) { return store::q::eq(&TicketsObject::editedTerminal, v); }
    static store::Cond tableIdEqualTo(int64_t v) { return store::q::eq(&TicketsObject::tableId, v); }
    static store::Cond isSyncEqualTo() { return store::q::eq(&TicketsObject::isSync, int64_t{0}); }
    static store::Cond trainingModeEqualTo() { return store::q::eq(&TicketsObject::trainingMode, true); }
    static store::Cond createAtBetween(int64_t lo, int64_t hi) { return store::q::between(&TicketsObject::createAt, lo, hi); }
    static store::Cond payAtBetween(int64_t lo, int64_t hi) { return store::q::between(&TicketsObject::payAt, lo, hi); }
    static store::Cond payByBetween(int64_t lo, int64_t hi) { return store::q::between(&TicketsObject::payBy, lo, hi); }
    static store::Cond updateAtBetween(int64_t lo, int64_t hi) { return store::q::between(&TicketsObject::updateAt, lo, hi); }
    static store::Cond updateAtGreaterThan(int64_t v) { return store::q::gt(&TicketsObject::updateAt, v); }
};
struct TicketsObjectQuerySortBy {
    static store::SortKey sortByCreateAtDesc() { return store::sortKey(&TicketsObject::createAt, true); }
};

}  // namespace vorn
