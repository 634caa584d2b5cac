#pragma once
// The order session's ports over the program's services: the print service, the customer display over the
// venue's link, and the navigator for the screens of other areas. The card terminals are handed through.
//
//   OrderAdapters adapters({app, data, printer, cards, cluster.relay()});
//   OrderSession session(adapters.services(), OrderParams::fromArgs(entry.args));
#include <functional>
#include <memory>

#include "data/RelayPort.h"
#include "order/OrderPorts.h"
#include "order/OrderSession.h"

namespace vorn {

class AppServices;
class DatabaseController;
class PaymentTerminal;
class PrintController;

class OrderAdapters {
public:
    struct Services {
        AppServices& app;
        DatabaseController& data;
        PrintController& printer;
        PaymentTerminal& cards;
        RelayPort& relay;  // the venue's link: cart messages for a display on the local network
    };
    explicit OrderAdapters(Services s);
    ~OrderAdapters();

    // What every order session of the program is given.
    OrderServices services();
    // The error sound of a declined payment (none: silent).
    void setErrorSound(std::function<void()> play);
    // The cloud channel's sender of customer-display messages (none: only the local network is used).
    void setCloudDisplaySender(std::function<void(const std::string& event, const Json& message)> send);

    OrderPrintPort& printing();
    CustomerDisplayPort& display();
    OrderShell& shell();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vorn
