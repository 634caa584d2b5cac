#include "session/AppServices.h"

#include <QSysInfo>

#include "base/Pref.h"
#include "session/SessionRoutes.h"
#include "session/UpdateCenter.h"
#include "store/Store.h"

namespace vorn {

AppServices::AppServices(Pref& p, store::Store& d, const Clock& c) : pref(p), db(d), clock(c) {
    StaffDirectory::registerCollections(db);
    nav.setHomeRoute(routes::kHome);
    deviceId = []() { return QString::fromUtf8(QSysInfo::machineUniqueId()); };
}

AppServices::~AppServices() = default;

UpdateCenter& AppServices::updateCenter() {
    if (!update_) update_ = updateCenterFactory ? updateCenterFactory() : std::make_unique<UpdateCenter>(dialogs, UpdateCenter::Options{});
    return *update_;
}

QCoro::Task<void> AppServices::logout() {
    if (signOut) {
        // Sales that have not reached the back office would go with the local data: they are uploaded
        // first, and the terminal stays signed in while any still wait.
        Dialogs& d = dialogs;
        Navigator& n = nav;
        std::function<QCoro::Task<Status>()> run = signOut;
        Status out = co_await run();
        if (!out) {
            std::string message = out.error().message, title = "Sign out";
            co_await d.showAlert(std::move(message), std::move(title));
            co_return;
        }
        n.replaceAll(routes::kLogin);
        co_return;
    }
    pref.clear();
    db.clearAll();
    nav.replaceAll(routes::kLogin);
    co_return;
}

}  // namespace vorn
