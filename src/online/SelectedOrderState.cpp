/*
 * Drives the panel of one online order from its own copy of the ticket, which the actions leave
 * unchanged. buttonsFor derives from the status fields which actions are open, and the action
 * methods ask it again before acting, so a call for a closed action does nothing. Accepting,
 * rejecting and marking run as static coroutines. They get the services, the route id and copies
 * of the data instead of the panel, which may be gone by the time an awaited call returns.
 */
#include "online/SelectedOrderState.h"

#include "core/Log.h"

#include "printing/PrintDate.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/ShownMoney.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "data/DealLookups.h"
#include "data/TicketUpdates.h"
#include "data/VenueLists.h"
#include "online/OnlineOrderActions.h"
#include "online/OnlineOrderController.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineOrderText.h"
#include "online/OnlineScreenServices.h"

namespace vorn {

namespace {
const QString kPrefix = QStringLiteral(" :      ");
QString q(const std::optional<std::string>& v, const char* none) { return v ? QString::fromStdString(*v) : QString::fromLatin1(none); }
// No decimals: 2.0 is shown as "2", and a fractional count is rounded.
QString countText(double c) { return QString::number(c, 'f', 0); }
}  // namespace

SelectedOrderState::SelectedOrderState(OnlineScreenServices& s, OnlineTicket ticket, int routeId, QObject* parent)
    : QObject(parent), s_(s), t_(std::move(ticket)), routeId_(routeId) {}

bool SelectedOrderState::getVisibility(int64_t createAt) { return createAt > 100; }

SelectedOrderState::Buttons SelectedOrderState::buttonsFor(const OnlineTicket& o) {
    const std::string& status = o.onlineStatus;
    const bool pending = status == "PENDING", rejected = status == "REJECTED";
    Buttons b;
    // The upper and lower groups exclude each other. An order that is neither pending nor rejected
    // and has no creation time gets no button at all.
    const bool upper = pending || rejected;
    b.accept = upper;
    // A rejected order can still be accepted, but not rejected a second time.
    b.reject = upper && !status.empty() && !rejected;
    const bool lower = getVisibility(o.ticket.createAt) && !pending && !rejected;
    // An empty state offers "ready", the state "ready" offers "completed", and another value
    // offers neither. Payment does not depend on this state, only on the ticket being "UNPAID".
    const std::string state = o.ticket.order_state.value_or("");
    b.reprint = lower;
    b.pay = lower && o.ticket.ticketStatus == std::optional<std::string>("UNPAID");
    b.ready = lower && state.empty();
    b.completed = lower && state == "ready";
    return b;
}

QString SelectedOrderState::tableName() const {
    if (!t_.ticket.tableId) return QStringLiteral("--");
    std::optional<TableModelObject> table = s_.data.venue().getTableById(t_.ticket.tableId);
    return table ? QString::fromStdString(table->name) : QStringLiteral("--");
}

std::vector<std::pair<QString, QString>> SelectedOrderState::header() const {
    const TicketsObject& t = t_.ticket;
    std::vector<std::pair<QString, QString>> out;
    out.emplace_back(QStringLiteral("Invoice Number"), kPrefix + QString::fromStdString(t.ticketId));
    // The row is left out without a table id. An id the venue does not know keeps the row, with
    // "--" as the name.
    if (t.tableId) out.emplace_back(QStringLiteral("Table "), QStringLiteral(" :     ") + tableName());
    out.emplace_back(QStringLiteral("Payment Status"), kPrefix + q(t.ticketStatus, "-"));
    out.emplace_back(QStringLiteral("Ticket Type"), kPrefix + QString::fromStdString(t.ticketType));
    out.emplace_back(QStringLiteral("Schedule Type"), kPrefix + q(t.deliveryType, "-"));
    // Without a delivery time the row still appears, but with an empty value and no prefix.
    QString when;
    if (t.deliveryTime)
        when = kPrefix + QString::fromStdString(PrintDate::format(*t.deliveryTime, s_.clock.timeZone(), "dd MM yyy @ hh:mm"));
    out.emplace_back(QStringLiteral("Delivery Time"), when);
    // The total is worked out from the lines at the time of the call, not read from a stored sum.
    out.emplace_back(QStringLiteral("Total"), kPrefix + shownMoney(onlinetext::orderTotal(t, t_.orders)));
    out.emplace_back(QStringLiteral("Notes"), q(t.co_ref_note, ""));
    return out;
}

std::vector<SelectedOrderState::Line> SelectedOrderState::lines() const {
    std::vector<Line> out;
    for (const OrderModel& l : t_.orders) {
        Line r;
        r.count = countText(l.count);
        r.title = QString::fromStdString(l.menu.name);
        // The id may hold the text "null", which counts as no combo. A failed lookup or an unknown
        // combo leaves the combo name empty, and the line is still listed.
        if (l.comboId && *l.comboId != "null") {
            Result<std::optional<ComboObject>> combo = s_.data.deals().comboCoreSingle(l.comboId);
            if (combo && *combo) r.combo = QString::fromStdString((*combo)->comboName);
        }
        // Rate times count, so 4.50 at a count of 2 shows 9.00. Modifier prices are not added in
        // this product; they appear on their own rows below.
        r.amount = shownMoney(l.tempRate * l.count);
        if (l.size) r.details.push_back(QStringLiteral("  ") + QString::fromStdString(*l.size));
        if (l.kitchenNote && !l.kitchenNote->empty()) r.details.push_back(QStringLiteral("  ") + QString::fromStdString(*l.kitchenNote));
        for (const ModifierModel& m : l.modifiers)
            r.details.push_back(QStringLiteral("   -> ") + QString::fromStdString(m.name) + QStringLiteral(" X ") +
                                QString::number(m.quantity) + QStringLiteral("  ") + shownMoney(m.price));
        out.push_back(std::move(r));
    }
    return out;
}

void SelectedOrderState::close() { s_.nav.close(routeId_); }

void SelectedOrderState::accept() {
    if (!buttons().accept) return;
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is
    // dropped. The ticket is passed by value so that it outlives the panel.
    runAccept(&s_, t_, routeId_);
}

QCoro::Task<void> SelectedOrderState::runAccept(OnlineScreenServices* s, OnlineTicket t, int routeId) {
    // Only a rejected order asks first. Without a yes the coroutine ends here and the panel stays
    // open.
    if (t.onlineStatus == "REJECTED") {
        std::string text = "Would You Like To Accept Rejected Order";
        RouteResult yes = co_await s->dialogs.confirmAlert(std::move(text));
        if (!answeredTrue(yes)) co_return;
    }
    // The panel may show a push's own copy: what is stored is the back office's.
    std::string id = t.ticket.ticketId;
    Acceptance a = co_await s->helper.acceptPushed(std::move(id), true);
    (void)a;  // acceptance tells staff of its own failures
    // Closes whatever the acceptance came to, unlike runReject, which keeps the panel open unless
    // the rejection was sent.
    s->nav.close(routeId);
}

void SelectedOrderState::reject() {
    if (!buttons().reject) return;
    // A ticket without the platform flag is rejected as a non-platform order.
    runReject(&s_, t_.ticket.ticketId, t_.ticket.uber_order.value_or(false), routeId_);
}

QCoro::Task<void> SelectedOrderState::runReject(OnlineScreenServices* s, std::string id, bool platform, int routeId) {
    const bool sent = co_await rejectOnlineOrder(s, id, platform);
    if (sent) s->nav.close(routeId);
}

void SelectedOrderState::reprintKitchen() {
    // Calling an empty std::function throws, so the printing service is tested along with the
    // button.
    if (buttons().reprint && s_.printKitchen) s_.printKitchen(t_.ticket.ticketId);
}

void SelectedOrderState::pay() {
    if (!buttons().pay) return;
    // The panel closes before the payment route is looked at. With no such route it is gone all
    // the same, and only the log entry tells why no page opened.
    s_.nav.close(routeId_);
    if (s_.routes.payment.isEmpty()) {
        Log::error(QStringLiteral("online"), QStringLiteral("no payment page is registered for the online orders"));
        return;
    }
    s_.nav.open(s_.routes.payment, Json{{"ticketId", t_.ticket.ticketId}, {"split", false}});
}

void SelectedOrderState::markReady() {
    if (buttons().ready) runMark(&s_, t_.ticket.ticketId, "ready", routeId_);
}

void SelectedOrderState::markCompleted() {
    if (buttons().completed) runMark(&s_, t_.ticket.ticketId, "completed", routeId_);
}

QCoro::Task<void> SelectedOrderState::runMark(OnlineScreenServices* s, std::string id, std::string state, int routeId) {
    // The call takes its own copy because state is read again after the wait.
    std::string stateCopy = state;
    Status st = co_await s->data.updates().changeTicketStatus(id, std::move(stateCopy));
    (void)st;  // an unknown ticket is reported by the data service
    // Only "ready" is passed on to the back office. The push is awaited, but its outcome does not
    // stop the steps below.
    if (state == "ready") {
        std::optional<Json> r = co_await s->office.sendOrderReadyPush(id);
        (void)r;
        // Started and left to run, so the panel does not wait for it. The lambda captures nothing
        // on purpose: captures would live in the lambda object, which is gone after this
        // statement, while parameters are kept in the coroutine's own frame. That is why the id is
        // passed by value.
        [](OnlineOrderService* office, std::string orderId) -> QCoro::Task<void> {
            Status out = co_await office->markOrderAsTakeOut(orderId);
            (void)out;
        }(&s->office, id);
    }
    // Comes after the awaited status change, so that the reload can pick up the new state; it runs
    // even when that change failed.
    s->orders.loadFromTable();
    s->nav.close(routeId);
}

}  // namespace vorn
