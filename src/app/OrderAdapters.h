#pragma once
// What every order session of the program is given: the program's services, the order area's own print
// and customer-display ports over them, and the one port that stays in the shell, the navigation to the
// screens of other features.
//
//   OrderAdapters adapters({app, data, printer, cards, displaySender});
//   OrderSession session(adapters.services(), OrderParams::fromArgs(entry.args));
#include <functional>
#include <memory>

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
        CustomerDisplaySender& display;  // the terminal's one sender to its paired display
    };
    explicit OrderAdapters(Services s);
    ~OrderAdapters();

    // What every order session of the program is given.
    OrderServices services();
    // The error sound of a declined payment (none: silent).
    void setErrorSound(std::function<void()> play);

    OrderPrintPort& printing();
    CustomerDisplayPort& display();
    OrderShell& shell();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vorn
