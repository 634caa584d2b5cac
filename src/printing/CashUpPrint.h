#pragma once
#include <QByteArray>
#include <optional>
#include <string>

#include "record/Value.h"

namespace vorn {

class Clock;
class Pref;

// The paper copy of one drawer count, from the stored cash-up record (a float count at a shift start or
// the cash-up at its end) as the count page built it or the back office returned it. Values print as the
// record holds them; a member that is missing or of the wrong kind leaves its line out.
class CashUpPrint {
public:
    static QByteArray build(const Pref& pref, const Clock& clock, const Json& record);
    // A record value as it prints: a text as it is, a number in its plain form (150.0), else none.
    static std::optional<std::string> plain(const Json& value);
};

}  // namespace vorn
