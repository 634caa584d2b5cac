#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

class Clock;
class Dialogs;
class Navigator;
class Pref;

// The two drawer counts of a shift.
enum class ShiftType { START, END };
std::string shiftTypeText(ShiftType type);  // "ShiftType.START", "ShiftType.END"

// One drawer-count step of a shift start or end, handed to the cash-up.
struct CashUpStep {
    ShiftType type = ShiftType::START;
    std::optional<int64_t> shiftStart;  // microseconds since the epoch
    std::optional<int64_t> shiftEnd;
    std::optional<int64_t> shiftId;
};

// The float count at a shift start and the cash-up at its end: runs the count pages of every terminal and
// completes when they have closed.
class ShiftCashUp {
public:
    virtual ~ShiftCashUp() = default;
    virtual QCoro::Task<void> cashUp(CashUpStep step) = 0;
};

// The back office's shop shift as this terminal knows it, its status check and the main terminal's start
// and end of it. With "SHIFT_OPTION" on, a check that finds no open shift puts the shift page in front.
// Program-long: its coroutines use `this`.
class ShiftController : public QObject {
    Q_OBJECT
public:
    struct Services {
        Pref& pref;
        const Clock& clock;
        Navigator& nav;
        Dialogs& dialogs;
        ShiftCashUp& cashUp;
        // Unpaid or held tickets waiting on this terminal.
        std::function<bool()> hasUnpaidTickets;
        // The void-unpaid question at a shift end: true stops the end, false goes on.
        std::function<QCoro::Task<bool>()> askVoidUnpaid;
        std::function<void()> openDrawer;
        std::function<void()> emitShiftChange;
    };
    struct Timing {
        int endAttempts = 3;  // posts of a shift end before the person is asked
        int endRetryPauseMs = 2000;
    };

    ShiftController(Services services, Timing timing, QObject* parent = nullptr);
    explicit ShiftController(Services services, QObject* parent = nullptr) : ShiftController(std::move(services), Timing{}, parent) {}

    bool shiftOpen() const { return shiftOpen_; }
    std::optional<int64_t> shiftStart() const { return shiftStart_; }
    std::optional<int64_t> shiftEnd() const { return shiftEnd_; }
    std::optional<int64_t> shiftId() const { return shiftId_; }
    // A status check, a start or an end is under way: the shift page shows only its progress indicator.
    bool loading() const { return checking_ > 0 || starting_ || ending_; }
    bool starting() const { return starting_; }
    bool ending() const { return ending_; }
    // Why the last status check got no answer from the back office (empty: it answered).
    const std::string& officeError() const { return officeError_; }

    // The 10-minute repaint of the relative shift time; started once.
    void onInit();
    // Asks the back office for the shift. `eventEmission`: another terminal changed the shift, so an open
    // shift closes the shift page in front; `ignore`: never opens the shift page.
    QCoro::Task<void> checkShiftStatus(bool eventEmission = false, bool ignore = false);
    // The main terminal's start: the shift is created at the back office before any float is counted. A
    // second start or an end under way is refused.
    QCoro::Task<Status> startShift();
    // The main terminal's end: unpaid tickets are asked about first; the end is posted after the cash-up,
    // retried, and a failure is said.
    QCoro::Task<Status> endShift();
    bool validateUnpaidTickets() const { return s_.hasUnpaidTickets && s_.hasUnpaidTickets(); }
    // How the other terminals are told of a start or an end (set once the event channel exists).
    void setEmitShiftChange(std::function<void()> emit) { s_.emitShiftChange = std::move(emit); }

    // The moment as the back office keeps shift times.
    static int64_t micros(int64_t ms) { return ms * 1000; }

Q_SIGNALS:
    void changed();

private:
    void notify() { Q_EMIT changed(); }
    void applyStatus(const Json& data);
    QCoro::Task<Result<Json>> post(Json body);

    Services s_;
    Timing timing_;
    bool shiftOpen_ = false;
    std::optional<int64_t> shiftStart_, shiftEnd_, shiftId_;
    int checking_ = 0;
    bool starting_ = false;
    bool ending_ = false;
    std::string officeError_;
    QTimer repaint_;
};

}  // namespace vorn
