/*
 * Runs payment screen tests on a real data service with fakes at the edges: a terminal that plays
 * back queued outcomes, and a print, sound and display side that records its calls. A test creates
 * a ticket with sendTicket(), queues outcomes, builds and loads the state with open(), acts on it,
 * then compares the stored ticket, its payment records and the recorded calls. Terminal and screen
 * state work on the same preferences, where the recovery record is kept. Both fakes can suspend a
 * call on a Completion, so a test can look at the screen halfway through a payment.
 */
#pragma once
#include <deque>
#include <memory>

#include "support/PaymentsTestSupport.h"
#include "access/AccessRoutes.h"
#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "core/Completion.h"
#include "data/DataFixture.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "payments/PaymentScreenState.h"
#include "base/BaseSettings.h"

namespace vorn::test {

// A card terminal that answers what the test scripted, writing the recovery record first as the real
// terminals do, and keeping the record as it stood when it was called.
class ScriptedTerminal : public PaymentTerminal {
public:
    explicit ScriptedTerminal(Pref& pref) : pref_(pref) {}
    // Takes the next queued outcome, or a default one when the queue is empty, then overwrites its
    // kind and reference, so a test cannot script those two. The request is stored first, which
    // makes the references count from REF-1.
    QCoro::Task<CardPaymentOutcome> triggerPayment(CardPaymentRequest req) override {
        requests.push_back(req);
        CardPaymentOutcome out;
        if (!outcomes.empty()) {
            out = outcomes.front();
            outcomes.pop_front();
        }
        out.kind = req.kind;
        out.transactionRef = "REF-" + std::to_string(requests.size());
        // Only a request that carries recovery data leaves a record. The snapshot added to seen
        // below is taken either way, so seen and requests match index for index.
        if (req.recovery) {
            const std::string type = paymentTypeOf(req.kind);
            PaymentRecoveryRecord::write(
                pref_, {type, out.transactionRef, req.ticketId, req.amount, req.recovery->paidTotal, req.recovery->balance});
            out.recordWritten = true;
        }
        seen.push_back(PaymentRecoveryRecord::read(pref_));
        // Runs with the record already written and the outcome not yet returned, so a test can
        // check what an interruption at this point would leave behind.
        if (during) during();
        if (hold) {
            // The copy lives in the coroutine frame, so the wait does not refer into the optional,
            // which a test may reset meanwhile.
            Completion<bool> h = *hold;
            co_await h.wait();
        }
        co_return out;
    }

    static CardPaymentOutcome verifone(PaymentStatus s) {
        CardPaymentOutcome o;
        o.status = s;
        o.approved = isApproval(s);
        // A busy terminal and an unavailable host count as known results, even where
        // isOutcomeUnknown() holds for them.
        o.outcomeKnown = !isOutcomeUnknown(s) || s == PaymentStatus::HOST_UNAVAILABLE || s == PaymentStatus::TERMINAL_BUSY;
        return o;
    }
    static CardPaymentOutcome smartConnect(int http, std::string result) {
        CardPaymentOutcome o;
        o.httpStatus = http;
        o.transactionResult = result;
        // HTTP 200 with another result text is a known decline; any other HTTP code leaves the
        // outcome unknown, whatever the text says.
        o.approved = http == 200 && result == "OK-ACCEPTED";
        o.outcomeKnown = http == 200;
        return o;
    }
    static CardPaymentOutcome windcave(bool approved, double charged, bool known = true) {
        CardPaymentOutcome o;
        o.approved = approved;
        o.charged = charged;
        o.outcomeKnown = known;
        return o;
    }

    std::deque<CardPaymentOutcome> outcomes;
    std::vector<CardPaymentRequest> requests;
    std::vector<PaymentRecoveryRecord> seen;
    std::function<void()> during;
    std::optional<Completion<bool>> hold;

private:
    Pref& pref_;
};

// The print side and the display as the payment screen uses them, recorded.
class RecordingBillPrinting : public BillPrinting, public PaymentFeedback {
public:
    QCoro::Task<void> printBill(TicketsObject t) override {
        bills.push_back(t.ticketId);
        co_return;
    }
    QCoro::Task<void> printToKitchen(std::string id) override {
        kitchen.push_back(id);
        co_return;
    }
    QCoro::Task<void> openDrawer(bool log) override {
        drawer.push_back(log);
        co_return;
    }
    QCoro::Task<RouteResult> paymentDone(PaymentDoneAlert a) override {
        // Recorded before the wait, so a test can see the alert while its route is still open.
        alerts.push_back(a);
        if (hold) {
            Completion<bool> h = *hold;
            co_await h.wait();
        }
        co_return RouteResult(Json(false));
    }
    void successSound() override { ++successes; }
    void declinedSound() override { ++declines; }
    void customerDisplay(const std::string& m, const std::string& title, const std::string&) override {
        display.push_back(title + ": " + m);
    }
    void clearCustomerDisplay() override { ++displayCleared; }

    std::vector<std::string> bills, kitchen, display;
    std::vector<bool> drawer;
    std::vector<PaymentDoneAlert> alerts;
    int successes = 0, declines = 0, displayCleared = 0;
    std::optional<Completion<bool>> hold;
};

// The payment screen's state over a real data service, a scripted terminal and a recorded print side.
class PaymentScreenTest : public DataTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below use pref and the database; the gate
        // is built on the directory and so follows it.
        DataTest::SetUp();
        pref->set(key::STAFF_ID, "3");
        staff = std::make_unique<StaffDirectory>(db());
        gate = std::make_unique<PinGate>(nav, *pref, *staff);
    }
    std::string sendTicket(std::vector<OrderModel> cart, const std::string& type = "takeout") {
        // Keeps two tickets of one test from being created at the same clock reading.
        clock.advance(60000);
        auto id = create(ticket(std::move(cart), type));
        // A failed creation marks the test as failed but does not stop it; the caller goes on with
        // an empty id.
        EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().message);
        return id.ok() ? *id : std::string();
    }
    // One line of 42.30.
    std::string ticketOf4230() { return sendTicket({line(1, 1, 42.30)}); }
    std::shared_ptr<PaymentScreenState> open(const std::string& ticketId, bool split = false) {
        // printing is passed twice because one object plays both the bill printer and the feedback
        // side.
        PaymentScreenState::Services s{*pref, clock, nav, dialogs, *gate, *data, terminal, printing, printing, {}};
        auto st = PaymentScreenState::create(std::move(s), ticketId, split);
        // Connected before loading, since loadData() can itself ask for the screen to close, as it
        // does for a ticket that does not exist.
        QObject::connect(st.get(), &PaymentScreenState::closeRequested, st.get(), [this]() { ++closed; });
        QCoro::waitFor(st->loadData());
        return st;
    }
    void tender(PaymentScreenState& st, const std::string& amount, const std::string& type) {
        st.setQuickAmount(amount);
        QCoro::waitFor(st.paymentUpdate(type));
    }
    // Dereferences the lookup, so the id must belong to an existing ticket.
    TicketsObject stored(const std::string& id) { return *data->tickets().getTicketById(id); }
    std::vector<double> recordAmounts(const std::string& id) {
        std::vector<double> out;
        for (const auto& r : data->payments().getPaymentRecordByTicket(id)) out.push_back(r.amount);
        return out;
    }
    std::string recovery() { return pref->stored(key::PAYMENT_STATUS).value_or(""); }
    // Changes preferences only; a state from open() still gets the scripted terminal.
    void useVerifone() {
        pref->set(key::PAYMENT_TYPE, "EFTPOS");
        pref->set(key::IP, "127.0.0.1");
        pref->set(key::PORT, "20001");
    }

    std::unique_ptr<StaffDirectory> staff;
    // Declared after staff so that it is destroyed before the directory it was built on.
    std::unique_ptr<PinGate> gate;
    // Initialised while the fixture is constructed, before SetUp() runs, so the base class must
    // have pref ready by then.
    ScriptedTerminal terminal{*pref};
    RecordingBillPrinting printing;
    // Counts over all states opened in one test; a test that checks it case by case sets it back
    // to 0.
    int closed = 0;
};

}  // namespace vorn::test
