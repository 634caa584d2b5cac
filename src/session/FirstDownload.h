#pragma once
#include <QCoroTask>
#include <functional>
#include <memory>

#include "core/Result.h"

namespace vorn {

class Pref;
namespace store {
class Store;
}

// The download the PIN screen cannot do without: the venue's staff and roles, stored as they come (each
// kind in one transaction, replacing records of the same id). Where the program runs the cloud sync, the
// sync takes its place (setRunner): the full down-sync of every kind.
class FirstDownload {
public:
    using Runner = std::function<QCoro::Task<Status>()>;
    FirstDownload(store::Store& db, const Pref& pref) : db_(db), pref_(pref), alive_(std::make_shared<bool>(true)) {}
    ~FirstDownload() { *alive_ = false; }
    QCoro::Task<Status> run();
    bool running() const { return running_; }
    // What runs in place of the staff download (empty: the staff download).
    void setRunner(Runner runner) { runner_ = std::move(runner); }

private:
    store::Store& db_;
    const Pref& pref_;
    std::shared_ptr<bool> alive_;  // a reply that comes after the end of the run touches nothing
    bool running_ = false;
    Runner runner_;
};

}  // namespace vorn
