/*
 * Lists the sales record kinds with their download names, merge rules and places in the upload,
 * and hands that one list to the store to create the collections. A kind added to the list is
 * therefore registered without further code here.
 */
#include "sales/SalesKinds.h"

#include "sales/AttendanceObject.h"
#include "sales/CashInRecordObject.h"
#include "sales/DrawerObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentTypeObject.h"
#include "sales/TicketsObject.h"

namespace vorn::sales {

using store::downloadedKind;

// Payments hang on their ticket by ticketId and modifiers on their line by orderId, so a modifier
// reaches its ticket through the line. The parent is given as text that must equal the name in the
// parent's schema, which the compiler can't check. Payment types and cash-in records have no
// upload entry.
const std::vector<store::Kind>& salesKinds() {
    static const std::vector<store::Kind> kinds = {
        // In the order of the aggregate upload's body.
        downloadedKind<TicketsObject>("ticket").mergedBy("tickets").uploaded(
            {.member = "ticket", .confirmedBy = "ticket_trans_ids", .redrawsTables = true}),
        downloadedKind<PaymentRecordObject>("paymentrecord")
            .mergedByKey(&PaymentRecordObject::date)
            .uploaded({.member = "payment_records", .travelsWith = "TicketsObject", .by = "ticketId"}),
        downloadedKind<OrderObject>("orders").mergedBy("lines").uploaded(
            {.member = "orders", .confirmedBy = "order_trans_ids", .travelsWith = "TicketsObject", .by = "ticketId"}),
        downloadedKind<OrderModifierObject>("ordermodifier")
            .mergedByKey(&OrderModifierObject::createAt)
            .uploaded({.member = "order_modifier", .travelsWith = "OrderObject", .by = "orderId"}),
        downloadedKind<AttendanceObject>("attendance").mergedByKey(&AttendanceObject::updateAt).uploaded({.member = "attendance"}),
        downloadedKind<PaymentTypeObject>("paymenttype"),
        store::localKind<DrawerObject>().uploaded({.member = "drawer"}),
        store::localKind<CashInRecordObject>(),
    };
    return kinds;
}

Status registerSalesCollections(store::Store& db) { return store::registerKinds(db, salesKinds()); }

}  // namespace vorn::sales
