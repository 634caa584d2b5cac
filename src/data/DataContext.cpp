#include "core/ParseInteger.h"
#include "data/DataContext.h"

#include <cstdio>
#include <stdexcept>

#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/TableViewsPort.h"

namespace vorn {

DataContext::DataContext(Pref& p, const Clock& c, IdSource& i, Dialogs& d, RelayPort& r, Timing t)
    : pref(p), clock(c), ids(i), dialogs(d), relay(r), timing(t) {}

store::Store& DataContext::db() const {
    if (!db_) throw std::logic_error("the database is not open");
    return *db_;
}

int64_t DataContext::nowMs() const { return clock.nowMs(); }

Result<int64_t> DataContext::wholeSetting(const Setting<std::string>& k) const {
    const std::string text = pref.get(k);
    if (auto n = parseInteger(text)) return *n;
    return fail(std::string("the setting ") + k.key + " is not a whole number", Error::Code::Invalid);
}

int64_t DataContext::currentTerminal() const { return parseInteger(pref.get(key::TERMINAL_ID)).value_or(1); }

bool DataContext::trainingMode() const { return pref.get(key::TRAINING_MODE); }
bool DataContext::localSync() const { return pref.get(key::LOCAL_SYNC); }

std::string DataContext::newTransId() {
    // The clock, not the id source: stamps are made many times per ticket, and marks taken that fast would
    // run the id source ahead of the clock, where a restart could hand the same ids out again. Within one
    // millisecond a counter tells the stamps apart (a random part repeats, and the back office accepts rows
    // by their stamp); past 1000 in one millisecond the millisecond moves on.
    const int64_t now = clock.nowMs();
    if (now > stampMs_) {
        stampMs_ = now;
        stampSeq_ = 0;
    } else if (++stampSeq_ > 999) {
        ++stampMs_;
        stampSeq_ = 0;
    }
    char seq[16];
    std::snprintf(seq, sizeof seq, "%03d", stampSeq_);
    return std::to_string(stampMs_) + seq;
}

void DataContext::observeStamp(int64_t ms) {
    if (ms < stampMs_) return;
    stampMs_ = ms;
    stampSeq_ = 999;  // the next stamp moves on to the next millisecond
}

Result<ChangeStamp> DataContext::stamp() {
    auto terminal = wholeSetting(key::TERMINAL_ID);
    if (!terminal) return terminal.error();
    return ChangeStamp{newTransId(), *terminal, nowMs()};
}

void DataContext::reloadTables() {
    if (tableViews) tableViews->reloadTables();
}

}  // namespace vorn
