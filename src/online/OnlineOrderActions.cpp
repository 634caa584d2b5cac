/*
 * Asks staff for a reason and sends the rejection along one of two paths. A platform order loops
 * on rejectUber until it succeeds or staff decline the retry, and reloads the order lists either
 * way. Other orders are sent once from here as "REJECTED", without a reload.
 */
#include "online/OnlineOrderActions.h"

#include "base/Dialogs.h"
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
    // An empty text where a reason is required counts as a dismissal, so the caller sends nothing.
    if (reasonRequired && reason.empty()) co_return std::nullopt;
    co_return reason;
}

QCoro::Task<bool> rejectOnlineOrder(OnlineScreenServices* s, std::string orderId, bool platformOrder) {
    std::optional<std::string> reason = co_await askRejectReason(&s->nav, platformOrder);
    if (!reason) co_return false;
    if (platformOrder) {
        for (;;) {
            // Both texts are moved into the call, so each turn of the loop needs new copies for a
            // retry.
            std::string id = orderId, details = *reason;
            Status st = co_await s->office.rejectUber(std::move(id), std::move(details));
            if (st) break;
            // Not rejected at the platform: the order stays in front of staff until it is.
            std::string title = "Alert", text = OnlineOrderService::rejectingFailed(orderId);
            std::vector<DialogButton> buttons{DialogButton("Retry", Json(true), "confirm")};
            RouteResult again = co_await s->dialogs.message(std::move(title), std::move(text), std::move(buttons));
            // Anything but an explicit true, such as closing the message, gives up the retry.
            if (!again || !again->is_boolean() || !again->get<bool>()) {
                s->orders.reload();
                co_return false;
            }
        }
        s->orders.reload();
        co_return true;
    }
    std::string status = "REJECTED", shortId;
    Result<Json> r = co_await s->office.acceptRejectOnlineOrder(status, orderId, *reason, shortId, s->clock.now());
    // The retries were given up: the order is still pending at the back office.
    co_return r.ok();
}

}  // namespace vorn
