/*
 * Converts an opening-hours row to and from JSON under fixed member names. Writing emits null for
 * an unset field, and reading takes null and missing alike as unset, so empty fields survive a
 * round trip. The first member of the wrong kind ends the read with a Decode error.
 */
#include "data/Opening.h"

namespace vorn {

namespace {

template <class T>
Json orNull(const std::optional<T>& v) {
    return v ? Json(*v) : Json(nullptr);
}

}  // namespace

Json Opening::toJson() const {
    Json j = Json::object();
    j["Id"] = orNull(id);
    // The space in this name is part of the format; fromJson looks up the same spelling, so both
    // must change together.
    j["user Id"] = orNull(userId);
    j["day"] = orNull(day);
    j["type"] = orNull(type);
    j["open_time"] = orNull(openTime);
    j["closing_time"] = orNull(closingTime);
    j["is_closed"] = orNull(isClosed);
    j["order"] = order ? *order : Json(nullptr);
    j["group_id"] = orNull(groupId);
    return j;
}

Result<Opening> Opening::fromJson(const Json& j) {
    if (!j.is_object()) return fail("Opening: expected an object", Error::Code::Decode);
    Opening o;
    auto whole = [&](const char* k, std::optional<int64_t>& out) -> Status {
        auto it = j.find(k);
        if (it == j.end() || it->is_null()) return {};
        if (!it->is_number_integer()) return fail(std::string("Opening: \"") + k + "\" must be a whole number", Error::Code::Decode);
        out = it->get<int64_t>();
        return {};
    };
    auto text = [&](const char* k, std::optional<std::string>& out) -> Status {
        auto it = j.find(k);
        if (it == j.end() || it->is_null()) return {};
        if (!it->is_string()) return fail(std::string("Opening: \"") + k + "\" must be a text", Error::Code::Decode);
        out = it->get<std::string>();
        return {};
    };
    // Each name is paired with a pointer to its field. A braced list needs one element type, so
    // the text fields have their own loop.
    for (auto [k, f] : {std::pair{"Id", &o.id}, std::pair{"user Id", &o.userId}, std::pair{"day", &o.day},
                        std::pair{"is_closed", &o.isClosed}, std::pair{"group_id", &o.groupId}})
        if (Status st = whole(k, *f); !st) return st.error();
    for (auto [k, f] : {std::pair{"type", &o.type}, std::pair{"open_time", &o.openTime}, std::pair{"closing_time", &o.closingTime}})
        if (Status st = text(k, *f); !st) return st.error();
    // Accepted whatever its kind, since the value is only carried along.
    if (auto it = j.find("order"); it != j.end() && !it->is_null()) o.order = *it;
    return o;
}

}  // namespace vorn
