#include "sales/CashInRecordObject.h"

namespace vorn {

using rec::field;
using C = CashInRecordObject;

const rec::Schema<CashInRecordObject>& CashInRecordObject::schema() {
    static const rec::Schema<C> s("CashInRecordObject", "id", rec::IdKind::Own,
                                  {
                                      field(&C::id, "id").writeAs("id"),
                                      field(&C::recordId, "recordId").writeAs("record_id"),
                                      field(&C::name, "name").writeAs("name"),
                                      field(&C::amount, "amount").writeAs("amount"),
                                      field(&C::ticketId, "ticketId").writeAs("ticket_id"),
                                      field(&C::terminalId, "terminalId").writeAs("terminal_id"),
                                      field(&C::userId, "userId").writeAs("user_id"),
                                      field(&C::date, "date").writeAs("date"),
                                      field(&C::createdAt, "createdAt").writeAs("created_at"),
                                      field(&C::updatedAt, "updatedAt").writeAs("updated_at"),
                                      field(&C::customerId, "customerId").writeAs("customer_id"),
                                      field(&C::credit, "credit").writeAs("credit"),
                                      field(&C::refund, "refund").writeAs("refund"),
                                      field(&C::isSync, "isSync").writeAs("is_sync").storedDefaultValue(int64_t{0}),
                                      field(&C::staffId, "staffId").writeAs("staff_id"),
                                      field(&C::reason, "reason").writeAs("reason"),
                                  });
    return s;
}

}  // namespace vorn
