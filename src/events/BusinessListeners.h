#pragma once
#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SequentialQueue.h"
#include "record/Value.h"
#include "sales/TicketsObject.h"

namespace vorn {
class Dialogs;
class Pref;
}  // namespace vorn

namespace vorn::events {

class EventController;

// The business events of the channel: online orders pushed to this terminal, table bookings, permission
// changes, tickets completed on a kitchen display, and the two print relays (shift changes are the shift
// area's own, see ShiftEventLink). Each one is handed
// to the subsystem that owns it through a plain callback the shell sets; an event whose callback is not
// set yet is recorded and shown as a notice, so nothing arrives unseen.
class BusinessListeners {
public:
    struct Options {
        std::chrono::milliseconds orderPause{1000};       // after each online order
        std::chrono::milliseconds bookingDownload{1000};  // from a booking to its download
    };
    // Registers its listeners with every start of `channel`.
    BusinessListeners(EventController& channel, const Pref& pref, Dialogs* dialogs, Options options);
    BusinessListeners(EventController& channel, const Pref& pref, Dialogs* dialogs)
        : BusinessListeners(channel, pref, dialogs, Options{}) {}
    ~BusinessListeners();

    // --- what the shell hooks ---
    // One online order ({"data": order}); the next waits until this one is over, then a pause.
    std::function<QCoro::Task<void>(Json payload)> onOnlineOrder;
    // A table booking made elsewhere (the booking's map as it came); the bookings' download follows.
    std::function<void(const Json& booking)> onTableReserved;
    std::function<void()> onBookingDownload;
    std::function<void()> onPermissionChanged;
    // A ticket a kitchen display completed (the map as it came).
    std::function<void(const Json& ticket)> onKitchenCompleted;
    // A ticket the terminal that owns the printer is asked to print: its bill or its kitchen ticket.
    std::function<void(TicketsObject ticket, bool kitchen)> onRelayedOrderPrint;
    // On the relay master: a job another terminal relayed ({"PRINTER_ID", "PRINTER_PORT", "BYTES"}).
    std::function<void(const Json& job)> onPrintRelay;
    // Whether this terminal is the relay master now ("PRINTER_RELAY" is "MASTER").
    std::function<bool()> relayMaster;

    // Events that arrived while nobody had hooked them: the event's name and its payload.
    struct Unhandled {
        std::string event;
        Json payload;
    };
    const std::vector<Unhandled>& unhandled() const { return unhandled_; }
    const SequentialQueue& orderQueue() const { return orders_; }

    // The event names for the settings as they are now.
    static std::string orderEvent(const Pref& pref);
    static std::string bookingEvent(const Pref& pref);
    static std::string permissionEvent(const Pref& pref);
    static std::string kitchenEvent(const Pref& pref);
    static std::string relayedOrderEvent(const Pref& pref);  // empty when the account id is no number
    static std::string printRelayEvent(const Pref& pref);

private:
    void registerAll(EventController& channel);
    void unhooked(const std::string& event, const Json& payload, const std::string& notice);

    const Pref& pref_;
    Dialogs* dialogs_;
    Options opt_;
    SequentialQueue orders_;
    std::vector<Unhandled> unhandled_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorn::events
