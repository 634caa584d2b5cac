/*
 * Keeps the kitchen display's Running and Completed lists in step with the database. Each load
 * rebuilds both lists from scratch and then emits changed(). Marking a ticket writes to the
 * database first and then loads again, so the lists are never edited in place. clearAll repeats
 * that step for one ticket after another.
 */
#include "kds/KdsController.h"

#include <QPointer>
#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <qcoro/qcorotimer.h>

#include "base/Config.h"
#include "kds/KdsSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("kds");
constexpr int64_t kHourMs = 60LL * 60 * 1000;

bool holds(const rec::TextList& list, const std::string& id) { return std::find(list.begin(), list.end(), id) != list.end(); }

}  // namespace

KdsController::KdsController(DatabaseController& data, Pref& pref, const Clock& clock, QObject* parent)
    : QObject(parent), data_(data), pref_(pref), clock_(clock) {}

// An empty result means no filter to reload. "3,x,7" is read as 3, 0, 7 and comes back as 3, 7; a
// setting of "0" alone comes back empty.
std::vector<int64_t> KdsController::categoryList(const std::string& setting) {
    std::vector<int64_t> out;
    if (setting.empty()) return out;
    size_t start = 0;
    while (true) {
        const size_t comma = setting.find(',', start);
        const std::string piece = setting.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        out.push_back(parseInteger(piece).value_or(0));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (auto zero = std::find(out.begin(), out.end(), 0); zero != out.end()) out.erase(zero);
    return out;
}

// Nothing is awaited, so the whole load runs within the call and callers need not await it. If
// reading throws, the previous lists stay in place and changed() is not emitted.
QCoro::Task<void> KdsController::loadData() {
    try {
        reload();
    } catch (const std::exception& e) {
        Log::error(kArea, QStringLiteral("the kitchen display could not be read: %1").arg(e.what()));
    }
    co_return;
}

void KdsController::reload() {
    ++loads_;
    const std::vector<int64_t> categories = categoryList(pref_.get(key::exclusion_categories));
    // A setting that yields no number counts as 24 hours, which reaches 86,400,000 ms back.
    const int64_t hours = parseInteger(pref_.get(key::ORDER_HOLD_STATUS)).value_or(24);
    const int64_t now = clock_.nowMs();
    const std::string me = std::to_string(getCurrentTerminal(pref_));

    std::vector<KdsTicket> pending;
    std::vector<KdsTicket> completed;
    for (auto& t : data_.tickets().getTicketsUpdatedBetween(now - hours * kHourMs, now + 24 * kHourMs)) {
        // Must be worked out before the next line moves the ticket away.
        const bool done = holds(t.writeKds, me);
        (done ? completed : pending).push_back(KdsTicket{std::move(t), {}});
    }
    auto fill = [&](KdsTicket& k) {
        k.orders = data_.tickets().getTickets(k.ticket.ticketId);
        if (k.ticket.customerId) {
            // Caught for each ticket, so one unreadable customer costs a card its customer details
            // and not the whole load.
            try {
                if (auto c = data_.customers().getCustomerById(k.ticket.customerId)) {
                    // The name is copied first, because the next line moves the customer's
                    // contents out.
                    k.ticket.customerName = c->name;
                    k.ticket.customer = std::make_shared<const CustomerObject>(std::move(*c));
                }
            } catch (const std::exception& e) {
                Log::debug(kArea,
                           QStringLiteral("customer of ticket %1 not found: %2").arg(QString::fromStdString(k.ticket.ticketId), e.what()));
            }
        }
        if (!categories.empty())
            std::erase_if(k.orders, [&](const OrderModel& l) {
                // Lines whose category is in the list stay; a line without a category goes.
                return !l.menu.categoryId || std::find(categories.begin(), categories.end(), *l.menu.categoryId) == categories.end();
            });
    };
    for (auto& k : pending) fill(k);
    for (auto& k : completed) fill(k);
    // A Running card with nothing for this kitchen is not shown; a Completed one stays as a record.
    std::erase_if(pending, [](const KdsTicket& k) { return k.orders.empty(); });

    const int count = static_cast<int>(pending.size());
    // Counted after the filter, so tickets with nothing for this kitchen make no sound. Any
    // difference counts, a fall from 3 to 2 as well, while one ticket leaving as another arrives
    // goes unnoticed.
    if (count != lastPendingCount_) {
        if (Config::isKDS() && sound_) sound_->platKds();
        lastPendingCount_ = count;
        Log::debug(kArea, QStringLiteral("KDS sound played"));
    } else {
        Log::debug(kArea, QStringLiteral("KDS sound not played %1 %2").arg(lastPendingCount_).arg(count));
    }
    auto byCreation = [](const KdsTicket& a, const KdsTicket& b) { return a.ticket.createAt < b.ticket.createAt; };
    // A stable sort keeps tickets created at the same millisecond in the order the database gave
    // them.
    std::stable_sort(pending.begin(), pending.end(), byCreation);
    std::stable_sort(completed.begin(), completed.end(), byCreation);
    // Replaced only once both lists are complete and before the signal, so a slot reading
    // pending() and completed() sees one consistent load.
    pending_ = std::move(pending);
    completed_ = std::move(completed);
    Q_EMIT changed();
}

void KdsController::changeTicketStatus(const std::string& status, const TicketsObject& ticket) {
    const std::string me = std::to_string(getCurrentTerminal(pref_));
    // A ticket no longer stored is not written, but the reload below still runs and brings the
    // lists up to date.
    if (auto stored = data_.tickets().getTicketById(ticket.ticketId)) {
        TicketsObject t = *stored;
        if (status == "COMPLETED") {
            // The check keeps an id from being listed twice when a ticket is completed again.
            if (!holds(t.writeKds, me)) t.writeKds.push_back(me);
        } else {
            std::erase(t.writeKds, me);
        }
        if (Status st = data_.updates().updateTicketNew(t); !st)
            Log::error(kArea, QString::fromStdString("ticket " + t.ticketId + " not marked: " + st.error().message));
    }
    // Runs after a failed write too, so the card returns to what is stored. The ticket argument
    // may refer into a list that this call replaces, so it must not be used afterwards.
    loadData();
}

QCoro::Task<void> KdsController::clearAll() {
    std::vector<TicketsObject> running;
    // Copied because each completion rebuilds pending_, which would invalidate a loop over it.
    // Tickets that arrive meanwhile are not completed.
    for (const auto& k : pending_) running.push_back(k.ticket);
    // The controller can be destroyed while the coroutine is suspended; the check at the top of
    // each round then ends it before a member is touched.
    QPointer<KdsController> self(this);
    for (const auto& t : running) {
        if (!self) co_return;
        self->changeTicketStatus("COMPLETED", t);
        // Even a wait of zero goes back to the event loop, so the display can repaint between
        // tickets.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
}

}  // namespace vorn
