#pragma once
#include <QCoroTask>
#include <QObject>
#include <string>
#include <vector>

#include "shifts/ShiftServices.h"

namespace vorn {

// The cash-ups the back office holds, downloaded once when the listing opens, with each record's reprint
// and preview. It only reads them.
class CashUpListingState : public QObject {
    Q_OBJECT
public:
    struct Row {
        std::string kind;  // "END SHIFT", "Start Shift"
        std::string terminalName;
        std::string staffName;
        std::string date;  // "01-May-24 , 01:45:PM", or the stored text when it reads as no date
    };
    explicit CashUpListingState(ShiftServices services, QObject* parent = nullptr);

    QCoro::Task<void> load();
    bool loading() const { return loading_; }
    // Why the list is empty after a failed download (empty: the back office answered).
    const std::string& error() const { return error_; }
    const std::vector<Json>& records() const { return records_; }
    Row row(size_t i) const;
    void print(size_t i);
    // A float count opens its preview only when its 10c field was typed (its counts are kept by field).
    bool canView(size_t i) const;
    void view(size_t i);

Q_SIGNALS:
    void changed();

private:
    ShiftServices s_;
    std::vector<Json> records_;
    bool loading_ = false;
    std::string error_;
};

}  // namespace vorn
