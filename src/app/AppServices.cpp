/*
 * Registers the staff collections before any screen can query them, and signs out by wiping
 * settings and data before the login page opens.
 */
#include "app/AppServices.h"

#include <QSysInfo>

#include "base/PrefKeys.h"
#include "store/Store.h"

namespace vorn {

AppServices::AppServices(Pref& p, store::Store& d) : pref(p), db(d) {
    StaffDirectory::registerCollections(db);
    deviceId = []() { return QString::fromUtf8(QSysInfo::machineUniqueId()); };
}

QCoro::Task<void> AppServices::logout() {
    pref.clear();
    db.clearAll();
    nav.replaceAll(QStringLiteral("/login"));
    co_return;
}

}  // namespace vorn
