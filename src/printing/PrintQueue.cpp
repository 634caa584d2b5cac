/*
 * Puts print jobs through one SequentialQueue and turns their completion into answers a caller can
 * await. Each queued closure holds a copy of a Completion whose other copy the caller waits on, so
 * the job runs in the queue's turn while the caller resumes with its Status. Copies of one print
 * share a failure flag, and their separate results are folded into one PrintOutcome at the end.
 */
#include "core/ParseInteger.h"
#include "printing/PrintQueue.h"

#include <vector>

#include "base/Pref.h"
#include "core/Completion.h"

namespace vorn {

Result<int> copiesOf(const std::string& copies) {
    auto n = parseInteger(copies);
    if (!n) return fail("the printer's copies \"" + copies + "\" is no whole number", Error::Code::Invalid);
    if (*n < 0) return 0;
    if (*n == 0) return 1;
    if (*n > 99) return fail("the printer asks for " + copies + " copies; at most 99 are printed", Error::Code::Invalid);
    // Only 1 to 99 reaches this cast, so narrowing to int loses nothing: "3" gives 3, while "-2"
    // left above as 0 and "100" as an error.
    return static_cast<int>(*n);
}

PrintQueue::PrintQueue(std::chrono::milliseconds pause, Sleep sleep, QObject* parent) : QObject(parent), queue_(pause, std::move(sleep)) {
    queue_.setCountListener([this](size_t n) { Q_EMIT waitingJobsChanged(static_cast<int>(n)); });
}

QCoro::Task<Status> PrintQueue::run(Job job) {
    Completion<Status> done;
    queue_.enqueue([job = std::move(job), done]() -> QCoro::Task<void> {
        Status s = fail("the print job ended unexpectedly");
        try {
            s = co_await job();
        } catch (const std::exception& e) {
            // A std::exception becomes a failed Status, so the line after the handler still
            // completes `done` and the caller waiting in run() wakes up.
            s = fail(std::string("the print job failed: ") + e.what());
        }
        done.complete(std::move(s));
    });
    Status s = co_await done.wait();
    co_return s;
}

QCoro::Task<PrintOutcome> PrintQueue::print(std::shared_ptr<PrinterConnection> connection, QByteArray bytes, int copies,
                                            OnFailure onFailure) {
    PrintOutcome out;
    out.copies = std::max(0, copies);
    if (out.copies == 0) co_return out;

    // Whether an earlier copy failed: the later ones then give up without connecting.
    auto failed = std::make_shared<bool>(false);
    auto sendOne = [connection, bytes, failed, onFailure]() -> QCoro::Task<Status> {
        if (*failed) co_return fail("not sent: an earlier copy failed", Error::Code::Failed);
        Status s = co_await connection->send(bytes);
        if (!s) {
            *failed = true;
            // The flag is set before this wait, and the hook is awaited inside the copy's own
            // turn, so the next copy starts only after the hook has finished and then gives up at
            // once.
            if (onFailure) {
                OnFailure hook = onFailure;
                co_await hook(s.error());
            }
        }
        co_return s;
    };

    std::vector<Completion<Status>> results(out.copies);
    if (connection->queued()) {
        // All copies join the queue together, so no other job comes between them.
        for (int i = 0; i < out.copies; ++i)
            queue_.enqueue([sendOne, done = results[i]]() -> QCoro::Task<void> {
                Status s = co_await sendOne();
                done.complete(std::move(s));
            });
    } else {
        for (int i = 0; i < out.copies; ++i) {
            Status s = co_await sendOne();
            results[i].complete(std::move(s));
        }
    }
    // Results are read in copy order, so the first error kept is the real one and not a later "not
    // sent". With 3 copies where the second fails, delivered is 1, error is the second copy's, and
    // the third's is dropped.
    for (auto& r : results) {
        Status s = co_await r.wait();
        if (s.ok()) ++out.delivered;
        else if (!out.error) out.error = s.error();
    }
    co_return out;
}

}  // namespace vorn
