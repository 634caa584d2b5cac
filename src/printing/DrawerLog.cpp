/*
 * Records a cash-drawer opening as a local database row, filled from preferences, the clock and an
 * id source.
 */
#include "core/ParseInteger.h"
#include "printing/DrawerLog.h"

#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "store/Store.h"

namespace vorn {

namespace {

int64_t wholeOr(const std::string& text, int64_t def) {
    auto v = parseInteger(text);
    return v ? *v : def;
}

}  // namespace

Result<DrawerObject> DrawerLog::openDrawer(store::Store& db, const Pref& pref, const Clock& clock, IdSource& ids) {
    DrawerObject d;
    d.terminalId = wholeOr(pref.get(key::TERMINAL_ID), 1);
    // The terminal number goes directly before the generated number: terminal 3 and number 1700
    // give "31700".
    d.drawerId = std::to_string(d.terminalId) + std::to_string(ids.nextMs());
    d.time = clock.nowMs();
    d.userId = wholeOr(pref.get(key::USER_ID), 1);
    d.staffId = wholeOr(pref.get(key::STAFF_ID), 0);
    d.isSync = 0;
    // A failed write answers its error, so a returned record has been stored.
    if (Status s = db.write([&]() { return db.putLocal(d); }); !s) return s.error();
    return d;
}

}  // namespace vorn
