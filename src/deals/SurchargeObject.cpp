#include "deals/SurchargeObject.h"

#include <QString>

#include "deals/DealRoots.h"

namespace vorn {

using rec::field;

const rec::Schema<SurchargeObject>& SurchargeObject::schema() {
    using T = SurchargeObject;
    static const rec::Schema<T> s("SurchargeObject", "idn", rec::IdKind::Local,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::label, "label").json("label"),
                                      field(&T::value, "value").json("value"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::isAutomatic, "isAutomatic").json("is_automatic"),
                                      field(&T::activeDays, "activeDays").json("active_days"),
                                      field(&T::idn, "idn"),
                                  },
                                  {
                                      // A download of a stored surcharge takes its place.
                                      rec::uniqueIndex({"id"}, true),
                                  },
                                  deals::kLooseRoot);
    return s;
}

bool SurchargeObject::appliesOn(int weekday) const {
    if (!activeDays) return false;
    for (const auto& piece : rec::splitComma(*activeDays)) {
        bool ok = false;
        int day = QString::fromStdString(piece).trimmed().toInt(&ok);
        if (ok && day == weekday) return true;
    }
    return false;
}

Result<Surcharge> surchargeFromJson(std::string_view text) { return rec::decodeOptionalDataRoot<SurchargeObject>(text); }
Json toJson(const Surcharge& root) { return root.toJson(); }

}  // namespace vorn
