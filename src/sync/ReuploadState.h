#pragma once
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/MenuQueries.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class SyncController;

// The re-upload page's state: every stored customer, ticket, payment record, order modifier and order line
// (or those changed after a chosen day) sent to the back office again on their kinds' own paths in
// slices of 50, one request at a time, whatever their sync flag.
class ReuploadState : public QObject {
    Q_OBJECT
public:
    struct Services {
        DatabaseController& data;
        SyncController& controller;
        const Clock& clock;
        Dialogs* dialogs = nullptr;
    };
    struct Counts {
        size_t customers = 0, tickets = 0, paymentRecords = 0, orderModifiers = 0, orders = 0;
    };
    static constexpr size_t kSlice = 50;

    explicit ReuploadState(Services services, QObject* parent = nullptr);
    ~ReuploadState() override;

    // None: every record; a day: what changed after its local midnight.
    void chooseDay(std::optional<QDate> day);
    const std::optional<QDate>& day() const { return day_; }
    // The button's text: "Select date", or the chosen day as "2024-01-31 00:00:00.000".
    QString dayText() const;
    const Counts& counts() const { return counts_; }
    void load();
    // Sends the snapshot; a second start while one runs is ignored.
    QCoro::Task<void> upload();
    bool busy() const { return busy_; }
    // Slices sent and refused by the last upload.
    int slicesSent() const { return sent_; }
    int slicesFailed() const { return failed_; }

Q_SIGNALS:
    void changed();

private:
    Services s_;
    std::optional<QDate> day_;
    SalesSnapshot snapshot_;
    Counts counts_;
    bool busy_ = false;
    int sent_ = 0, failed_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace vorn
