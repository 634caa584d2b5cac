/*
 * Downloads staff, then roles, and stores each kind through the same template.
 */
#include "app/FirstDownload.h"

#include "app/Constants.h"
#include "app/NetworkUtil.h"
#include "core/Log.h"
#include "store/Store.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

namespace vorn {

namespace {
template <class R, class Decode>
QCoro::Task<Status> fetchKind(store::Store& db, QString url, Decode decode) {
    auto reply = co_await NetworkUtil().get(url + QStringLiteral("?timestamp=0"), CancelToken{});
    if (!reply) co_return fail("no reply from " + url.toStdString(), Error::Code::Network);
    // The decoders take text, so the parsed reply is written out as JSON again.
    auto root = decode(reply->dump());
    if (!root) co_return root.error();
    // Storing starts only after the whole reply has decoded, so an unreadable one changes no
    // record.
    co_return db.write([&]() -> Status { return db.putAll(root->data); });
}
}  // namespace

QCoro::Task<Status> FirstDownload::run() {
    running_ = true;
    Status st = co_await fetchKind<StaffObject>(db_, Constants::STAFFS_API(), staffResponseRootFromJson);
    // Roles are fetched only if staff succeeded. If roles fail, the staff already stored stay, and
    // the result is the roles' error.
    if (st) st = co_await fetchKind<RolesObject>(db_, Constants::ROLE_SYNC(), roleResponseRootFromJson);
    if (!st) Log::error(QStringLiteral("sync"), QString::fromStdString("staff download failed: " + st.error().message));
    running_ = false;
    co_return st;
}

}  // namespace vorn
