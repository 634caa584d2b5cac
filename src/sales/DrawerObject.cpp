/*
 * Maps drawer openings between JSON, stored rows and the struct, and finds one by its drawerId.
 * The same table declares the indexes that serve the lookup by key, the unsynced rows and the time
 * range.
 */
#include "sales/DrawerObject.h"

#include "store/Store.h"

namespace vorn {

using D = DrawerObject;

// isSync defaults to 1 in JSON but starts at 0 in a new object, and the partial index covers the
// rows with 0. date has no JSON key, so it stays out of the wire form.
const rec::Schema<DrawerObject>& DrawerObject::schema() {
    static const rec::Schema<D> s("DrawerObject", "id", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(D, id).json("id"),
                                      VORN_FIELD(D, drawerId).json("drawer_id"),
                                      VORN_FIELD(D, terminalId).json("terminal_id"),
                                      VORN_FIELD(D, time).json("time"),
                                      VORN_FIELD(D, userId).json("user_id"),
                                      VORN_FIELD(D, createdAt).json("created_at"),
                                      VORN_FIELD(D, updatedAt).json("updated_at"),
                                      VORN_FIELD(D, staffId).json("staff_id").orDefault(int64_t{0}),
                                      VORN_FIELD(D, isSync).json("is_sync").orDefault(int64_t{1}),
                                      VORN_FIELD(D, date),
                                  },
                                  {
                                      rec::uniqueIndex({"drawerId"}, true),
                                      rec::partialIndex("ix_DrawerObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
                                      rec::plainIndex({"time"}),
                                  });
    return s;
}

// Takes the text key, not the local id; the unique index keeps it to one row.
std::optional<DrawerObject> DrawerObjectByIndex::getByDrawerIdSync(store::Store& db, const std::string& drawerId) {
    return db.query<DrawerObject>().where(store::q::eq(&DrawerObject::drawerId, drawerId)).findFirst();
}

}  // namespace vorn
