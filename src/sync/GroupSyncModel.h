#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "record/DecodeContext.h"
#include "record/Value.h"
#include "sales/AttendanceObject.h"
#include "sales/DrawerObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "venue/CustomerObject.h"
#include "venue/PrinterObject.h"

namespace vorn {

// The reply of the aggregate down-sync: the sales-side records changed at the back office since the
// terminal's mark, and the next mark. Every list must be there (empty is fine); a reply that lacks one,
// or holds an element that does not decode, is refused whole.
struct GroupSyncModel {
    struct Data {
        std::vector<PaymentRecordObject> paymentRecord;  // "payment_record"
        std::vector<TicketsObject> ticket;               // "ticket"
        std::vector<OrderObject> orders;                 // "orders"
        std::vector<OrderModifierObject> ordermodifier;  // "ordermodifier"
        std::vector<AttendanceObject> attendance;        // "attendance"
        std::vector<PrinterObject> printer;              // "printer"
        std::vector<CustomerObject> customer;            // "customer"
        std::vector<DrawerObject> openDrawer;            // "open_drawer": read and checked, never stored
        static Data fromJson(const Json& j, const rec::DecodeContext& ctx = {});
        size_t size() const;
    };

    bool status = false;  // absent: false; only true is applied
    Data data;
    std::string lastUpdatedTime;  // absent: empty

    // Throws rec::DecodeError.
    static GroupSyncModel fromJson(const Json& j, const rec::DecodeContext& ctx = {});
};

// Decodes the reply text; a failure is logged with the kind, the record and the reason.
Result<GroupSyncModel> groupSyncModelFromJson(std::string_view text, const rec::DecodeContext& ctx = {});

// One page of a paginated reply of the back office; every member may be missing.
struct PaginatedClass {
    std::optional<int64_t> currentPage;       // "current_page", from 1
    std::optional<std::vector<Json>> data;    // "data": the page's records as objects
    std::optional<std::string> firstPageUrl;  // "first_page_url"
    std::optional<int64_t> from;              // "from"
    std::optional<int64_t> lastPage;          // "last_page"
    std::optional<std::string> lastPageUrl;   // "last_page_url"
    std::optional<std::string> nextPageUrl;   // "next_page_url": absent or null on the last page
    std::optional<std::string> path;          // "path"
    std::optional<int64_t> perPage;           // "per_page"
    std::optional<std::string> prevPageUrl;   // "prev_page_url"
    std::optional<int64_t> to;                // "to"
    std::optional<int64_t> total;             // "total"

    // Fails on a reply that is not an object or a member of the wrong type.
    static Result<PaginatedClass> fromJson(const Json& j);
    Json toJson() const;
};

}  // namespace vorn
