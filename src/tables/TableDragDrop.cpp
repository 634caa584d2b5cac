/*
 * Carries out what staff do to a table tile on the floor. drop asks for confirmation, then
 * lockedAllowed asks again if another terminal has a ticket open, and the tickets are merged or
 * the first one is moved through seatElsewhere. toggleActive passes the PIN gate and a question,
 * switches the table at the back office and then stores the new status here. The dialogs leave
 * time for other terminals to change things, so a move checks the stored ticket again just before
 * writing. Failed writes are reported through failed.
 */
#include "tables/TableDragDrop.h"

#include <QString>
#include <algorithm>
#include <set>

#include "access/PinGate.h"
#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/NetworkUtil.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "tables/TableController.h"
#include "tables/TableServices.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("tables");

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The terminals other than this one that hold one of these tickets open, each once, in the order met.
std::vector<int64_t> lockHolders(const std::vector<const TicketsObject*>& tickets, int64_t self) {
    // A lock of 0 counts as no lock. With self 1, tickets locked by 3, 1, 3 and 2 give 3, 2.
    std::vector<int64_t> out;
    for (const TicketsObject* t : tickets)
        if (t->locked_by && *t->locked_by != self && *t->locked_by != 0 && std::find(out.begin(), out.end(), *t->locked_by) == out.end())
            out.push_back(*t->locked_by);
    return out;
}

// Asks first when another terminal has one of the tickets open: its order screen may still send lines.
QCoro::Task<bool> lockedAllowed(TableScreenServices s, std::vector<const TicketsObject*> involved) {
    // If this terminal's id does not parse, self is 0 and any ticket locked under a nonzero id
    // counts as held elsewhere.
    const int64_t self = parseInteger(s.pref->get(key::TERMINAL_ID)).value_or(0);
    const std::vector<int64_t> holders = lockHolders(involved, self);
    if (holders.empty()) co_return true;
    std::string names;
    for (int64_t id : holders) {
        std::string name;
        // Without hooks, or when they give an empty name, the holder is shown by number, such as
        // "terminal 7".
        if (s.hooks) {
            const int64_t terminal = id;
            name = co_await s.hooks->terminalName(terminal);
        }
        if (name.empty()) name = "terminal " + std::to_string(id);
        names += (names.empty() ? "" : ", ") + name;
    }
    std::string text = "This order is open on " + names + ". Lines added there after this change will be refused there. Go on anyway?";
    RouteResult r = co_await s.dialogs->confirmAlert(std::move(text));
    co_return answeredTrue(r);
}

// Moves the stored ticket to the table, changing nothing else of it; it goes up again with a new stamp and
// is relayed. Nothing is awaited between the check and the write, so nothing else runs in between.
Status seatElsewhere(DatabaseController& data, const std::string& ticketId, int64_t tableId) {
    // The ticket is read again because the dialogs before this took time: it may have been
    // removed, paid or closed since the floor was drawn. Only UNPAID and HOLD tickets may move; a
    // ticket without a status is refused as a conflict.
    auto stored = data.tickets().getTicketById(ticketId);
    if (!stored) return fail("ticket " + ticketId + " is no longer stored", Error::Code::NotFound);
    const std::string status = stored->ticketStatus.value_or("");
    if (status != "UNPAID" && status != "HOLD")
        return fail("ticket " + ticketId + " was closed meanwhile (" + (status.empty() ? "no status" : status) + ")",
                    Error::Code::Conflict);
    // The stored ticket type is handed back as it is, so the move does not change it.
    return data.updates().updateTicketTicketTypeAndTableIdAndSeatCount(std::nullopt, tableId, ticketId, stored->ticketType);
}

QCoro::Task<void> failed(TableScreenServices s, std::string what, std::string why) {
    Log::error(kArea, qs(what + ": " + why));
    std::string text = what + " (" + why + "). Nothing was changed; look at the tables again and retry.";
    co_await s.dialogs->showAlert(std::move(text));
}
}  // namespace

// source and target are taken by value and live in the coroutine's frame. The references and the
// pointers in involved point into them across each co_await, so taking the parameters by reference
// could leave those dangling while a dialog is open.
QCoro::Task<void> TableDragDrop::drop(TableScreenServices s, TableDataModel source, TableDataModel target) {
    if (source.tickets.empty()) co_return;
    const std::string from = source.table.name, to = target.table.name;
    // The target's tickets in the model choose between merging and moving; this copy dates from
    // before the question is asked.
    if (!target.tickets.empty()) {
        Log::debug(kArea, QStringLiteral("Merge"));
        std::string question = mergeQuestion(from, to);
        RouteResult r = co_await s.dialogs->confirmAlert(std::move(question));
        // A dismissed dialog or an answer that is not a boolean counts as no.
        if (r && r->is_boolean() && r->get<bool>()) {
            const TicketsObject& receiving = target.tickets.front();
            std::vector<const TicketsObject*> involved = {&receiving};
            // Locks are checked on the receiving ticket as well as on the dragged ones, because a
            // merge changes both sides.
            for (const auto& t : source.tickets) involved.push_back(&t);
            const bool go = co_await lockedAllowed(s, involved);
            if (go) {
                // The receiving ticket goes first in the list. It is skipped below if it also
                // belongs to the source: a table with T1 and T2 dropped on itself gives T1, T2
                // rather than T1, T1, T2.
                std::vector<std::string> ids = {receiving.ticketId};
                for (const auto& t : source.tickets)
                    if (t.ticketId != receiving.ticketId) ids.push_back(t.ticketId);
                // A table of one ticket dropped on itself has nothing to merge.
                Status st = ids.size() < 2 ? Status{} : s.data->updates().mergeTickets(ids);
                if (!st) {
                    std::string what = "The orders of " + from + " could not be merged into " + to, why = st.error().message;
                    co_await failed(s, std::move(what), std::move(why));
                }
            }
        }
    } else {
        Log::debug(kArea, QStringLiteral("Move"));
        std::string question = moveQuestion(from, to);
        RouteResult r = co_await s.dialogs->confirmAlert(std::move(question));
        if (r && r->is_boolean() && r->get<bool>()) {
            // One ticket moves; further tickets of the source table stay where they are.
            const TicketsObject& moving = source.tickets.front();
            std::vector<const TicketsObject*> involved = {&moving};
            const bool go = co_await lockedAllowed(s, involved);
            if (go) {
                // The stored copy, not the one the floor was drawn from: a payment or lines stored since stay.
                Status st = seatElsewhere(*s.data, moving.ticketId, target.table.id);
                if (!st) {
                    std::string what = "The order of " + from + " could not be moved to " + to, why = st.error().message;
                    co_await failed(s, std::move(what), std::move(why));
                }
            }
        }
    }
    // Reached after a refusal or a failed write too, so the floor is read again whatever the
    // outcome. A source without tickets is the one exit that skips it.
    co_await s.tables->reloadTables();
}

QCoro::Task<void> TableDragDrop::toggleActive(TableScreenServices s, bool autoLogout, TableModelObject table) {
    // Switching a table off stops service there: the settings' permission.
    std::optional<bool> force = autoLogout;
    std::optional<std::string> permission = std::string("Settings");
    const bool may = co_await s.gate->validateLockScreenPin(force, permission);
    if (!may) co_return;
    // A table without a status counts as active, so toggling it switches it off.
    const bool wasInactive = inactive(table);
    std::string question = (wasInactive ? "Do you want to activate " : "Do you want to De Activate ") + table.name;
    RouteResult r = co_await s.dialogs->confirmAlert(std::move(question));
    if (!answeredTrue(r)) co_return;
    const std::string status = wasInactive ? "active" : "inactive";
    const int loading = s.dialogs->showLoadingDialog();
    QString url = Config::endPoint() + QStringLiteral("table_edit_status");
    Json body = {{"id", table.id}, {"status", status}};
    std::optional<Json> reply = co_await NetworkUtil(*s.pref).post(std::move(url), std::move(body));
    // The loading dialog is closed before the reply is judged, so it is gone on both the refused
    // and the accepted path.
    s.nav->close(loading);
    // No reply, a reply that is not an object, or a status other than boolean true counts as
    // refused.
    const bool accepted = reply && reply->is_object() && reply->value("status", Json(false)) == Json(true);
    if (!accepted) {
        s.dialogs->toast("The back office did not switch " + table.name + (wasInactive ? " on" : " off") +
                         ". Check the connection and try again.");
        co_return;
    }
    // The local copy changes only after the back office has accepted, so a refusal leaves the
    // stored table as it was.
    table.status = status;
    if (Status st = s.data->venue().UpdateTable(table); !st) {
        std::string what = "Table " + table.name + " was switched at the back office but not here", why = st.error().message;
        co_await failed(s, std::move(what), std::move(why));
    }
}

}  // namespace vorn
