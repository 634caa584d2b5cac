#pragma once
#include <optional>
#include <string>
#include <vector>

#include "record/Codec.h"

namespace vorn {

// One entry of a role's permission list: the action's title and whether the role may do it.
struct Permission {
    std::string title;
    bool value = false;

    static const rec::Schema<Permission>& schema();
    static Permission fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<Permission>(j, ctx);
    }  // throws rec::DecodeError
    Json toJson() const { return rec::toJson(*this); }
};

// One staff role of the venue with its permission list, kept as the JSON text the back office sent.
struct RolesObject {
    int64_t id = 0;
    std::string name;
    std::string permissions;
    int64_t userId = 0;
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;

    static const rec::Schema<RolesObject>& schema();
    VORN_COPY_WITH(RolesObject)
    static RolesObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<RolesObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }

    // The permission text decoded; it must be a JSON list of {"title", "value"} objects.
    Result<std::vector<Permission>> permissionList() const;
    // True when an entry titled exactly `title` has value true. Undecodable permissions grant nothing.
    bool grants(const std::string& title) const;
    // True when an entry whose title contains `part` has value true: the staff PIN page matches this way,
    // so a role granting "Item Discount" passes where "Discount" is asked.
    bool grantsContaining(const std::string& part) const;
};

using RoleResponseRoot = rec::DownloadRoot<RolesObject>;
Result<RoleResponseRoot> roleResponseRootFromJson(std::string_view text);

}  // namespace vorn
