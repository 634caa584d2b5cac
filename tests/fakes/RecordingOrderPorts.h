#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Completion.h"
#include "order/OrderPorts.h"
#include "terminals/PaymentTerminal.h"

namespace vorn::test {

// Stands in for the print service: keeps every kitchen print, receipt, drawer opening and post-payment dialog.
class RecordingOrderPrint : public OrderPrintPort {
public:
    struct Alert {
        std::string content, title;
        bool withTicket = false;
    };
    struct KitchenAsk {
        std::string ticketId;
        bool reprint = false, voided = false;
        bool operator==(const KitchenAsk&) const = default;
    };
    QCoro::Task<void> printToKitchen(std::string ticketId, bool reprint, bool voided) override {
        // The id is copied here because the next line moves it away; both vectors grow together,
        // so equal indexes mean the same print.
        asks.push_back(KitchenAsk{ticketId, reprint, voided});
        kitchen.push_back(std::move(ticketId));
        co_return;
    }
    void printToPrinter(TicketsObject ticket) override { receipts.push_back(ticket.ticketId); }
    QCoro::Task<void> openDrawer(bool log) override {
        drawers.push_back(log);
        co_return;
    }
    QCoro::Task<void> printAlert(std::string content, std::string title, std::optional<TicketsObject> ticket) override {
        alerts.push_back(Alert{std::move(content), std::move(title), ticket.has_value()});
        co_return;
    }

    std::vector<std::string> kitchen, receipts;
    std::vector<KitchenAsk> asks;  // each kitchen print with how it was asked
    std::vector<bool> drawers;
    std::vector<Alert> alerts;
};

// Stands in for the card terminals: answers each charge with the next scripted outcome (approved by
// default), or holds it until `release` when `hold` is set. `onCharge` runs as the terminal is asked.
class RecordingOrderCards : public PaymentTerminal {
public:
    QCoro::Task<CardPaymentOutcome> triggerPayment(CardPaymentRequest c) override {
        charges.push_back(c);
        // Runs before the outcome is picked, so the hook can still script the answer to this very
        // charge.
        if (onCharge) onCharge(c);
        CardPaymentOutcome out;
        if (!outcomes.empty()) {
            // Scripted outcomes are used up in order; once the queue is empty, charges are
            // approved for the amount asked.
            out = outcomes.front();
            outcomes.pop_front();
        } else {
            out.approved = true;
            out.status = PaymentStatus::PAYMENT_SUCCESS;
            out.httpStatus = 200;
            out.transactionResult = "OK-ACCEPTED";
            out.charged = c.amount;
        }
        // The outcome is already fixed here, so changing the script while the charge is held does
        // not alter it.
        if (hold) {
            Completion<bool> gate;
            // release() completes this copy to let the waiting charge go on.
            held.push_back(gate);
            bool go = co_await gate.wait();
            (void)go;
        }
        co_return out;
    }
    void release() {
        // The list is taken out first, so a charge held while the loop runs waits for the next
        // release.
        auto waiting = std::move(held);
        held.clear();
        for (auto& g : waiting) g.complete(true);
    }
    // Builds an outcome from a status alone. NO_RESPONSE gives not approved and not known, while a
    // plain refusal gives not approved but known.
    static CardPaymentOutcome verifone(PaymentStatus s) {
        CardPaymentOutcome o;
        o.status = s;
        o.approved = s == PaymentStatus::PAYMENT_SUCCESS || s == PaymentStatus::APPROVED_WITH_SIGNATURE;
        o.outcomeKnown = s != PaymentStatus::NO_RESPONSE && s != PaymentStatus::UNKNOWN_ERROR;
        return o;
    }

    std::vector<CardPaymentRequest> charges;
    std::deque<CardPaymentOutcome> outcomes;
    std::function<void(const CardPaymentRequest&)> onCharge;
    bool hold = false;
    std::vector<Completion<bool>> held;
};

// Keeps carts and alerts in separate lists, so the order between a cart and an alert is not
// recorded.
class RecordingCustomerDisplay : public CustomerDisplayPort {
public:
    void fireCustomerDisplay(const Json& orders) override { carts.push_back(orders); }
    void sendAlertToCustomerDisplay(const std::string& message) override { alerts.push_back(message); }
    std::vector<Json> carts;
    std::vector<std::string> alerts;
};

// Stands in for the navigator's other screens: keeps where the order screen went.
class RecordingOrderShell : public OrderShell {
public:
    QCoro::Task<void> openPayment(std::string ticketId) override {
        payments.push_back(ticketId);
        // The hook runs before the hold check, so it can still set holdPayment for this call.
        if (onPayment) onPayment(ticketId);
        if (holdPayment) {
            Completion<bool> gate;
            paymentGates.push_back(gate);
            bool closed = co_await gate.wait();
            (void)closed;
        }
        co_return;
    }
    void replaceWithPayment(std::string ticketId) override { steps.push_back("replaceWithPayment " + ticketId); }
    void leaveOrder() override {
        steps.push_back("leave");
        // Comes last, after the step is recorded, because onLeave may delete the session that made
        // the call.
        navigated();
    }
    void replaceWithNewOrder(Json args) override {
        steps.push_back("newOrder");
        orderArgs.push_back(std::move(args));
        navigated();
    }
    void goToTable(std::optional<Json> args) override {
        // The step name tells whether an order was passed along; orderArgs grows only in that
        // case.
        steps.push_back(args ? "table+order" : "table");
        if (args) orderArgs.push_back(std::move(*args));
        navigated();
    }
    void restartOrder(Json args) override {
        steps.push_back("restartOrder");
        orderArgs.push_back(std::move(args));
        navigated();
    }
    // Runs as the order screen goes away (a test deletes the session there, as the window deletes its page).
    std::function<void()> onLeave;
    void openPaymentSettings() override { steps.push_back("paymentSettings"); }
    QCoro::Task<std::optional<std::string>> askPagerNumber() override {
        ++pagerAsked;
        co_return pager;
    }
    void errorSound() override { ++errorSounds; }
    void navigated() {
        // The hook is emptied before it runs, so it fires once per setting, even if it navigates
        // again itself.
        if (auto f = std::exchange(onLeave, {})) f();
    }
    void closePayment() {
        // Same pattern as release(): screens opened during the loop wait for the next call.
        auto waiting = std::move(paymentGates);
        paymentGates.clear();
        for (auto& g : waiting) g.complete(true);
    }

    std::vector<std::string> payments, steps;
    std::vector<Json> orderArgs;
    std::function<void(const std::string&)> onPayment;
    bool holdPayment = false;
    std::vector<Completion<bool>> paymentGates;
    std::optional<std::string> pager;
    int pagerAsked = 0;
    int errorSounds = 0;
};

}  // namespace vorn::test
