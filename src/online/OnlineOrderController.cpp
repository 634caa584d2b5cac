/*
 * Fills the lists of today's online orders from two sources. loadData() asks the back office for
 * pending and rejected orders and has the helper build tickets from them, while loadFromTable()
 * reads accepted, completed and ready ones from the database; reload() starts both. New back
 * office lists are built aside and swapped in together once both replies are there. loading_ and
 * loadAgain_ keep two runs of loadData() from overlapping.
 */
#include "online/OnlineOrderController.h"

#include <algorithm>

#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineSettings.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("online");
// These match the types OnlineOrderHelper::acceptedType() can return, "dining" included. A type
// added there must be added here too, since the table queries are given this list.
const std::vector<std::string> kOnlineTypes = {"ONLINE_ORDER",    "ONLINE_ORDER_NEW", "ONLINE_PICKUP",
                                               "ONLINE_DELIVERY", "ONLINE_TAKE_AWAY", "dining"};

}  // namespace

OnlineOrderController::OnlineOrderController(DatabaseController& data, const Pref& pref, const Clock& clock, OnlineOrderService& office,
                                             OnlineOrderHelper& helper, QObject* parent)
    : QObject(parent), data_(data), pref_(pref), clock_(clock), office_(office), helper_(helper) {}

std::pair<QDateTime, QDateTime> OnlineOrderController::today() const {
    const QDateTime now = clock_.now();
    const QDate day = now.date();
    // The end is the start of the next calendar day and not 24 hours later, so a day on which the
    // clocks change keeps its real length, for example 23 hours.
    return {day.startOfDay(now.timeZone()), day.addDays(1).startOfDay(now.timeZone())};
}

QCoro::Task<void> OnlineOrderController::loadData() {
    if (loading_) {
        // Requests during a run set the same flag, so three of them lead to one more run, not
        // three.
        loadAgain_ = true;
        co_return;
    }
    loading_ = true;
    do {
        loadAgain_ = false;
        auto [from, to] = today();
        std::string pendingStatus = "PENDING", rejectedStatus = "REJECTED";
        Result<online::OnlineOrderList> pending = co_await office_.onlineOrder(pendingStatus, from, to);
        if (!pending) {
            Log::warning(kArea,
                         QStringLiteral("pending online orders not loaded: %1").arg(QString::fromStdString(pending.error().message)));
            // In a do-while loop this jumps to the condition: a failed run ends without a retry
            // unless another load was asked for meanwhile.
            continue;
        }
        Result<online::OnlineOrderList> rejected = co_await office_.onlineOrder(rejectedStatus, from, to);
        if (!rejected) {
            Log::warning(kArea,
                         QStringLiteral("rejected online orders not loaded: %1").arg(QString::fromStdString(rejected.error().message)));
            continue;
        }
        std::vector<OnlineTicket> pendingList, rejectedList;
        co_await loadDataForTickets(std::move(pending->orders), &pendingList, pendingStatus);
        co_await loadDataForTickets(std::move(rejected->orders), &rejectedList, rejectedStatus);
        // The reversal applies to the pending list; the rejected one keeps the order of the reply.
        if (pref_.get(key::REVERSE_ORDER_SORTING)) std::reverse(pendingList.begin(), pendingList.end());
        pending_ = std::move(pendingList);
        rejected_ = std::move(rejectedList);
        skipped_ = std::move(pending->skipped);
        skipped_.insert(skipped_.end(), rejected->skipped.begin(), rejected->skipped.end());
        Q_EMIT changed();
    } while (loadAgain_);
    loading_ = false;
}

QCoro::Task<void> OnlineOrderController::loadDataForTickets(std::vector<online::OnlineOrderObject> orders,
                                                            std::vector<OnlineTicket>* target, std::string status) {
    // The orders of a list share most of their products and modifiers: each is read once for the list.
    OnlineOrderHelper::CatalogueReads reads;
    target->reserve(target->size() + orders.size());
    for (auto& o : orders) {
        // Copied before the order is moved into the helper, because the warning below still needs
        // it.
        const std::string id = o.order_id;
        std::string s = status;
        Result<OnlineTicket> t = co_await helper_.processListed(std::move(o), std::move(s), &reads);
        if (!t) {
            Log::warning(
                kArea,
                QStringLiteral("online order %1 left out: %2").arg(QString::fromStdString(id), QString::fromStdString(t.error().message)));
            continue;
        }
        // Not stored: the lists tell it from a local ticket by this.
        t->ticket.isSync.reset();
        target->push_back(std::move(*t));
    }
    Q_EMIT changed();
}

void OnlineOrderController::loadFromTable() {
    auto [from, to] = today();
    const int64_t fromMs = from.toMSecsSinceEpoch();
    // One millisecond before the next midnight, so an order stamped exactly at midnight falls to
    // the following day even if the query includes its upper bound.
    const int64_t toMs = to.toMSecsSinceEpoch() - 1;
    auto& q = data_.tickets();
    auto fill = [&](std::vector<TicketsObject> tickets, std::vector<OnlineTicket>& out) {
        out.clear();
        out.reserve(tickets.size());
        for (auto& t : tickets) {
            OnlineTicket o;
            o.orders = q.getTickets(t.ticketId);
            // The customer is looked up before the ticket is moved on the next line, since the
            // lookup needs its customerId.
            if (auto c = data_.customers().getCustomerById(t.customerId)) o.customer = std::move(*c);
            o.ticket = std::move(t);
            out.push_back(std::move(o));
        }
    };
    fill(q.getAcceptedTicketsByStatusNull(toMs, fromMs, kOnlineTypes), accepted_);
    fill(q.getAcceptedTicketsByStatus(toMs, fromMs, "completed", kOnlineTypes), completed_);
    fill(q.getAcceptedTicketsByStatus(toMs, fromMs, "ready", kOnlineTypes), ready_);
    // An order stored since it was held is held no more.
    std::erase_if(held_, [&](const OnlineTicket& h) { return q.getTicketById(h.ticket.ticketId).has_value(); });
    Q_EMIT changed();
}

void OnlineOrderController::reload() {
    loadData();
    loadFromTable();
}

void OnlineOrderController::noteHeld(const OnlineTicket& t) {
    // Removing the earlier entry first keeps one entry per order, with the latest reason, at the
    // end of the list.
    std::erase_if(held_, [&](const OnlineTicket& h) { return h.ticket.ticketId == t.ticket.ticketId; });
    held_.push_back(t);
    Q_EMIT changed();
}

}  // namespace vorn
