#include "sales/PaymentRecordObject.h"

#include "store/Store.h"

namespace vorn {

using rec::field;
using P = PaymentRecordObject;

namespace {
constexpr const char* kCashPrefix = "3234";
constexpr const char* kCashName = "CashInRecord";
}  // namespace

const rec::Schema<PaymentRecordObject>& PaymentRecordObject::schema() {
    // Rows in the order the JSON form writes them.
    static const rec::Schema<P> s(
        "PaymentRecordObject", "id", rec::IdKind::Local,
        {
            field(&P::id, "id").json("id"),
            field(&P::recordId, "recordId").json("record_id"),
            field(&P::name, "name").json("name"),
            field(&P::amount, "amount").json("amount"),
            field(&P::ticketId, "ticketId").json("ticket_id"),
            field(&P::terminalId, "terminalId").json("terminal_id"),
            field(&P::userId, "userId").json("user_id"),
            field(&P::date, "date").json("date"),
            field(&P::createdAt, "createdAt").json("created_at"),
            field(&P::updatedAt, "updatedAt").json("updated_at"),
            field(&P::customerId, "customerId").json("customer_id"),
            field(&P::credit, "credit").json("credit"),
            field(&P::refund, "refund").json("refund"),
            field(&P::isSync, "isSync").json("is_sync").orDefault(int64_t{1}).storedDefaultValue(int64_t{0}),
            field(&P::staffId, "staffId").json("staff_id"),
            field(&P::reason, "reason").json("reason").orDefault(std::string{}),
            field(&P::trainingMode, "trainingMode").json("trainingMode").orDefault(false),
            field(&P::cashOut, "cashOut").json("cash_out").orDefault(0.0),
        },
        {
            rec::uniqueIndex({"recordId"}, true),
            rec::plainIndex({"ticketId"}),
            rec::plainIndex({"customerId"}),
            rec::partialIndex("ix_PaymentRecordObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
            rec::plainIndex({"date"}),
        });
    return s;
}

bool PaymentRecordObject::isCashMovement() const { return recordId.starts_with(kCashPrefix) && name == kCashName; }

store::Cond PaymentRecordObjectQueryFilter::recordIdStartsWith() {
    return store::q::startsWith("recordId", kCashPrefix) && store::q::eq("name", std::string(kCashName));
}

Result<PaymentRecordModel> paymentRecordModelFromJson(std::string_view text) {
    return rec::decodeRoot<PaymentRecordObject>(text);
}

std::optional<PaymentRecordObject> PaymentRecordObjectByIndex::getByRecordIdSync(store::Store& db,
                                                                                const std::string& recordId) {
    return db.query<PaymentRecordObject>().where(store::q::eq("recordId", recordId)).findFirst();
}

}  // namespace vorn
