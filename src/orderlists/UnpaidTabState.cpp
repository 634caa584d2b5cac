/*
 * Keeps one tab's list of unpaid tickets, their amounts and the selection up to date. Starting
 * loads once and then subscribes to changes, by database events on the till and by a ticket watch
 * on the kiosk. Each change goes through the coalescer, which ends in the same load that refreshes
 * the list and emits the signal.
 */
#include "orderlists/UnpaidTabState.h"

#include "data/DatabaseController.h"
#include "orderlists/ListedAmounts.h"

namespace vorn {

UnpaidTabState::UnpaidTabState(OrdersScreen screen, std::string filter, DatabaseController& data, QObject* parent)
    : QObject(parent), screen_(screen), filter_(std::move(filter)), data_(data), coalescer_([this]() { load(); }, 250, 2000, this) {}

UnpaidTabState::~UnpaidTabState() = default;

void UnpaidTabState::start() {
    // A second call must not subscribe again or load twice.
    if (started_) return;
    started_ = true;
    load();
    // The connection and the watch end with this state: a tab that is gone hears nothing.
    if (screen_ == OrdersScreen::Till) data_.databaseEvents().listen(this, [this](const DatabaseEvent&) { coalescer_.notice(); });
    else watch_ = data_.tickets().getunpaidTicketWatchQuery([this](std::vector<TicketsObject>) { coalescer_.notice(); });
}

std::vector<TicketsObject> UnpaidTabState::query() {
    auto& q = data_.tickets();
    if (filter_ == "ALL") return q.getAllUnpaidTickets();
    // On the kiosk this filter falls through to the query by type, like the other ticket types.
    if (filter_ == "ONLINE_ORDER" && screen_ == OrdersScreen::Till) return q.getAllUnpaidOnlineTickets();
    return q.getAllUnpaidTicketsType(filter_);
}

void UnpaidTabState::load() {
    ++loads_;
    tickets_ = query();
    amounts_ = listedAmounts(data_, tickets_);
    auto find = [this](const std::string& id) -> std::optional<TicketsObject> {
        for (const auto& t : tickets_)
            if (t.ticketId == id) return t;
        return std::nullopt;
    };
    std::optional<TicketsObject> first;
    if (!tickets_.empty()) first = tickets_.front();
    // The kiosk goes back to the first ticket on every load, even after a click; the till does so
    // only when nothing is selected.
    if (screen_ == OrdersScreen::Kiosk || !selected_) {
        selected_ = first;
    } else {
        // The till keeps its selection, refreshed from the list; a ticket that left the list (paid,
        // merged) gives way to the first.
        auto again = find(selected_->ticketId);
        // Taking the copy from the new list matters, as the old one may hold outdated values.
        selected_ = again ? again : first;
    }
    Q_EMIT changed();
}

std::optional<std::string> UnpaidTabState::selectedId() const {
    if (!selected_) return std::nullopt;
    return selected_->ticketId;
}

int64_t UnpaidTabState::amountCents(const std::string& ticketId) const {
    auto it = amounts_.find(ticketId);
    return it == amounts_.end() ? 0 : it->second;
}

void UnpaidTabState::ticketClicked(const TicketsObject& ticket) {
    selected_ = ticket;
    listShown_ = false;
    cardShown_ = true;
    Q_EMIT changed();
}

bool UnpaidTabState::back() {
    // On the till this never applies, so back returns false there even after a click has hidden
    // the list.
    if (screen_ == OrdersScreen::Kiosk && !listShown_ && cardShown_) {
        listShown_ = true;
        cardShown_ = false;
        Q_EMIT changed();
        return true;
    }
    return false;
}

void UnpaidTabState::orderScreenClosed() {
    // Clearing the selection first makes the load pick the first ticket instead of finding the old
    // one again.
    if (screen_ == OrdersScreen::Till) selected_.reset();
    load();
}

}  // namespace vorn
