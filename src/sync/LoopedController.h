#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"

namespace vorn {

class Clock;
class DatabaseController;
class Pref;
class SyncController;
struct PaginatedClass;

// The download of the account's whole sales history (order lines, then payment records, then order
// modifiers) from the back office's paginated lists, page by page. Each page is stored before the next is
// asked for, so however many pages there are only one is held at a time. Long-lived, so a screen that is
// left and opened again shows the walk that still runs.
//
//   LoopedController history({pref, clock, data, controller});
//   history.start();               // ignored while a walk runs
//   // stage(), percent(), eta(), currentPage(), total() follow the walk; changed() says when to redraw
//
// A page that fails, lacks its counts, or points its next page at another host ends the walk where it
// stands (stopReason() says why); the token is never sent to another host. Starting again begins with the
// first page of order lines; what is stored stays (the stores merge by unique id).
class LoopedController : public QObject {
    Q_OBJECT
public:
    struct Services {
        Pref& pref;
        const Clock& clock;
        DatabaseController& data;
        SyncController& controller;
    };
    explicit LoopedController(Services services, QObject* parent = nullptr);
    ~LoopedController() override;

    void start();
    bool running() const { return running_; }
    // "COMPLETED" (idle), "ORDERS", "PAYMENT" or "ORDERMODIFIER".
    const QString& stage() const { return stage_; }
    int percent() const { return percent_; }
    int64_t stageStartedAt() const { return stageStartedAt_; }
    int64_t eta() const { return eta_; }  // epoch ms; 0 while not estimated
    int64_t currentPage() const { return currentPage_; }
    int64_t total() const { return total_; }
    // Why the last walk ended before its end; empty after a walk that completed.
    const QString& stopReason() const { return stopReason_; }
    // A note of the stage (a kind without records says so).
    const QString& note() const { return note_; }
    // Pages stored by this run of the program.
    int64_t pagesStored() const { return pagesStored_; }
    // The share of the whole walk the stage stands for.
    double totalProgress() const;

    // Whether `next` may be followed from `base`: the same scheme, host and port.
    static bool sameHost(const QUrl& base, const QUrl& next);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> walk();
    Status storePage(const QString& stage, PaginatedClass& page);
    void stop(QString why);

    Services s_;
    bool running_ = false;
    QString stage_ = QStringLiteral("COMPLETED");
    int percent_ = 0;
    int64_t stageStartedAt_ = 0, eta_ = 0, currentPage_ = 0, total_ = 0, pagesStored_ = 0;
    QString stopReason_, note_;
    std::shared_ptr<bool> alive_;
};

}  // namespace vorn
