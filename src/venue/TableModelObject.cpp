/*
 * Ties a table of the floor plan to its JSON keys and decodes a download of tables. The schema
 * adds an index for listing by floor and relaxes the envelope's status and update time, but leaves
 * the rule for its data at the default, which is why the plain root decoder is used.
 */
#include "venue/TableModelObject.h"

namespace vorn {

const rec::Schema<TableModelObject>& TableModelObject::schema() {
    using T = TableModelObject;
    // `id` identifies the stored record and is what a booking's tableId refers to; "table_id" is a
    // separate number and must not be swapped with it. "terminal_id" is text here, though a
    // printer's terminalId is a number, so comparing the two needs a conversion.
    static const rec::Schema<T> s("TableModelObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, tableId).json("table_id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, terminalId).json("terminal_id"),
                                      VORN_FIELD(T, name).json("name"),
                                      VORN_FIELD(T, totalSeatCount).json("total_seat_count"),
                                      VORN_FIELD(T, occupiedSeatCount).json("occupied_seat_count"),
                                      VORN_FIELD(T, occupiedTotalPrice).json("occupied_total_price"),
                                      VORN_FIELD(T, alerttime).json("alerttime"),
                                      VORN_FIELD(T, tablesgroupId).json("tablesgroup_id"),
                                      VORN_FIELD(T, status).json("status"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, position).json("position"),
                                  },
                                  {
                                      // The table screen lists the tables of one floor.
                                      rec::plainIndex({"tablesgroupId"}),
                                  },
                                  rec::EnvelopeRules{.status = rec::Presence::Optional, .lastUpdated = rec::TimeRule::OptionalText});
    return s;
}

// Yields a DownloadRoot, unlike bookings, whose root allows for absent data.
Result<TableModel> tableModelFromJson(std::string_view text) { return rec::decodeRoot<TableModelObject>(text); }

}  // namespace vorn
