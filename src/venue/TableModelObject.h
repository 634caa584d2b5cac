#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// One table of the floor plan, stored under the back office's id.
struct TableModelObject {
    int64_t id = 0;
    int64_t tableId = 0;
    int64_t userId = 0;
    std::string terminalId;
    std::string name;
    int64_t totalSeatCount = 0;
    std::optional<int64_t> occupiedSeatCount;
    std::optional<int64_t> occupiedTotalPrice;
    std::optional<int64_t> alerttime;  // minutes; none counts as 0
    int64_t tablesgroupId = 0;
    std::optional<std::string> status;  // "active" or "inactive"
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;
    std::optional<int64_t> position;

    static const rec::Schema<TableModelObject>& schema();
    VORN_COPY_WITH(TableModelObject)
    static TableModelObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<TableModelObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }

    bool operator==(const TableModelObject&) const = default;
};

using TableModel = rec::DownloadRoot<TableModelObject>;
Result<TableModel> tableModelFromJson(std::string_view text);

struct TableModelObjectQueryFilter {
    static store::Cond tablesgroupIdEqualTo(int64_t groupId) { return store::q::eq(&TableModelObject::tablesgroupId, groupId); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&TableModelObject::isDelete, int64_t{0}); }
    // The stand-in table that seats a dining ticket arriving without one.
    static store::Cond nameContains() { return store::q::containsFold(&TableModelObject::name, "temp"); }
};

}  // namespace vorn
