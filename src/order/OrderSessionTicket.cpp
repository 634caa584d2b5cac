// The order session's actions on the ticket as a whole: table move and merge, moving picked lines to
// another open ticket, reorder, order type, customer, ticket note and the kitchen reprint.
#include <QPointer>
#include <algorithm>

#include "access/PinGate.h"
#include "base/Dialogs.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "customers/CustomerRoutes.h"
#include "data/DataSettings.h"
#include "data/DatabaseController.h"
#include "data/NewTicket.h"
#include "data/TicketCreation.h"
#include "data/TicketPayments.h"
#include "data/TicketQueries.h"
#include "data/TicketUpdates.h"
#include "data/VenueLists.h"
#include "order/OrderSession.h"
#include "order/OrderSessionParts.h"
#include "shared/TicketDialogs.h"
#include "order/OrderSettings.h"
#include "tables/TableRoutes.h"

namespace vorn {

using namespace order_detail;

namespace {

// Works on its own lowercase copy, so "ONLINE_DELIVERY" and "online" both match. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
bool containsOnline(std::string type) {
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type.find("online") != std::string::npos;
}

}  // namespace

// A ticket that is not loaded from the store passes without a PIN; otherwise the answer is that of
// the lock screen.
QCoro::Task<bool> OrderSession::mayChangeStoredTicket() {
    // Moving, merging or retyping a stored ticket changes what it holds: the void permission guards it.
    if (!ticket_) co_return true;
    std::optional<bool> force = settings_.autoLogout;
    std::optional<std::string> permission = std::string("Void Order");
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    co_return may;
}

// True also when there is nothing to store, so callers can treat false as a failed save that
// updateTick has already reported.
QCoro::Task<bool> OrderSession::saveBeforeLeaving() {
    if (unordered_.empty() || !currentTicketId_) co_return true;
    const bool saved = co_await updateTick();
    co_return saved;
}

// --- table move and merge ---

QCoro::Task<void> OrderSession::selectTable() {
    QPointer<OrderSession> self(this);
    // These references are taken up front because the closing message is shown after leaveOrder,
    // when the session may no longer exist.
    DatabaseController& data = s_.data;
    Dialogs& dialogs = s_.dialogs;
    OrderShell& shell = s_.shell;
    // The count set in this session goes before the stored one, so the dialog opens with the
    // latest value.
    const std::optional<int64_t> shownGuest = guest_ ? guest_ : ticket_ ? ticket_->guest : std::nullopt;
    // Merging needs a stored ticket on this side, so it is not offered for a new order.
    const bool allowMerge = ticket_.has_value() && currentTicketId_.has_value();
    std::optional<TableChoice> choice = co_await dialogs_.chooseTable(tableId_, shownGuest, allowMerge);
    if (!self || !choice) co_return;
    // Asked after the choice, so a cancelled dialog does not ask for a PIN; it covers the merge
    // below as well.
    const bool may = co_await mayChangeStoredTicket();
    if (!self || !may) co_return;
    if (choice->merge) {
        co_await mergeTable(choice->tableId);
        co_return;
    }
    const std::optional<TableModelObject> table = data.venue().getTableById(choice->tableId);
    // The count chosen in the dialog is the one the table must seat.
    const int64_t guests = choice->guest.value_or(guest_.value_or(0));
    // An unknown table counts as having no seats, so a party of one or more is refused. With 4
    // seats, 4 guests pass and 5 do not.
    const int64_t seats = table ? table->totalSeatCount : 0;
    if (guests > seats) {
        std::string text = "Maximum seat count is greater than table seat";
        co_await dialogs.notify(std::move(text));
        co_return;
    }
    // Kept for the way back: updateTick reads tableId_ and guest_, so they must be changed before
    // the save and restored if it fails.
    const std::optional<int64_t> oldTable = tableId_, oldGuest = guest_;
    if (choice->guest) guest_ = choice->guest;
    tableId_ = choice->tableId;
    if (!currentTicketId_) {
        // Not stored yet: the ticket takes its table when it is first sent.
        Q_EMIT ticketChanged();
        refresh();
        co_return;
    }
    const bool saved = co_await updateTick();
    if (!self) co_return;
    if (!saved) {
        tableId_ = oldTable;
        guest_ = oldGuest;
        Q_EMIT ticketChanged();
        co_return;
    }
    // Reached only after the move is stored; a failed save returns above with the old table, and
    // the order stays open.
    clearPicks();
    shell.leaveOrder();
    std::string text = "Ticket moved successfully";
    std::string title = "TICKET Moved";
    co_await dialogs.showAlert(std::move(text), std::move(title));
}

// Joins this ticket with another unpaid one on the given table. The permission has been checked by
// selectTable, so another caller would have to check it first.
QCoro::Task<void> OrderSession::mergeTable(int64_t tableId) {
    if (!currentTicketId_) co_return;
    QPointer<OrderSession> self(this);
    DatabaseController& data = s_.data;
    Dialogs& dialogs = s_.dialogs;
    OrderShell& shell = s_.shell;
    const std::string own = *currentTicketId_;
    std::vector<TicketsObject> candidates = data.tickets().getUnpaidTicketsbyTable(tableId);
    // The chosen table can be the one this ticket already stands on, so its own entry is taken out
    // before the list is shown.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [&](const TicketsObject& t) { return t.ticketId == own; }),
                     candidates.end());
    if (candidates.empty()) {
        dialogs.toast("No Orders found");
        co_return;
    }
    Json list = Json::array();
    for (const auto& t : candidates) list.push_back(t.toJson());
    // The chooser's "merge all" answers a list this merge has no rule for, so it stays hidden here.
    Json args = {{"tickets", std::move(list)}, {"allowMerge", false}};
    QString route = routes::kTableTickets;
    RouteResult picked = co_await dialogs.navigator().push(std::move(route), std::move(args));
    // A closed chooser, or an answer without a text "ticketId", ends the merge without a message
    // and without a change.
    if (!self || !picked || !picked->is_object() || !picked->contains("ticketId") || !(*picked)["ticketId"].is_string()) co_return;
    const std::string target = (*picked)["ticketId"].get<std::string>();
    // Checked before the unsent lines are saved, so a refused merge has stored nothing.
    if (!data.payments().getPaymentRecordByTicket(own).empty()) {
        std::string text = "This tickets already has Payment received and we can't merge";
        std::string title = "Alert";
        co_await dialogs.showAlert(std::move(text), std::move(title));
        co_return;
    }
    // Lines added on this visit go with the ticket, not lost with the screen.
    const bool saved = co_await saveBeforeLeaving();
    if (!self || !saved) co_return;
    // The target goes first and this ticket second, matching the log text below: with own "12" and
    // target "7" the list is {"7", "12"} and reads as 12 into 7.
    std::vector<std::string> ids = {target, own};
    if (Status st = data.updates().mergeTickets(ids); !st) {
        Log::error(kArea,
                   QStringLiteral("merge of %1 into %2 not stored: %3")
                       .arg(QString::fromStdString(own), QString::fromStdString(target), QString::fromStdString(st.error().message)));
        std::string text = "The tickets could not be merged; both stay as they were. Please try again.";
        co_await dialogs.alertAlert(std::move(text));
        co_return;
    }
    // The lines were stored by saveBeforeLeaving, so they must no longer count as unsent when the
    // order is left.
    unordered_.clear();
    clearPicks();
    shell.leaveOrder();
    std::string text = "Ticket merged into " + target + " successfully";
    std::string title = "TICKET MERGED";
    co_await dialogs.showAlert(std::move(text), std::move(title));
}

// --- lines to another ticket, reorder ---

QCoro::Task<void> OrderSession::moveOrders() {
    QPointer<OrderSession> self(this);
    DatabaseController& data = s_.data;
    Dialogs& dialogs = s_.dialogs;
    OrderShell& shell = s_.shell;
    // A ticket that is not stored yet is turned away here too, with the same message, since it has
    // no sent lines to move.
    if (!ticket_ || !currentTicketId_ || ticket_->paid > 0) {
        std::string text = "Orders from Paid Tickets Can't be moved";
        std::string title = "Sorry";
        co_await dialogs.showAlert(std::move(text), std::move(title));
        co_return;
    }
    // Holds copies, so the picked lines stay valid across the suspensions even if ordered_ is
    // reloaded.
    std::vector<OrderModel> lines;
    for (const auto& l : ordered_) {
        if (!l.id || !picked_.count(*l.id)) continue;
        // A line moves whole or not at all: 3 picked of a count of 3 passes, 2 of 3 stops the
        // entire move, including the lines already collected.
        if (static_cast<double>(picked_.at(*l.id)) != l.count) {
            std::string text = "Items of a single entry can't be partially moved please use Split Bill for the feature.";
            std::string title = "Sorry";
            co_await dialogs.showAlert(std::move(text), std::move(title));
            co_return;
        }
        lines.push_back(l);
    }
    if (lines.empty()) co_return;
    // Asked once the picks are known to be valid, so an empty or partial selection does not ask
    // for a PIN.
    const bool may = co_await mayChangeStoredTicket();
    if (!self || !may) co_return;
    const std::string source = *currentTicketId_;
    std::optional<std::string> target = co_await dialogs_.chooseMoveTarget(lines, source);
    if (!self || !target) co_return;
    // Unsent lines are stored on the source ticket first, because they are not part of the move
    // and the screen closes afterwards.
    const bool saved = co_await saveBeforeLeaving();
    if (!self || !saved) co_return;
    std::vector<std::string> ids;
    // Each id is set here, since lines without one were skipped while collecting.
    for (const auto& l : lines) ids.push_back(*l.id);
    if (Status st = data.updates().moveLines(ids, source, *target); !st) {
        Log::error(kArea,
                   QStringLiteral("move of %1 lines from %2 to %3 not stored: %4")
                       .arg(ids.size())
                       .arg(QString::fromStdString(source), QString::fromStdString(*target), QString::fromStdString(st.error().message)));
        std::string text = "The orders could not be moved; both tickets stay as they were. Please try again.";
        co_await dialogs.alertAlert(std::move(text));
        co_return;
    }
    unordered_.clear();
    clearPicks();
    shell.leaveOrder();
    std::string text = "Order Moved Successfully";
    std::string title = "Success";
    co_await dialogs.showAlert(std::move(text), std::move(title));
}

// Puts copies of the picked sent lines into the unsent cart. Nothing is stored here; the copies go
// out with the next send.
QCoro::Task<void> OrderSession::reorder() {
    QPointer<OrderSession> self(this);
    std::string question = "Would you like to reorder selected items";
    RouteResult r = co_await s_.dialogs.confirmAlert(std::move(question));
    if (!self) co_return;
    if (answeredTrue(r) && !cartLocked("a reorder")) {
        // One value for the whole reorder: copied lines of the same combo stay together, yet
        // differ from the original batch. Batch "5" with time 1700000000000 becomes
        // "51700000000000".
        const std::string batch = std::to_string(s_.clock.nowMs());
        for (const auto& sent : ordered_) {
            if (!sent.id || !picked_.count(*sent.id)) continue;
            // A new line of its own: the stored line and the sent cart stay as they are.
            OrderModel copy = sent;
            copy.id = std::to_string(lineCounter_++);
            // Takes the picked number, not the sent one: 2 picked of a line of 3 gives a copy with
            // count 2.
            copy.count = static_cast<double>(picked_.at(*sent.id));
            if (copy.comboBatch) *copy.comboBatch += batch;
            // The void, print, payment and refund state belongs to the sent line; carried over,
            // the copy would look already printed or paid.
            copy.voidItem = 0;
            copy.voidReason.reset();
            copy.printKot = 0;
            copy.paidCount = 0;
            copy.refund = 0;
            // The ids point to the modifiers stored with the original line, so the copy must go
            // without them.
            for (auto& m : copy.modifiers) m.ordermodifierId.reset();
            unordered_.push_back(std::move(copy));
        }
        picked_.clear();
        cartMirror();
    }
    // Runs after a "no" or a locked cart as well, so the view ends on the same tab either way.
    Q_EMIT cartTabRequested(0, true);
    refresh();
}

// --- order type, customer, note, reprint ---

QCoro::Task<void> OrderSession::changeOrderType() {
    QPointer<OrderSession> self(this);
    DatabaseController& data = s_.data;
    std::vector<std::string> types = offeredOrderTypes(s_.pref);
    const bool askCovers = !s_.pref.get(key::DISABLE_TABLE_COVER);
    std::optional<OrderTypeChoice> choice = co_await dialogs_.chooseOrderType(std::move(types), askCovers);
    if (!self || !choice) co_return;
    // An answer without a type changes nothing, and is told apart from a cancelled dialog, which
    // returns silently above.
    if (choice->type.empty()) {
        std::string text = "Order Type Not Selected";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return;
    }
    const bool may = co_await mayChangeStoredTicket();
    if (!self || !may) co_return;
    // A type that needs a customer gets one before it is taken, as a new ticket of that type would.
    if (s_.pref.get(key::customerInfoMandatory(choice->type)) && !customer_) {
        // The probe carries just the type; the customer found by the check is read back from its
        // customerId.
        NewTicket probe;
        probe.type = choice->type;
        TicketDialogs ask(s_.dialogs);
        const bool ok = co_await data.creation().customerCheck(probe, ask);
        if (!self || !ok) co_return;
        std::optional<CustomerObject> c = data.customers().getCustomerById(probe.customerId);
        if (!c) co_return;
        setCustomer(std::move(c));
    }
    params_.ticketType = choice->type;
    params_.tableId = choice->table;
    params_.guest = choice->guest;
    // A new order may take over the ticket named in the choice, so the ids are set before loadData
    // runs.
    if (!currentTicketId_) {
        currentTicketId_ = choice->ticketId;
        params_.ticketId = choice->ticketId;
        const bool clearData = false;
        co_await loadData(clearData);
        if (!self) co_return;
        // Set after the awaited load, so the table and guests from params_ have the last word.
        tableId_ = params_.tableId;
        guest_ = params_.guest;
        Q_EMIT ticketChanged();
        refresh();
        co_return;
    }
    tableId_ = params_.tableId;
    guest_ = params_.guest;
    Q_EMIT ticketChanged();
    refresh();
    // Writes the type, table and guests alone; unsent lines stay in the cart. The session has
    // already taken the new values and keeps them if this fails.
    if (Status st =
            data.updates().updateTicketTicketTypeAndTableIdAndSeatCount(params_.guest, params_.tableId, *currentTicketId_, choice->type);
        !st) {
        Log::error(kArea, QStringLiteral("order type of %1 not stored: %2")
                              .arg(QString::fromStdString(*currentTicketId_), QString::fromStdString(st.error().message)));
        s_.dialogs.toast("The new order type was not stored; it is kept until the ticket is saved.");
        co_return;
    }
    // The loaded ticket follows only after the store accepted the change, so it keeps matching
    // what is stored.
    if (ticket_) {
        ticket_->ticketType = choice->type;
        ticket_->tableId = choice->table;
        ticket_->guest = choice->guest;
    }
}

// The picker returns the customer as JSON. A cancelled picker or an unreadable answer leaves the
// present customer in place.
QCoro::Task<void> OrderSession::openCustomer() {
    QPointer<OrderSession> self(this);
    if (containsOnline(params_.ticketType)) {
        std::string text = "You cannot change online order customer";
        co_await s_.dialogs.notify(std::move(text));
        co_return;
    }
    Json args = {{"pickerMode", true}, {"orderType", params_.ticketType}};
    // Passed only if there is a customer, so the key is absent for an order without one.
    if (customer_) args["customerId"] = customer_->customerId;
    QString route = routes::kAddCustomer;
    RouteResult r = co_await s_.dialogs.navigator().push(std::move(route), std::move(args));
    if (!self || !r || !r->is_object()) co_return;
    try {
        setCustomer(CustomerObject::fromJson(*r));
    } catch (const rec::DecodeError& e) {
        Log::warning(kArea, QStringLiteral("customer picker answer not read: %1").arg(QString::fromUtf8(e.what())));
        co_return;
    }
    refresh();
}

// With a line selected the note goes to that line through selectKitchenNote; without a selection
// it belongs to the whole ticket.
QCoro::Task<void> OrderSession::onSelectTicketNote() {
    if (selectedId_) {
        co_await selectKitchenNote();
        co_return;
    }
    QPointer<OrderSession> self(this);
    std::string current = ticketNote_;
    std::string price;
    const bool showPrice = false;
    std::optional<NoteAnswer> a = co_await dialogs_.note(std::move(current), std::move(price), showPrice);
    if (!self || !a) co_return;
    // The loaded ticket is kept in step with the session's note, which createTick and updateTick
    // hand to the store as ticketNote_.
    if (ticket_) ticket_->co_ref_note = a->note;
    setTicketNote(a->note);
    refresh();
}

// Does nothing without a loaded ticket. The id is copied before the print suspends, and the
// reprint flag is true here where the send and the unprinted-lines question pass false.
QCoro::Task<void> OrderSession::reprintKOT() {
    if (!ticket_) co_return;
    const std::string id = ticket_->ticketId;
    const bool reprint = true, voidPrint = false;
    co_await s_.printing.printToKitchen(id, reprint, voidPrint);
}

}  // namespace vorn
