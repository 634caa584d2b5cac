#pragma once
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "EventTokens.h"
#include "events/SocketIoClient.h"

namespace vorn::sim {

class BackofficeSim;

// The demo account as the login answers it ({"email", "password", "token", "user"}); empty when unreadable.
Json demoAccount(const QString& fixtures);

// The back office's part in the demo's event channel. It tells the event service which tokens it issued
// (the demo account's access token, its own connection's, the ones below), and lets a person finish the
// login page's pairing: POST /demo/pair {"code": "1234"} sends the demo account's login reply under that
// code, as a paired phone would, while a login page shows that code (it asked a token for it in the last
// 30 seconds; 404 for a code no page asked for, 410 once it has expired). It also answers:
//   POST /api/pairing_token {"code"}  a token that only hears that code, for the login page showing it; a
//                                     code already handed out in the last minute is refused (409)
//   POST /demo/display {"display"}    a token that only hears that display id, as pairing a customer
//                                     display at the back office gives it
class DemoPairing {
public:
    DemoPairing(BackofficeSim& sim, const QUrl& eventServer, EventTokens tokens = EventTokens());
    bool connected() const { return socket_->isConnected(); }
    events::SocketIoClient& socket() { return *socket_; }
    // How long a login page shows one code before it draws the next.
    static constexpr std::chrono::seconds kCodeShown{30};
    // The time codes are aged by; tests set it.
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };

private:
    EventTokens tokens_;
    std::unique_ptr<events::SocketIoClient> socket_;
    std::map<std::string, std::chrono::steady_clock::time_point> codes_;
};

}  // namespace vorn::sim
