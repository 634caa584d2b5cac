#include "sales/DrawerObject.h"

#include "store/Store.h"

namespace vorn {

using rec::field;
using D = DrawerObject;

const rec::Schema<DrawerObject>& DrawerObject::schema() {
    static const rec::Schema<D> s("DrawerObject", "id", rec::IdKind::Local,
                                  {
                                      field(&D::id, "id").json("id"),
                                      field(&D::drawerId, "drawerId").json("drawer_id"),
                                      field(&D::terminalId, "terminalId").json("terminal_id"),
                                      field(&D::time, "time").json("time"),
                                      field(&D::userId, "userId").json("user_id"),
                                      field(&D::createdAt, "createdAt").json("created_at"),
                                      field(&D::updatedAt, "updatedAt").json("updated_at"),
                                      field(&D::staffId, "staffId").json("staff_id").orDefault(int64_t{0}),
                                      field(&D::isSync, "isSync").json("is_sync").orDefault(int64_t{1}),
                                      field(&D::date, "date"),
                                  },
                                  {
                                      rec::uniqueIndex({"drawerId"}, true),
                                      rec::partialIndex("ix_DrawerObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
                                      rec::plainIndex({"time"}),
                                  });
    return s;
}

std::optional<DrawerObject> DrawerObjectByIndex::getByDrawerIdSync(store::Store& db, const std::string& drawerId) {
    return db.query<DrawerObject>().where(store::q::eq("drawerId", drawerId)).findFirst();
}

}  // namespace vorn
