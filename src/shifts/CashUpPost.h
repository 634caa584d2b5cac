#pragma once
#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <string>

#include "base/Navigator.h"
#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

class Clock;
class Dialogs;
class Pref;

// What the count pages share: the post of a cash-up record and the record's time texts.
class CashUpPost {
public:
    // The back office's verdict on a record: true stored, false refused; an error when it did not answer
    // (nothing reached it, or what came back is no verdict).
    static QCoro::Task<Result<bool>> send(const Pref& pref, Json body);
    // The record's "date": local "2024-05-01 13:45:12.345".
    static std::string dateText(const Clock& clock, int64_t epochMs);
    static std::string staffId(const Pref& pref);
    // "Cash up done successfully" with its Ok.
    static QCoro::Task<RouteResult> doneMessage(Dialogs& dialogs);
};

}  // namespace vorn
