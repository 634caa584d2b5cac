#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "online/OnlineOrderHelper.h"
#include "record/Value.h"

namespace vorn {

struct OnlineScreenServices;

// The accept panel of one order of the back office's list: accept or reject it while it is pending,
// recheck its card payment while that is open, reprint it once accepted. Closes its own route.
class OnlineOrderAcceptState : public QObject {
    Q_OBJECT
public:
    enum class Action { Accept, Reject, CheckStripe, ReprintKitchen, ReprintBill };
    static std::vector<Action> actionsFor(const std::string& status);
    static QString label(Action a);

    OnlineOrderAcceptState(OnlineScreenServices& s, Json entry, std::string status, int routeId, QObject* parent = nullptr);

    // Reads the order into its ticket and lines.
    void start();
    const std::optional<OnlineTicket>& ticket() const { return t_; }
    const std::string& status() const { return status_; }
    const QString& problem() const { return problem_; }  // why the order could not be read
    std::vector<Action> actions() const { return t_ ? actionsFor(status_) : std::vector<Action>{}; }
    bool accepting() const { return accepting_; }

    void run(Action a);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> read(QPointer<OnlineOrderAcceptState> self, OnlineScreenServices* s, Json entry, std::string status);
    static QCoro::Task<void> runAccept(OnlineScreenServices* s, OnlineTicket t, int routeId);
    static QCoro::Task<void> runReject(OnlineScreenServices* s, std::string id, bool platform, int routeId);
    static QCoro::Task<void> runStripe(OnlineScreenServices* s, std::string id, int routeId);

    OnlineScreenServices& s_;
    Json entry_;
    std::string status_;
    int routeId_;
    std::optional<OnlineTicket> t_;
    QString problem_;
    bool accepting_ = false;
};

}  // namespace vorn
