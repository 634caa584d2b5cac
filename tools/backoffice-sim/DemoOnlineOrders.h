#pragma once
#include "events/SocketIoClient.h"

namespace vorn::sim {

class BackofficeSim;

// Lets a person push an online order in the demo, as the online shop does when a customer orders:
// POST /demo/online-order {"terminal": "<name>"} (or {"terminal_id": N}; without either, to every terminal
// registered with this simulator) keeps a new pending order for the shop's calls and sends it on the event
// server as "<account>_<terminal>ORDER_EMITTED". "order_type" ("pickup", "delivery", "dining") and
// "deliver_in" (minutes, default 20) shape it. The answer names the order and where it went.
void addDemoOnlineOrders(BackofficeSim& sim, events::SocketIoClient& events);

// The terminals registered with this simulator since it started, as registration answered them.
inline constexpr const char* kRegisteredTerminals = "registered_terminals";

}  // namespace vorn::sim
