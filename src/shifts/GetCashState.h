#pragma once
#include <QCoroTask>
#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "sales/PaymentRecordObject.h"
#include "shifts/ShiftServices.h"

namespace vorn {

// The "Get Cash" page: the cash put into or taken out of the drawer in a range (today by default), new
// movements through the cash dialog, and the drawer behind the "Open Drawer" permission.
class GetCashState : public QObject {
    Q_OBJECT
public:
    struct Row {
        std::string recordId, date, amount, reason, type;
    };
    explicit GetCashState(ShiftServices services, QObject* parent = nullptr);

    int64_t rangeStart() const { return start_; }
    int64_t rangeEnd() const { return end_; }
    void setRange(int64_t startMs, int64_t endMs);
    void reload();
    const std::vector<PaymentRecordObject>& moves() const { return moves_; }
    Row row(size_t i) const;
    std::string rangeText(int64_t ms) const;  // "01-May-2024 01:45 PM"

    // Opens the cash dialog; the kind chosen in it decides the direction and the message.
    QCoro::Task<void> cashIn();
    QCoro::Task<void> cashOut();
    QCoro::Task<void> openDrawer();
    // One movement as the dialog answered it: {"amount": cents, "reason", "kind"}.
    QCoro::Task<void> record(Json answer);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> flow(std::string kind);

    ShiftServices s_;
    int64_t start_ = 0, end_ = 0;
    std::vector<PaymentRecordObject> moves_;
};

}  // namespace vorn
