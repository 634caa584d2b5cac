#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "online/OnlineOrderHelper.h"

namespace vorn {

struct OnlineScreenServices;

// The panel of one online order: its facts, its lines and the actions where it stands. An order the back
// office lists as pending or rejected is accepted or rejected here; one stored on this terminal is
// reprinted, paid, marked ready and completed. Every changing action closes the panel's own route.
class SelectedOrderState : public QObject {
    Q_OBJECT
public:
    struct Buttons {
        bool accept = false, reject = false, reprint = false, pay = false, ready = false, completed = false;
        bool operator==(const Buttons&) const = default;
    };
    struct Line {
        QString count, title, combo, amount;
        std::vector<QString> details;  // size, note and one row per modifier
    };

    SelectedOrderState(OnlineScreenServices& s, OnlineTicket ticket, int routeId, QObject* parent = nullptr);

    const OnlineTicket& ticket() const { return t_; }
    static Buttons buttonsFor(const OnlineTicket& t);
    Buttons buttons() const { return buttonsFor(t_); }
    // True for a creation time past 100 ms of the epoch: older values mean the ticket has none.
    static bool getVisibility(int64_t createAt);

    // The header's label and value pairs, in order ("Notes" without the prefix the others carry).
    std::vector<std::pair<QString, QString>> header() const;
    std::vector<Line> lines() const;
    QString tableName() const;  // "--" when the table is not known

    void accept();
    void reject();
    void reprintKitchen();
    void pay();
    void markReady();
    void markCompleted();
    void close();

private:
    static QCoro::Task<void> runAccept(OnlineScreenServices* s, OnlineTicket t, int routeId);
    static QCoro::Task<void> runReject(OnlineScreenServices* s, std::string id, bool platform, int routeId);
    static QCoro::Task<void> runMark(OnlineScreenServices* s, std::string id, std::string state, int routeId);

    OnlineScreenServices& s_;
    OnlineTicket t_;
    int routeId_;
};

}  // namespace vorn
