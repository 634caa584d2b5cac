#include "sales/SalesQueries.h"

#include "core/Clock.h"
#include "sales/AttendanceObject.h"
#include "sales/CashInRecordObject.h"
#include "sales/DrawerObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentTypeObject.h"
#include "sales/TicketsObject.h"

namespace vorn::sales {

Status registerSalesCollections(store::Store& db) {
    for (const rec::TableInfo* t : std::initializer_list<const rec::TableInfo*>{
             &TicketsObject::schema(), &OrderObject::schema(), &OrderModifierObject::schema(),
             &PaymentRecordObject::schema(), &AttendanceObject::schema(), &PaymentTypeObject::schema(),
             &DrawerObject::schema(), &CashInRecordObject::schema()})
        if (Status st = db.ensureTable(*t); !st) return st;
    return {};
}

std::vector<OrderObject> getOrdersByTicketId(store::Store& db, const std::string& ticketId) {
    return db.query<OrderObject>().where(OrderObjectQueryFilter::ticketIdEqualTo(ticketId)).findAll();
}

std::vector<std::string> getUnprintedTicketIds(store::Store& db) {
    constexpr int64_t kMinute = 60 * 1000;
    const int64_t now = Clock::instance().nowMs();
    return db.query<OrderObject>()
        .where(OrderObjectQueryFilter::kotPrintEqualTo() &&
               OrderObjectQueryFilter::updateAtBetween(now - 300 * kMinute, now - 2 * kMinute))
        .distinctBy(OrderObjectQueryWhereDistinct::distinctByTicketId())
        .property(OrderObjectQueryProperty::ticketIdProperty());
}

}  // namespace vorn::sales
