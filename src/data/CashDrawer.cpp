/*
 * Writes drawer openings and cash movements as records stamped with terminal, user and staff, and
 * reads them back by date. A cash movement is stored as a payment record through TicketPayments,
 * so filterPaymentsByDate returns it along with the tenders, and withdrawCashRecord picks it out
 * by id prefix and name.
 */
#include "data/CashDrawer.h"

#include <cmath>

#include "base/BaseSettings.h"
#include "core/IdSource.h"
#include "data/DataContext.h"
#include "data/TicketPayments.h"
#include "store/Store.h"

namespace vorn {

namespace q = store::q;
using P = PaymentRecordObject;
using D = DrawerObject;

namespace {
// withdrawCash writes these two values and withdrawCashRecord searches for them; with either one
// altered, movements already stored would no longer be found.
constexpr const char* kCashPrefix = "3234";
constexpr const char* kCashName = "CashInRecord";
}  // namespace

// All three settings must read before a record is built; the first that fails is returned as the
// error and nothing is logged.
Status CashDrawer::openDrawer() {
    auto terminal = ctx_.wholeSetting(key::TERMINAL_ID);
    if (!terminal) return terminal.error();
    auto user = ctx_.wholeSetting(key::USER_ID);
    if (!user) return user.error();
    auto staff = ctx_.wholeSetting(key::STAFF_ID);
    if (!staff) return staff.error();
    D d;
    d.drawerId = ctx_.ids.next(*terminal);
    d.terminalId = *terminal;
    d.time = ctx_.nowMs();
    d.userId = *user;
    d.staffId = *staff;
    d.isSync = 0;
    auto& db = ctx_.db();
    return db.write([&]() { return db.putLocal(d); });
}

Status CashDrawer::withdrawCash(double amount, const std::string& reason) {
    // NaN or an infinity would spoil every sum it enters. Zero and negative amounts pass.
    if (!std::isfinite(amount)) return fail("the cash amount is not a number", Error::Code::Invalid);
    auto terminal = ctx_.wholeSetting(key::TERMINAL_ID);
    if (!terminal) return terminal.error();
    auto user = ctx_.wholeSetting(key::USER_ID);
    if (!user) return user.error();
    auto staff = ctx_.wholeSetting(key::STAFF_ID);
    if (!staff) return staff.error();
    P r;
    r.recordId = payments_.newRecordId(*terminal, kCashPrefix);
    r.name = kCashName;
    r.amount = amount;
    r.terminalId = *terminal;
    r.userId = *user;
    r.date = ctx_.nowMs();
    r.credit = 0;
    r.refund = 0;
    r.isSync = 0;
    r.staffId = *staff;
    r.reason = reason;
    r.trainingMode = ctx_.trainingMode();
    auto stored = payments_.insertPaymentRecord(std::move(r));
    if (!stored) return stored.error();
    return {};
}

std::vector<PaymentRecordObject> CashDrawer::withdrawCashRecord(int64_t from, int64_t to) {
    // The prefix alone would also take the tenders of a terminal whose id begins with those digits.
    return ctx_.db()
        .query<P>()
        .where(q::startsWith(&P::recordId, kCashPrefix) && q::eq(&P::name, std::string(kCashName)) && q::between(&P::date, from, to))
        .findAll();
}

// The later end comes first in the parameters, but between takes the earlier one first.
std::vector<PaymentRecordObject> CashDrawer::filterPaymentsByDate(int64_t to, int64_t from) {
    return ctx_.db().query<P>().where(q::between(&P::date, from, to)).findAll();
}

std::vector<DrawerObject> CashDrawer::getDrawerRecord(int64_t to, int64_t from) {
    return ctx_.db().query<D>().where(q::between(&D::time, from, to)).findAll();
}

}  // namespace vorn
