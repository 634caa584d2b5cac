/*
 * Maps payment records between members, JSON and the store, and decides which of them are cash
 * movements. That decision exists twice, as a test on a loaded record and as a query condition,
 * and both are built from the same two constants so that they pick the same rows.
 */
#include "sales/PaymentRecordObject.h"

#include "store/Store.h"

namespace vorn {

using P = PaymentRecordObject;

namespace {
// Changing this text would stop cash movements already stored under the old prefix from being
// recognised.
constexpr const char* kCashPrefix = "3234";
constexpr const char* kCashName = "CashInRecord";
}  // namespace

// is_sync has two defaults on purpose: a received record without the key decodes to 1, already
// synced, while the stored default is 0, like the member's own, so it counts as unsent. A missing
// reason becomes empty text and a missing cash_out becomes 0.0.
const rec::Schema<PaymentRecordObject>& PaymentRecordObject::schema() {
    // Rows in the order the JSON form writes them.
    static const rec::Schema<P> s("PaymentRecordObject", "id", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(P, id).json("id"),
                                      VORN_FIELD(P, recordId).json("record_id"),
                                      VORN_FIELD(P, name).json("name"),
                                      VORN_FIELD(P, amount).json("amount"),
                                      VORN_FIELD(P, ticketId).json("ticket_id"),
                                      VORN_FIELD(P, terminalId).json("terminal_id"),
                                      VORN_FIELD(P, userId).json("user_id"),
                                      VORN_FIELD(P, date).json("date"),
                                      VORN_FIELD(P, createdAt).json("created_at"),
                                      VORN_FIELD(P, updatedAt).json("updated_at"),
                                      VORN_FIELD(P, customerId).json("customer_id"),
                                      VORN_FIELD(P, credit).json("credit"),
                                      VORN_FIELD(P, refund).json("refund"),
                                      VORN_FIELD(P, isSync).json("is_sync").orDefault(int64_t{1}).storedDefaultValue(int64_t{0}),
                                      VORN_FIELD(P, staffId).json("staff_id"),
                                      VORN_FIELD(P, reason).json("reason").orDefault(std::string{}),
                                      VORN_FIELD(P, trainingMode).json("trainingMode").orDefault(false),
                                      VORN_FIELD(P, cashOut).json("cash_out").orDefault(0.0),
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

// Both halves must hold: id "32345" with the name "CashInRecord" passes, the same id with the name
// "Card" does not.
bool PaymentRecordObject::isCashMovement() const { return recordId.starts_with(kCashPrefix) && name == kCashName; }

// The query form of isCashMovement; change the two together, or lists and single records will
// disagree.
store::Cond PaymentRecordObjectQueryFilter::recordIdStartsWith() {
    return store::q::startsWith(&PaymentRecordObject::recordId, kCashPrefix) &&
           store::q::eq(&PaymentRecordObject::name, std::string(kCashName));
}

Result<PaymentRecordModel> paymentRecordModelFromJson(std::string_view text) { return rec::decodeRoot<PaymentRecordObject>(text); }

// recordId is uniquely indexed, so there is one match or an empty optional.
std::optional<PaymentRecordObject> PaymentRecordObjectByIndex::getByRecordIdSync(store::Store& db, const std::string& recordId) {
    return db.query<PaymentRecordObject>().where(store::q::eq(&PaymentRecordObject::recordId, recordId)).findFirst();
}

}  // namespace vorn
