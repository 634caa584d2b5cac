#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "record/Codec.h"

// The online shop's orders as they arrive: pushed by the event channel, listed by status, fetched one by
// one, and the venue's order-taking settings. Records are plain values owned by their reader; none is
// stored. `Size`, `Modifier` and `Data` are the online shop's own and live in this namespace for that.
namespace vorn::online {

// The size chosen for a line.
struct Size {
    int64_t id = 0;
    std::string size_name;
    double size_amount = 0;
    int64_t user_id = 0;

    static const rec::Schema<Size>& schema();
};

// An add-on chosen for a line; its price here is the shop's, never used for the ticket.
struct Modifier {
    int64_t count = 0;
    double price = 0;
    int64_t addOnId = 0;
    int64_t groupId = 0;
    std::string addOnName;

    static const rec::Schema<Modifier>& schema();
};

// One order line.
struct OrderDataDatum {
    double count = 0;
    double price = 0;     // the line's unit price; 0 when the shop sent no number
    double discount = 0;  // percent; also read from the shop's misspelt "dicount"
    std::vector<Modifier> modifiers;
    int64_t product_id = 0;
    std::optional<int64_t> coupon_id;
    std::string kitchen_note;
    std::string combo_id = "null";
    std::optional<std::string> orderId;
    std::string comboBatch = "null";
    std::optional<bool> sizeenabled;
    std::optional<bool> is_coupon_applied;
    std::vector<Size> size;
    double extra_price = 0;

    static const rec::Schema<OrderDataDatum>& schema();
};

// One order: the event's "data", a list entry's "orderData", the single order fetched by id.
struct OrderData {
    std::vector<OrderDataDatum> data;
    std::string notes;
    double discount = 0;            // percent of the whole order
    std::string subtotal = "null";  // carried only
    std::string browserId;
    std::string order_type = "dinein";  // "dining": placed at a table
    std::optional<int64_t> terminal_id;
    rec::DateTime deliver_time;  // when the customer wants it; absent: the moment of reading
    std::string payment_type;
    std::optional<std::string> customer_name;
    std::string server_secret;  // a secret of the shop: never logged
    std::optional<std::string> customer_email;
    std::optional<std::string> customer_phone;
    std::string restaurant_key;  // a secret of the shop: never logged
    std::string online_order_id;
    std::optional<std::string> customer_address;
    std::optional<std::string> customer_zipcode;
    std::string payment_status;
    std::string delivery_type = "ASAP";
    std::optional<std::string> delivery_driving_time;
    std::string total = "null";  // the order's total as sent, surcharge included
    std::string surcharge;       // a number as text: percent of the whole order
    bool is_tableside = false;
    int64_t guest_count = 1;
    std::optional<int64_t> table_id;
    bool uber_order = false;

    static const rec::Schema<OrderData>& schema();
    static OrderData fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<OrderData>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }

    // The total as a number: none when the shop sent something that is not one.
    std::optional<double> totalAmount() const;
    double surchargePercent() const;  // 0 when not a number
};

// One order of the back office's list by status.
struct OnlineOrderObject {
    int64_t id = 0;
    std::string order_id;
    int64_t res_id = 0;
    OrderData orderData;
    std::string payment_status;
    rec::DateTime created_at;
    rec::DateTime updated_at;
    std::string order_status;
    std::string payment_type;
    bool uber_order = false;

    static const rec::Schema<OnlineOrderObject>& schema();
    static OnlineOrderObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<OnlineOrderObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

// The reply of the list by status: {"data": [...], "status"}.
inline constexpr rec::EnvelopeRules kOnlineListReply{.lastUpdated = rec::TimeRule::None, .writeTime = false};
using OnlineOrderNew = rec::Envelope<std::vector<OnlineOrderObject>, kOnlineListReply>;

// The venue's order-taking settings; each member may be null (not known), which is not 0.
struct Data {
    std::optional<int64_t> pickup;
    std::optional<int64_t> delivery;
    std::optional<int64_t> pickup_buffer_time;  // minutes
    std::optional<int64_t> delivery_buffer_time;
    std::optional<int64_t> online_order_active;
    std::optional<int64_t> kiosk_buffer_time;

    static const rec::Schema<Data>& schema();
};

struct OnlineOrderMeta {
    bool status = false;
    Data data;

    static const rec::Schema<OnlineOrderMeta>& schema();
    static OnlineOrderMeta fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<OnlineOrderMeta>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// A list reply read order by order: one order that does not read is left out (and named) instead of
// taking the whole list with it.
struct OnlineOrderList {
    struct Skipped {
        size_t index = 0;
        std::string orderId;  // the entry's "order_id" when it has one
        std::string reason;   // which member failed and why, never a member's value
    };
    bool status = false;
    std::vector<OnlineOrderObject> orders;
    std::vector<Skipped> skipped;
};

// Fails only when the reply itself is not a list reply (no object, no "status" flag, no "data" list).
// Every skipped order is logged and sent to the error report, without the shop's secrets or the
// customer's data.
Result<OnlineOrderList> readOnlineOrderList(const Json& reply, const rec::DecodeContext& ctx = {});
// The same read from the reply's text as it is parsed, with no document made of it; none when the text is
// not JSON (parseJsonText's rules).
std::optional<Result<OnlineOrderList>> readOnlineOrderList(std::string_view replyText, const rec::DecodeContext& ctx = {});

// A decimal number written as text ("4.50"); none for anything else.
std::optional<double> decimalOf(std::string_view text);

}  // namespace vorn::online
