/*
 * Copies the recovery record between a struct and separate settings keys, with the amounts stored
 * as decimal text. Each key is set on its own, so the order of the writes is all that protects the
 * record from a stop halfway.
 */
#include "terminals/PaymentRecoveryRecord.h"

#include "base/BaseSettings.h"
#include "terminals/PaymentFormat.h"

namespace vorn {

PaymentRecoveryRecord PaymentRecoveryRecord::read(const Pref& pref) {
    PaymentRecoveryRecord r;
    r.status = pref.get(key::PAYMENT_STATUS);
    r.incompleteId = pref.get(key::PAYMENT_INCOMPLETE_ID);
    r.invoiceNo = pref.get(key::INVOICE_NO);
    r.type = pref.get(key::TYPE);
    r.paying = pref.get(key::PAYING);
    r.paid = pref.get(key::PAID);
    r.balance = pref.get(key::BALANCE);
    return r;
}

Status PaymentRecoveryRecord::write(Pref& pref, const Start& s) {
    // The same text goes to PAYING and CONTROLLER; read() takes back only PAYING.
    const std::string paying = shortestDecimal(s.paying);
    const std::pair<Setting<std::string>, std::string> keys[] = {
        {key::PAYMENT_INCOMPLETE_ID, s.reference},
        {key::INVOICE_NO, s.ticketId},
        {key::PAYING, paying},
        {key::CONTROLLER, paying},
        {key::PAID, shortestDecimal(s.paidTotal)},
        {key::BALANCE, shortestDecimal(s.balance > 0 ? 0.0 : s.balance)},
        {key::TYPE, s.type},
        {key::PAYMENT_STATUS, "INCOMPLETE"},
    };
    // Ends at the first failed write; keys set before it keep their new values.
    for (const auto& [k, v] : keys) {
        Status written = pref.set(k, v);
        if (!written) return written;
    }
    return Status{};
}

Status PaymentRecoveryRecord::markComplete(Pref& pref) { return pref.set(key::PAYMENT_STATUS, "COMPLETE"); }

}  // namespace vorn
