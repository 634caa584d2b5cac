#include "app/FirstDownload.h"

#include "app/BackOfficeHttp.h"
#include "core/Log.h"
#include "store/Store.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

namespace vorn {

namespace {
template <class R, class Decode>
QCoro::Task<Status> fetchKind(BackOfficeHttp& http, store::Store& db, QString path, Decode decode) {
    auto reply = co_await http.get(BackOfficeHttp::endpoint(path + QStringLiteral("?timestamp=0")));
    if (!reply) co_return reply.error();
    auto root = decode(reply->dump());
    if (!root) co_return root.error();
    co_return db.write([&]() -> Status { return db.putAll(root->data); });
}
}  // namespace

QCoro::Task<Status> FirstDownload::run() {
    running_ = true;
    Status st = co_await fetchKind<StaffObject>(http_, db_, QStringLiteral("staff"), staffResponseRootFromJson);
    if (st) st = co_await fetchKind<RolesObject>(http_, db_, QStringLiteral("role"), roleResponseRootFromJson);
    if (!st) Log::error(QStringLiteral("sync"), QString::fromStdString("staff download failed: " + st.error().message));
    running_ = false;
    co_return st;
}

}  // namespace vorn
