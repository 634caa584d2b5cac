#pragma once
// The one application-wide state: dark theme, the staff member at the terminal, server permissions and
// lock, the account configuration, the account's terminals, overdue kitchen tickets and the link state,
// with the background duties that belong to no screen. What a single screen holds stays with that screen.
//
//   GlobalStateController g(pref);                 // one, made by the entry point
//   g.setPorts({...});                             // the subsystems it drives (ShellPorts.h)
//   g.onInit();                                    // once, at start-up
//   QObject::connect(&g, &GlobalStateController::changed, view, [&] { ... });
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NetworkUtil.h"
#include "app/ShellPorts.h"
#include "session/TerminalObject.h"

namespace vorn {

class GlobalStateController : public QObject, public ShellDuties {
    Q_OBJECT
public:
    struct Ports {
        std::shared_ptr<ServerCalls> server;
        std::shared_ptr<ShellScreens> screens;
        std::shared_ptr<MessagePrinter> printer;
        std::shared_ptr<UnprintedTickets> tickets;
        std::shared_ptr<ClusterHead> clusterHead;
        std::shared_ptr<LocalLink> localLink;
    };
    // The periods of the background duties; tests shorten them.
    struct Timings {
        std::chrono::milliseconds accountWait{10000};
        std::chrono::milliseconds statusPing{15 * 60 * 1000};
        std::chrono::milliseconds unprintedSweep{30000};
        std::chrono::milliseconds themeReread{1000};
        std::chrono::milliseconds linkStart{5000};
    };

    explicit GlobalStateController(Pref& pref, QObject* parent = nullptr);
    ~GlobalStateController() override;

    void setPorts(Ports ports) { ports_ = std::move(ports); }
    void setTimings(Timings t) { timings_ = t; }

    // Fields (the reactive ones announce themselves and `changed`).
    bool darkTheme() const { return darkTheme_; }
    int64_t currentStaffId() const { return currentStaffId_; }
    int pendingOnlineOrders() const { return pendingOnlineOrders_; }
    void setPendingOnlineOrders(int n);
    std::optional<std::string> appVersion;
    const Json& serverPermissions() const { return serverPermissions_; }
    bool serverLocked() const override { return serverLocked_; }
    CancelToken pingCancelToken;
    const Json& accountConfiguration() const { return accountConfiguration_; }
    bool localLinkConnected() const { return localLinkConnected_; }
    // The link's connect and disconnect handlers: a drop also brings the kiosk's notice back.
    void setLocalLinkConnected(bool on);
    // The operator put the kiosk's lost-link notice aside (a long press); it stays aside until the next drop.
    bool disconnectNoticeDismissed() const { return disconnectNoticeDismissed_; }
    void dismissDisconnectNotice();
    const std::vector<TerminalObject>& terminals() const { return terminals_; }
    const std::vector<std::optional<UnprintedTicket>>& unprintedTickets() const { return unprintedTickets_; }

    // Duties.
    void onInit();
    void getTheme();
    QCoro::Task<void> setTheme(bool dark);
    void listienForResponse();
    QCoro::Task<void> responsiveListner();
    QCoro::Task<void> getCongigurationData();
    void refreshTerminals() override;
    void fetchPermissions() override { responsiveListner(); }
    QCoro::Task<void> checkStatus();
    QCoro::Task<std::vector<TerminalObject>> loadTerminals();
    QCoro::Task<std::string> loadOpenedTerminal(int64_t terminalId);
    void CheckForUnprintedTickets();
    void closeSocket();
    // Opens the server lock page unless one is already shown (the lock screen calls this too).
    void showServerLock();

    // For tests and diagnostics: whether the periodic duties are running.
    bool waitingForAccount() const { return accountWait_.isActive(); }
    bool sweepingUnprinted() const { return unprintedTimer_.isActive(); }
    size_t pingTimers() const { return pingTimers_.size(); }

Q_SIGNALS:
    void changed();  // every view bound to the whole state rebuilds
    void darkThemeChanged(bool dark);
    void currentStaffIdChanged(int64_t id);
    void pendingOnlineOrdersChanged(int count);
    void localLinkConnectedChanged(bool connected);
    void unprintedTicketsChanged();

private:
    QCoro::Task<void> startCluster();
    QCoro::Task<void> acknowledgeAlert(QString message);
    void applyLock(const Json& lock);

    Pref& pref_;
    Ports ports_;
    Timings timings_;
    bool darkTheme_ = false;
    int64_t currentStaffId_ = 0;
    int pendingOnlineOrders_ = 0;
    Json serverPermissions_ = Json::object();
    bool serverLocked_ = false;
    Json accountConfiguration_ = Json::object();
    bool localLinkConnected_ = false;
    bool disconnectNoticeDismissed_ = false;
    std::vector<TerminalObject> terminals_;
    std::vector<std::optional<UnprintedTicket>> unprintedTickets_;
    QTimer accountWait_;
    QTimer unprintedTimer_;
    std::vector<std::unique_ptr<QTimer>> pingTimers_;
};

}  // namespace vorn
