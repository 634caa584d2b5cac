// The order session's line edits: the selected line's discount and note, and the stored edits of a sent
// line (discount, price, undo of a void) offered on its long press.
#include <QPointer>

#include "access/PinGate.h"
#include "base/Dialogs.h"
#include "base/PrefKeys.h"
#include "core/Log.h"
#include "core/Money.h"
#include "order/EntryLimits.h"
#include "order/OrderSession.h"
#include "order/OrderSettings.h"
#include "order/OrderSessionParts.h"
#include "shared/LineOptions.h"

namespace vorn {

using namespace order_detail;

namespace {
// The answers are compared with the constants of lineoption, which also builds the form, so the
// form and the branches in moreOptionsLong have to agree on these values.
constexpr int64_t kOptionFirst = lineoption::kFirst;
constexpr int64_t kOptionVoid = lineoption::kVoid;
constexpr int64_t kOptionPrice = lineoption::kPrice;
}  // namespace

// Asks for a discount on a line, starting from its current rate, or 0 when it has none. Everything
// needed from the line is read before the dialog opens, so the pointer is not used after the wait.
// An unknown line gives no answer, which callers treat like a cancelled dialog.
QCoro::Task<std::optional<DiscountAnswer>> OrderSession::selectDiscount(std::string lineId) {
    const OrderModel* l = line(lineId);
    if (!l) co_return std::nullopt;
    const double base = l->get();
    const double current = l->rateOfDiscount.value_or(0);
    const bool preventManual = s_.pref.get(key::PREVENT_MANUAL_DISCOUNT);
    AdjustmentDialogs dialogs(s_.dialogs);
    std::optional<DiscountAnswer> a = co_await dialogs.askDiscount(base, current, preventManual);
    co_return a;
}

QCoro::Task<void> OrderSession::discountSelected() {
    // The session can be destroyed while a dialog is open. The QPointer then turns null, so it is
    // tested after each await before any member is touched.
    QPointer<OrderSession> self(this);
    std::optional<bool> force = settings_.autoLogout;
    std::optional<std::string> permission = std::string("Discount");
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    if (!self || !may || !selectedId_) co_return;
    // The id is copied because the selection can change during the dialog; the discount goes to
    // the line it was asked for.
    const std::string id = *selectedId_;
    std::optional<DiscountAnswer> a = co_await selectDiscount(id);
    if (!self || !a || cartLocked("a discount")) co_return;
    // Looked up again after the waits, since the line may have been removed or moved in memory
    // meanwhile.
    OrderModel* l = line(id);
    const std::optional<double> percent = a->percent();
    // The dialog refuses these already; an answer that is no percentage of the line changes nothing.
    if (!l || !percent || *percent < 0 || *percent > 100) co_return;
    // This sets the rate on the line in memory, whereas discountOrder sends it to the database for
    // a sent line.
    l->rateOfDiscount = *percent;
    cartMirror();
    refresh();
}

// Edits the note and its price on the line selected when the dialog opens. With no selection the
// dialog still opens with empty fields, and the alert follows only once it is answered.
QCoro::Task<void> OrderSession::selectKitchenNote() {
    QPointer<OrderSession> self(this);
    const std::optional<std::string> id = selectedId_;
    std::string note, price;
    if (const OrderModel* l = selectedOrder()) {
        note = l->kitchenNote.value_or("");
        if (l->notePrice) price = moneyText(*l->notePrice);
    }
    std::optional<NoteAnswer> a = co_await dialogs_.note(note, price, true);
    if (!self || !a) co_return;
    OrderModel* l = id ? line(*id) : nullptr;
    if (!l) {
        std::string text = "Please Select an Order to continue";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return;
    }
    if (cartLocked("a note")) co_return;
    l->kitchenNote = a->note;
    const std::optional<double> notePrice = readNumber(a->price);
    // A price that cannot be read or is negative becomes 0, so -2 is kept as 0 while the note text
    // is still saved.
    l->notePrice = notePrice && *notePrice >= 0 ? *notePrice : 0;
    refresh();
}

// Offers the options of a sent line and hands the choice to the matching edit. Unsent lines are
// ignored.
QCoro::Task<void> OrderSession::moreOptionsLong(std::string sentLineId) {
    QPointer<OrderSession> self(this);
    const OrderModel* l = line(sentLineId);
    if (!l || unsentLine(sentLineId)) co_return;
    // Read before the dialog, so the answer is interpreted by the same state the form was built
    // with.
    const bool voided = l->voidItem > 0;
    DialogForm form = lineoption::form(voided);
    RouteResult r = co_await s_.dialogs.ask(std::move(form));
    if (!self || !r || !r->is_number_integer()) co_return;
    const int64_t choice = r->get<int64_t>();
    // The first option has two meanings: undoing the void on a voided line, a discount on any
    // other.
    if (choice == kOptionFirst && voided) co_await undoVoid(sentLineId);
    else if (choice == kOptionFirst) co_await discountOrdered(sentLineId);
    else if (choice == kOptionVoid) {
        const bool granted = co_await voidOrdered(sentLineId);
        (void)granted;
    } else if (choice == kOptionPrice) co_await changePrice(sentLineId);
}

// Asks for the permission, then the discount, and leaves the storing to discountOrder. Unlike
// discountSelected, it reports a percentage outside 0 to 100 with a toast.
QCoro::Task<void> OrderSession::discountOrdered(std::string sentLineId) {
    QPointer<OrderSession> self(this);
    std::optional<bool> force = settings_.autoLogout;
    std::optional<std::string> permission = std::string("Discount");
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    if (!self || !may) co_return;
    std::optional<DiscountAnswer> a = co_await selectDiscount(sentLineId);
    if (!self || !a) co_return;
    const std::optional<double> percent = a->percent();
    if (!percent || *percent < 0 || *percent > 100) {
        s_.dialogs.toast("Invalid Discount");
        co_return;
    }
    // The result is not needed here, because discountOrder hands a refusal to storedEditRefused
    // itself.
    discountOrder(sentLineId, *percent);
    refresh();
}

bool OrderSession::discountOrder(const std::string& sentLineId, double percent) {
    OrderModel* l = line(sentLineId);
    // Having an id does not prove that a line was sent, since unsent lines get one from
    // lineCounter_ too; hence the separate unsentLine test.
    if (!l || !l->id || unsentLine(sentLineId)) return false;
    if (Status st = s_.data.updates().discountOrder(*l->id, percent); !st) {
        storedEditRefused(sentLineId, "discount", st, "failed to discount order");
        return false;
    }
    // Reached only after the database accepted the discount; on a refusal the method has already
    // returned.
    showStoredLines();
    cartMirror();
    return true;
}

QCoro::Task<void> OrderSession::changePrice(std::string sentLineId) {
    QPointer<OrderSession> self(this);
    std::optional<bool> force = settings_.autoLogout;
    std::optional<std::string> permission = std::string("Change Price");
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    if (!self || !may) co_return;
    std::optional<std::string> text = co_await dialogs_.changePrice();
    if (!self || !text) co_return;
    // The line is fetched only after both waits, and nothing suspends between here and its last
    // use.
    OrderModel* l = line(sentLineId);
    if (!l || !l->id || unsentLine(sentLineId)) co_return;
    const EntryCheck price = checkPrice(*text);
    if (!price.value) {
        s_.dialogs.toast(price.problem);
        co_return;
    }
    // Stored first: the screen shows a sent line's price only once it is the stored one.
    if (Status st = s_.data.updates().changePrice(l->id, *price.value); !st) {
        storedEditRefused(sentLineId, "price", st, "The new price was not stored; the line keeps its price. Try again.");
        co_return;
    }
    showStoredLines();
}

// Asks for the permission and a confirmation, then has the database lift the void.
QCoro::Task<void> OrderSession::undoVoid(std::string sentLineId) {
    QPointer<OrderSession> self(this);
    // Bringing a voided line back charges it again: the same permission as the void.
    std::optional<bool> force = settings_.autoLogout;
    std::optional<std::string> permission = std::string("Void Order");
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    if (!self || !may) co_return;
    std::string text = "Are you sure you want to undo this item ?";
    RouteResult r = co_await s_.dialogs.confirmAlert(std::move(text));
    if (!self) co_return;
    if (answeredTrue(r)) {
        const OrderModel* l = line(sentLineId);
        if (l && l->id) {
            if (Status st = s_.data.voids().UnvoidOrder(l->id); !st)
                storedEditRefused(sentLineId, "undo of the void", st, "The line was not brought back; it stays voided. Try again.");
        }
    }
    const bool keepCart = false;
    // Runs after a refusal or a declined confirmation as well, so the order is loaded again
    // whatever the answer was.
    co_await loadData(keepCart);
}

}  // namespace vorn
