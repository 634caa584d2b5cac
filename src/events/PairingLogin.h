#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "events/Login.h"
#include "events/EventController.h"
#include "events/SocketIoClient.h"

namespace vorn::events {

// Asks the back office whether a token is one it issued. Answers false on any doubt.
using TokenCheck = std::function<QCoro::Task<bool>(std::string token)>;
// A GET of the back office's token check with the token as bearer. `url` empty: the endpoint table's
// entry at the time of the check; `timeout` zero: the web-request client's.
TokenCheck backOfficeTokenCheck(QString url = {}, std::chrono::milliseconds timeout = {});
// Asks the back office for a token that lets its holder hear only the pairing code given; none when it
// refuses (a code already on show elsewhere) or cannot be reached.
using PairingTokenSource = std::function<QCoro::Task<std::optional<std::string>>(std::string code)>;
// A POST of {"code"} to the back office's pairing-token path; `url` and `timeout` as above.
PairingTokenSource backOfficePairingToken(QString url = {}, std::chrono::milliseconds timeout = {});

// The code view of the login page: shows a four-digit code and waits on the event channel for a login
// reply sent under that code by another device. A new code is drawn every 30 seconds. The event service
// only lets in a client with a token, so each code gets one from the back office that hears that code and
// nothing else (a code the back office refuses is drawn again). The reply's token is checked with the back
// office before anything is stored, and never logged.
class PairingLogin : public QObject {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 30;

    // A login it receives is stored in `pref`.
    explicit PairingLogin(Pref& pref, QUrl eventServer = EventController::defaultServer(), TokenCheck check = backOfficeTokenCheck(),
                          PairingTokenSource pairingToken = backOfficePairingToken(), QObject* parent = nullptr);
    ~PairingLogin() override;

    // The page opens (code view) or is left.
    void open();
    void close();
    // Closes the previous code's connection, draws a new code and listens for it.
    void generateUniqueId();
    // Switches to the password view: no code on show, no connection.
    void usePassword();

    QString pairingCode() const { return code_; }
    int secondsLeft() const { return secondsLeft_; }
    SocketIoClient* connection() const { return socket_.get(); }

    // Stores an accepted reply (the token already checked) and hands over to terminal registration.
    QCoro::Task<Status> makeLoggedIn(Json reply);

    // Injectable for tests: the code source and the notice dialog of an account without main terminal.
    std::function<int()> drawCode;
    std::function<QCoro::Task<>(QString text)> showNotice;

Q_SIGNALS:
    void codeChanged(const QString& code);
    void tick(int secondsLeft);
    // Open the terminal registration with {"terminal": terminal}.
    void loggedIn(const Json& terminal);
    // A pairing reply was dropped; `why` never holds the token.
    void dropped(const QString& why);

private:
    QCoro::Task<> onPairingReply(Json reply);
    // Asks a token for the code on show, then listens under it; a newer code ends an older wait.
    QCoro::Task<> listenForCode(uint64_t generation);
    void closeConnection();

    Pref& pref_;
    QUrl server_;
    TokenCheck check_;
    PairingTokenSource pairingToken_;
    uint64_t generation_ = 0;
    std::unique_ptr<SocketIoClient> socket_;
    QString code_;
    int secondsLeft_ = 0;
    QTimer countdown_;
    bool storing_ = false;
};

}  // namespace vorn::events
