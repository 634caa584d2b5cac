/*
 * Fetches staff and then roles over HTTP and stores each kind in its own transaction, or hands the
 * whole job to a runner when one is set. A shared flag tells a resumed coroutine whether its
 * FirstDownload still exists.
 */
#include "session/FirstDownload.h"

#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "core/Log.h"
#include "store/Store.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

namespace vorn {

namespace {
template <class R, class Decode>
QCoro::Task<Status> fetchKind(store::Store& db, const Pref& pref, std::shared_ptr<bool> alive, QString url, Decode decode) {
    NetworkUtil net(pref);
    net.forDownloads();
    const QString address = url + QStringLiteral("?timestamp=0");
    auto reply = co_await net.get(address, CancelToken{});
    if (!*alive) co_return fail("the download was abandoned", Error::Code::Failed);
    if (!reply) co_return fail("no reply from " + url.toStdString(), Error::Code::Network);
    auto root = decode(reply->dump());
    if (!root) co_return root.error();
    co_return db.write([&]() -> Status { return db.putAll(root->data); });
}
}  // namespace

QCoro::Task<Status> FirstDownload::run() {
    // A local copy of the flag stays readable after the object is gone; members may be touched
    // after a wait only while it is true.
    std::shared_ptr<bool> alive = alive_;
    running_ = true;
    if (runner_) {
        // Copied so that the function and its captures last through the wait.
        Runner runner = runner_;
        Status out = co_await runner();
        if (*alive) running_ = false;
        co_return out;
    }
    const QString staffUrl = Constants::STAFFS_API();
    const QString roleUrl = Constants::ROLE_SYNC();
    Status st = co_await fetchKind<StaffObject>(db_, pref_, alive, staffUrl, staffResponseRootFromJson);
    // Roles are fetched only after staff succeeded. An abandoned staff fetch returns a failure, so
    // the members are not read here on a destroyed object. If roles fail, the staff already stored
    // stay.
    if (st) st = co_await fetchKind<RolesObject>(db_, pref_, alive, roleUrl, roleResponseRootFromJson);
    if (!*alive) co_return st;
    if (!st) Log::error(QStringLiteral("sync"), QString::fromStdString("staff download failed: " + st.error().message));
    running_ = false;
    co_return st;
}

}  // namespace vorn
