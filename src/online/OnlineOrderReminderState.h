#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "record/Value.h"

namespace vorn {

class OnlineOrderIntake;
struct OnlineScreenServices;

// The page that tells staff orders are waiting on the back office. The sound runs while it is open; 5 s
// after it opens the count is asked once more and the page closes itself when none are left.
class OnlineOrderReminderState : public QObject {
    Q_OBJECT
public:
    OnlineOrderReminderState(OnlineScreenServices& s, Json count, int routeId, QObject* parent = nullptr);
    ~OnlineOrderReminderState() override;

    static QString title() { return QStringLiteral("You have pending online orders .. "); }
    QString line() const;  // "You have 3 Orders"

    void start();
    void dismiss();      // a tap beside the dialog
    void viewPending();  // "View Pending Orders"

    // The poll's step: opens the reminder for a count above 0 when no dialog is open, orders are not
    // accepted automatically and the reminders are on, replacing one that is still open. True when opened.
    static bool show(OnlineScreenServices& s, int64_t count);
    // One run of the pending-order poll: asks the back office for the count, then accepts today's pending
    // orders when they are accepted automatically, or reminds staff of them.
    static QCoro::Task<void> poll(OnlineScreenServices* s, OnlineOrderIntake* intake);

private:
    static QCoro::Task<void> recheck(QPointer<OnlineOrderReminderState> self, OnlineScreenServices* s, int routeId);
    OnlineScreenServices& s_;
    Json count_;
    int routeId_;
};

}  // namespace vorn
