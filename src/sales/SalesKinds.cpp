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

const std::vector<store::Kind>& salesKinds() {
    static const std::vector<store::Kind> kinds = {
        downloadedKind<TicketsObject>("ticket"),
        downloadedKind<OrderObject>("orders"),
        downloadedKind<OrderModifierObject>("ordermodifier"),
        downloadedKind<PaymentRecordObject>("paymentrecord"),
        downloadedKind<AttendanceObject>("attendance"),
        downloadedKind<PaymentTypeObject>("paymenttype"),
        store::localKind<DrawerObject>(),
        store::localKind<CashInRecordObject>(),
    };
    return kinds;
}

Status registerSalesCollections(store::Store& db) { return store::registerKinds(db, salesKinds()); }

}  // namespace vorn::sales
