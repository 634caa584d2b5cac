/*
 * Works out what one table's button shows. gather collects what the model lacks (the time, the
 * settings, the database's answers), derive combines those facts with the model without asking a
 * service, and fill, elapsedText and amountText read the result. Both steps must be given the same
 * model, since the facts answer for its table and its first ticket.
 */
#include "tables/TableButtonState.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdio>

#include "base/Config.h"
#include "base/DurationText.h"
#include "tables/BookingServices.h"
#include "tables/TablesSettings.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"

namespace vorn {

namespace {
constexpr int64_t kBookingWindowMs = 15 * 60 * 1000;
}

TableButtonFacts TableButtonFacts::gather(DatabaseController& data, const Pref& pref, const Clock& clock, const TableDataModel& model) {
    TableButtonFacts f;
    f.nowMs = clock.nowMs();
    f.thisTerminal = getCurrentTerminal(pref);
    f.unprintedColour = pref.get(key::ColorAletForUnprintedOrderInTableButton);
    // Reading front() needs a ticket, and the print question is not asked while the colour is
    // switched off.
    if (f.unprintedColour && !model.tickets.empty()) f.firstTicketUnprinted = model.tickets.front().isNotPrinted(data.store(), clock);
    // A booking is dated by its start: near midnight the window reaches into the other day, whose bookings
    // are asked after as well.
    const int64_t from = f.nowMs - kBookingWindowMs, to = f.nowMs + kBookingWindowMs;
    const QTimeZone zone = clock.timeZone();
    auto dateAt = [&zone](int64_t ms) { return bookingdates::isoDay(QDateTime::fromMSecsSinceEpoch(ms, zone).date()).toStdString(); };
    // At 23:50 the window runs from 23:35 to 00:05, so first and last differ and both days are
    // asked; at noon they are equal and one question is enough.
    const std::string first = dateAt(from), last = dateAt(to);
    f.bookingDue = !data.venue().getTableBookingsByDateAndTableId(first, model.table.id, from, to).empty() ||
                   (last != first && !data.venue().getTableBookingsByDateAndTableId(last, model.table.id, from, to).empty());
    return f;
}

TableButtonState TableButtonState::derive(const TableDataModel& model, const TableButtonFacts& facts) {
    TableButtonState s;
    s.tableName = model.table.name;
    s.occupied = !model.tickets.empty();
    for (const auto& t : model.tickets) {
        s.guests += t.guest.value_or(0);
        s.amount += t.subtotal;
    }
    s.bookingDue = facts.bookingDue;
    s.inactive = model.table.status && *model.table.status == "inactive";
    // A free table ends here with its name, booking and inactive flags set, so front() below never
    // meets an empty list.
    if (!s.occupied) return s;

    const TicketsObject& first = model.tickets.front();
    s.elapsedMs = facts.nowMs - first.createAt;
    s.unprinted = facts.unprintedColour && facts.firstTicketUnprinted;
    if (first.locked_by && *first.locked_by != facts.thisTerminal) {
        s.lockedElsewhere = true;
        s.lockHolder = first.locked_by;
    }
    // Whole minutes are compared: with an alert time of 30, 30 min 59 s still counts as 30, and 31
    // min is over. Without an alert time the limit is 0, passed after one full minute.
    s.overAlertTime = s.elapsedMs / 60000 > model.table.alerttime.value_or(0);
    if (first.customerId) s.customerId = first.customerId;
    else s.staffId = first.createBy.value_or(0);
    return s;
}

TableButtonState::Fill TableButtonState::fill() const {
    if (!occupied) return Fill::Free;
    return unprinted ? Fill::Unprinted : Fill::Occupied;
}

std::string TableButtonState::elapsedText() const { return printDuration(occupied ? elapsedMs : 0); }

std::string TableButtonState::amountText() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", amount);
    return Config::currency() + buf;
}

}  // namespace vorn
