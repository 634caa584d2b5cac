/*
 * Takes the payment of one stored ticket: it loads the ticket with its lines and records, works
 * out what is due, takes the money and books it. A tender runs from paymentUpdate through tender,
 * which has the card, web or cash side collect the money, and on to complete or partPayment, both
 * of which book through bookStored; a voucher gets there through redeem. The step_ object marks a
 * running tender and turns other keys away meanwhile. paidAmount_ is raised before the booking and
 * put back when that fails. The screen can close during a wait, so shown_ is checked again before
 * later steps rely on it.
 */
#include "payments/PaymentScreenState.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "access/PinGate.h"
#include "base/Config.h"
#include "base/BaseSettings.h"
#include "payments/PaymentsSettings.h"
#include "payments/RazorpayController.h"
#include "core/Log.h"
#include "payments/PaymentText.h"
#include "core/Money.h"
#include "core/ParseInteger.h"
#include "data/CartAmounts.h"
#include "data/DatabaseController.h"
#include "data/TicketOperations.h"
#include "data/TicketTax.h"
#include "shared/VoucherController.h"
#include "terminals/PaymentFormat.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "terminals/PaymentStatus.h"

namespace vorn {

using paytext::kArea;
using paytext::qs;
using paytext::trimmed;

// The working values of one tender, kept apart from the screen's fields: the screen may reload or close
// while a terminal is waited for.
struct PaymentScreenState::Tender {
    std::string type;          // T: the tender named on the button, the record's name
    std::string kind;          // K: what takes the money
    bool card = false;         // a card terminal took it
    // The amount to book: first what tenderAgainst allows, then the typed money less the change
    // for a cash payment by items, or the terminal's own figure when a card charge reports one.
    double amount = 0;         // A
    int64_t balanceCents = 0;  // B: the excess (change) when above 0, what is still owed when below
    double change = 0;         // F: the change of a payment by items
    // The paid total before this tender; a failed booking puts it back into paidAmount_.
    double paidBefore = 0;
    // The text as keyed, saved before a payment by items overwrites the pay text with the
    // selection's amount; the change is worked out from it.
    std::string tenderedText;
    // Set after each drawer pulse of this tender, so that later steps do not open the drawer a
    // second time.
    bool drawerOpened = false;
    std::optional<std::string> reference;  // the card transaction, or the Razorpay order
    std::string razorpayOrder;             // the Razorpay order paid, no longer looked for once booked
    bool completeAfterBooking = false;     // the recovery record is done with once the tender is booked
    std::vector<std::pair<OrderModel, double>> paidLines;
    std::vector<PaymentSplitModel> splitParts;
    std::optional<double> cashOut;
};

// Returns the screen already owned by a shared_ptr, because its coroutines call shared_from_this,
// which throws on an object no shared_ptr owns.
std::shared_ptr<PaymentScreenState> PaymentScreenState::create(Services services, std::string ticketId, bool split, int routeId) {
    return std::shared_ptr<PaymentScreenState>(new PaymentScreenState(std::move(services), std::move(ticketId), split, routeId));
}

// The base class is initialised first and copies from services, so the move into s_ has to come
// after it. The lambda reads shown_ when it is called, not here.
PaymentScreenState::PaymentScreenState(Services services, std::string ticketId, bool split, int routeId)
    : TenderScreen(services, [this]() { return shown_; }),
      s_(std::move(services)),
      ticketId_(std::move(ticketId)),
      split_(split),
      routeId_(routeId) {}

PaymentScreenState::~PaymentScreenState() = default;

// --- lifecycle ---

QCoro::Task<void> PaymentScreenState::loadData() {
    // Brings the screen to what the store holds and then takes the ticket's lock; it runs again
    // after changes, so it must reset whatever an earlier load left. The local self keeps the
    // object alive while the lock question is waited for, even if the page drops its pointer.
    auto self = shared_from_this();
    const std::string terminalText = s_.pref.get(key::TERMINAL_ID);
    // Text that is no whole number gives terminal 0, so a lock held under any other number leads
    // to the question below.
    terminalId_ = parseInteger(trimmed(terminalText)).value_or(0);
    if (ticketId_.empty()) {
        close();
        co_return;
    }
    auto stored = s_.data.tickets().getTicketById(ticketId_);
    if (!stored) {
        Log::info(kArea, QStringLiteral("no ticket %1 to pay: the payment screen closes").arg(qs(ticketId_)));
        close();
        co_return;
    }
    ticket_ = *stored;
    paidAmount_ = stored->paid;
    discountPercent_ = stored->discount;
    gratuityPercent_ = stored->gratuity;
    surchargePercent_ = stored->surcharge;
    discountReason_ = stored->discountReason.value_or("");
    orderList_ = s_.data.tickets().getTickets(stored->ticketId);
    paymentTypes_ = s_.data.venue().getAllPaymentType();
    customer_.reset();
    if (stored->customerId) customer_ = s_.data.customers().getCustomerById(stored->customerId);
    tableName_.clear();
    if (auto table = s_.data.venue().getTableById(stored->tableId)) tableName_ = table->name;
    subTotal_ = getTotal() - getVoidTotal();
    // The selection holds copies of the old lines, so a reload drops it together with its amount.
    selected_.clear();
    selectedAmount_.assign(1, '0');
    splitPayments_ = s_.data.payments().getSplitPaymentRecords(ticketId_);
    if (sortType_ == sort::ASCEDING) sortLines(orderList_);

    // An automatic surcharge is looked up when the ticket carries none; one already on the ticket
    // stands. Qt counts the weekday from 1 for Monday to 7 for Sunday.
    if (surchargePercent_ == 0) surchargePercent_ = automaticSurcharge(s_.data.deals().getSurcharges(), s_.clock.now().date().dayOfWeek());
    // The percentage goes into the stored ticket too, because changedSinceShown compares stored
    // percentages with the screen's: one held here alone would read as a change made on another
    // terminal. A reload of a ticket that already has it writes nothing.
    if (surchargePercent_ != 0 && surchargePercent_ != stored->surcharge) {
        TicketUpdates::Adjustment automatic;
        automatic.surcharge = surchargePercent_;
        if (Status st = s_.data.updates().adjustTicket(ticketId_, automatic); !st)
            Log::error(kArea,
                       QStringLiteral("the automatic surcharge of %1 was not stored: %2").arg(qs(ticketId_), qs(st.error().message)));
    }
    if (discountPercent_ == 0) {
        const std::string automatic = trimmed(s_.pref.get(key::AUTOMATIC_DISCOUNT));
        // Blank and "0" both mean that no automatic discount is set up, and neither is logged as
        // an error.
        if (!automatic.empty() && automatic != "0") {
            if (auto pct = parseAmount(automatic)) {
                discountPercent_ = *pct;
                TicketUpdates::Adjustment automaticDiscount;
                automaticDiscount.discount = discountPercent_;
                if (Status st = s_.data.updates().adjustTicket(ticketId_, automaticDiscount); !st)
                    Log::error(
                        kArea,
                        QStringLiteral("the automatic discount of %1 was not stored: %2").arg(qs(ticketId_), qs(st.error().message)));
            } else {
                Log::error(kArea, QStringLiteral("the automatic discount \"%1\" is no number: none is given").arg(qs(automatic)));
            }
        }
    }
    // These are read before the display is updated, since figures() looks through them for cash
    // already taken.
    paymentRecords_ = s_.data.payments().getPaymentRecordByTicket(ticketId_);
    // Cleared before the lock question, so the loaded ticket can be drawn behind the dialog.
    isLoading_ = false;
    keepPartsWithDue();

    // Records that already cover the ticket close it (against its total: a surcharge or gratuity still
    // owed keeps it open); the stored figures follow its lines and records either way, so the bill printed
    // from them shows what this screen charges.
    if (Result<bool> closed = s_.data.payments().closeIfCovered(ticketId_); !closed) {
        Log::error(kArea, QStringLiteral("the figures of ticket %1 were not brought to its lines and payments: %2")
                              .arg(qs(ticketId_), qs(closed.error().message)));
    } else {
        // closeIfCovered may have rewritten the ticket's figures, so they are read back instead of
        // keeping the copy from the top of this method.
        if (auto now = s_.data.tickets().getTicketById(ticketId_)) {
            ticket_ = *now;
            paidAmount_ = now->paid;
        }
        // The ticket was closed by this load, so a cash-out still pending moves to the last one,
        // as it does after a booking.
        if (*closed) {
            lastCashOut_ = cashOutAmount_;
            cashOutAmount_.reset();
        }
    }
    mirrorDisplay();
    redraw();

    const std::optional<int64_t> holder = stored->locked_by;
    // A lock under this terminal's own number asks nothing, so a reload passes straight through.
    if (holder && *holder != terminalId_) {
        std::string question =
            "Ticket is locked by another terminal (terminal " + std::to_string(*holder) + ") would you like to continue?";
        RouteResult answer = co_await s_.dialogs.confirmAlert(question);
        if (!answeredTrue(answer)) {
            // Declining closes the screen while locked_ is still false, and dispose then leaves
            // the other terminal's lock in place.
            close();
            co_return;
        }
    }
    // The screen may have closed while the question was open. A lock taken after dispose would
    // have nobody left to release it.
    if (!shown_) co_return;
    if (Status st = s_.data.locks().lockTicket(*ticket_); !st)
        Log::error(kArea, QStringLiteral("ticket %1 was not locked: %2").arg(qs(ticketId_), qs(st.error().message)));
    else locked_ = true;
    // A Razorpay checkout of this ticket that closed unpaid may have been paid since.
    if (s_.razorpay && !s_.razorpay->keptOrders(ticketId_).empty()) findLateRazorpay();
    // A voucher claim on this ticket whose answer was lost is asked again; the screen reloads once it is booked.
    if (s_.vouchers)
        for (const auto& c : s_.vouchers->pendingClaims())
            if (c.ticketId == ticketId_) {
                // Started without waiting, and once is enough however many claims match: the retry
                // is handed a callback that can book several.
                retryClaimsOfTicket();
                break;
            }
}

void PaymentScreenState::dispose() {
    // A second call does nothing, so the ticket is not unlocked twice. The unlock also needs
    // locked_, because a screen that failed to take the lock must not release someone else's.
    if (!shown_) return;
    shown_ = false;
    if (ticket_ && locked_)
        if (Status st = s_.data.locks().unLockTicket(*ticket_); !st)
            Log::error(kArea, QStringLiteral("ticket %1 was not unlocked: %2").arg(qs(ticketId_), qs(st.error().message)));
    locked_ = false;
}

void PaymentScreenState::close() {
    // Remembered before dispose clears the flag; a repeated close therefore neither closes the
    // route nor emits the signal again.
    const bool wasShown = shown_;
    dispose();
    if (!wasShown) return;
    // The route can be gone already, for instance when the page itself was closed first, and 0
    // stands for no route.
    if (routeId_ && s_.nav.isOpen(routeId_)) s_.nav.close(routeId_);
    Q_EMIT closeRequested();
}

// --- figures ---

void PaymentScreenState::mirrorDisplay() {
    Json orders = Json::array();
    store::Store* db = &s_.data.store();
    for (const auto& l : orderList_) orders.push_back(l.toJson(db));
    s_.feedback.customerCart(orders, DisplayTotals::of(figures().money()));
}

PaymentFigures PaymentScreenState::figures() const {
    // Built afresh on each call from the screen's current fields, so callers that change
    // paidAmount_ see the new due at once.
    PaymentFigures f{subTotal_, surchargePercent_, discountPercent_, gratuityPercent_, paidAmount_, taxRuleOf(s_.pref)};
    // Refund records are left out: money handed back does not count as cash taken for the ticket.
    f.tookCash = std::any_of(paymentRecords_.begin(), paymentRecords_.end(),
                             [](const PaymentRecordObject& p) { return p.refund != 1 && roundsToCashStep(p.name); });
    return f;
}

double PaymentScreenState::getTotal() const { return cartTotal(orderList_); }

double PaymentScreenState::getVoidTotal() const { return cartVoidTotal(orderList_); }

std::string PaymentScreenState::headerText() const {
    // Empty until a ticket is loaded. A dining ticket shows its table, with "Table" when the name
    // is unknown, and the guests if counted; other types show in capitals, so "takeout" reads
    // "TAKEOUT".
    if (!ticket_) return {};
    if (ticket_->ticketType == "dining") {
        std::string text = tableName_.empty() ? std::string("Table") : tableName_;
        if (ticket_->guest) text += "  ·  " + std::to_string(*ticket_->guest) + " Guests";
        return text;
    }
    return QString::fromStdString(ticket_->ticketType).toUpper().toStdString();
}

std::string PaymentScreenState::createdTimeText() const {
    if (!ticket_) return {};
    const QTime t = QDateTime::fromMSecsSinceEpoch(ticket_->createAt, s_.clock.timeZone()).time();
    // Turns the 24-hour clock into 12 hours without a marker for morning or afternoon: 0 and 12
    // both give 12, and 13:05 reads " 01:05" with its leading space.
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    char buf[16];
    std::snprintf(buf, sizeof buf, " %02d:%02d", h, t.minute());
    return buf;
}

std::string PaymentScreenState::tenderedText() const {
    // Text that is no number shows as zero here, while tender refuses the same text.
    return currency() + currencyRound(typedAmount(step_.pay()).value_or(0), paymentType());
}

std::string PaymentScreenState::dueText() const { return currency() + currencyRound(figures().due(), paymentType()); }

// --- lines and the selection ---

void PaymentScreenState::selectOrder(const std::string& orderId) {
    // Each tap on a line adds one to its quantity until a tap would pass the unpaid count, which
    // deselects the line. With a count of 3 and 1 paid, taps give 1, then 2, then none. Taps are
    // ignored during a tender, because tender copies the selection after the money is taken.
    if (tendering()) return;
    auto line = std::find_if(orderList_.begin(), orderList_.end(), [&](const OrderModel& l) { return l.id == orderId; });
    if (line == orderList_.end()) return;
    auto it = std::find_if(selected_.begin(), selected_.end(), [&](const LineSelection& s) { return s.line.id == orderId; });
    if (it == selected_.end()) {
        // A line below one unit, such as 0.4 of a weighed item, is selected whole; adding one
        // makes 1.4, which no longer fits, so the next tap deselects it.
        selected_.push_back(LineSelection{*line, line->count < 1 ? line->count : 1.0});
    } else {
        it->quantity += 1;
        // Compared in hundredths of a unit, so a weighed 0.4 plus one never counts as fitting.
        if (std::llround(it->quantity * 100) > std::llround((line->count - static_cast<double>(line->paidCount)) * 100))
            selected_.erase(it);
    }
    recomputeSelection();
    // recomputeSelection leaves the pay text alone when nothing is selected, so the amount of the
    // line just removed has to be cleared here.
    if (selected_.empty()) step_.payText() = amountText(0);
    redraw();
}

void PaymentScreenState::recomputeSelection() {
    if (selected_.empty()) {
        selectedAmount_.assign(1, '0');
        return;
    }
    // The selection with the ticket's percentages, each rounded once as the ticket's own are.
    const TicketMoney m =
        TicketMoney::ofSubtotal(toCents(selectionSplittable()), {surchargePercent_, discountPercent_, gratuityPercent_}, 0);
    // The pay text follows the selection, and selectedAmount_ is kept beside it as the least
    // amount tender accepts for these lines.
    selectedAmount_ = amountText(fromCents(m.totalCents));
    step_.payText() = selectedAmount_;
}

bool PaymentScreenState::isSelected(const std::string& orderId) const {
    return std::any_of(selected_.begin(), selected_.end(), [&](const LineSelection& s) { return s.line.id == orderId; });
}

double PaymentScreenState::getCount(const std::string& orderId) const {
    // This is the quantity selected for payment, not the line's own count; an unselected line
    // gives 0.
    for (const auto& s : selected_)
        if (s.line.id == orderId) return s.quantity;
    return 0;
}

double PaymentScreenState::selectionSplittable() const { return selectionAmount(selected_); }

void PaymentScreenState::setSortType(sort s) {
    // Ascending reorders the lines at once. Another order leaves them as they stand until loadData
    // reads them from the store again.
    sortType_ = s;
    if (s == sort::ASCEDING) sortLines(orderList_);
    redraw();
}

// --- panel and keypad ---

void PaymentScreenState::chooseCash() {
    if (tendering()) return;
    // With stored split parts the amount comes from the parts ticked, so Cash with nothing entered
    // asks for a part and does not choose the tender.
    if (!splitPayments_.empty() && step_.pay() == "0") {
        auto self = shared_from_this();
        // The screen is passed as a parameter and not captured: the lambda object is gone at the
        // end of this statement, while a coroutine's parameters are kept in its own frame until
        // the dialog closes.
        [](std::shared_ptr<PaymentScreenState> me) -> QCoro::Task<void> {
            std::string text = "please splitted record to continue";
            std::string title = "Sorry";
            co_await me->s_.dialogs.showAlert(text, title);
        }(self);
        return;
    }
    exact();
    choose("Cash");
}

void PaymentScreenState::chooseEftpos() {
    if (tendering()) return;
    exact();
    choose("EFTPOS");
}

void PaymentScreenState::chooseOther(const std::string& name) {
    if (tendering()) return;
    exact();
    choose(name);
}

QCoro::Task<void> PaymentScreenState::splitKey() {
    // The first press asks for the number of shares and works out one share; later presses enter
    // that share again until splitKeyLong forgets it. A splitAmount_ of "0" means no share is set.
    auto self = shared_from_this();
    if (tendering()) co_return;
    if (splitAmount_ != "0") {
        // Equal shares rarely divide the cents: the share that leaves less than another share open is the
        // last one and takes the remainder, so 10.00 in three is 3.33, 3.33 and 3.34, never a cent left open.
        const int64_t share = toCents(std::strtod(splitAmount_.c_str(), nullptr));
        const int64_t due = toCents(figures().due());
        // With a share of 3.33 and 6.67 due, 3.34 would be left, which is not less than a share,
        // so 3.33 is entered. With 3.34 due, 0.01 would be left, so all 3.34 is entered.
        step_.payText() = (share > 0 && due > share && due - share < share) ? amountText(fromCents(due)) : splitAmount_;
        redraw();
        co_return;
    }
    if (!prompts_) co_return;
    std::optional<std::string> answer = co_await prompts_->splitCount();
    if (!shown_) co_return;
    const std::optional<int64_t> n = answer ? parseInteger(trimmed(*answer)) : std::nullopt;
    // A closed prompt and text that is no whole number both reset the amount to "0"; a count of
    // zero or below falls through both branches and changes nothing.
    if (!n) {
        step_.payText().assign(1, '0');
    } else if (*n > 0) {
        // Whole-cent division rounds down, 1000 / 3 giving 333, and the cents left over are picked
        // up by the last share above.
        splitAmount_ = amountText(fromCents(figures().money().dueCents / *n));
        step_.payText() = splitAmount_;
    }
    redraw();
}

void PaymentScreenState::splitKeyLong() {
    // Forgets the share, so the next press of the split key asks for the count again.
    splitAmount_.assign(1, '0');
    redraw();
}

void PaymentScreenState::toggleSplitPart(size_t index) {
    // Paid parts and an index past the end are ignored, as is a tap during a tender.
    if (tendering() || index >= splitPayments_.size() || splitPayments_[index].paid) return;
    splitPayments_[index].selected = !splitPayments_[index].selected;
    // Added up in whole cents, so that fractions of a double do not gather over many parts.
    int64_t sum = 0;
    for (const auto& p : splitPayments_)
        if (p.selected && !p.paid) sum += toCents(p.splitted_value);
    step_.payText() = amountText(fromCents(sum));
    redraw();
}

std::vector<PanelKey> PaymentScreenState::panelKeys() const {
    // The ids are the strings pressPanelKey compares, so both have to change together. The two
    // keys that act on chosen lines appear once something is selected.
    std::vector<PanelKey> keys{{"splitTender", "Split Tender"}};
    if (!selected_.empty()) {
        keys.push_back({"splitBill", "Split Bill"});
        keys.push_back({"splitItem", "Split Item"});
    }
    keys.push_back({"drawer", "Drawer"});
    keys.push_back({"voucher", "Voucher"});
    keys.push_back({"printBill", "Print Bill"});
    if (s_.pref.get(key::CASH_OUT_WINDCAVE))
        keys.push_back({"cashOut", "Cash Out " + (cashOutAmount_ ? shortestDecimal(*cashOutAmount_) : std::string())});
    return keys;
}

QCoro::Task<void> PaymentScreenState::pressPanelKey(std::string id) {
    auto self = shared_from_this();
    // Keys pressed while a tender runs are dropped, not queued.
    if (tendering()) co_return;
    if (id == "drawer") {
        co_await openDrawer();
    } else if (id == "printBill") {
        co_await printTo();
    } else if (id == "cashOut") {
        co_await cashOut();
    } else if (id == "splitTender") {
        co_await splitTender();
    } else if (id == "splitBill") {
        co_await splitBillClicked();
    } else if (id == "splitItem") {
        co_await splitOrder();
    } else if (id == "voucher") {
        co_await getVoucherCode();
    }
}

void PaymentScreenState::exact() {
    // A selection or stored split parts set the pay text themselves; filling in the whole due
    // would overwrite their amount.
    if (!selected_.empty() || !splitPayments_.empty()) return;
    step_.payText() = amountText(figures().due());
    redraw();
}

// --- operations ---

QCoro::Task<void> PaymentScreenState::printTo() {
    auto self = shared_from_this();
    if (!ticket_) {
        std::string text = "Something went wrong";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    // A reload can replace ticket_ while the print is waited for, so a copy is handed over.
    TicketsObject t = *ticket_;
    co_await s_.printing.printBill(t);
}

// The task is started and not waited for, so the payment goes on while the kitchen print is handed
// over.
void PaymentScreenState::printToKitchen() { s_.printing.printToKitchen(ticketId_); }

QCoro::Task<void> PaymentScreenState::openDrawer() {
    auto self = shared_from_this();
    const bool may = co_await mayOpenDrawer();
    if (!may) co_return;
    // True writes the drawer-open record, for an opening asked for by hand; the openings that
    // belong to a tender pass false.
    co_await s_.printing.openDrawer(true);
}

QCoro::Task<void> PaymentScreenState::cashOut() {
    auto self = shared_from_this();
    if (!prompts_) co_return;
    std::string title = "Cash";
    std::string start = "0";
    std::optional<std::string> answer = co_await prompts_->cashKeypad(title, start);
    // Closing the keypad keeps an earlier cash-out. Typed text that typedAmount cannot read clears
    // it, and the amount waits here for the next booking.
    if (!answer) co_return;
    cashOutAmount_ = typedAmount(*answer);
    redraw();
}

// Gives one line per record with name, amount and date, with no line break after the last. Dates
// follow the zone passed in, and an empty list leaves the dialog's text empty.
DialogForm PaymentScreenState::paymentRecordsForm(const std::vector<PaymentRecordObject>& records, const QTimeZone& zone) {
    DialogForm f;
    f.kind = "paymentRecords";
    f.title = "Payment Records";
    std::string text;
    for (const auto& r : records) {
        if (!text.empty()) text += "\n";
        const QString date = QDateTime::fromMSecsSinceEpoch(r.date.value_or(0), zone).toString(QStringLiteral("dd/MM/yyyy"));
        text += r.name + "   " + shortestDecimal(r.amount) + "   " + date.toStdString();
    }
    f.text = text;
    f.closeIcon = true;
    f.dismissible = true;
    return f;
}

void PaymentScreenState::showPaymentRecords() { s_.dialogs.show(paymentRecordsForm(paymentRecords_, s_.clock.timeZone())); }

// --- app bar and navigation ---

std::vector<ScreenAction> PaymentScreenState::actions(bool portrait) const {
    // The pay-later setting works differently in the two layouts: landscape leaves its entry out,
    // while portrait keeps the entry in the menu and passes the setting as its flag.
    const bool payLater = s_.pref.get(key::PAY_LATER_VISIBILITY);
    std::vector<ScreenAction> out;
    if (!portrait) {
        out.push_back({"customer", customer_ ? customer_->name : std::string("Customer"), 0, {}});
        out.push_back({"surcharge", "Surcharge", 0, {}});
        out.push_back({"gratuity", "Gratuity", 0, {}});
        out.push_back({"discount", "Discount", 0, {}});
        if (payLater) out.push_back({"account", "Account", 0, {}});
        return out;
    }
    if (!selected_.empty()) {
        out.push_back({"selectionDiscount", "Discount", 0, {}});
        out.push_back({"splitBill", "Split Bill", 0, {}});
    }
    // The cart entry carries the number of lines, and goes away while the lines themselves are on
    // view.
    if (showPayment_) out.push_back({"cart", "Cart", static_cast<int>(orderList_.size()), {}});
    out.push_back({"menu",
                   "",
                   0,
                   {{"surcharge", "Surcharge", true},
                    {"gratuity", "Gratuity", true},
                    {"discount", "Discount", true},
                    {"payLater", "Pay later", payLater}}});
    return out;
}

QCoro::Task<void> PaymentScreenState::runAction(std::string id) {
    auto self = shared_from_this();
    // Dispatches the ids made by actions(). They are ignored during a tender, as several of these
    // steps change the figures the tender was worked out from.
    if (tendering()) co_return;
    if (id == "cart") {
        showCart();
    } else if (id == "customer") {
        co_await selectCustomer();
    } else if (id == "surcharge") {
        co_await surchargeClicked();
    } else if (id == "gratuity") {
        co_await gratuityClicked();
    } else if (id == "discount") {
        co_await discountClicked();
    } else if (id == "selectionDiscount") {
        // The selection's discount is the discount of its one line; several lines are discounted one by one.
        if (selected_.size() == 1 && selected_.front().line.id) {
            // Copied out of the selection, which can be cleared while the discount dialog is
            // waited for.
            std::string line = *selected_.front().line.id;
            co_await discountOrdered(line);
            // The discount changes the stored line, so the ticket is loaded again to charge the
            // new figure; that also drops the selection.
            if (shown_) co_await loadData();
        } else {
            std::string text = "Select one item to discount it, or use Discount for the whole ticket.";
            co_await error(text);
        }
    } else if (id == "account" || id == "payLater") {
        // The setting is read again, because the entry may have been drawn before it was switched
        // off.
        if (!s_.pref.get(key::PAY_LATER_VISIBILITY)) co_return;
        co_await payLaterClicked();
    } else if (id == "splitBill") {
        co_await splitBillClicked();
    }
}

void PaymentScreenState::showCart() {
    showOrders_ = true;
    showPayment_ = false;
    redraw();
}

bool PaymentScreenState::back() {
    // Returns true once the screen is left. From the line view it goes back to the payment side,
    // drops the selection and returns false, so leaving from there takes a second press.
    if (tendering()) return false;
    if (showOrders_) {
        showPayment_ = true;
        showOrders_ = false;
        selected_.clear();
        recomputeSelection();
        redraw();
        return false;
    }
    s_.feedback.clearCustomerDisplay();
    close();
    return true;
}

// --- the tender ---

QCoro::Task<void> PaymentScreenState::paymentUpdate(std::string type) {
    auto self = shared_from_this();
    if (tendering()) {
        Log::info(kArea, QStringLiteral("a second tender on ticket %1 while one runs: ignored").arg(qs(ticketId_)));
        co_return;
    }
    // A paid ticket's screen is on its way out: a late tap tenders nothing.
    if (!shown_) co_return;
    // Marked before the first wait, so that a second tap finds tendering() true. The refusals
    // inside tender leave it by co_return, so the matching end() below still frees the screen.
    step_.begin();
    redraw();
    co_await tender(type);
    step_.end();
    redraw();
}

QCoro::Task<void> PaymentScreenState::tender(std::string type) {
    // Works in a fixed order: check the entry, work out the outcome against the due, collect the
    // money, then book. The refusals all come before any money moves, and a failed card or web
    // payment returns without booking.
    if (!ticket_) {
        std::string text = "Invalid Ticket";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    // What other terminals booked since the screen loaded counts: the tender meets what is still owed.
    if (auto now = s_.data.tickets().getTicketById(ticketId_)) paidAmount_ = now->paid;
    const bool byItems = !selected_.empty();
    Tender t;
    t.type = type;
    // Saved now because the pay text is replaced below when lines are selected.
    t.tenderedText = step_.payText();
    if (byItems) {
        const auto typed = typedAmount(step_.payText());
        const auto owed = typedAmount(selectedAmount_);
        if (!typed) {
            std::string text = "Cant process this transaction";
            co_await error(text);
            co_return;
        }
        // Compared in cents, so a difference far below a cent does not refuse the right amount.
        // Typing more than the lines cost is accepted and becomes change.
        if (owed && toCents(*typed) < toCents(*owed)) {
            std::string text = "Cant process a smaller amount than total";
            co_await error(text);
            co_return;
        }
        // A payment by items pays exactly the selected lines; the typed amount only gives the change.
        step_.payText() = selectedAmount_;
    }
    t.kind = type;
    if (type == "EFTPOS") {
        const auto n = typedAmount(step_.payText());
        if (!n || toCents(*n) == 0) {
            std::string text = "Cant process zero in EFTPOS";
            co_await error(text);
            co_return;
        }
        // The button's name stays in t.type for the record, while the kind comes from the settings
        // and picks the terminal.
        t.kind = s_.pref.get(key::PAYMENT_TYPE);
    }
    // Read again, since a payment by items has just put the selection's amount into the pay text.
    const auto number = typedAmount(step_.payText());
    if (!number) {
        std::string text = "Cant process this transaction";
        co_await error(text);
        co_return;
    }
    // Worked out on the ticket as stored now, never on what this screen loaded: another terminal may have
    // taken money or changed its percentages or lines meanwhile.
    if (std::optional<std::string> changed = changedSinceShown()) {
        co_await error(*changed);
        // The reload shows the new figures, and the tender ends here: the cashier has to start it
        // again and sees what is charged first.
        if (shown_) co_await loadData();
        co_return;
    }
    const int64_t dueCents = figures().money().dueCents;
    // A slip of the finger takes no money and opens no drawer: a zero tender while something is due, or a
    // figure past the largest amount a person may key in.
    if (toCents(*number) > kMaxEnteredCents || *number < 0) {
        std::string text =
            std::string("Cant process this amount: a tender is at most $") + kMaxEnteredText + ". Check the figure and key it again.";
        co_await error(text);
        co_return;
    }
    // Zero is accepted in cash when the due itself rounds away: 0.02 in ten-cent steps is 0.00,
    // and refusing it would leave the ticket impossible to close in cash.
    if (toCents(*number) == 0 && dueCents > 0 && !(t.kind == "Cash" && cashRoundedCents(dueCents) <= 0)) {
        std::string text = "Cant process zero in " + type;
        co_await error(text);
        co_return;
    }
    const std::optional<TerminalKind> terminal = terminalKindOf(t.kind);
    // Card terminals, Pay It Now and Razorpay collect an exact amount and hand back no change;
    // cash and the venue's other types may be overpaid.
    const bool exact = terminal || t.kind == "CRYPTO" || t.kind == "Razorpay";
    const TenderKind how = exact ? TenderKind::Exact : t.kind == "Cash" ? TenderKind::Cash : TenderKind::Change;
    const TenderOutcome out = tenderAgainst(dueCents, toCents(*number), how);
    t.amount = fromCents(out.bookedCents);
    // The sign decides the path below. If 50.00 cash meets 42.00 due the balance is +800 and the
    // ticket completes; if 12.00 meets 20.00 it is -800 and a part payment follows.
    t.balanceCents = out.settles ? out.changeCents : -out.dueAfterCents;
    if (byItems) {
        // The change of a payment by items is what was typed above the lines it pays.
        const int64_t typedCents = toCents(typedAmount(t.tenderedText).value_or(0));
        const int64_t over = typedCents - out.bookedCents;
        // Cash change is given in ten cents, and what the drawer keeps is what is booked.
        const int64_t change = std::max<int64_t>(exact ? 0 : how == TenderKind::Cash ? cashRoundedCents(over) : over, 0);
        t.change = fromCents(change);
        // The drawer keeps the note less the change given. With 1803 cents booked and 20.00 typed,
        // 197 over rounds to 200, so 18.00 is booked and not 18.03.
        if (how == TenderKind::Cash && change > 0) t.amount = fromCents(typedCents - change);
        // The change of a payment by items is carried in t.change; leaving it in the balance as
        // well would give two figures for the same money.
        if (out.settles) t.balanceCents = 0;
    }
    t.paidBefore = paidAmount_;
    t.cashOut = cashOutAmount_;

    // Checked before the terminal or web checkout is contacted, so a ticket already covered starts
    // no charge.
    if (exact && out.bookedCents <= 0) {
        std::string text = "There is nothing left to pay on this ticket.";
        co_await error(text);
        co_return;
    }
    const int64_t changeCents = byItems ? toCents(t.change) : out.settles ? out.changeCents : 0;
    if (!exact && changeFarAboveDue(dueCents, changeCents)) {
        std::string question =
            currency() + amountText(*number) + " tendered for " + currency() + amountText(fromCents(dueCents)) + " due gives " +
            currency() + amountText(fromCents(changeCents)) +
            " change. Is that what was handed over? Confirm takes it; Cancel keeps the ticket open to key the amount again.";
        RouteResult answer = co_await s_.dialogs.confirmAlert(question);
        // Cancel leaves before the drawer opens and before paidAmount_ is touched, so there is
        // nothing to undo.
        if (!answeredTrue(answer)) co_return;
    }
    if (terminal) {
        const bool charged = co_await cardPayment(t, *terminal);
        if (!charged) co_return;
        t.card = true;
    } else if (exact) {
        // No value means the payment was not made. An empty string means it was made with no order
        // to remember, and a non-empty one is kept as the booking's reference.
        std::optional<std::string> order = co_await webPayment(t.kind, t.amount);
        if (!order) co_return;
        if (!order->empty()) {
            t.razorpayOrder = *order;
            t.reference = "razorpay:" + *order;
        }
    } else if (t.kind == "Cash") {
        // False keeps this out of the drawer-open record, which openDrawer() writes for an opening
        // by hand.
        co_await s_.printing.openDrawer(false);
        t.drawerOpened = true;
    }
    // Raised before figures() is asked below, so the amount left for the split parts already
    // counts this tender.
    paidAmount_ += t.amount;

    for (const auto& s : selected_) t.paidLines.emplace_back(s.line, s.quantity);
    // A cash-out beside a card or web payment still has to be handed over from the drawer.
    if (t.cashOut && !t.drawerOpened) {
        co_await s_.printing.openDrawer(false);
        t.drawerOpened = true;
    }
    // A part is paid once the money covers it; the parts left add up to what is still owed.
    t.splitParts = splitPayments_;
    const int64_t owedAfter = figures().money().dueCents;
    applyMoneyParts(t.splitParts, partsAfter(moneyParts(splitPayments_), toCents(t.amount), std::max<int64_t>(owedAfter, 0)));

    // A balance of exactly 0 counts as settled, so an exact payment completes the ticket.
    if (t.balanceCents >= 0) co_await complete(std::move(t));
    else co_await partPayment(std::move(t));
}

std::optional<std::string> PaymentScreenState::changedSinceShown() {
    // Returns the message to show, or nothing when the stored ticket still comes to the screen's
    // figures. The caller tender has refreshed paidAmount_ from the store first, so both sides
    // count the same money as paid.
    const std::optional<TicketsObject> stored = s_.data.tickets().getTicketById(ticketId_);
    if (!stored) return std::string("This ticket is no longer stored on this terminal. Go back and open it again.");
    if (auto refused = refusalOf(stored->ticketStatus.value_or(""), TicketOperation::Tender)) return refused;
    // Summed as this screen sums its lines, so only a change made elsewhere tells.
    const std::vector<OrderModel> lines = s_.data.tickets().getTickets(ticketId_);
    const TicketMoney now =
        PaymentFigures{cartTotal(lines) - cartVoidTotal(lines), stored->surcharge, stored->discount, stored->gratuity, stored->paid}
            .money();
    const TicketMoney shown = figures().money();
    // Compared as whole cents after the percentages are applied, so the result does not hang on
    // tiny differences between doubles.
    if (now.dueCents == shown.dueCents && now.totalCents == shown.totalCents) return std::nullopt;
    return "This ticket changed on another terminal: it now comes to " + currency() + amountText(fromCents(now.totalCents)) + " with " +
           currency() + amountText(fromCents(std::max<int64_t>(now.dueCents, 0))) +
           " still to pay. Check the amount and take the payment again.";
}

QCoro::Task<bool> PaymentScreenState::cardPayment(Tender& t, TerminalKind kind) {
    CardPaymentRequest req;
    req.kind = kind;
    req.amount = t.amount;
    req.ticketId = ticketId_;
    req.cashOut = t.cashOut;
    // The recovery record gets the paid total as it will stand after this charge: with 10.00 paid
    // before and 20.00 charged that is 30.00. paidAmount_ itself is raised later, in tender.
    req.recovery = CardPaymentRequest::Recovery{t.paidBefore + t.amount, fromCents(t.balanceCents)};
    std::string what = "on ticket " + ticketId_;
    const CardCharge c = co_await step_.charge(req, t.type, what);
    if (!c.reference.empty()) t.reference = c.reference;
    if (!c.charged) co_return false;
    // The amount the charge reports replaces the one asked for, so the booking stores what was
    // taken.
    if (c.amount) t.amount = *c.amount;
    // The recovery record stays open until bookStored has succeeded; finishing it here would lose
    // track of a charge whose booking fails.
    t.completeAfterBooking = c.completeOnceBooked;
    co_return true;
}

Status PaymentScreenState::book(const Tender& t) {
    // Puts the tender, its paid lines and its split parts into one booking request. It changes
    // nothing on the screen, so a failure leaves just paidAmount_ for the caller to restore.
    TenderBooking b;
    b.payment.ticketId = ticketId_;
    b.payment.amount = t.amount;
    // The booking decides "PAID" from the stored lines, percentages and records: another screen may have
    // booked or adjusted since this loaded.
    b.payment.paymentType = t.type;
    b.payment.cashOut = t.cashOut;
    if (customer_) b.payment.customerId = customer_->customerId;
    // A card transaction or a voucher claim is booked once under its reference, however often it is told.
    if (t.card || t.type == "VOUCHER" || !t.razorpayOrder.empty()) b.reference = t.reference;
    b.paidLines = t.paidLines;
    b.splitParts = t.splitParts;
    return s_.data.payments().bookTender(b);
}

QCoro::Task<void> PaymentScreenState::bookingFailed(Tender t, Status st) {
    // Nothing of the tender was stored: the screen goes back to what the ticket holds.
    paidAmount_ = t.paidBefore;
    // A missing ticket gets a plain alert, while other failures use the payment dialog, which
    // offers to print the bill from the ticket still held.
    const bool gone = st.error().code == Error::Code::NotFound;
    Log::error(kArea, QStringLiteral("the %1 tender of %2 on ticket %3 was not recorded: %4")
                          .arg(qs(t.type), qs(amountText(t.amount)), qs(ticketId_), qs(st.error().message)));
    if (t.card)
        Log::error(
            kArea,
            QStringLiteral("the card payment %1 stays in the recovery record for staff to settle").arg(qs(t.reference.value_or(""))));
    if (gone) {
        std::string text =
            "Something went wrong: this ticket is no longer stored on this terminal, so the payment "
            "was not recorded.";
        if (t.card) text += " The card payment is kept for staff to settle when the program next starts.";
        co_await s_.dialogs.alertAlert(text);
        redraw();
        co_return;
    }
    PaymentDoneAlert a;
    a.title = "Error";
    a.content = "Something went wrong";
    if (t.card) a.content += ": the card payment was not recorded and is kept for staff to settle when the program next starts.";
    auto self = shared_from_this();
    // The callback holds its own reference to the screen, because the dialog may call it later.
    a.printReceipt = [self]() -> QCoro::Task<void> { co_await self->printTo(); };
    RouteResult closed = co_await s_.printing.paymentDone(a);
    (void)closed;
    redraw();
}

// Books the tender on the stored ticket (with the surcharge as it is stored now); the booking derives the
// status from what is stored. Once it is booked, the card payment's recovery record is done with and the cash-out moves to the last one.
Status PaymentScreenState::bookStored(const Tender& t) {
    auto stored = s_.data.tickets().getTicketById(ticketId_);
    // The NotFound code matters: bookingFailed uses it to tell a missing ticket from other
    // failures.
    if (!stored) return fail("no ticket " + ticketId_ + " is stored", Error::Code::NotFound);
    if (stored->surcharge != surchargePercent_) surchargePercent_ = stored->surcharge;
    if (Status st = book(t); !st) return st;
    // Comes after the booking's success check, as does forgetting the Razorpay order below. On a
    // failure both stay, and the collected payment can still be found.
    if (t.completeAfterBooking) TenderStep::markRecoveryComplete(s_.pref);
    if (!t.razorpayOrder.empty() && s_.razorpay) s_.razorpay->forget(t.razorpayOrder);
    // Also runs when no cash-out was keyed, which empties the last one and keeps an earlier
    // tender's figure out of this dialog.
    lastCashOut_ = cashOutAmount_;
    cashOutAmount_.reset();
    return {};
}

QCoro::Task<void> PaymentScreenState::complete(Tender t) {
    // The venue's setting can open the drawer for payments other than cash; the flag skips it when
    // a cash-out has opened the drawer already.
    if (!t.drawerOpened && t.kind != "Cash" && s_.pref.get(key::checkDrawerOnEftPosPayment)) {
        co_await s_.printing.openDrawer(false);
        t.drawerOpened = true;
    }
    if (Status st = bookStored(t); !st) {
        co_await bookingFailed(std::move(t), st);
        co_return;
    }
    // Read back so that the bill, the display and the dialog show the ticket as booked, with its
    // new status and paid total.
    if (auto now = s_.data.tickets().getTicketById(ticketId_)) {
        ticket_ = *now;
        paidAmount_ = now->paid;
    }
    paymentRecords_ = s_.data.payments().getPaymentRecordByTicket(ticketId_);
    // The display shows the paid ticket, nothing left due, until the closing dialog clears it.
    mirrorDisplay();
    if (!orderList_.empty()) printToKitchen();
    if (s_.pref.get(key::AUTO_PRINT_RECEIPT)) co_await printTo();

    auto self = shared_from_this();
    PaymentDoneAlert a;
    // bookStored has already moved the pending cash-out, so it is taken from the last one here.
    a.cashOut = lastCashOut_;
    a.ticket = ticket_;
    // The dialog shows the bare amount in the money format; the display's message carries its sign.
    if (t.change > 0) {
        a.title = "Change Due";
        a.content = amountText(t.change);
        s_.feedback.customerDisplay("Change Due " + currency() + a.content, "Change Due", t.type);
    } else {
        // The change is already what the drawer hands back: the note less the cash-rounded due.
        a.title = "Balance";
        a.content = amountText(fromCents(std::max<int64_t>(t.balanceCents, 0)));
        s_.feedback.customerDisplay("Balance Amount " + currency() + a.content, "Change Due", t.type);
        a.printReceipt = [self]() -> QCoro::Task<void> { co_await self->printTo(); };
    }
    if (shown_) {
        step_.payText().assign(1, '0');
        redraw();
    }
    // The staff close this dialog before leave() switches screens, so the change stays readable
    // until then.
    RouteResult closed = co_await s_.printing.paymentDone(a);
    (void)closed;
    co_await leave();
}

QCoro::Task<void> PaymentScreenState::partPayment(Tender t) {
    if (Status st = bookStored(t); !st) {
        co_await bookingFailed(std::move(t), st);
        co_return;
    }
    if (shown_) {
        step_.payText().assign(1, '0');
        // Not waited for, so the dialog below opens even if the reload stops at its lock question.
        // The reload brings back the lines and the due as booked.
        loadData();
    }
    PaymentDoneAlert a;
    if (t.change > 0) {
        a.title = "Change Due";
        a.content = amountText(t.change);
        a.cashOut = lastCashOut_;
        a.ticket = ticket_;
    } else {
        // What is still owed reads as an amount, not as money to hand back: no minus sign.
        a.title = "Balance To Pay";
        // The balance is negative here, so it is turned round: -800 shows as 8.00.
        a.content = amountText(fromCents(-t.balanceCents));
    }
    RouteResult closed = co_await s_.printing.paymentDone(a);
    (void)closed;
}

QCoro::Task<void> PaymentScreenState::leave() {
    if (!shown_) co_return;
    // A split-off ticket returns to the screen that opened it, so only this route is closed and no
    // other is opened.
    if (split_) {
        close();
        co_return;
    }
    const bool wasShown = shown_;
    // The lock is released before the next screen opens. The route is not closed on its own, since
    // replaceAll takes over the navigation.
    dispose();
    if (!wasShown) co_return;
    Q_EMIT closeRequested();
    if (Config::isRetail()) {
        s_.nav.replaceAll(
            s_.routes.retailOrder,
            Json{{"tableId", nullptr}, {"ticketId", nullptr}, {"guest", nullptr}, {"ticketType", "retail"}, {"askPriceTag", false}});
        co_return;
    }
    const auto stored = s_.data.tickets().getTicketById(ticketId_);
    // The stored type is preferred, with the loaded copy as fallback if the ticket can no longer
    // be read.
    const std::string type = stored ? stored->ticketType : (ticket_ ? ticket_->ticketType : std::string());
    s_.nav.replaceAll(s_.routes.table);
    // A dining ticket ends at the tables unless the alternative option is set. Other types go on
    // to a new order of the same type if the venue stays on the order screen.
    if (type == "dining" && !s_.pref.get(key::alt_table_option)) co_return;
    if (s_.pref.get(key::STAY_ON_ORDER))
        s_.nav.open(s_.routes.order, Json{{"tableId", nullptr},
                                          {"ticketId", nullptr},
                                          {"guest", nullptr},
                                          {"ticketType", type},
                                          {"askPriceTag", type == "delivery" || type == "takeout"}});
    co_return;
}

// --- vouchers ---

QCoro::Task<void> PaymentScreenState::getVoucherCode() {
    auto self = shared_from_this();
    if (!s_.vouchers) {
        // The program always gives the voucher service; only a screen made without it lands here.
        Log::error(kArea, QStringLiteral("no voucher service was given to the payment screen"));
        std::string text = "Vouchers cannot be redeemed here right now: take the payment another way.";
        co_await error(text);
        co_return;
    }
    if (!ticket_) {
        std::string text = "Invalid Ticket";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    QString route = s_.routes.voucherCode;
    RouteResult typed = co_await s_.nav.push(std::move(route));
    // An answer that is missing or no text becomes an empty code, which the check below treats
    // like a blank entry.
    std::string code = typed && typed->is_string() ? typed->get<std::string>() : std::string();
    if (QString::fromStdString(code).trimmed().isEmpty()) {
        s_.dialogs.closeGetDialog();
        std::string text = "No voucher found";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    if (!shown_ || tendering()) co_return;
    // The question names what is owed now: another terminal may have taken money since the screen loaded.
    if (auto stored = s_.data.tickets().getTicketById(ticketId_)) paidAmount_ = stored->paid;
    // Rounded to whole cents, so the question does not carry the stray digits of a double.
    const double due = fromCents(toCents(figures().due()));
    std::optional<Voucher> voucher = co_await s_.vouchers->checkVoucher(code, due);
    if (!voucher || !shown_) co_return;
    // The claim books money: no other tender runs beside it.
    if (tendering()) co_return;
    step_.begin();
    redraw();
    co_await redeem(std::move(code), std::move(*voucher));
    step_.end();
    redraw();
}

QCoro::Task<void> PaymentScreenState::redeem(std::string code, Voucher voucher) {
    // What is due now: another screen may have booked since the question was asked.
    if (auto stored = s_.data.tickets().getTicketById(ticketId_)) paidAmount_ = stored->paid;
    const int64_t dueCents = toCents(figures().due());
    const int64_t valueCents = toCents(voucher.value);
    if (dueCents <= 0) {
        std::string text = "There is nothing left to pay on this ticket.";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    if (valueCents <= 0) {
        std::string text = "This voucher holds no value.";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    // The rest of a bigger voucher becomes a voucher of the customer's.
    if (!customer_ && valueCents > dueCents) {
        std::string text = "Please select customer to and try again.";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    // The ticket takes the smaller figure: a 50.00 voucher on 30.00 due claims 30.00, and a 20.00
    // one claims 20.00 and leaves 10.00 to pay.
    const int64_t amountCents = std::min(valueCents, dueCents);
    const int loading = s_.dialogs.showLoadingDialog("Claiming voucher");
    std::optional<std::string> customerId;
    if (customer_) customerId = customer_->customerId;
    VoucherController* vouchers = s_.vouchers;
    ClaimOutcome out = co_await vouchers->claimForTicket(ticketId_, code, fromCents(amountCents), voucher, customerId);
    // Closed before the answer is looked at, so no branch below leaves the loading dialog up.
    s_.nav.close(loading);
    if (out.answer == ClaimAnswer::NoAnswer) {
        std::string text =
            "The back office did not answer, so the voucher is not on the ticket yet. The claim is kept and asked again when "
            "this ticket's payment screen opens; take no other payment for this amount until it shows.";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    if (out.answer == ClaimAnswer::Refused) {
        const std::string said = out.reply.value("message", Json()).is_string() ? out.reply["message"].get<std::string>() : std::string();
        std::string text = "Somthing went wrong: the back office did not claim the voucher" +
                           (said.empty() ? std::string() : " (" + said + ")") + ". Nothing was paid with it.";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    if (out.reply.contains("voucherNew") && out.reply["voucherNew"].is_object()) {
        try {
            Voucher rest = Voucher::fromJson(out.reply["voucherNew"]);
            // The remainder is issued now, whatever date the back office copied from the voucher it came from.
            rest.createdAt = QDateTime::fromMSecsSinceEpoch(s_.clock.nowMs(), QTimeZone::utc()).toString(Qt::ISODateWithMs).toStdString();
            // Printed before the booking, because the back office has already made the claim and
            // the remainder exists whether or not the ticket can be booked. A remainder that
            // cannot be decoded is logged and does not stop the booking.
            vouchers->printVoucher(rest);
        } catch (const rec::DecodeError& e) {
            Log::error(kArea, QStringLiteral("the remainder voucher of a claim could not be read: %1").arg(qs(e.reason)));
        }
    }

    Tender t;
    t.type = "VOUCHER";
    t.kind = "VOUCHER";
    t.amount = fromCents(amountCents);
    t.paidBefore = paidAmount_;
    t.cashOut = cashOutAmount_;
    // The same form as in bookConfirmedClaim, so a claim booked here and told again later meets
    // its own reference and is not counted twice.
    t.reference = "voucher:" + out.claim.newCode;
    const bool settles = amountCents >= dueCents;
    paidAmount_ += t.amount;
    if (Status st = bookStored(t); !st) {
        // Claimed at the back office but not stored here: the claim stays kept and is booked when asked again.
        paidAmount_ = t.paidBefore;
        Log::error(kArea, QStringLiteral("a claimed voucher of %1 on ticket %2 was not booked: %3; kept to be booked again")
                              .arg(qs(amountText(t.amount)), qs(ticketId_), qs(st.error().message)));
        std::string text = "The voucher was claimed but could not be recorded on this ticket (" + st.error().message +
                           "). It is kept and recorded when this ticket's payment screen opens again.";
        co_await s_.dialogs.alertAlert(text);
        co_return;
    }
    // Dropped after the booking has succeeded; until then the kept claim is what allows a later
    // retry.
    vouchers->dropClaim(out.claim.newCode);
    std::string claimed = "Voucher claimed";
    if (!settles) {
        if (shown_) loadData();
        co_await s_.dialogs.alertAlert(claimed);
        co_return;
    }
    // Not waited for, so the message stays up while the ticket is printed and the screen leaves.
    s_.dialogs.alertAlert(claimed);
    if (auto now = s_.data.tickets().getTicketById(ticketId_)) ticket_ = *now;
    if (!orderList_.empty()) printToKitchen();
    if (s_.pref.get(key::AUTO_PRINT_RECEIPT)) co_await printTo();
    // Leaves as a completed tender does, also for a ticket split off another.
    const bool wasSplit = split_;
    // leave() would merely close a split-off ticket's screen; clearing the flag for this call
    // sends it the full way, and it is put back afterwards.
    split_ = false;
    co_await leave();
    split_ = wasSplit;
}

Status PaymentScreenState::bookConfirmedClaim(DatabaseController& data, const PendingClaim& claim) {
    // Books a claim the back office has confirmed, using the database alone, so it also works for
    // a ticket whose screen is not open. The customer comes from the stored ticket.
    auto stored = data.tickets().getTicketById(claim.ticketId);
    if (!stored) return fail("no ticket " + claim.ticketId + " is stored", Error::Code::NotFound);
    TenderBooking b;
    b.payment.ticketId = claim.ticketId;
    b.payment.amount = claim.amount;
    b.payment.paymentType = "VOUCHER";
    b.payment.customerId = stored->customerId;
    b.reference = "voucher:" + claim.newCode;
    // Paid meanwhile by other means: the claimed money is not booked on top, the claim stays for staff.
    b.atMostOwed = true;
    Status st = data.payments().bookTender(b);
    // Booked already (by the screen that asked first): nothing more to book.
    if (!st && st.error().code == Error::Code::Conflict) return {};
    return st;
}

QCoro::Task<void> PaymentScreenState::retryClaimsOfTicket() {
    auto self = shared_from_this();
    DatabaseController* data = &s_.data;
    const std::string ticket = ticketId_;
    bool mine = false;
    std::vector<double> notBooked;
    // mine and notBooked are captured by reference; they live in this coroutine's frame, which
    // lasts until the awaited retry ends. The database is held by pointer, so the callback needs
    // no access to the screen.
    std::function<Status(const PendingClaim&, const Json&)> book = [data, ticket, &mine, &notBooked](const PendingClaim& c, const Json&) {
        Status st = bookConfirmedClaim(*data, c);
        if (st && c.ticketId == ticket) mine = true;
        // Refused is the answer for a claim that exceeds what is still owed. The amounts are
        // gathered and told after the retry, one dialog at a time.
        if (!st && st.error().code == Error::Code::Refused && c.ticketId == ticket) notBooked.push_back(c.amount);
        return st;
    };
    int booked = co_await s_.vouchers->retryClaims(std::move(book));
    if (booked > 0) Log::info(kArea, QStringLiteral("%1 voucher claim(s) confirmed late and booked").arg(booked));
    for (double amount : notBooked) {
        std::string text = "A voucher claim of " + currency() + amountText(amount) +
                           " was confirmed by the back office after this ticket was paid, so it was not added to the ticket. "
                           "The claim is kept: ask a manager to refund the voucher at the back office.";
        co_await s_.dialogs.alertAlert(text);
    }
    // Reloads for a claim booked on this ticket, and not during a tender, whose selection and pay
    // text a reload would reset.
    if (mine && shown_ && !tendering()) co_await loadData();
}

}  // namespace vorn
