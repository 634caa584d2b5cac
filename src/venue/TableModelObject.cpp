#include "venue/TableModelObject.h"

namespace vorn {

using rec::field;

const rec::Schema<TableModelObject>& TableModelObject::schema() {
    using T = TableModelObject;
    static const rec::Schema<T> s("TableModelObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::tableId, "tableId").json("table_id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::terminalId, "terminalId").json("terminal_id"),
                                      field(&T::name, "name").json("name"),
                                      field(&T::totalSeatCount, "totalSeatCount").json("total_seat_count"),
                                      field(&T::occupiedSeatCount, "occupiedSeatCount").json("occupied_seat_count"),
                                      field(&T::occupiedTotalPrice, "occupiedTotalPrice").json("occupied_total_price"),
                                      field(&T::alerttime, "alerttime").json("alerttime"),
                                      field(&T::tablesgroupId, "tablesgroupId").json("tablesgroup_id"),
                                      field(&T::status, "status").json("status"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::position, "position").json("position"),
                                  },
                                  {
                                      // The table screen lists the tables of one floor.
                                      rec::plainIndex({"tablesgroupId"}),
                                  },
                                  rec::RootRules{.statusOptional = true, .lastUpdatedOptional = true});
    return s;
}

Result<TableModel> tableModelFromJson(std::string_view text) { return rec::decodeRoot<TableModelObject>(text); }

}  // namespace vorn
