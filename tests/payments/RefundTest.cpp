// The refund of a paid ticket: whole and partial, by cash, another payment type and the Windcave card
// refund (approved, declined, no final answer), over a real data service and the Windcave service on
// loopback.
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <algorithm>
#include <QTemporaryDir>

#include "PaymentScreenFixture.h"
#include "core/Money.h"
#include "fakes/ManualTimers.h"
#include "fakes/RecordingPayments.h"
#include "fakes/WindcaveService.h"
#include "payments/OperationsController.h"
#include "payments/PaymentsSettings.h"
#include "payments/UnconfirmedRefundsState.h"
#include "sales/PaymentTypeObject.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;
using test::WindcaveService;

namespace {

class RefundTest : public test::PaymentScreenTest {
protected:
    void SetUp() override {
        PaymentScreenTest::SetUp();
        ASSERT_NE(service.listen(), 0);
        pref->set(key::WINDCAVE_URL, service.baseUrl().toStdString());
        PaymentTypeObject gift;
        gift.id = 4;
        gift.name = "Gift card";
        gift.isPos = 1;
        gift.isDelete = 0;
        ASSERT_TRUE(data->ingest().take<PaymentTypeObject>({gift}).ok());
        host.answers["paymentAlertWithoutConfirm"] = test::answerWith(std::nullopt);
        // Two lines: 2 x 4.50 and 1 x 3.00, paid in cash.
        id = sendTicket({line(1, 2, 4.50), line(2, 1, 3.00)});
        auto st = open(id);
        tender(*st, "12", "Cash");
        st->dispose();
        ASSERT_EQ(stored(id).ticketStatus, "PAID");
        host.answers["confirmAlert"] = test::answerWith(Json(true));
        ops = std::make_unique<OperationsController>(OperationsController::Services{*pref, clock, dialogs, *data, printing, &windcave});
    }
    void choose(const std::string& method, bool others = false) {
        host.answers["refundMethod"] = test::answerWith(Json{{"method", method}, {"others", others}});
    }
    // Runs the refund, moving fake time on while the card refund sleeps between polls.
    RefundOutcome run(int64_t cents, std::vector<std::pair<OrderModel, int64_t>> byLine = {}) {
        auto out = test::startTask(ops->refund(stored(id), std::move(byLine), data->tickets().getTickets(id), cents));
        for (int step = 0; step < 2000 && !out->has_value(); ++step) {
            if (!test::waitUntil([&]() { return out->has_value() || timers.pending() > 0; })) break;
            if (!out->has_value()) timers.fireNext();
        }
        EXPECT_TRUE(out->has_value()) << "the refund never ended";
        return out->value_or(RefundOutcome::Stopped);
    }
    std::vector<PaymentRecordObject> refunds() {
        std::vector<PaymentRecordObject> out;
        for (const auto& r : data->payments().getPaymentRecordByTicket(id))
            if (r.refund == 1) out.push_back(r);
        return out;
    }
    bool shownText(const std::string& part) const {
        for (const auto& f : host.forms)
            if (f.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::string id;
    WindcaveService service;
    test::ManualTimers timers{clock};
    QNetworkAccessManager nam;
    QTemporaryDir logDir;
    PaymentLog log{logDir.path(), clock};
    test::RecordingReceipts receipts;
    PaymentIntegration windcave{
        PaymentIntegration::Services{*pref, clock, timers, nam, receipts, log, &dialogs, nullptr, {}, {}},
        PaymentIntegration::Timing{std::chrono::milliseconds(1000), std::chrono::milliseconds(10000), std::chrono::milliseconds(3000)}};
    std::unique_ptr<OperationsController> ops;
};

}  // namespace

TEST_F(RefundTest, WholeAndPartialRefundsByCashAndOtherTypes) {
    struct Case {
        const char* what;
        std::string method;
        bool others;
        int64_t cents;
        const char* status;
        int64_t paidAfter;
        size_t drawerPulses;
    };
    // Each case refunds on the ticket as the cases before it left it.
    const std::vector<Case> cases = {
        {"part by the Cash key, no drawer", "Cash", false, 300, "PAID", 900, 0},
        {"part by another payment type", "Gift card", true, 450, "PAID", 450, 0},
        {"the rest as CASH from Others opens the drawer", "CASH", true, 450, "REFUND", 0, 1},
    };
    const size_t drawerBefore = printing.drawer.size();
    for (const auto& c : cases) {
        choose(c.method, c.others);
        EXPECT_EQ(run(c.cents), RefundOutcome::Refunded) << c.what;
        const TicketsObject t = stored(id);
        EXPECT_EQ(t.ticketStatus, c.status) << c.what;
        EXPECT_EQ(toCents(t.paid), c.paidAfter) << c.what;
        ASSERT_FALSE(refunds().empty()) << c.what;
        const PaymentRecordObject r = refunds().back();
        EXPECT_EQ(r.name, c.method) << c.what;
        EXPECT_EQ(toCents(r.amount), -c.cents) << c.what;
        EXPECT_EQ(r.credit, 0) << c.what;
        EXPECT_EQ(printing.drawer.size() - drawerBefore, c.drawerPulses) << c.what;
    }
    EXPECT_EQ(refunds().size(), 3u);
    const auto forms = host.forms;
    auto method = std::find_if(forms.begin(), forms.end(), [](const DialogForm& f) { return f.kind == "refundMethod"; });
    ASSERT_NE(method, forms.end());
    EXPECT_EQ(method->text, "Total Refund Amount : $3.00");
    std::vector<std::string> labels;
    for (const auto& b : method->buttons) labels.push_back(b.label + (b.group.empty() ? "" : "@" + b.group));
    EXPECT_EQ(labels, (std::vector<std::string>{"Gift card@Others", "EFTPOS", "Cash"}));
}

TEST_F(RefundTest, RefundedUnitsOfTheChosenLines) {
    choose("Cash");
    auto lines = data->tickets().getTickets(id);
    ASSERT_EQ(lines.size(), 2u);
    const OrderModel coffee = lines[0].menu.id == 1 ? lines[0] : lines[1];
    EXPECT_EQ(run(450, {{coffee, 1}}), RefundOutcome::Refunded);
    for (const auto& l : linesOf(id)) {
        if (l.productId == 1) EXPECT_EQ(l.refund, 1);
        else EXPECT_FALSE(l.refund.has_value() && *l.refund != 0);
    }
    EXPECT_EQ(toCents(stored(id).paid), 750);
}

// A whole refund gives back the lines that were charged: a voided line stays unrefunded, a weighed line
// goes back whole, and no line counts more units refunded than it has.
TEST_F(RefundTest, AWholeRefundTakesBackOnlyTheChargedLines) {
    OrderModel voided = line(3, 1, 19.63);
    const std::string other = sendTicket({line(1, 1, 20), line(2, 0.4, 12.99), voided});
    for (OrderObject o : linesOf(other)) {
        if (o.productId != 3) continue;
        o.voidItem = 1;
        ASSERT_TRUE(data->updates().updateOrder(o).ok());
    }
    {
        auto st = open(other);
        ASSERT_EQ(toCents(st->figures().total()), 25'20);
        tender(*st, "25.20", "Cash");
    }
    ASSERT_EQ(stored(other).ticketStatus, "PAID");
    const auto lines = data->tickets().getTickets(other);
    ASSERT_TRUE(data->voids().refundTickets(stored(other), {}, lines, 25.20, "Cash").ok());
    for (const auto& l : linesOf(other)) {
        const int64_t expected = l.productId == 3 ? 0 : 1;  // the voided line was never charged
        EXPECT_EQ(l.refund.value_or(0), expected) << "line " << l.productId;
    }
    EXPECT_EQ(stored(other).ticketStatus, "REFUND");
    // Refunded units are capped at what the line has.
    const std::string third = sendTicket({line(1, 2, 5)});
    {
        auto st = open(third);
        tender(*st, "10", "Cash");
    }
    const auto thirdLines = data->tickets().getTickets(third);
    ASSERT_TRUE(data->voids().refundTickets(stored(third), {{thirdLines[0], 1}}, thirdLines, 5, "Cash").ok());
    ASSERT_TRUE(data->voids().refundTickets(stored(third), {{thirdLines[0], 5}}, thirdLines, 5, "Cash").ok());
    EXPECT_EQ(linesOf(third)[0].refund.value_or(0), 2);
}

TEST_F(RefundTest, NeverMoreThanStillPaidNorTwiceAtOnce) {
    choose("Cash");
    // More than paid: refused before anything is asked, nothing booked.
    EXPECT_EQ(run(1201), RefundOutcome::Failed);
    EXPECT_TRUE(shownText("only $12.00 of this ticket is still paid"));
    EXPECT_TRUE(refunds().empty());
    EXPECT_EQ(run(0), RefundOutcome::Stopped);
    EXPECT_EQ(host.forms.back().text, "Cannot Refund");

    // A second refund started while a card refund runs is ignored.
    pref->set(key::PAYMENT_TYPE, "WINCAVE");
    service.setStatusReplies({WindcaveService::pending("PRESENT CARD"), WindcaveService::approved()});
    auto first = test::startTask(ops->refundConfirmed(stored(id), {}, {}, 1200, "EFTPOS"));
    auto second = test::startTask(ops->refundConfirmed(stored(id), {}, {}, 1200, "Cash"));
    ASSERT_TRUE(second->has_value());
    EXPECT_EQ(**second, RefundOutcome::Stopped);
    for (int step = 0; step < 100 && !first->has_value(); ++step) {
        if (!test::waitUntil([&]() { return first->has_value() || timers.pending() > 0; })) break;
        if (!first->has_value()) timers.fireNext();
    }
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ(**first, RefundOutcome::Refunded);
    EXPECT_EQ(refunds().size(), 1u);

    // Another terminal refunded the rest meanwhile: the data service refuses to go below nothing.
    auto again = data->voids().refundTickets(stored(id), {}, {}, 0.01, "Cash");
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, Error::Code::Refused);
    EXPECT_EQ(toCents(stored(id).paid), 0);
}

TEST_F(RefundTest, ClosingAQuestionRefundsNothing) {
    host.answers["confirmAlert"] = test::answerWith(Json(false));
    choose("Cash");
    EXPECT_EQ(run(300), RefundOutcome::Stopped);
    host.answers["confirmAlert"] = test::answerWith(Json(true));
    host.answers.erase("refundMethod");  // tapped outside the method dialog
    EXPECT_EQ(run(300), RefundOutcome::Stopped);
    EXPECT_TRUE(refunds().empty());
    EXPECT_EQ(toCents(stored(id).paid), 1200);
}

TEST_F(RefundTest, CardRefundOnWindcave) {
    pref->set(key::PAYMENT_TYPE, "WINCAVE");
    host.answers["message"] = test::answerWith(std::nullopt);
    struct Case {
        const char* what;
        std::vector<WindcaveService::Reply> replies;
        bool silent;
        RefundOutcome outcome;
        int64_t paidAfter;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"declined",
         {WindcaveService::pending("PRESENT CARD"), WindcaveService::declined()},
         false,
         RefundOutcome::Failed,
         1200,
         "Something went wrong"},
        // Its authorisation and its words disagree: whether the card got the money back is not known.
        {"authorised but not in words",
         {WindcaveService::scr({{"Complete", "1"}, {"TxnStatusId", "8"}, {"StatusId", "6"}}, {{"AP", "1"}, {"RT", "DECLINED"}})},
         false,
         RefundOutcome::Unconfirmed,
         1200,
         "did not confirm the refund"},
        {"no final answer",
         {WindcaveService::pending("PROCESSING")},
         false,
         RefundOutcome::Unconfirmed,
         1200,
         "did not confirm the refund"},
        {"an unreadable answer",
         {WindcaveService::Reply{200, "<Scr><Complete>"}},
         false,
         RefundOutcome::Unconfirmed,
         1200,
         "did not confirm the refund"},
        {"approved in part",
         {WindcaveService::pending("PRESENT CARD"), WindcaveService::approved({{"Rcpt", "REFUND APPROVED"}})},
         false,
         RefundOutcome::Refunded,
         700,
         nullptr},
    };
    std::vector<UnconfirmedRefund> open;
    for (const auto& c : cases) {
        service.setStatusReplies(c.replies);
        service.requests.clear();
        host.forms.clear();
        choose("EFTPOS");
        EXPECT_EQ(run(500), c.outcome) << c.what;
        // An unconfirmed refund holds its ticket back from the next: set aside, so the next case can run.
        for (auto& u : ops->unconfirmedRefunds()) open.push_back(u);
        pref->set(key::UNCONFIRMED_CARD_REFUNDS, "[]");
        EXPECT_EQ(toCents(stored(id).paid), c.paidAfter) << c.what;
        if (c.said) {
            EXPECT_TRUE(shownText(c.said)) << c.what;
        }
        auto sent = service.ofType("Refund");
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0].values["Amount"], "5.0") << c.what;
        EXPECT_EQ(sent[0].values["MRef"], "MyReference") << c.what;
        // Never saved on this terminal: the refund's credentials are "1".
        EXPECT_EQ(sent[0].attributes["user"], "1") << c.what;
        EXPECT_EQ(sent[0].values["Station"], "1") << c.what;
        EXPECT_EQ(sent[0].values["TxnRef"].size(), 13u) << c.what;
        for (const auto& s : service.ofType("Status")) EXPECT_EQ(s.values.at("DeviceId"), "1") << c.what;
    }
    EXPECT_TRUE(service.problems.empty()) << service.problems.front();
    ASSERT_EQ(refunds().size(), 1u);
    EXPECT_EQ(refunds()[0].name, "EFTPOS");
    EXPECT_EQ(toCents(refunds()[0].amount), -500);
    EXPECT_FALSE(receipts.windcave.empty());
    // The three that the terminal left open are kept for staff, with their references.
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0].ticketId, id);
    EXPECT_EQ(open[0].amountCents, 500);
    EXPECT_EQ(open[0].transactionRef.size(), 13u);
    // Nothing of a refund went to the payment log.
    QFile f(log.path());
    EXPECT_TRUE(!f.open(QIODevice::ReadOnly) || !f.readAll().contains("Refund"));
}

TEST_F(RefundTest, CardRefundWithoutWindcaveIsNotOffered) {
    pref->set(key::PAYMENT_TYPE, "EFTPOS");
    host.answers["message"] = test::answerWith(std::nullopt);
    choose("EFTPOS");
    EXPECT_EQ(run(500), RefundOutcome::Failed);
    EXPECT_TRUE(shownText("Sorry we cannot process this refund method now"));
    EXPECT_TRUE(service.requests.empty());
    EXPECT_TRUE(refunds().empty());
}

// A card refund the terminal left unconfirmed holds its ticket back from any other refund until staff have
// checked it with the terminal: still open it stays, declined it is dropped, paid back it is recorded once,
// with the units that were chosen.
TEST_F(RefundTest, AnUnconfirmedCardRefundIsCheckedBeforeTheTicketIsRefundedAgain) {
    pref->set(key::PAYMENT_TYPE, "WINCAVE");
    host.answers["message"] = test::answerWith(std::nullopt);
    host.answers["showAlert"] = test::answerWith(std::nullopt);
    host.answers["alertAlert"] = test::answerWith(std::nullopt);
    const auto lines = data->tickets().getTickets(id);
    ASSERT_FALSE(lines.empty());
    const std::string firstLine = *lines[0].id;
    auto unconfirmedRefund = [&]() {
        service.setStatusReplies({WindcaveService::pending("PROCESSING")});
        choose("EFTPOS");
        EXPECT_EQ(run(450, {{lines[0], 1}}), RefundOutcome::Unconfirmed);
        auto open = ops->unconfirmedRefunds();
        EXPECT_EQ(open.size(), 1u);
        return open.empty() ? std::string() : open[0].transactionRef;
    };
    auto resolve = [&](const std::string& ref) {
        auto out = test::startTask(ops->resolveUnconfirmed(ref));
        EXPECT_TRUE(test::waitUntil([&]() { return out->has_value(); }));
        return out->value_or(RefundCheck::Failed);
    };

    const std::string ref = unconfirmedRefund();
    ASSERT_FALSE(ref.empty());
    // A second refund of the ticket, by any method, is refused while the card one is open.
    for (const char* method : {"Cash", "EFTPOS"}) {
        host.forms.clear();
        choose(method);
        EXPECT_EQ(run(300), RefundOutcome::Failed) << method;
        EXPECT_TRUE(shownText("did not confirm, so it cannot be refunded again yet")) << method;
        EXPECT_TRUE(shownText(ref)) << method;
    }
    EXPECT_TRUE(refunds().empty());
    EXPECT_EQ(toCents(stored(id).paid), 1200);

    service.setStatusReplies({WindcaveService::pending("PROCESSING")});
    EXPECT_EQ(resolve(ref), RefundCheck::Kept);
    EXPECT_EQ(ops->unconfirmedRefunds().size(), 1u);

    service.setStatusReplies({WindcaveService::declined()});
    EXPECT_EQ(resolve(ref), RefundCheck::Dropped);
    EXPECT_TRUE(ops->unconfirmedRefunds().empty());
    EXPECT_TRUE(refunds().empty());
    EXPECT_EQ(toCents(stored(id).paid), 1200);

    // Checked from the list as staff see it.
    const std::string paidBack = unconfirmedRefund();
    UnconfirmedRefundsState list(*ops);
    list.reload();
    ASSERT_EQ(list.refunds().size(), 1u);
    EXPECT_EQ(list.title(0).toStdString(), "Ticket " + id + " · $4.50");
    EXPECT_NE(list.detail(0, clock.timeZone()).toStdString().find("Reference " + paidBack), std::string::npos);
    service.setStatusReplies({WindcaveService::approved()});
    auto checked = test::startTask(list.check(0));
    ASSERT_TRUE(test::waitUntil([&]() { return checked->has_value(); }));
    EXPECT_EQ(**checked, RefundCheck::Recorded);
    EXPECT_TRUE(list.refunds().empty());
    ASSERT_EQ(refunds().size(), 1u);
    EXPECT_EQ(refunds()[0].name, "EFTPOS");
    EXPECT_EQ(toCents(refunds()[0].amount), -450);
    EXPECT_EQ(toCents(stored(id).paid), 750);
    for (const auto& l : data->tickets().getTickets(id)) {
        if (*l.id == firstLine) {
            EXPECT_EQ(l.refund.value_or(0), 1);
        }
    }
    // Checked again, it is gone: nothing is recorded twice.
    EXPECT_EQ(resolve(paidBack), RefundCheck::Kept);
    EXPECT_EQ(refunds().size(), 1u);
    // And the ticket can be refunded again.
    choose("Cash");
    EXPECT_EQ(run(300), RefundOutcome::Refunded);
    for (const auto& r : service.ofType("Status")) EXPECT_EQ(r.attributes.at("user"), "1");
}
