#pragma once
#include <QCoroTask>
#include <QObject>
#include <string>

#include "shifts/ShiftServices.h"

namespace vorn {

// The shift page: what it shows follows the shift controller; every action is gated by a role's title.
// Start and end ask for a PIN whose role holds "Open Drawer", sign-out one holding "Settings".
class ShiftPageState : public QObject {
    Q_OBJECT
public:
    explicit ShiftPageState(ShiftServices services, QObject* parent = nullptr);

    bool loading() const;
    bool mainTerminal() const;
    // While a shift is open, or while shift handling is off (nothing forces the page then).
    bool showBack() const;
    bool showStart() const;
    bool showEnd() const;
    bool showClockButton() const;
    // "Shift started @ 5 minutes ago", "Shift Ended @ ...", or empty.
    std::string shiftLine() const;
    // The line of a terminal that is not the main one, or empty.
    std::string infoLine() const;
    // On a terminal that may not start a shift while none is open: why, and the setting that changes it.
    std::string mainTerminalHint() const;
    // The back office could not be reached: what happened and what to do (empty: it answered).
    std::string officeLine() const;

    // The actions; none is waited for by the page.
    QCoro::Task<void> startShift();
    QCoro::Task<void> endShift();
    QCoro::Task<void> openDrawer();
    QCoro::Task<void> openReport();
    QCoro::Task<void> signOut();
    void openTimeClock();
    void openCashUpList();
    void openSettings();
    // The page's visible way out while it is forced: the settings, behind a PIN whose role allows "Settings".
    QCoro::Task<void> openSettingsBehindPin();
    QCoro::Task<void> refresh();

    // End Shift after its PIN: staff still on the clock on the shift day are clocked out (or skipped)
    // first. A tap outside that dialog counts as its Cancel.
    static QCoro::Task<void> checkCheckIn(ShiftServices s);

Q_SIGNALS:
    void changed();

private:
    ShiftServices s_;
};

// "5 minutes ago" and the like: how long before `nowMs` the moment `thenMs` was.
std::string relativePhrase(int64_t thenMs, int64_t nowMs);

}  // namespace vorn
