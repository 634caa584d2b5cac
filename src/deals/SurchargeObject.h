#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A named percentage added to a ticket's subtotal, applied by itself on its active weekdays.
struct SurchargeObject {
    std::optional<int64_t> id;  // the back office's id; one stored copy per id
    std::optional<std::string> label;
    std::optional<int64_t> value;  // whole percent of the subtotal
    std::optional<int64_t> userId;
    std::optional<int64_t> isDelete;  // 0 live; anything else, null included, deleted
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    std::optional<int64_t> isAutomatic;
    std::optional<std::string> activeDays;  // ISO weekday numbers joined by ","
    std::optional<int64_t> idn;             // database id

    static const rec::Schema<SurchargeObject>& schema();
    VORN_COPY_WITH(SurchargeObject)
    static SurchargeObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<SurchargeObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
    // Whether `activeDays` lists the ISO weekday (1 Monday to 7 Sunday).
    bool appliesOn(int weekday) const;
};

using Surcharge = rec::OptionalDataRoot<SurchargeObject>;
Result<Surcharge> surchargeFromJson(std::string_view text);
Json toJson(const Surcharge& root);

struct SurchargeObjectQueryFilter {
    static store::Cond isAutomaticEqualTo() { return store::q::eq(&SurchargeObject::isAutomatic, int64_t{1}); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&SurchargeObject::isDelete, int64_t{0}); }
    static store::Cond idEqualTo(int64_t v) { return store::q::eq(&SurchargeObject::id, v); }
};

}  // namespace vorn
