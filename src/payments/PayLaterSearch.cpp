#include "payments/PayLaterSearch.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include "data/DatabaseController.h"

namespace vorn {

namespace {

std::optional<QDate> dayOf(const std::string& text) {
    const QDate d = QDate::fromString(QString::fromStdString(text).trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

}  // namespace

std::string payLaterCustomer(DatabaseController& data, const TicketsObject& ticket) {
    if (ticket.customerName && !ticket.customerName->empty()) return *ticket.customerName;
    if (!ticket.customerId || ticket.customerId->empty()) return {};
    if (auto c = data.customers().getCustomerById(ticket.customerId); c && !c->name.empty()) return c->name;
    return *ticket.customerId;
}

std::vector<TicketsObject> payLaterTickets(DatabaseController& data) { return data.tickets().getPayLaterTickets(); }

PayLaterSearch filterPayLater(DatabaseController& data, const PayLaterState& fields, const QTimeZone& zone) {
    PayLaterSearch r;
    const std::string customer = QString::fromStdString(fields.customerField).trimmed().toStdString();
    // A date typed wrong is said, never passed over: a list of every ticket under "success" reads as the
    // tickets of those days.
    for (const std::string* field : {&fields.startDateField, &fields.endDateField})
        if (!QString::fromStdString(*field).trimmed().isEmpty() && !dayOf(*field)) {
            r.message = "\"" + *field + "\" is not a date: enter it as yyyy-MM-dd, for example 2024-03-05";
            return r;
        }
    if (!fields.startDateField.empty() && !fields.endDateField.empty() && !customer.empty()) {
        // Both read as days: a field that does not was refused above.
        const auto from = dayOf(fields.startDateField);
        const auto to = dayOf(fields.endDateField);
        if (*from > *to) {
            r.message = "start date must be lower than end date";
            return r;
        }
        const int64_t fromMs = QDateTime(*from, QTime(0, 0), zone).toMSecsSinceEpoch();
        // The start of the day after the last one; the range's end is inclusive, so one millisecond less.
        const int64_t toMs = QDateTime(to->addDays(1), QTime(0, 0), zone).toMSecsSinceEpoch() - 1;
        r.tickets = data.tickets().getLaterTickets(fromMs, toMs, customer);
    } else if (!customer.empty()) {
        r.tickets = data.tickets().getLaterTicketsByCustomers(customer);
    } else {
        r.tickets = payLaterTickets(data);
    }
    r.searched = true;
    r.message = "success";
    return r;
}

void applySearch(PayLaterState& state, const PayLaterSearch& result) {
    if (!result.searched) return;
    state.tickets = result.tickets;
    if (state.tickets.empty()) state.selectedTicket.reset();
    else state.selectedTicket = state.tickets.front();
}

}  // namespace vorn
