#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A floor or room that holds tables; tables point at it by `tablesgroupId`.
struct TableGroupObject {
    int64_t id = 0;
    int64_t userId = 0;
    std::string floorname;
    int64_t isDelete = 0;
    std::optional<std::string> image_background;  // address of a picture drawn behind the tables
    std::string createdAt;
    std::string updatedAt;

    static const rec::Schema<TableGroupObject>& schema();
    VORN_COPY_WITH(TableGroupObject)
    static TableGroupObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<TableGroupObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }

    bool operator==(const TableGroupObject&) const = default;
};

using TableGroupModel = rec::DownloadRoot<TableGroupObject>;
Result<TableGroupModel> tableGroupModelFromJson(std::string_view text);

struct TableGroupObjectQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&TableGroupObject::isDelete, int64_t{0}); }
};

}  // namespace vorn
