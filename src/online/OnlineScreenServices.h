#pragma once
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/Setting.h"
#include "online/OnlineOrderHelper.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class Navigator;
class OnlineOrderController;
class OnlineOrderService;
class PinGate;
class Pref;

// What the online-order screens run on: the program's long-lived services and the routes of the screens
// of other areas they open. Made once by the shell; a page's coroutines hold a pointer to it, never to the
// page.
struct OnlineScreenServices {
    Navigator& nav;
    Dialogs& dialogs;
    PinGate& gate;
    Pref& pref;
    const Clock& clock;
    DatabaseController& data;
    OnlineOrderService& office;
    OnlineOrderHelper& helper;
    OnlineOrderController& orders;
    std::function<void()> playSound;  // the looping new-order chime
    std::function<void()> stopSound;
    // The stored ticket's lines to the kitchen printers chosen for online orders; never waits.
    std::function<void(const std::string& ticketId)> printKitchen;
    // The bill of an unsaved ticket with its lines; never waits.
    std::function<void(const TicketsObject& ticket, const std::vector<OrderModel>& lines)> printBill;
    // Clears this terminal's push-message token at the back office; never waits.
    std::function<void()> clearPushToken;
    // Whether the cloud event channel is connected (none: not known, shown as not connected).
    std::function<bool()> eventsConnected;
    // Switches of other screens these pages show or set: the table screen's way to the online orders and
    // the kiosk's buffer time (none: not offered).
    const Setting<bool>* tableScreenButton = nullptr;
    const Setting<bool>* kioskBufferUsage = nullptr;
    const Setting<bool>* bookingsShown = nullptr;  // the drawer's "Table Booking"

    // The screens of other areas, as the program registers them.
    struct Routes {
        QString unpaid, customer, settings, terminalReport, syncProgress, syncInfo, bookings, products, payment;
    } routes;

    // Tickets handed to the selected-order panel through the navigator: the route carries the number.
    struct Handoff {
        std::map<int, OnlineTicket> tickets;
        int last = 0;
    } handoff;
    int stash(OnlineTicket t) {
        const int n = ++handoff.last;
        handoff.tickets.emplace(n, std::move(t));
        return n;
    }
    std::optional<OnlineTicket> take(int n) {
        auto it = handoff.tickets.find(n);
        if (it == handoff.tickets.end()) return std::nullopt;
        OnlineTicket t = std::move(it->second);
        handoff.tickets.erase(it);
        return t;
    }

    // A free text to a kitchen printer, sent as typed; never waits (none: not offered on this terminal).
    std::function<void(const std::string& text)> kitchenMessage;
};

}  // namespace vorn
