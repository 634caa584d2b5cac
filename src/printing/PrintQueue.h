#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"
#include "core/SequentialQueue.h"
#include "printing/PrinterConnection.h"

namespace vorn {

// What became of one job on one printer.
struct PrintOutcome {
    int copies = 0;              // copies asked for
    int delivered = 0;           // copies whose every byte was handed over
    std::optional<Error> error;  // the failure that stopped it
    bool ok() const { return !error && delivered == copies; }
};

// A printer record's `copies`: a whole number; 0 means one copy and a negative number none. Anything
// else is an error (the job is not sent rather than sent a guessed number of times).
Result<int> copiesOf(const std::string& copies);

// The terminal's print queue: network jobs run one at a time in the order they came, with a pause after
// each (printers that take a second connection too soon drop it). Jobs of other connection kinds do not
// wait for it. The pause is waited for through `sleep`, so tests can step through the queue.
class PrintQueue : public QObject {
    Q_OBJECT
public:
    using Sleep = SequentialQueue::Sleep;
    using Job = std::function<QCoro::Task<Status>()>;
    // Awaited inside the failed job's turn, so the queue stands still while, say, a dialog about it is open.
    using OnFailure = std::function<QCoro::Task<void>(Error)>;

    explicit PrintQueue(std::chrono::milliseconds pause = std::chrono::seconds(2), Sleep sleep = {}, QObject* parent = nullptr);

    // Runs `job` in its turn; completes with its answer once it has run (the pause comes after).
    QCoro::Task<Status> run(Job job);

    // Sends the job `copies` times (see copiesOf): network printers through the queue, the copies
    // one after another, the others at once. After a failed copy the remaining ones are not sent.
    QCoro::Task<PrintOutcome> print(std::shared_ptr<PrinterConnection> connection, QByteArray bytes, int copies, OnFailure onFailure = {});

    // Jobs running or waiting.
    int waitingJobs() const { return static_cast<int>(queue_.count()); }

Q_SIGNALS:
    void waitingJobsChanged(int count);

private:
    SequentialQueue queue_;
};

}  // namespace vorn
