/*
 * Opens the drawer-count page for one shift step and waits until its route closes, without using
 * the answer. The two static methods are a pair, one packing a step into route arguments and the
 * other reading it back, so their key names must stay the same.
 */
#include "shifts/TerminalCashUpRunner.h"

#include "base/Navigator.h"
#include "shifts/ShiftRoutes.h"

namespace vorn {

namespace {
Json optional(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(); }
std::optional<int64_t> optional(const Json& args, const char* name) {
    auto it = args.find(name);
    // A missing key, a null or a value that is not an integer, such as 1.5, reads as unknown
    // instead of throwing.
    if (it == args.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}
}  // namespace

Json TerminalCashUpRunner::args(const CashUpStep& step) {
    return Json{{"type", step.type == ShiftType::START ? "START" : "END"},
                {"start", optional(step.shiftStart)},
                {"end", optional(step.shiftEnd)},
                {"shiftId", optional(step.shiftId)}};
}

CashUpStep TerminalCashUpRunner::step(const Json& args) {
    CashUpStep s;
    // Anything other than exactly "END" counts as a start.
    s.type = args.is_object() && args.value("type", Json()) == Json("END") ? ShiftType::END : ShiftType::START;
    if (!args.is_object()) return s;
    s.shiftStart = optional(args, "start");
    s.shiftEnd = optional(args, "end");
    s.shiftId = optional(args, "shiftId");
    return s;
}

QCoro::Task<void> TerminalCashUpRunner::cashUp(CashUpStep step) {
    QString route = shiftroutes::kTerminalCashUp;
    Json a = args(step);
    RouteResult r = co_await nav_.push(std::move(route), std::move(a));
    (void)r;
}

}  // namespace vorn
