// The order session's payments: "Pay" hands the ticket to the payment screen; the fast payments take cash
// or drive a card terminal on the order screen, with the recovery record written around the terminal call.
#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>
#include <charconv>

#include "access/AccessSettings.h"
#include "access/PinGate.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/BaseSettings.h"
#include "order/OrderSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "order/OrderSession.h"
#include "order/OrderSessionParts.h"
#include "terminals/PaymentFormat.h"

namespace vorn {

using namespace order_detail;

namespace {

// The shortest text that reads back as the same double, always with a fractional part ("12.0").
std::string decimalText(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// The record the start-up check reads to settle a card payment cut off by a stop. The mark goes last, so
// a stop halfway never leaves "INCOMPLETE" over the keys of an earlier payment.
Status writeRecovery(Pref& pref, const std::string& type, const std::optional<std::string>& reference, const std::string& ticketId,
                     double paying, double paidTotal, double balance) {
    const std::string amount = decimalText(paying);
    std::vector<std::pair<Setting<std::string>, std::string>> keys;
    if (reference) keys.emplace_back(key::PAYMENT_INCOMPLETE_ID, *reference);
    keys.emplace_back(key::INVOICE_NO, ticketId);
    keys.emplace_back(key::PAYING, amount);
    keys.emplace_back(key::CONTROLLER, amount);
    keys.emplace_back(key::PAID, decimalText(paidTotal));
    keys.emplace_back(key::BALANCE, decimalText(balance > 0 ? 0.0 : balance));
    keys.emplace_back(key::TYPE, type);
    keys.emplace_back(key::PAYMENT_STATUS, "INCOMPLETE");
    for (const auto& [k, v] : keys)
        if (Status st = pref.set(k, v); !st) return st;
    return {};
}

void markComplete(Pref& pref) {
    if (Status st = pref.set(key::PAYMENT_STATUS, "COMPLETE"); !st)
        Log::error(kArea, QStringLiteral("payment not marked complete: %1").arg(QString::fromStdString(st.error().message)));
}

// The permission that lets staff book a card payment the terminal never confirmed.
constexpr const char* kAcceptCardPermission = "Accept Card Payment";

struct VerifoneRow {
    PaymentStatus status;
    const char* message;
    bool complete;  // "PAYMENT_STATUS" becomes "COMPLETE"
    bool goesOn;    // the payment is booked
};

// What each Verifone answer means on the order screen (NO_RESPONSE asks the operator first).
const VerifoneRow kVerifone[] = {
    {PaymentStatus::TERMINAL_BUSY, "Terminal Busy", true, false},
    {PaymentStatus::PAYMENT_SUCCESS, "Payment Successful", true, true},
    {PaymentStatus::PAYMENT_FAILED, "Payment Failed", true, false},
    {PaymentStatus::TRANSACTION_CANCELLED, "Transaction Canceled", true, false},
    {PaymentStatus::TRANSACTION_DECLINED, "Transaction declined", true, false},
    {PaymentStatus::HOST_UNAVAILABLE, "Host Unavailable", true, false},
    {PaymentStatus::NO_RESPONSE, "Can't get response from Eftpos . Please check the machine", true, true},
    {PaymentStatus::SYSTEM_ERROR, "System error", true, false},
    {PaymentStatus::UNKNOWN_ERROR, "Unknown Error", false, false},
    {PaymentStatus::APPROVED_WITH_SIGNATURE, "Payment Successful", true, true},
    {PaymentStatus::SETTLEMENT_OK, "Settlement Ok", false, false},
};

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

void OrderSession::errorAlert() {
    if (s_.pref.get(key::ALERT_ON_DECLINED_PAYMENTS)) s_.shell.errorSound();
}

// --- "Pay" ---

QCoro::Task<void> OrderSession::clickToPay() {
    if (busy()) {
        Log::info(kArea, QStringLiteral("pay ignored: the ticket is already being saved or paid"));
        co_return;
    }
    Busy hold(this);
    QPointer<OrderSession> self(this);
    const bool sent =
        selectedId_ && std::any_of(ordered_.begin(), ordered_.end(), [&](const OrderModel& l) { return l.id == selectedId_; });
    if (sent) {
        std::string id = *selectedId_;
        const bool saved = co_await confirmSentLine(std::move(id));
        (void)saved;
        if (!self) co_return;
    } else {
        setSelected(std::nullopt);
    }
    const bool valid = co_await modifierValidation();
    if (!self || !valid) co_return;
    const double total = lineTotal();
    const bool valueOk = co_await zeroOrderValidation(total);
    if (!self || !valueOk) co_return;
    if (!unordered_.empty() || !ordered_.empty()) {
        bool saved = false;
        if (!currentTicketId_) {
            std::optional<std::string> id = co_await createTick(total);
            saved = id.has_value();
        } else {
            saved = co_await updateTick();
        }
        if (!self) co_return;
        // Unsaved lines never go to payment: the payment screen would take money without them.
        if (saved && currentTicketId_) {
            std::string id = *currentTicketId_;
            co_await goToPayment(std::move(id));
            if (!self) co_return;
            unordered_.clear();
            loadData(true);
            if (!settings_.newProductView) Q_EMIT cartTabRequested(0, true);
        }
    }
    if (!currentTicketId_ && !settings_.newProductView) Q_EMIT cartTabRequested(0, true);
}

QCoro::Task<void> OrderSession::goToPayment(std::string ticketId) {
    QPointer<OrderSession> self(this);
    if (std::optional<TicketsObject> t = s_.data.tickets().getTicketById(ticketId); t && t->ticketStatus == "UNPAID") {
        std::optional<std::string> customerId;
        if (customer_) customerId = customer_->customerId;
        if (Status st = s_.data.updates().holdTicket(t->ticketId, customerId); !st)
            Log::warning(kArea, QStringLiteral("ticket %1 not put on hold: %2")
                                    .arg(QString::fromStdString(ticketId), QString::fromStdString(st.error().message)));
    }
    co_await s_.shell.openPayment(ticketId);
    if (self && !settings_.newProductView) Q_EMIT cartTabRequested(1, false);
}

// --- fast payments ---

QCoro::Task<void> OrderSession::makePayment(std::string paymentName, std::optional<double> value) {
    if (busy()) {
        Log::info(kArea, QStringLiteral("fast payment ignored: a payment is already running"));
        co_return;
    }
    Busy hold(this);
    QPointer<OrderSession> self(this);
    DatabaseController& data = s_.data;
    const double total = lineTotal();
    if (value && paymentName == "Cash" && toCents(*value) < toCents(total)) {
        std::string text = "Select Higher Denomiation", title = "Alert..";
        co_await s_.dialogs.showAlert(std::move(text), std::move(title));
        co_return;
    }
    const double tender = value ? *value : amountDue();
    if (unordered_.empty() && ordered_.empty()) co_return;
    if (s_.pref.get(key::ALERT_ON_FASTCASH)) {
        std::string text = "Would you like proceed with the payment of " + Config::currency() + moneyText(amountDue());
        RouteResult r = co_await s_.dialogs.confirmAlert(std::move(text));
        if (!self || !answeredTrue(r)) co_return;
    }
    bool saved = false;
    if (!currentTicketId_) {
        std::optional<std::string> id = co_await createTick(total);
        saved = id.has_value();
    } else {
        saved = co_await updateTick();
    }
    if (!self) co_return;
    if (!currentTicketId_) {
        std::string text = "Invalid Ticket Number";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return;
    }
    if (!saved) co_return;  // updateTick said why; nothing is charged for lines that were not stored
    ticket_ = data.tickets().getTicketById(*currentTicketId_);
    unordered_.clear();
    loadSentLines();
    refresh();
    co_await paymentUpdate(std::move(paymentName), tender);
}

QCoro::Task<void> OrderSession::paymentUpdate(std::string paymentName, double amount) {
    if (!ticket_) co_return;
    QPointer<OrderSession> self(this);
    // Program-long services, used after the screen may be gone.
    Pref& pref = s_.pref;
    Dialogs& dialogs = s_.dialogs;
    DatabaseController& data = s_.data;
    OrderPrintPort& printing = s_.printing;
    OrderShell& shell = s_.shell;
    CustomerDisplayPort& display = s_.display;
    PaymentTerminal& cards = s_.cards;
    PinGate& gate = s_.gate;
    const TicketsObject ticket = *ticket_;
    const std::string ticketId = ticket.ticketId;
    const std::string screenTicketId = params_.ticketId.value_or(ticketId);
    const int64_t nowMs = s_.clock.nowMs();
    const std::string method = paymentName == "EFTPOS" ? pref.get(key::PAYMENT_TYPE) : paymentName;
    // Against the stored ticket through the money model, as the payment screen tenders: its stored lines,
    // percentages and paid total, never the screen's figures.
    const std::vector<OrderModel> storedLines = data.tickets().getTickets(ticketId);
    const TicketMoney money = TicketMoney::of(amountLinesOf(storedLines),
                                              TicketPercents{ticket.surcharge, ticket.discount, ticket.gratuity}, toCents(ticket.paid));
    const TenderOutcome out = tenderAgainst(money.dueCents, toCents(amount), method == "Cash" ? TenderKind::Cash : TenderKind::Change);
    int64_t balanceCents = out.settles ? out.changeCents : -out.dueAfterCents;
    amount = fromCents(out.bookedCents);  // the change stays in the drawer

    // The card reference the booking is made under, and whether the recovery record waits for the booking.
    std::optional<std::string> cardReference;
    bool completeAfterBooking = false;
    std::string successNotice;  // shown once the payment is booked
    auto begin = [&](const std::string& type, const std::optional<std::string>& reference, double paying) -> QCoro::Task<bool> {
        if (pref.get(key::PAYMENT_STATUS) == "INCOMPLETE") {
            // Writing over it would lose the only trace of a payment that may have been taken.
            std::string text = co_await cards.refuseOverOpenPayment();
            std::string title = "Alert..";
            co_await dialogs.showAlert(std::move(text), std::move(title));
            co_return false;
        }
        if (Status st = writeRecovery(pref, type, reference, ticketId, paying, ticket.paid + paying, fromCents(balanceCents)); !st) {
            markComplete(pref);
            std::string text = "The card payment was not started: the payment could not be recorded safely. Please try again.";
            std::string title = "Alert..";
            co_await dialogs.showAlert(std::move(text), std::move(title));
            co_return false;
        }
        cardReference = reference ? *reference : ticketId;
        co_return true;
    };
    auto tell = [&](std::string text, std::string title) -> QCoro::Task<void> {
        co_await dialogs.paymentAlertWithoutConfirm(std::move(text), std::move(title));
    };
    // Nothing is charged unless the record that recovers the payment is on disk first.
    auto flush = [&]() -> QCoro::Task<bool> {
        Status st = co_await pref.persist();
        if (st) co_return true;
        markComplete(pref);  // nothing was asked of the terminal
        std::string text = "The card payment was not started: the payment could not be recorded safely. Please try again.";
        std::string title = "Alert..";
        co_await dialogs.showAlert(std::move(text), std::move(title));
        co_return false;
    };

    if (method == "smartConnect") {
        if (balanceCents > 0) balanceCents = 0;
        // One reference per tender: it is the booking's key, and a ticket may take several card tenders.
        const std::string reference = smartConnectReference(ticketId, nowMs);
        const bool begun = co_await begin("smartConnect", reference, amount);
        if (!begun) co_return;
        const bool flushed = co_await flush();
        if (!flushed) co_return;
        CardPaymentRequest charge;
        charge.kind = TerminalKind::SmartConnect;
        charge.amount = amount;
        charge.ticketId = ticketId;
        charge.transactionRef = reference;
        CardPaymentOutcome out = co_await cards.triggerPayment(std::move(charge));
        if (!out.notStarted.empty()) {
            markComplete(pref);  // nothing was asked of the terminal
            std::string text = out.notStarted, title = "Alert..";
            co_await tell(std::move(text), std::move(title));
            co_return;
        }
        if (out.httpStatus != 200) {
            // The terminal may have charged: the record stays for the start-up check.
            std::string text =
                "The card terminal did not answer. Check the payment under Settings, Payment Terminal, \"Check open card payment\" "
                "(or at the next card payment) before you take it again.";
            std::string title = "Alert..";
            co_await tell(std::move(text), std::move(title));
            co_return;
        }
        // The terminal's receipt went to the receipt printer with the broker's answer, as for the payment screen.
        if (out.transactionResult != "OK-ACCEPTED") {
            if (self) errorAlert();
            std::string title = "Alert..Payment...";
            co_await tell(out.transactionResult, std::move(title));
            co_return;
        }
        completeAfterBooking = true;
        successNotice = "Payment Successful";
    } else if (method == "WINCAVE") {
        if (balanceCents > 0) balanceCents = 0;
        const int digit = static_cast<int>(QRandomGenerator::global()->bounded(9));
        const std::string reference = std::to_string(nowMs) + std::to_string(digit);
        const bool begun = co_await begin("WINCAVE", reference, amount);
        if (!begun) co_return;
        const bool flushed = co_await flush();
        if (!flushed) co_return;
        CardPaymentRequest charge;
        charge.kind = TerminalKind::Windcave;
        charge.amount = amount;
        charge.ticketId = ticketId;
        charge.transactionRef = reference;
        CardPaymentOutcome out = co_await cards.triggerPayment(std::move(charge));
        // A payment whose outcome nobody learnt keeps its record for the start-up check; an approval's
        // record waits for its booking.
        if (out.outcomeKnown && !out.approved) markComplete(pref);
        if (!out.approved) {
            if (self) errorAlert();
            display.sendAlertToCustomerDisplay("Payment failed");
            co_return;
        }
        display.sendAlertToCustomerDisplay("Payment successful");
        if (out.charged > 0) amount = out.charged;
        completeAfterBooking = true;
    } else if (method == "EFTPOS") {
        if (balanceCents > 0) balanceCents = 0;
        if (pref.get(key::EFTPOSENABLE)) {
            const std::string ip = trimmed(pref.get(key::IP));
            const std::string port = trimmed(pref.get(key::PORT));
            if (ip.empty() || port.empty()) {
                std::string text = "Please Set up payment settings to continue with payment ", title = "Warning";
                co_await dialogs.showAlert(std::move(text), std::move(title));
                shell.openPaymentSettings();
                co_return;
            }
            const std::string ms = std::to_string(nowMs);
            const std::string reference = ms.size() > 7 ? ms.substr(ms.size() - 7) : ms;
            const bool begun = co_await begin("EFTPOS", reference, amount);
            if (!begun) co_return;
            const bool flushed = co_await flush();
            if (!flushed) co_return;
            CardPaymentRequest charge;
            charge.kind = TerminalKind::Verifone;
            charge.amount = amount;
            charge.ticketId = ticketId;
            charge.transactionRef = reference;
            charge.address = QString::fromStdString(ip);
            charge.port = QString::fromStdString(port);
            CardPaymentOutcome out = co_await cards.triggerPayment(std::move(charge));
            const VerifoneRow* row = &kVerifone[static_cast<int>(out.status)];
            const bool success = out.status == PaymentStatus::PAYMENT_SUCCESS || out.status == PaymentStatus::APPROVED_WITH_SIGNATURE;
            if (!success && self) errorAlert();
            if (out.status == PaymentStatus::NO_RESPONSE) {
                std::string text = row->message, title = "Alert..";
                RouteResult r = co_await dialogs.paymentAlert(std::move(text), std::move(title));
                if (!answeredTrue(r)) co_return;  // "Decline": the record stays for the start-up check
                // Booking a payment the terminal never confirmed is a manager's call, and it is logged.
                std::optional<bool> force = pref.get(key::AUTO_LOGOUT);
                std::optional<std::string> permission = std::string(kAcceptCardPermission);
                const bool may = co_await gate.validateLockScreenPin(force, permission);
                if (!may) {
                    Log::info(kArea, QStringLiteral("unconfirmed card payment of %1 on ticket %2 not accepted: refused at the PIN gate")
                                         .arg(QString::fromStdString(moneyText(amount)), QString::fromStdString(ticketId)));
                    co_return;  // the record stays for the start-up check
                }
                Log::info(kArea, QStringLiteral("unconfirmed card payment accepted by staff %1 on ticket %2: %3 (reference %4)")
                                     .arg(QString::fromStdString(pref.get(key::STAFF_ID)), QString::fromStdString(ticketId),
                                          QString::fromStdString(moneyText(amount)), QString::fromStdString(reference)));
                completeAfterBooking = true;
            } else {
                const bool success = row->goesOn;
                if (success) successNotice = row->message;
                if (row->complete && !success) markComplete(pref);
                std::string text = row->message, title = "Alert..";
                if (!success) {
                    co_await tell(std::move(text), std::move(title));
                    co_return;
                }
                completeAfterBooking = true;
            }
        }
    }
    const double balance = fromCents(balanceCents);
    // The tender as the payment screen books it: one step with the stored ticket, the card reference the
    // start-up recovery would book under, and the recovery record closed only once the booking committed.
    // A card terminal may have added a surcharge while paying: the booking reads the stored ticket.
    auto bookTender = [&](const TicketsObject& on) -> Status {
        TenderBooking b;
        TicketPayment& p = b.payment;
        p.ticketId = on.ticketId;
        p.amount = amount;
        p.paymentType = paymentName;
        if (self && customer_) p.customerId = customer_->customerId;
        if (completeAfterBooking) b.reference = cardReference;
        Status st = data.payments().bookTender(b);
        if (!st) {
            Log::error(kArea, QStringLiteral("payment of ticket %1 not stored: %2")
                                  .arg(QString::fromStdString(on.ticketId), QString::fromStdString(st.error().message)));
            if (completeAfterBooking)
                Log::error(kArea, QStringLiteral("the card payment %1 stays in the recovery record for staff to settle")
                                      .arg(QString::fromStdString(cardReference.value_or(""))));
            return st;
        }
        if (completeAfterBooking) markComplete(pref);
        return st;
    };

    if (balanceCents >= 0) {
        std::optional<TicketsObject> stored = data.tickets().getTicketById(ticketId);
        Status booked = stored ? bookTender(*stored) : fail("no ticket " + ticketId + " is stored", Error::Code::NotFound);
        if (!booked) {
            std::string text = "Something went wrong", title = "Error";
            if (completeAfterBooking)
                text += ": the card payment was not recorded and is kept for staff to settle when the program next starts.";
            co_await printing.printAlert(std::move(text), std::move(title), std::nullopt);
            co_return;
        }
        if (self) paidAmount_ += amount;
        if (!successNotice.empty()) {
            std::string title = "Alert..";
            co_await tell(successNotice, std::move(title));
        }
        if (method == "Cash" || pref.get(key::checkDrawerOnEftPosPayment)) co_await printing.openDrawer(true);
        printing.printToKitchen(ticketId, false, false);  // not awaited: the lines the kitchen has not printed yet
        std::optional<TicketsObject> paid = data.tickets().getTicketById(ticketId);
        if (paid && pref.get(key::AUTO_PRINT_RECEIPT)) printing.printToPrinter(*paid);
        std::string content = moneyText(balance), title = "Balance";
        co_await printing.printAlert(std::move(content), std::move(title), paid);
        // Where the screen goes now: read from what was stored, so nothing of the screen is needed.
        if (Config::isRetail()) {
            shell.restartOrder(OrderParams::newTicket("retail", false).toArgs());
            co_return;
        }
        const std::optional<TicketsObject> after = data.tickets().getTicketById(screenTicketId);
        const std::string type = after ? after->ticketType : std::string();
        if (after && pref.get(key::STAY_ON_ORDER) && (type != "dining" || pref.get(key::alt_table_option))) {
            const std::string next = type.find("ONLINE") != std::string::npos ? "takeout" : type;
            shell.goToTable(OrderParams::newTicket(next, type == "delivery" || type == "takeout").toArgs());
        } else {
            shell.goToTable(std::nullopt);
        }
        co_return;
    }

    // Paid in part: the ticket stays open on this screen with what it was paid.
    std::optional<TicketsObject> stored = data.tickets().getTicketById(screenTicketId);
    if (!stored) {
        std::string text = "Something went wrong";
        co_await dialogs.alertAlert(std::move(text));
        co_return;
    }
    if (Status st = bookTender(*stored); !st) co_return;
    if (self) paidAmount_ += amount;
    if (!successNotice.empty()) {
        std::string title = "Alert..";
        co_await tell(successNotice, std::move(title));
    }
    if (self) loadData(true);
    std::string content = moneyText(balance), title = "Balance to Pay";
    co_await dialogs.showAlert(std::move(content), std::move(title));
}

}  // namespace vorn
