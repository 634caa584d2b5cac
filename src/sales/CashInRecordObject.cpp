/*
 * Describes how a cash movement is written as JSON and stored, through one table that pairs each
 * member with its snake_case key. The struct offers toJson() and no fromJson(), and the fields are
 * accordingly declared with writeAs.
 */
#include "sales/CashInRecordObject.h"

namespace vorn {

using C = CashInRecordObject;

// The id is a plain integer of kind Own, unlike the optional Local ids of the attendance and
// drawer records.
const rec::Schema<CashInRecordObject>& CashInRecordObject::schema() {
    // Built once, on the first call. isSync has a stored default of 0, the same value a new object
    // starts with, so both must change together.
    static const rec::Schema<C> s("CashInRecordObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(C, id).writeAs("id"),
                                      VORN_FIELD(C, recordId).writeAs("record_id"),
                                      VORN_FIELD(C, name).writeAs("name"),
                                      VORN_FIELD(C, amount).writeAs("amount"),
                                      VORN_FIELD(C, ticketId).writeAs("ticket_id"),
                                      VORN_FIELD(C, terminalId).writeAs("terminal_id"),
                                      VORN_FIELD(C, userId).writeAs("user_id"),
                                      VORN_FIELD(C, date).writeAs("date"),
                                      VORN_FIELD(C, createdAt).writeAs("created_at"),
                                      VORN_FIELD(C, updatedAt).writeAs("updated_at"),
                                      VORN_FIELD(C, customerId).writeAs("customer_id"),
                                      VORN_FIELD(C, credit).writeAs("credit"),
                                      VORN_FIELD(C, refund).writeAs("refund"),
                                      VORN_FIELD(C, isSync).writeAs("is_sync").storedDefaultValue(int64_t{0}),
                                      VORN_FIELD(C, staffId).writeAs("staff_id"),
                                      VORN_FIELD(C, reason).writeAs("reason"),
                                  });
    return s;
}

}  // namespace vorn
