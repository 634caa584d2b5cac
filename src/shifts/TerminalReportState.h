#pragma once
#include <QCoroTask>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "record/Value.h"
#include "shifts/Report.h"
#include "shifts/ShiftServices.h"

namespace vorn {

// One line of the report as the screen shows it.
struct ReportRow {
    enum class Kind { Heading, Line, Title, Divider };
    Kind kind = Kind::Line;
    std::string label;
    std::string value;
    bool bold = false;  // the label
};

// The terminal report: a period's figures for the whole venue, a block for each terminal of the account,
// and the general counts, computed from this terminal's own records. Every run reads the period once; the
// venue figures and the terminal blocks come from that one read, so all of them always match the dates
// shown: a run overtaken by a later period change is dropped when it ends.
class TerminalReportState : public QObject {
    Q_OBJECT
public:
    // Reads the rows of [fromMs, toMs]; tests stand in a slower or failing source.
    using Source = std::function<QCoro::Task<Result<ReportRows>>(int64_t fromMs, int64_t toMs)>;

    // Args {"terminal": id, "start": microseconds or null, "end": microseconds or null}; without a
    // terminal, this one ("TERMINAL_ID"); without bounds, today from midnight to midnight.
    TerminalReportState(ShiftServices services, const Json& args, QObject* parent = nullptr);
    TerminalReportState(ShiftServices services, const Json& args, Source source, QObject* parent = nullptr);

    // The terminal list, then the first run.
    QCoro::Task<void> load();
    bool loading() const { return loading_; }
    // A run is under way (the figures shown may be about to change).
    bool running() const { return running_ > 0; }

    int64_t terminalId() const { return terminalId_; }
    int64_t startMs() const { return startMs_; }
    int64_t endMs() const { return endMs_; }
    // A bound as its button shows it ("16 Dec 26 09:05 AM").
    std::string boundText(int64_t ms) const;
    // Sets a bound and runs again; a start after the end says so and changes nothing.
    QCoro::Task<void> setStart(int64_t ms);
    QCoro::Task<void> setEnd(int64_t ms);
    // Recomputes the figures of the period shown.
    QCoro::Task<void> filterTicket();

    const std::vector<ReportTerminal>& terminals() const { return terminals_; }
    const ReportTotals& totals() const { return totals_; }
    const std::vector<TerminalBlock>& blocks() const { return blocks_; }
    // How many runs have put their figures on screen.
    int results() const { return results_; }

    // The screen's sections, top to bottom.
    std::vector<ReportRow> headRows() const;
    std::vector<ReportRow> venueRows() const;
    std::vector<ReportRow> terminalRows(const TerminalBlock& block) const;
    std::vector<ReportRow> generalRows() const;

    // The whole report on the first receipt printer, each terminal block read afresh.
    QCoro::Task<void> printReport();

    // A customer's name by id; empty when none matches.
    std::string customerName(const std::optional<std::string>& customerId) const;

    static std::string averageHeads(int64_t guests, int64_t tickets) { return Report::averageHeads(guests, tickets); }
    // A quantity as a plain decimal number, a whole one with ".0".
    static std::string plainNumber(double v);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> run();

    ShiftServices s_;
    Source source_;
    int64_t terminalId_ = 0;
    int64_t startMs_ = 0;
    int64_t endMs_ = 0;
    bool loading_ = false;
    int running_ = 0;
    uint64_t generation_ = 0;
    int results_ = 0;
    std::vector<ReportTerminal> terminals_;
    ReportTotals totals_;
    std::vector<TerminalBlock> blocks_;
};

}  // namespace vorn
