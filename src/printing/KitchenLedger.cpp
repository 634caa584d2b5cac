/*
 * Keeps, for each ticket and order line, which printers should print it, which are printing it and
 * which have printed it. assign() sets the first group, claim() reserves lines for a printer, and
 * settle() ends the claim and records a delivery. complete() then names the lines that are done,
 * and forget() or retain() removes them.
 */
#include "printing/KitchenLedger.h"

#include <algorithm>

namespace vorn {

void KitchenLedger::assign(const std::string& ticketId, const std::string& orderId, std::set<std::string> printers) {
    if (printers.empty()) {
        auto t = tickets_.find(ticketId);
        if (t == tickets_.end()) return;
        auto l = t->second.find(orderId);
        // A line that is being printed keeps its entry and its earlier printers.
        if (l != t->second.end() && l->second.printing.empty()) t->second.erase(l);
        if (t->second.empty()) tickets_.erase(t);
        return;
    }
    // Only the assignment is replaced; claims and deliveries stay, so a printer that already has
    // the line does not get it again.
    tickets_[ticketId][orderId].assigned = std::move(printers);
}

void KitchenLedger::retain(const std::string& ticketId, const std::vector<std::string>& orderIds) {
    auto t = tickets_.find(ticketId);
    if (t == tickets_.end()) return;
    std::erase_if(t->second, [&orderIds](const auto& entry) {
        return entry.second.printing.empty() && std::find(orderIds.begin(), orderIds.end(), entry.first) == orderIds.end();
    });
    if (t->second.empty()) tickets_.erase(t);
}

std::vector<std::string> KitchenLedger::claim(const std::string& ticketId, const std::string& printer,
                                              const std::vector<std::string>& orderIds) {
    std::vector<std::string> out;
    auto& lines = tickets_[ticketId];
    for (const auto& id : orderIds) {
        Line& l = lines[id];
        // An id listed twice is handed out once, as the first pass has already marked it.
        if (l.printing.contains(printer) || l.printed.contains(printer)) continue;
        l.printing.insert(printer);
        out.push_back(id);
    }
    return out;
}

void KitchenLedger::settle(const std::string& ticketId, const std::string& printer, const std::vector<std::string>& orderIds,
                           bool delivered, bool claimed) {
    auto t = tickets_.find(ticketId);
    if (t == tickets_.end()) {
        // A failure on an unknown ticket leaves no entry, but a delivery is recorded even then.
        if (!delivered) return;
        t = tickets_.emplace(ticketId, std::map<std::string, Line>{}).first;
    }
    for (const auto& id : orderIds) {
        Line& l = t->second[id];
        // Without a claim of its own, the caller must not release one held by another job for this
        // printer.
        if (claimed) l.printing.erase(printer);
        if (delivered) l.printed.insert(printer);
    }
}

std::vector<std::string> KitchenLedger::complete(const std::string& ticketId, const std::vector<std::string>& orderIds) const {
    std::vector<std::string> out;
    auto t = tickets_.find(ticketId);
    if (t == tickets_.end()) return out;
    for (const auto& id : orderIds) {
        auto l = t->second.find(id);
        if (l == t->second.end() || !l->second.printing.empty()) continue;
        const auto& a = l->second.assigned;
        const auto& p = l->second.printed;
        // With bar and kitchen assigned, bar alone is not enough. An empty assignment would pass
        // std::includes, so at least one delivery is required too.
        if (!p.empty() && std::includes(p.begin(), p.end(), a.begin(), a.end())) out.push_back(id);
    }
    return out;
}

void KitchenLedger::forget(const std::string& ticketId, const std::vector<std::string>& orderIds) {
    auto t = tickets_.find(ticketId);
    if (t == tickets_.end()) return;
    // Unlike retain(), this also drops lines with an open claim.
    for (const auto& id : orderIds) t->second.erase(id);
    if (t->second.empty()) tickets_.erase(t);
}

bool KitchenLedger::printed(const std::string& ticketId, const std::string& orderId, const std::string& printer) const {
    auto t = tickets_.find(ticketId);
    if (t == tickets_.end()) return false;
    auto l = t->second.find(orderId);
    return l != t->second.end() && l->second.printed.contains(printer);
}

size_t KitchenLedger::size() const {
    size_t n = 0;
    for (const auto& [_, lines] : tickets_) n += lines.size();
    return n;
}

}  // namespace vorn
