#include "online/OnlineOrderActions.h"

#include "base/Navigator.h"
#include "core/Clock.h"
#include "online/OnlineOrderController.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineRoutes.h"
#include "online/OnlineScreenServices.h"

namespace vorn {

QCoro::Task<std::optional<std::string>> askRejectReason(Navigator* nav, bool reasonRequired) {
    QString route = routes::kOnlineRejectReason;
    Json args{{"reasonRequired", reasonRequired}};
    RouteResult r = co_await nav->push(std::move(route), std::move(args));
    if (!r || !r->is_object()) co_return std::nullopt;
    auto it = r->find("reason");
    if (it == r->end() || !it->is_string()) co_return std::nullopt;
    std::string reason = it->get<std::string>();
    if (reasonRequired && reason.empty()) co_return std::nullopt;
    co_return reason;
}

QCoro::Task<bool> rejectOnlineOrder(OnlineScreenServices* s, std::string orderId, bool platformOrder) {
    std::optional<std::string> reason = co_await askRejectReason(&s->nav, platformOrder);
    if (!reason) co_return false;
    if (platformOrder) {
        Status st = co_await s->office.rejectUber(orderId, *reason);
        (void)st;  // the service logs a failure; the lists show where the order stands
        s->orders.reload();
        co_return true;
    }
    std::string status = "REJECTED", shortId;
    Result<Json> r = co_await s->office.acceptRejectOnlineOrder(status, orderId, *reason, shortId, s->clock.now());
    (void)r;
    co_return true;
}

}  // namespace vorn
