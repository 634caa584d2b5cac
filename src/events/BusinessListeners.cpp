/*
 * Builds the event names from the settings and, whenever the channel runs its registrations,
 * listens for them and passes the payloads to the callbacks. Online orders go through a queue and
 * are handled one after another; the other events are handled as they arrive, apart from the
 * delayed booking download. The lambdas share one flag with this object, which tells them whether
 * it still exists.
 */
#include "events/BusinessListeners.h"

#include <QTimer>

#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Log.h"
#include "events/EventController.h"

namespace vorn::events {

namespace {
const QString kArea = QStringLiteral("events");
QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Only one underscore is added here: "5" from U and "T1" from T give "5_T1ORDER_EMITTED".
std::string BusinessListeners::orderEvent(const Pref& pref) { return EventNames::U(pref) + "_" + EventNames::T(pref) + "ORDER_EMITTED"; }
std::string BusinessListeners::bookingEvent(const Pref& pref) { return EventNames::U(pref) + "_" + EventNames::T(pref) + "TABLE_RESERVED"; }
std::string BusinessListeners::permissionEvent(const Pref& pref) { return EventNames::U(pref) + "_PERMISSION_CHANGED"; }
std::string BusinessListeners::kitchenEvent(const Pref& pref) { return EventNames::U(pref) + "_kto_display"; }
std::string BusinessListeners::relayedOrderEvent(const Pref& pref) {
    // Without a value from N there is no name, and registerAll() takes the empty string as a sign
    // not to listen. "12" from N and "3" from C give "12RO3".
    const std::optional<std::string> n = EventNames::N(pref);
    return n ? *n + "RO" + EventNames::C(pref) : std::string();
}
std::string BusinessListeners::printRelayEvent(const Pref& pref) { return "print_terminal_" + EventNames::T(pref); }

BusinessListeners::BusinessListeners(EventController& channel, const Pref& pref, Dialogs* dialogs, Options options)
    : pref_(pref), dialogs_(dialogs), opt_(options), orders_(options.orderPause) {
    std::shared_ptr<bool> alive = alive_;
    channel.addRegistration([this, alive](EventController& c) {
        if (*alive) registerAll(c);
    });
}

// The channel and pending timers may still hold lambdas that captured this. They own a share of
// the flag, so they can read it after the object is gone and return before touching a member.
BusinessListeners::~BusinessListeners() { *alive_ = false; }

void BusinessListeners::unhooked(const std::string& event, const Json& payload, const std::string& notice) {
    unhandled_.push_back({event, payload});
    Log::info(kArea, QStringLiteral("%1: nothing on this terminal takes it yet").arg(qs(event)));
    if (dialogs_) dialogs_->snackbar("Alert", notice);
}

void BusinessListeners::registerAll(EventController& c) {
    std::shared_ptr<bool> alive = alive_;
    c.listen(kitchenEvent(pref_), [this, alive](const SioEvent& e) {
        if (!*alive || !e.data().is_object()) return;
        if (onKitchenCompleted) onKitchenCompleted(e.data());
        else unhooked(kitchenEvent(pref_), e.data(), "A kitchen display completed an order");
    });
    c.listen(orderEvent(pref_), [this, alive](const SioEvent& e) {
        if (!*alive) return;
        // Another terminal's note that it took an order is no order.
        if (e.data().is_string()) return;
        // Copied, because the queued job may run long after this event object is gone.
        Json payload = e.data();
        orders_.enqueue([this, alive, payload]() -> QCoro::Task<void> {
            if (!*alive) co_return;
            // Tested when the job's turn comes, not when the order arrives, so a callback set in
            // the meantime still gets the order.
            if (!onOnlineOrder) {
                unhooked(orderEvent(pref_), payload, "A new online order arrived; see the online orders");
                co_return;
            }
            // The copy lives in this coroutine until the handler is over. If the handler is a
            // coroutine lambda, its captures stay valid even when onOnlineOrder is replaced while
            // it runs.
            std::function<QCoro::Task<void>(Json)> handle = onOnlineOrder;
            QCoro::Task<void> handled = handle(payload);
            co_await handled;
        });
    });
    c.listen(permissionEvent(pref_), [this, alive](const SioEvent&) {
        if (!*alive) return;
        Log::info(kArea, QStringLiteral("permissions changed at the back office"));
        if (onPermissionChanged) onPermissionChanged();
    });
    c.listen(bookingEvent(pref_), [this, alive](const SioEvent& e) {
        if (!*alive) return;
        if (onTableReserved) onTableReserved(e.data());
        else unhooked(bookingEvent(pref_), e.data(), "A table was booked; see the table bookings");
        // Started whether or not onTableReserved is set. The timer has no context object to cancel
        // it, so the flag is tested again when it fires.
        QTimer::singleShot(opt_.bookingDownload, [this, alive]() {
            if (*alive && onBookingDownload) onBookingDownload();
        });
    });
    if (const std::string ro = relayedOrderEvent(pref_); !ro.empty()) {
        c.listen(ro, [this, alive](const SioEvent& e) {
            if (!*alive) return;
            const Json& p = e.data();
            if (!p.is_object() || !p.contains("data") || !p.contains("type") || !p["type"].is_string()) return;
            const std::string type = p["type"].get<std::string>();
            // Types other than the two print jobs are dropped before the ticket is parsed.
            if (type != "PRINTER_RECEIPT" && type != "PRINTER_KITCHEN") return;
            TicketsObject ticket;
            // An unreadable ticket is logged and dropped here, so the exception does not travel up
            // into the channel.
            try {
                ticket = TicketsObject::fromJson(p["data"]);
            } catch (const std::exception& x) {
                Log::error(kArea, QStringLiteral("a relayed ticket to print is unreadable: %1").arg(QString::fromUtf8(x.what())));
                return;
            }
            if (onRelayedOrderPrint) onRelayedOrderPrint(std::move(ticket), type == "PRINTER_KITCHEN");
        });
    }
    // Asked while registering, not per event: a terminal that becomes the master later starts
    // listening at the next registration.
    if (relayMaster && relayMaster()) {
        c.listen(printRelayEvent(pref_), [this, alive](const SioEvent& e) {
            if (*alive && onPrintRelay) onPrintRelay(e.data());
        });
    }
}

}  // namespace vorn::events
