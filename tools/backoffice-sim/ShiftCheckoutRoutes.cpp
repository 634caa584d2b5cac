/*
 * Keeps shop shifts in memory, in the order they were opened. The create call appends a shift or
 * ends one by id, and the get call reads the newest from the same shared list, so a change shows
 * at the next read.
 */
#include <memory>

#include "BackofficeSim.h"

namespace vorn::sim {

namespace {
// Absent and null both pass, so an optional member may be left out or sent as null; a string such
// as "5" fails.
bool integerOrNull(const Json& body, const char* name) {
    auto it = body.find(name);
    return it == body.end() || it->is_null() || it->is_number_integer();
}
}  // namespace

// The account's shop shifts: the last one is the current (or last ended) shift. A create call without
// "id" opens a shift; with "id" it records that shift's end.
void installShiftCheckoutRoutes(BackofficeSim& sim) {
    using Reply = BackofficeSim::Reply;
    using Request = BackofficeSim::Request;
    auto shifts = std::make_shared<std::vector<Json>>();

    sim.on(QStringLiteral("GET"), QStringLiteral("/api/get_shop_checkout"), [shifts](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", shifts->empty() ? Json() : shifts->back()}});
    });
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/create_shop_checkout"), [shifts](const Request& r) {
        const Json b = r.json();
        if (!b.is_object() || !b.value("start_shift", Json()).is_number_integer() || !integerOrNull(b, "id") ||
            !integerOrNull(b, "end_shift") || !integerOrNull(b, "date"))
            return Reply::json(Json{{"status", false}, {"message", "start_shift is required; times are integers"}}, 422);
        auto id = b.find("id");
        if (id == b.end() || id->is_null()) {
            // Shifts are never removed, so the count plus one is a fresh id: the third shift gets
            // 3.
            Json shift{{"id", static_cast<int64_t>(shifts->size()) + 1}, {"start_shift", b["start_shift"]}, {"end_shift", nullptr}};
            shifts->push_back(shift);
            return Reply::json(Json{{"status", true}, {"data", shift}});
        }
        for (auto& s : *shifts)
            if (s["id"] == *id) {
                // A call without "end_shift" stores null, the same value an open shift has.
                s["end_shift"] = b.value("end_shift", Json());
                return Reply::json(Json{{"status", true}, {"data", s}});
            }
        return Reply::json(Json{{"status", false}, {"message", "no shift with this id"}}, 404);
    });
}

}  // namespace vorn::sim
