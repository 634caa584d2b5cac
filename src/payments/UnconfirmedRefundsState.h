#pragma once
// The card refunds the terminal did not confirm, as staff check them: each with its ticket, amount and
// reference, and a check against the terminal that records the refund, drops it or keeps it.
//
//   UnconfirmedRefundsState st(ops);
//   st.reload();
//   co_await st.check(0);  // the refund is recorded, dropped or still listed
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <vector>

#include "payments/OperationsController.h"

namespace vorn {

class UnconfirmedRefundsState : public QObject {
    Q_OBJECT
public:
    explicit UnconfirmedRefundsState(OperationsController& ops, QObject* parent = nullptr) : QObject(parent), ops_(ops) {}

    void reload();
    const std::vector<UnconfirmedRefund>& refunds() const { return refunds_; }
    // "Ticket T-9 · $12.50", "Reference 1700000000000 · 18-12-2026 01:40", for the row of refund `i`.
    QString title(size_t i) const;
    QString detail(size_t i, const QTimeZone& zone) const;
    bool busy() const { return busy_; }
    QCoro::Task<RefundCheck> check(size_t i);

    static constexpr const char* kNone = "No card refund is waiting for the card terminal's confirmation.";

Q_SIGNALS:
    void changed();

private:
    OperationsController& ops_;
    std::vector<UnconfirmedRefund> refunds_;
    bool busy_ = false;
};

}  // namespace vorn
