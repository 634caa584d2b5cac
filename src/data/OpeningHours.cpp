/*
 * Converts the venue's opening hours to and from JSON, leaving each row to Opening; reading stops
 * at the first fault, so the caller gets the whole list or an error.
 */
#include "data/OpeningHours.h"

namespace vorn {

Json OpeningHours::toJson() const {
    Json j = Json::object();
    Json rows = Json::array();
    for (const auto& o : opening) rows.push_back(o.toJson());
    j["Opening"] = std::move(rows);
    j["status"] = status ? Json(*status) : Json(nullptr);
    return j;
}

Result<OpeningHours> OpeningHours::fromJson(const Json& j) {
    if (!j.is_object()) return fail("OpeningHours: expected an object", Error::Code::Decode);
    auto rows = j.find("Opening");
    if (rows == j.end() || !rows->is_array()) return fail("OpeningHours: \"Opening\" must be a list", Error::Code::Decode);
    OpeningHours h;
    for (const auto& r : *rows) {
        auto o = Opening::fromJson(r);
        if (!o) return o.error();
        h.opening.push_back(std::move(*o));
    }
    // A missing or null status stays empty, which is distinct from false; toJson writes that state
    // back as null.
    if (auto s = j.find("status"); s != j.end() && !s->is_null()) {
        if (!s->is_boolean()) return fail("OpeningHours: \"status\" must be a boolean", Error::Code::Decode);
        h.status = s->get<bool>();
    }
    return h;
}

}  // namespace vorn
