#include "venue/RolesObject.h"

namespace vorn {


Permission Permission::fromJson(const Json& j) {
    if (!j.is_object()) throw rec::DecodeError("Permission", "", "expected an object, got " + rec::jsonTypeName(j));
    auto t = j.find("title");
    if (t == j.end() || !t->is_string()) throw rec::DecodeError("Permission", "", "\"title\": expected text");
    auto v = j.find("value");
    if (v == j.end() || !v->is_boolean()) throw rec::DecodeError("Permission", "", "\"value\": expected true or false");
    return Permission{t->get<std::string>(), v->get<bool>()};
}

Json Permission::toJson() const {
    Json j = Json::object();
    j["title"] = title;
    j["value"] = value;
    return j;
}

const rec::Schema<RolesObject>& RolesObject::schema() {
    using T = RolesObject;
    static const rec::Schema<T> s(
        "RolesObject", "id", rec::IdKind::Own,
        {
            VORN_FIELD(T, id).json("id"),
            VORN_FIELD(T, name).json("name"),
            // Whatever JSON value arrives is kept as its text; none gives "null". Written back as that text.
            VORN_FIELD(T, permissions).json("permissions").read(rec::ReadRule::JsonToText)
                .orDefault(std::string("null")),
            VORN_FIELD(T, userId).json("user_id"),
            VORN_FIELD(T, isDelete).json("is_delete"),
            VORN_FIELD(T, createdAt).json("created_at"),
            VORN_FIELD(T, updatedAt).json("updated_at"),
        });
    return s;
}

Result<std::vector<Permission>> RolesObject::permissionList() const {
    auto parsed = rec::parseJson(permissions);
    if (!parsed) return parsed.error();
    if (!parsed->is_array()) return fail("role " + std::to_string(id) + ": permissions are not a list", Error::Code::Decode);
    std::vector<Permission> out;
    try {
        for (const auto& e : *parsed) out.push_back(Permission::fromJson(e));
    } catch (const rec::DecodeError& e) {
        return fail("role " + std::to_string(id) + ": " + e.what(), Error::Code::Decode);
    }
    return out;
}

bool RolesObject::grants(const std::string& title) const {
    auto list = permissionList();
    if (!list) return false;
    for (const auto& p : *list)
        if (p.title == title && p.value) return true;
    return false;
}

Result<RoleResponseRoot> roleResponseRootFromJson(std::string_view text) { return rec::decodeRoot<RolesObject>(text); }

}  // namespace vorn
