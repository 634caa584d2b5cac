#pragma once
#include <QCoroTask>
#include <memory>

#include "core/Result.h"

namespace vorn {

class Pref;
namespace store {
class Store;
}

// The download the PIN screen cannot do without: the venue's staff and roles, stored as they come (each
// kind in one transaction, replacing records of the same id). The full down-sync of every kind replaces
// this when the cloud sync arrives.
class FirstDownload {
public:
    FirstDownload(store::Store& db, const Pref& pref) : db_(db), pref_(pref), alive_(std::make_shared<bool>(true)) {}
    ~FirstDownload() { *alive_ = false; }
    QCoro::Task<Status> run();
    bool running() const { return running_; }

private:
    store::Store& db_;
    const Pref& pref_;
    std::shared_ptr<bool> alive_;  // a reply that comes after the end of the run touches nothing
    bool running_ = false;
};

}  // namespace vorn
