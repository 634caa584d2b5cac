/*
 * Ties roles and their permission entries to JSON keys and answers whether a role may do an
 * action. The permission list stays in the record as text and is parsed again for each question.
 * Both checks go through permissionList() and turn its failure into a refusal.
 */
#include "venue/RolesObject.h"

namespace vorn {

const rec::Schema<Permission>& Permission::schema() {
    using T = Permission;
    static const rec::Schema<T> s("Permission", "", rec::IdKind::Own,
                                  {VORN_FIELD(T, title).json("title"), VORN_FIELD(T, value).json("value")});
    return s;
}

const rec::Schema<RolesObject>& RolesObject::schema() {
    using T = RolesObject;
    static const rec::Schema<T> s(
        "RolesObject", "id", rec::IdKind::Own,
        {
            VORN_FIELD(T, id).json("id"),
            VORN_FIELD(T, name).json("name"),
            // Whatever JSON value arrives is kept as its text; none gives "null". Written back as that text.
            VORN_FIELD(T, permissions).json("permissions").read(rec::ReadRule::JsonToText).orDefault(std::string("null")),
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
    std::vector<Permission> out;
    std::string why;
    // Trouble is reported through `why`, so `out` counts as the list only once `why` is found
    // empty.
    rec::readNested(out, &*parsed, true, why);
    if (!why.empty()) return fail("role " + std::to_string(id) + ": permissions" + why, Error::Code::Decode);
    return out;
}

bool RolesObject::grants(const std::string& title) const {
    auto list = permissionList();
    if (!list) return false;
    // A false entry doesn't end the search: with "Refund" listed first as false and then as true,
    // the role is granted "Refund".
    for (const auto& p : *list)
        if (p.title == title && p.value) return true;
    return false;
}

bool RolesObject::grantsContaining(const std::string& part) const {
    auto list = permissionList();
    if (!list) return false;
    // An empty `part` is found in every title, so it is granted as soon as one entry has value
    // true.
    for (const auto& p : *list)
        if (p.value && p.title.find(part) != std::string::npos) return true;
    return false;
}

Result<RoleResponseRoot> roleResponseRootFromJson(std::string_view text) { return rec::decodeRoot<RolesObject>(text); }

}  // namespace vorn
