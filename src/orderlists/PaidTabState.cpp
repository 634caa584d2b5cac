/*
 * Holds the settled tickets found for a date range and the filters, with their amounts, the
 * selected ticket and its lines. The first load and each search turn dates into milliseconds in
 * the clock's time zone and pass through one query routine, which emits the change signal. Two
 * flags track whether the list or the card is showing.
 */
#include "orderlists/PaidTabState.h"

#include <QPointer>

#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "orderlists/ListedAmounts.h"
#include "orderlists/OrderListPorts.h"

namespace vorn {

namespace {
int64_t msAt(const QDate& day, QTime time, const Clock& clock) { return QDateTime(day, time, clock.timeZone()).toMSecsSinceEpoch(); }
}  // namespace

PaidTabState::PaidTabState(DatabaseController& data, const Clock& clock, QObject* parent) : QObject(parent), data_(data), clock_(clock) {}

void PaidTabState::firstLoad() {
    const QDate today = clock_.now().date();
    start = end = today;
    run(msAt(today, QTime(0, 0), clock_), msAt(today, QTime(23, 59, 59), clock_), true);
}

Result<void> PaidTabState::search() {
    if (!start || !end) return fail("Please select Date", Error::Code::Invalid);
    // Equal dates pass and search that one day.
    if (*start > *end) return fail("start date must be lower than end date", Error::Code::Invalid);
    // Up to the end day's last millisecond: the next day's midnight belongs to the next day.
    run(msAt(*start, QTime(0, 0), clock_), msAt(end->addDays(1), QTime(0, 0), clock_) - 1, false);
    return {};
}

void PaidTabState::run(int64_t from, int64_t to, bool keepSelection) {
    tickets_ = data_.tickets().getAllPaidTickets(from, to, customerText, invoiceText, voided, refunded, paid);
    amounts_ = listedAmounts(data_, tickets_);
    // A kept selection is not read again, nor are its lines. Otherwise the first ticket of the new
    // list is selected, or none when the list is empty.
    if (!keepSelection || !selected_) {
        std::optional<TicketsObject> first;
        if (!tickets_.empty()) first = tickets_.front();
        select(first);
    }
    Q_EMIT changed();
}

// Sets the ticket and its lines together so that they always belong to each other; it emits
// nothing, which is left to the callers.
void PaidTabState::select(std::optional<TicketsObject> t) {
    selected_ = std::move(t);
    lines_ = selected_ ? data_.tickets().getTickets(selected_->ticketId) : std::vector<OrderModel>{};
}

QCoro::Task<Status> PaidTabState::download(QPointer<PaidTabState> self, OrderListBackOffice& office) {
    if (!self) co_return fail("the paid tab has closed", Error::Code::Failed);
    // Copied before the wait, since the field can be edited while the download runs.
    std::string id = self->invoiceText;
    if (id.empty()) co_return fail("Type an invoice number to search the back office for", Error::Code::Invalid);
    Status st = co_await office.downloadTicket(std::move(id));
    // The tab may be destroyed during the wait, so self is checked again before it is used; the
    // download's own result is still returned.
    if (!self) co_return st;
    if (!st) co_return st;
    // The new search uses the dates and filters as they stand now, so a downloaded ticket outside
    // them is stored but not listed.
    if (Result<void> again = self->search(); !again) co_return again.error();
    co_return Status{};
}

void PaidTabState::ticketClicked(const TicketsObject& ticket) {
    select(ticket);
    listShown_ = false;
    cardShown_ = true;
    Q_EMIT changed();
}

bool PaidTabState::back() {
    // True means the step back was used up by returning from card to list; false leaves it to the
    // caller.
    if (!listShown_ && cardShown_) {
        listShown_ = true;
        cardShown_ = false;
        Q_EMIT changed();
        return true;
    }
    return false;
}

Status PaidTabState::undoVoid() {
    if (!selected_) return fail("No ticket is selected", Error::Code::Invalid);
    // The stored ticket decides: another terminal may have put it back already.
    auto stored = data_.tickets().getTicketById(selected_->ticketId);
    if (!stored || stored->ticketStatus != "VOID") return fail("This ticket is no longer void", Error::Code::Invalid);
    return data_.voids().UnvoidTicket(selected_->ticketId);
}

std::optional<std::string> PaidTabState::selectedId() const {
    if (!selected_) return std::nullopt;
    return selected_->ticketId;
}

int64_t PaidTabState::amountCents(const std::string& ticketId) const {
    auto it = amounts_.find(ticketId);
    // A ticket that is not in the current list counts as 0.
    return it == amounts_.end() ? 0 : it->second;
}

}  // namespace vorn
