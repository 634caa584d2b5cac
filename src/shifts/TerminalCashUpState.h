#pragma once
#include <QCoroTask>
#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "shifts/CashCountState.h"
#include "shifts/ShiftController.h"
#include "shifts/ShiftServices.h"

namespace vorn {

// The drawer counts of every terminal of the account, one page after the other, on the terminal that
// starts or ends the shift. An empty or failed terminal list says so and offers Retry and Back, so the
// shift never waits on a page with no way on.
class TerminalCashUpState : public QObject {
    Q_OBJECT
public:
    TerminalCashUpState(ShiftServices services, CashUpStep step, QObject* parent = nullptr);

    // Asks the back office for the terminals (again, after a failure).
    QCoro::Task<void> load();
    bool loading() const { return loading_; }
    bool loaded() const { return loaded_; }
    // Why no count page is offered (empty while there are terminals or while loading).
    const std::string& emptyMessage() const { return emptyMessage_; }
    const std::vector<CashCountState::Terminal>& terminals() const { return terminals_; }
    int index() const { return index_; }
    ShiftType type() const { return step_.type; }
    const CashUpStep& step() const { return step_; }
    bool skipped(int64_t terminalId) const;
    // The count page of the terminal shown is done with it (saved or skipped).
    void next();
    // Leaves the sequence (only offered when there is nothing to count).
    void back();
    // The count page's own Back: after saying what is left uncounted and that the shift goes on all the
    // same, and a yes, the sequence closes; with nothing to count it is `back`.
    QCoro::Task<void> leave();
    bool finished() const { return finished_; }

Q_SIGNALS:
    void changed();
    // The page moved on to the terminal at `index`.
    void moved(int index);
    // The last terminal is done, or the person went back: the sequence closes.
    void closed();

private:
    void finish();

    ShiftServices s_;
    CashUpStep step_;
    std::vector<CashCountState::Terminal> terminals_;
    int index_ = 0;
    bool loading_ = false;
    bool loaded_ = false;
    bool finished_ = false;
    std::string emptyMessage_;
};

}  // namespace vorn
