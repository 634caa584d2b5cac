#pragma once
#include <QUrl>
#include <memory>

#include "events/SocketIoClient.h"

namespace vorn::sim {

class BackofficeSim;

// The demo account as the login answers it ({"email", "password", "token", "user"}); empty when unreadable.
Json demoAccount(const QString& fixtures);

// Lets a person finish the login page's pairing in the demo: POST /demo/pair {"code": "1234"} sends the
// demo account's login reply under that code on the event server, as a paired phone would. The simulator
// keeps its own connection to the event server for that.
class DemoPairing {
public:
    DemoPairing(BackofficeSim& sim, const QUrl& eventServer);
    bool connected() const { return socket_->isConnected(); }
    events::SocketIoClient& socket() { return *socket_; }

private:
    std::unique_ptr<events::SocketIoClient> socket_;
};

}  // namespace vorn::sim
