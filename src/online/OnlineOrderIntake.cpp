/*
 * Decides what happens to an online order that is pushed to the terminal or found by the poll. A
 * push is reduced to its id and order type, dropped if a ticket with that id is already stored,
 * then either accepted through the helper or left in the reloaded pending list. The poll reloads
 * the same list and accepts from it. Both paths accept with no staff present, so the helper may
 * not ask anyone.
 */
#include "online/OnlineOrderIntake.h"

#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "online/OnlineOrderController.h"
#include "online/OnlineRoutes.h"
#include "online/OnlineSettings.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("online");
}

QCoro::Task<std::optional<Acceptance>> OnlineOrderIntake::orderEmitted(Json payload) {
    // Another terminal's note that it took an order, not an order.
    if (payload.is_string() && payload.get_ref<const std::string&>().find("ONLINE_ORDER_") != std::string::npos) co_return std::nullopt;
    // Points into `payload`, which the coroutine holds by value, so it stays valid across the
    // awaits below.
    const Json* order = payload.is_object() && payload.contains("data") ? &payload["data"] : nullptr;
    std::string id;
    std::string type = "dinein";
    if (order && order->is_object()) {
        // An id that is not a string counts as missing: a numeric 42 leaves `id` empty and the
        // push is skipped.
        if (auto i = order->find("online_order_id"); i != order->end() && i->is_string()) id = i->get<std::string>();
        if (auto t = order->find("order_type"); t != order->end() && t->is_string()) type = t->get<std::string>();
    }
    if (id.empty()) {
        Log::warning(kArea, QStringLiteral("an online order push without an order id was skipped"));
        co_return std::nullopt;
    }
    // Checked before the chime, so a repeated push for a stored order stays silent.
    if (s_.data.tickets().getTicketById(id)) co_return std::nullopt;
    if (s_.playSound) s_.playSound();
    const bool tableSide = type == "dining";
    const bool automatic = tableSide ? s_.pref.get(key::AUTO_ACCEPT_TABLE_ORDER) : s_.pref.get(key::AUTO_ACCEPT_ORDER);
    if (!automatic) {
        // Staff accept it from the pending list, or from the alert when it is wanted.
        OnlineOrderController& orders = s_.orders;
        // Setting and callback are copied before the await; afterwards only locals are used.
        const bool alert = s_.pref.get(key::SHOW_ELAPSED_ONLINE_ORDER_DIALOG) && s_.showAlert;
        std::function<void(const Json&)> show = s_.showAlert;
        co_await orders.loadData();
        if (alert) show(Json{{"data", *order}});
        co_return std::nullopt;
    }
    Acceptance a = co_await s_.helper.acceptPushed(id, false);
    co_return a;
}

QCoro::Task<std::vector<Acceptance>> OnlineOrderIntake::acceptPending() {
    std::vector<Acceptance> out;
    if (!s_.pref.get(key::AUTO_ACCEPT_ORDER)) co_return out;
    OnlineOrderController& orders = s_.orders;
    OnlineOrderHelper& helper = s_.helper;
    co_await orders.loadData();
    // A copy, because storing a ticket can reload the lists during the loop.
    const std::vector<OnlineTicket> pending = orders.pendingOrders();
    for (const auto& t : pending) {
        OnlineTicket copy = t;
        Acceptance a = co_await helper.acceptOrder(std::move(copy), false);
        // Held and failed results are kept too, and the loop goes on.
        out.push_back(std::move(a));
    }
    co_return out;
}

QCoro::Task<std::optional<AcceptResult>> askReadyTime(Navigator* nav, QTimeZone zone) {
    QString route = routes::kOnlineReadyTime;
    Json args = Json::object();
    RouteResult r = co_await nav->push(std::move(route), std::move(args));
    if (!r || !r->is_object()) co_return std::nullopt;
    AcceptResult out;
    // Without an integer "readyAt" the result is still returned, with that field left at its
    // default; only a reply that is no object means no choice.
    if (auto at = r->find("readyAt"); at != r->end() && at->is_number_integer())
        out.readyAt = QDateTime::fromMSecsSinceEpoch(at->get<int64_t>(), zone);
    co_return out;
}

}  // namespace vorn
