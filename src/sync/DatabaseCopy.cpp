/*
 * Copies the live database on the caller's thread by looping over a Backup object, giving the
 * event loop a turn after each unfinished step.
 */
#include "sync/DatabaseCopy.h"

#include <QCoroTimer>
#include <chrono>
#include <memory>

#include "store/Store.h"

namespace vorn {

QCoro::Task<Status> copyDatabaseInSteps(store::Store& db, QString target, int pagesPerStep) {
    // Taken before the first wait and shared, so it can still be read after the store is gone.
    std::shared_ptr<bool> alive = db.aliveFlag();
    Result<std::unique_ptr<store::Store::Backup>> begun = db.beginBackup(target);
    if (!begun) co_return begun.error();
    std::unique_ptr<store::Store::Backup> copy = std::move(*begun);
    for (;;) {
        // A count of 0 or -5 becomes 1, so each round still asks for a page.
        Result<bool> done = copy->step(pagesPerStep < 1 ? 1 : pagesPerStep);
        if (!done) co_return done.error();
        if (*done) co_return Status{};
        const std::chrono::milliseconds yield{0};
        co_await QCoro::sleepFor(yield);
        // The copy reads through the database's connection: it cannot outlive it.
        if (!alive || !*alive) co_return fail("the database closed before its copy was complete", Error::Code::Failed);
    }
}

}  // namespace vorn
