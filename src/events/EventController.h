#pragma once
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "events/SocketIoClient.h"

namespace vorn {
class Pref;
}

namespace vorn::events {

class DataChangeNotices;

// The variable parts of event names, read from the settings at every call so that a name built after a
// login or a registration follows the new values.
struct EventNames {
    static std::string U(const Pref& pref);                 // "USER_ID" as stored
    static std::string T(const Pref& pref);                 // "TERMINAL_ID" as stored
    static std::string C(const Pref& pref);                 // this terminal's number
    static std::string M(const Pref& pref);                 // "MAIN_TERMINAL" as an integer, 0 when it is none
    static std::optional<std::string> N(const Pref& pref);  // "USER_ID" as an integer; none when it is not one
};

// This terminal's client of the cloud event service. Other subsystems hang their listeners on it by
// event name and emit through it; the controller keeps the connection alive.
class EventController : public QObject {
    Q_OBJECT
public:
    // WebSocket only, connect at once, 10 reconnection attempts 100 ms apart; the terminal's bearer token
    // (when it has one) goes in the CONNECT packet's auth payload, so the service knows who listens.
    static SocketIoClient::Options socketOptions(const Pref& pref);
    // The same without the terminal's token, for the clients that show one of their own: the pairing login
    // (a token for its code) and the customer display (the one it was given when paired).
    static SocketIoClient::Options socketOptions();

    // `server`: the active flavour's event service unless given (VORN_SERVER stands in for it). Event names
    // follow the account and terminal in `pref`.
    explicit EventController(const Pref& pref, QUrl server = defaultServer(), QObject* parent = nullptr);
    static QUrl defaultServer();
    ~EventController() override;

    SocketIoClient& socket() { return *socket_; }
    // The socket's state as the last health check saw it.
    bool connected() const { return connected_; }

    // Wires the connection handlers, starts the timers once, connects and registers every listener.
    // Safe to call any number of times: nothing is registered or started twice.
    QCoro::Task<> startListing();
    void checkSocketStatusCheck();
    // A data-change notice to the other terminals of the account (event U).
    void fireEvent(const std::string& text);
    // A notice heard on event U: to the downloads it asks for (see DataChangeNotices).
    void fireSync(const std::string& text);
    void setNotices(DataChangeNotices* notices) { notices_ = notices; }

    // Listens on `name` unless something listens there already; answers whether it registered.
    bool listen(const std::string& name, SocketIoClient::Handler handler);
    // A routine that registers a subsystem's listeners; startListing runs them in the order added.
    void addRegistration(std::function<void(EventController&)> routine);

    // Set by the subsystems that own these steps; the notice is also handed to the notices set above.
    std::function<void(const std::string& notice)> onDataChangeNotice;
    std::function<void()> onPendingOrderCheck;

    const QTimer* healthTimer() const { return healthTimer_.get(); }
    const QTimer* pendingOrderTimer() const { return pendingOrderTimer_.get(); }

Q_SIGNALS:
    // After every health check, also when the value did not change.
    void connectedChecked(bool connected);

private:
    const Pref& pref_;
    std::unique_ptr<SocketIoClient> socket_;
    bool connected_ = false;
    bool wired_ = false;
    std::unique_ptr<QTimer> healthTimer_;
    std::unique_ptr<QTimer> pendingOrderTimer_;
    std::vector<std::function<void(EventController&)>> registrations_;
    DataChangeNotices* notices_ = nullptr;
};

}  // namespace vorn::events
