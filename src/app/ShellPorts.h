#pragma once
// What the global state asks of subsystems that are built elsewhere (what the session's screens ask of it
// is the session's ShellDuties). Each subsystem implements its port and hands it to GlobalStateController::setPorts; a
// port left empty does nothing.
//
//   GlobalStateController g(pref);
//   g.setPorts({.server = std::make_shared<NodeServerCalls>(pref), .screens = myNavigator, ...});
#include <QCoroTask>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "record/Value.h"
#include "session/SessionPorts.h"

namespace vorn {

class Pref;

// The sync controller's calls to the node service.
class ServerCalls {
public:
    virtual ~ServerCalls() = default;
    // The decoded permission reply ({"data": {...}}), or nothing on failure.
    virtual QCoro::Task<std::optional<Json>> getpermissions() = 0;
    // Tells the node service the alert message was acknowledged; the reply is not used.
    virtual QCoro::Task<void> acknowledged() = 0;
    // The decoded account configuration reply ({"data": {...}}), or nothing on failure.
    virtual QCoro::Task<std::optional<Json>> getConfigurationData(std::string accountId) = 0;
};

// The same calls, straight to the node service base of the active flavour, for the account in `pref`.
class NodeServerCalls : public ServerCalls {
public:
    explicit NodeServerCalls(const Pref& pref) : pref_(pref) {}
    QCoro::Task<std::optional<Json>> getpermissions() override;
    QCoro::Task<void> acknowledged() override;
    QCoro::Task<std::optional<Json>> getConfigurationData(std::string accountId) override;

private:
    const Pref& pref_;
};

// The screens the global state drives: the alert of a server message and the server lock page.
class ShellScreens {
public:
    virtual ~ShellScreens() = default;
    // Shows the message with one button "Acknowledge" (a tap outside does not close it); completes when
    // the button is pressed. The screen closes the dialog itself.
    virtual QCoro::Task<void> showAcknowledgeAlert(QString message) = 0;
    virtual bool isServerLockShown() const = 0;
    virtual void openServerLock() = 0;
    // Removes the server lock page wherever it stands among the open routes.
    virtual void removeServerLock() = 0;
};

// Printing: the message print on the first receipt printer (not awaited).
class MessagePrinter {
public:
    virtual ~MessagePrinter() = default;
    virtual void messagePrint(const QString& text) = 0;
};

// A ticket whose kitchen print is overdue, as the table screen lists it.
struct UnprintedTicket {
    std::string ticketId;
    std::string shortId;  // may be empty; shown as "--"
};

// The data service's overdue-ticket query (which also re-sends them to the kitchen when enabled).
class UnprintedTickets {
public:
    virtual ~UnprintedTickets() = default;
    virtual std::vector<std::optional<UnprintedTicket>> getUnPrintedOrders() = 0;
};

// The local cluster head server.
class ClusterHead {
public:
    virtual ~ClusterHead() = default;
    virtual QCoro::Task<void> initServer() = 0;
};

// The terminal's local-network link to the cluster head.
class LocalLink {
public:
    virtual ~LocalLink() = default;
    virtual void loacSyncInit() = 0;
    virtual void tryConnectAgain() = 0;
    virtual void closeSocket() = 0;
};

}  // namespace vorn
