#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn {

// Which kitchen printer has printed which line of a ticket. A line is stored as sent to the kitchen only
// once every printer the routing gives it to has printed it, so a printer that failed still gets it on the
// next call while the printers that did print it are not given it twice. Lines being printed are held for
// their printer, so overlapping calls for one ticket do not print them twice either.
//
// Kept in memory: after a restart a line that no printer finished prints again everywhere (twice rather
// than never).
class KitchenLedger {
public:
    // The printers that take the line as this call routes it (replacing what an earlier call routed). A line
    // no printer takes and none is printing is dropped.
    void assign(const std::string& ticketId, const std::string& orderId, std::set<std::string> printers);
    // Drops the ticket's lines that are not among these (sent by other means, moved, deleted) unless a
    // printer is printing them.
    void retain(const std::string& ticketId, const std::vector<std::string>& orderIds);
    // Of these lines, those this printer may print now: neither being printed nor printed there. They are
    // held for it until settle().
    std::vector<std::string> claim(const std::string& ticketId, const std::string& printer, const std::vector<std::string>& orderIds);
    // A job of this printer ended. Delivered lines count as printed there; lines of a claimed job that was
    // not delivered are free to be printed again.
    void settle(const std::string& ticketId, const std::string& printer, const std::vector<std::string>& orderIds, bool delivered,
                bool claimed);
    // Of these lines, those printed on every printer they were given to and being printed nowhere.
    std::vector<std::string> complete(const std::string& ticketId, const std::vector<std::string>& orderIds) const;
    // Lines now stored as sent: the stored mark speaks for them from here on.
    void forget(const std::string& ticketId, const std::vector<std::string>& orderIds);

    bool printed(const std::string& ticketId, const std::string& orderId, const std::string& printer) const;
    size_t size() const;

private:
    struct Line {
        std::set<std::string> assigned, printing, printed;
    };
    std::map<std::string, std::map<std::string, Line>> tickets_;
};

}  // namespace vorn
