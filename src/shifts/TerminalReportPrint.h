#pragma once
#include <QByteArray>
#include <QTimeZone>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shifts/Report.h"
#include "venue/PrinterObject.h"

namespace vorn {

class Pref;

// The printed terminal report: the venue's totals, one block per terminal and the general counts, every
// figure line in double width. The printer's "meta_data" sets the paper width and the rule length; when it
// cannot be read the job keeps the 80 mm defaults.
class TerminalReportPrint {
public:
    struct Input {
        int64_t startMs = 0;
        int64_t endMs = 0;
        int64_t nowMs = 0;
        QTimeZone zone;
        ReportTotals venue;
        std::vector<TerminalBlock> blocks;
        // A customer's name by id (empty: none matches).
        std::function<std::string(const std::optional<std::string>&)> customerName;
    };
    static QByteArray build(const Pref& pref, const PrinterObject& printer, const Input& in);
};

}  // namespace vorn
