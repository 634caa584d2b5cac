#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <string>

#include "record/Value.h"

namespace vorn {

class Pref;
class PrintController;

// The short receipt-printer print of one table booking. The booking comes either as a row of the back
// office's booking list ("customer_name", "reservation_date", ...) or as the "data" of a pushed booking
// ("name", "date", ...): each field is read under the list's key and, when that is absent or null, under
// the other one. A time of day the back office wrote ("19:30:00") prints as the program's other prints
// write times ("07:30 PM"); a field missing or empty under both keys leaves its line out.
class BookingPrintout {
public:
    // Reset, font A, the nine lines (all but the rule bold, centred, double size; each in Chinese mode
    // when "CONTAINS_CHINEESE" is on), four fed lines and the cut.
    static QByteArray build(const Json& booking, const Pref& pref);
    // Builds the print and hands it to the first receipt printer; without one nothing prints.
    static QCoro::Task<void> print(PrintController& printer, Json booking, const Pref& pref);

    // The text of one field: `key`, else `fallback`; strings as they are, other values as JSON text, a
    // missing one empty.
    static std::string field(const Json& booking, const char* key, const char* fallback);
};

}  // namespace vorn
