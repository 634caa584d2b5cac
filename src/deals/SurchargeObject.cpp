/*
 * Maps a surcharge between its JSON and stored forms and tells on which weekdays it applies. The
 * day list stays the text that was decoded, and appliesOn splits it afresh on each call, so no
 * parsed copy has to be kept in step.
 */
#include "deals/SurchargeObject.h"

#include "core/ParseInteger.h"

#include <QString>

#include "deals/DealRoots.h"

namespace vorn {

const rec::Schema<SurchargeObject>& SurchargeObject::schema() {
    using T = SurchargeObject;
    // idn, the database id, has no JSON name. The back office's id is an ordinary field here, so
    // its uniqueness rests on the index below.
    static const rec::Schema<T> s("SurchargeObject", "idn", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, label).json("label"),
                                      VORN_FIELD(T, value).json("value"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, isAutomatic).json("is_automatic"),
                                      VORN_FIELD(T, activeDays).json("active_days"),
                                      VORN_FIELD(T, idn),
                                  },
                                  {
                                      // A download of a stored surcharge takes its place.
                                      rec::uniqueIndex({"id"}, true),
                                  },
                                  deals::kLooseRoot);
    return s;
}

// Looks at the weekday alone; whether the surcharge is automatic or deleted is for the caller to
// filter.
bool SurchargeObject::appliesOn(int weekday) const {
    // No list means no day, not every day.
    if (!activeDays) return false;
    // Whole pieces are compared as numbers: with "1,3,5", weekday 3 matches at the second piece,
    // while 6 runs through the list and gives false.
    for (const auto& piece : rec::splitComma(*activeDays))
        if (parseInteger(piece) == weekday) return true;
    return false;
}

Result<Surcharge> surchargeFromJson(std::string_view text) { return rec::decodeOptionalDataRoot<SurchargeObject>(text); }
Json toJson(const Surcharge& root) { return root.toJson(); }

}  // namespace vorn
