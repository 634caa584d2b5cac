/*
 * Drives a terminal's remote maintenance over a local Socket.IO server and checks what a
 * back-office client can and cannot make it do. The base fixture logs a terminal in, connects its
 * event channel and a second client, and hands RemoteMaintenance the object returned by the
 * virtual port(); derived fixtures swap that object or add a paid ticket. A test emits an event
 * through the second client, then polls with waitUntil for an effect, or spins for a fixed time
 * where nothing may happen. Two tests stand apart from the fixture: one runs as a child process
 * that corrects a ticket until it is killed, the other reads the database left behind.
 */
#include <QElapsedTimer>
#include <QWebSocket>
#include <QProcessEnvironment>
#include <cstdio>

#include "app/ShellEvents.h"
#include "events/EventController.h"
#include "base/PrefKeys.h"
#include "events/RemoteMaintenance.h"
#include "fakes/SocketIoServer.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "support/CrashHarness.h"
#include "sync/DatabaseUpload.h"
#include <QFileInfo>
#include <QProcess>
#include "sync/SyncFixture.h"
#include "venue/CustomerObject.h"
#include "venue/VenueQueries.h"

namespace vorn::test {
namespace {

using events::EventController;
using events::RemoteMaintenance;

// Appends one word per call, so a test can compare which actions ran, how often and in what order.
// Tests that send several commands clear the list in between.
struct RecordingMaintenance : events::MaintenancePort {
    QCoro::Task<void> totalRefresh() override {
        calls.push_back("refresh");
        co_return;
    }
    void killApp() override { calls.push_back("kill"); }
    QCoro::Task<void> logOut() override {
        calls.push_back("logout");
        co_return;
    }
    QCoro::Task<void> exportDatabase() override {
        calls.push_back("export");
        co_return;
    }
    void checkUpdate() override { calls.push_back("update"); }
    std::vector<std::string> calls;
};

// What the back office sends as a command for terminal 3 of account 42: the text and where it is meant.
Json commandFor(const std::string& text, const std::string& account = "42", const std::string& terminal = "3") {
    // The ids go out as strings here; the terminal also accepts them as numbers, which a later
    // case checks.
    return Json{{"command", text}, {"user_id", account}, {"terminal_id", terminal}};
}
// Takes the request by value and overwrites both ids in the copy, so one request can be addressed
// to different terminals.
Json addressed(Json request, const std::string& account = "42", const std::string& terminal = "3") {
    request["user_id"] = account;
    request["terminal_id"] = terminal;
    return request;
}

// Terminal 3 of account 42 on the event server, which lets in only the tokens the back office issued; a
// second client speaks for the back office.
class RemoteTest : public ::testing::Test {
protected:
    // The tokens are issued before the server starts, so both clients find theirs known when they
    // connect. The last wait covers both connections, because the tests emit straight away and
    // expect the terminal to be listening.
    void SetUp() override {
        server.issue("sim-demo-token-7f3c2a", "terminal");
        server.issue("office-7d1e", "service");
        ASSERT_TRUE(server.start()) << server.errors().toStdString();
        t.logIn();
        channel = std::make_unique<EventController>(*t.pref, server.url());
        // port() is virtual and called from SetUp, not from a constructor, so a derived fixture's
        // override is the one that runs. The 150 ms is the wait before a command acts; the timing
        // checks and the spins below are chosen around it.
        remote =
            std::make_unique<RemoteMaintenance>(*channel, RemoteMaintenance::Services{*t.pref, t.clock, t.ids, *t.data, t.dialogs, port()},
                                                RemoteMaintenance::Options{std::chrono::milliseconds(150)});
        // Runs the event loop until the coroutine has finished, so listening has been started
        // before the second client is created.
        QCoro::waitFor(channel->startListing());
        // From here to the end of SetUp this local hides the simulator member of the same name.
        events::SocketIoClient::Options office;
        office.auth = [] { return Json{{"token", "office-7d1e"}}; };
        peer = std::make_unique<events::SocketIoClient>(server.url(), office);
        ASSERT_TRUE(waitUntil([&] { return channel->socket().isConnected() && peer->isConnected(); }, 10000));
    }
    // Reverse order of building: remote was given a reference to the channel, so it goes first,
    // and both clients are gone before the server stops.
    void TearDown() override {
        remote.reset();
        channel.reset();
        peer.reset();
        server.stop();
    }
    // The returned object has to outlive remote. A derived fixture may keep it in a member of its
    // own, although that is destroyed before the base members, because TearDown has already
    // dropped remote by then.
    virtual events::MaintenancePort& port() { return recorded; }
    void send(const std::string& event, const Json& data) { peer->emitEvent(event, data); }
    // The diagnosis answer that comes back for a request.
    Json ask(const Json& request) {
        std::optional<Json> answer;
        // The handler writes to a local of this call, so it is taken off again before returning; a
        // late answer would otherwise write to a variable that is gone.
        peer->on("423DIAGANOSIS_RESPONSE", [&](const events::SioEvent& e) { answer = e.data(); });
        send("423DIAGANOSIS", addressed(request));
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        peer->off("423DIAGANOSIS_RESPONSE");
        // With no answer in time the test is marked as failed and gets a null Json, so callers
        // check is_object() or compare the whole value.
        return answer.value_or(Json());
    }

    SimOnLoopback office;
    SocketIoServer server{SocketIoServer::Options{25, 20, true}};
    Terminal t{3};
    RecordingMaintenance recorded;
    std::unique_ptr<EventController> channel;
    std::unique_ptr<RemoteMaintenance> remote;
    std::unique_ptr<events::SocketIoClient> peer;
};

TEST_F(RemoteTest, CommandsWaitAndCanBeCancelledUnlessSilent) {
    EXPECT_EQ(RemoteMaintenance::commandEvent(*t.pref), "423TOTAL_REFRESH");
    struct Case {
        std::string text;
        bool cancel;
        std::vector<std::string> calls;
        std::string shown;  // what the terminal showed: the question, the notice, or nothing
    };
    // NO_PROMPT counts at the front, at the end or at both, and what remains must match a command
    // exactly: an unknown word, lower case or two commands in one text run nothing and show
    // nothing.
    const Case cases[] = {
        {"TOTAL_REFRESH", false, {"refresh"}, "Force refresh is triggered in 3 sec would you to cancel ?"},
        {"KILL_APP", false, {"kill"}, "Force close is triggered in 3 sec would you to cancel ?"},
        {"LOG_OUT", true, {}, "Force logout is triggered in 3 sec would you to cancel ?"},
        {"TOTAL_REFRESHNO_PROMPT", false, {"refresh"}, "The back office is reloading this terminal's data from the server"},
        {"NO_PROMPTLOG_OUTNO_PROMPT", true, {"logout"}, "The back office is signing this terminal out"},  // nothing to cancel
        {"NO_PROMPTKILL_APP", false, {"kill"}, "The back office is closing this program"},
        {"REBOOT", false, {}, ""},
        {"log_out", false, {}, ""},
        {"TOTAL_REFRESH KILL_APP", false, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        recorded.calls.clear();
        t.host.shown.clear();
        t.host.forms.clear();
        // In the silent case with cancel set, the prepared answer has no effect, since the
        // question is not asked.
        if (c.cancel) t.host.answers[RemoteMaintenance::kQuestion] = answerWith(Json("cancel"));
        else t.host.answers.erase(RemoteMaintenance::kQuestion);  // closed at once by something else: the time still counts
        QElapsedTimer clock;
        // Started before sending, so the measured time includes the delivery. The bound of 140
        // leaves 10 ms of slack under the 150 ms wait, and it applies to the silent commands too:
        // NO_PROMPT drops the question, not the delay.
        clock.start();
        send("423TOTAL_REFRESH", commandFor(c.text));
        if (!c.calls.empty()) {
            ASSERT_TRUE(waitUntil([&] { return !recorded.calls.empty(); }));
            EXPECT_GE(clock.elapsed(), 140);
        }
        // Well past the 150 ms wait, so a cancelled or unknown command that ran after all, or one
        // that ran twice, would show up in the list.
        spin(400);
        EXPECT_EQ(recorded.calls, c.calls);
        if (c.shown.empty()) EXPECT_TRUE(t.host.forms.empty());
        else EXPECT_TRUE(t.host.saw(c.shown));
    }
    // The last case left the list empty, so the two entries awaited below must come from the
    // update events, and a "kill" from this one would make the final comparison fail.
    send("423TOTAL_REFRESH", Json{{"command", Json::array({"KILL_APP"})}, {"user_id", "42"}, {"terminal_id", "3"}});  // not a text
    // An update runs under both event names and needs no account or terminal in its payload: null
    // and a plain text both do.
    send("update_app", Json(nullptr));
    send("update_app42", Json("x"));
    ASSERT_TRUE(waitUntil([&] { return recorded.calls.size() == 2; }));
    spin(300);
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"update", "update"}));
}

TEST_F(RemoteTest, TwoCommandsPendingAtOnceEachKeepTheirOwnTimer) {
    // The first question stays open and is cancelled; the second runs.
    int asked = 0;
    // Questions are counted as they arrive: the first, for LOG_OUT, gets "cancel", the second an
    // empty result that cancels nothing. If both commands shared one timer, the cancel would stop
    // the refresh as well or the sign-out would still run.
    t.host.answers[RemoteMaintenance::kQuestion] = [&](const Json&) -> RouteResult {
        return ++asked == 1 ? Json("cancel") : RouteResult{};
    };
    send("423TOTAL_REFRESH", commandFor("LOG_OUT"));
    send("423TOTAL_REFRESH", commandFor("TOTAL_REFRESH"));
    ASSERT_TRUE(waitUntil([&] { return !recorded.calls.empty(); }));
    spin(400);
    EXPECT_EQ(recorded.calls, std::vector<std::string>{"refresh"});
}

// The sign-out the back office asks for goes through the sync's own guard.
class RemoteSignOutTest : public RemoteTest {
protected:
    // Builds the real shell port on the first call and returns the same one afterwards. Quitting
    // is replaced by a counter, so a close can be observed without ending the test process.
    events::MaintenancePort& port() override {
        if (!shell)
            shell = std::make_unique<ShellMaintenance>(ShellMaintenance::Services{
                *t.sync, t.nav, t.dialogs, QStringLiteral("/sync/progress"), QStringLiteral("/login"), [this] { ++quits; }, {}, {}});
        return *shell;
    }
    std::unique_ptr<ShellMaintenance> shell;
    int quits = 0;
};

TEST_F(RemoteSignOutTest, AWaitingSaleGoesUpFirstThenTheTerminalSignsOut) {
    const std::string sale = t.openSale();
    // Guards the test itself: with nothing waiting for upload, the order of upload and sign-out
    // would not be exercised.
    ASSERT_GT(t.waiting(), 0);
    send("423TOTAL_REFRESH", commandFor("LOG_OUTNO_PROMPT"));
    // The login page is the sign of a finished sign-out, so the state is read after it appears.
    // Counting to exactly one also rejects a page that was already shown twice.
    ASSERT_TRUE(waitUntil([&] { return std::count(t.host.shown.begin(), t.host.shown.end(), "/login") == 1; }, 10000));
    const auto up = office.sim.requestsTo(QStringLiteral("/api/up-sync"));
    ASSERT_FALSE(up.isEmpty());
    // The ticket is deleted locally by the sign-out, as checked below, so its id in the first
    // upload's body is the proof that the sale was handed over.
    EXPECT_TRUE(QString::fromUtf8(up[0].body).contains(QString::fromStdString(sale)));
    EXPECT_FALSE(t.pref->get(key::USER_LOGGED));
    EXPECT_TRUE(t.pref->get(key::TOKEN).empty());
    EXPECT_FALSE(t.data->tickets().getTicketById(sale).has_value());
}

TEST_F(RemoteSignOutTest, ARefusedUploadKeepsEverythingAndSaysWhy) {
    const std::string sale = t.openSale();
    // Replaces the simulator's upload handler, so each attempt to send the waiting sale is
    // answered with a 503.
    office.sim.on(QStringLiteral("POST"), QStringLiteral("/api/up-sync"), [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(Json{{"status", false}}, 503);
    });
    send("423TOTAL_REFRESH", commandFor("LOG_OUT"));
    // The alert marks the end of the attempt. What follows checks that nothing was given up on the
    // way: login flag, token, ticket and waiting rows are still there and the login page was not
    // shown.
    ASSERT_TRUE(waitUntil([&] { return std::count(t.host.shown.begin(), t.host.shown.end(), "showAlert") == 1; }, 10000));
    bool said = false;
    for (const auto& f : t.host.forms) said = said || f.text.find("cannot sign out yet") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_TRUE(t.pref->get(key::USER_LOGGED));
    EXPECT_EQ(t.pref->get(key::TOKEN), "sim-demo-token-7f3c2a");
    EXPECT_TRUE(t.data->tickets().getTicketById(sale).has_value());
    EXPECT_GT(t.waiting(), 0);
    EXPECT_EQ(std::count(t.host.shown.begin(), t.host.shown.end(), "/login"), 0);
}

// A close the back office asks for waits, like a sign-out, for a card payment that has no outcome yet.
class RemoteCloseTest : public RemoteSignOutTest {
protected:
    // Looks for a part of the text, so a test can name the reason and the ticket without repeating
    // the whole message.
    bool told(const std::string& part) const {
        return std::any_of(t.host.forms.begin(), t.host.forms.end(),
                           [&](const DialogForm& f) { return f.text.find(part) != std::string::npos; });
    }
};

TEST_F(RemoteCloseTest, AnUnsettledCardPaymentKeepsTheProgramOpen) {
    const std::string id = t.openSale(1);
    // These two preferences make up the unsettled payment: one names the ticket, the other holds
    // the state. The refusal must name that same ticket.
    t.pref->set(key::INVOICE_NO, id);
    t.pref->set(key::PAYMENT_STATUS, "INCOMPLETE");
    send("423TOTAL_REFRESH", commandFor("KILL_APPNO_PROMPT"));
    ASSERT_TRUE(waitUntil([&] { return told("cannot close the program yet: a card payment on ticket " + id); }));
    // The refusal has been shown by now; the extra time would reveal a close that follows it
    // anyway.
    spin(100);
    EXPECT_EQ(quits, 0);

    // With the status settled, the same command sent again closes the program, so the refusal
    // above came from the payment state and not from the command.
    t.pref->set(key::PAYMENT_STATUS, "COMPLETE");
    send("423TOTAL_REFRESH", commandFor("KILL_APPNO_PROMPT"));
    EXPECT_TRUE(waitUntil([&] { return quits == 1; }));
}

// A ticket with a customer and a payment, as support sees it.
class DiagnosisTest : public RemoteTest {
protected:
    // The base SetUp has to run first, as it logs the terminal in and connects the channel.
    void SetUp() override {
        RemoteTest::SetUp();
        CustomerObject c;
        c.customerId = "C-77";
        c.name = "Ada Lovelace";
        c.tel = "0400111222";
        c.email = "ada@example.com";
        c.loyalitys = 0;
        // Stored as already synced, so a later 0 shows that a correction flagged the customer for
        // upload.
        c.isSync = 1;
        ASSERT_TRUE(t.db().putLocal(c).ok());
        // Storing the customer filled in its row id. The tests use it to tell an update in place
        // from a second row.
        customerRowId = *c.id;
        ticket = t.openSale();
        TicketsObject stored = *t.data->tickets().getTicketById(ticket);
        // The ticket refers to the customer by customer_id, not by the row id kept above.
        stored.customerId = "C-77";
        ASSERT_TRUE(t.db().putLocal(stored).ok());
        OrderObject first = t.data->tickets().getOrdersByTicketId(ticket).at(0);
        // Gives one line a note, so the patch test can tell a kept note from one that was empty
        // all along.
        first.kitchenNote = "no ice";
        ASSERT_TRUE(t.db().putLocal(first).ok());
        t.pay(ticket);
    }
    std::string ticket;
    int64_t customerRowId = 0;
};

TEST_F(DiagnosisTest, TheWholeTicketAnswerLeavesTheCustomersPersonalDataOut) {
    // Begins before the request, so log lines written while the answer is put together are covered
    // by the checks below.
    LogCapture log;
    const Json answer = ask(Json{{"type", "WHOLE_TICKET"}, {"ticket_id", ticket}});
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["tickets"]["ticket_id"], ticket);
    EXPECT_EQ(answer["getOrders"].size(), 2u);
    EXPECT_EQ(answer["paymentRecordsByTicketId"].size(), 1u);
    // Compares the customer as a whole, so one more field in the answer would fail here, whatever
    // it held.
    EXPECT_EQ(answer["customer"], (Json{{"id", customerRowId}, {"customer_id", "C-77"}}));
    // Searches the full text of the answer, which also catches personal data that slipped in
    // through the ticket, a line or a payment.
    for (const char* personal : {"Ada", "0400111222", "ada@example.com"}) {
        EXPECT_EQ(answer.dump().find(personal), std::string::npos) << personal;
        EXPECT_FALSE(log.contains(QString::fromLatin1(personal))) << personal;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("diagnosis: ticket %1 sent (2 lines, 1 payment records)").arg(QString::fromStdString(ticket))));

    // An unknown ticket still gets an answer with the same four keys, holding nulls and empty
    // arrays, and not an error or silence.
    const Json none = ask(Json{{"type", "WHOLE_TICKET"}, {"ticket_id", "nope"}});
    EXPECT_EQ(
        none,
        (Json{{"tickets", nullptr}, {"customer", nullptr}, {"paymentRecordsByTicketId", Json::array()}, {"getOrders", Json::array()}}));
}

// The answer turned into a correction: the ticket's subtotal, the lines' prices and the payments' amounts
// all become `value`.
Json correction(const Json& answer, double value, Json customer = nullptr) {
    // The keys differ between the two directions: lines are read from "getOrders" and sent as
    // "orders", payments are read from "paymentRecordsByTicketId" and sent as "paymentRecord". A
    // null customer means the patch carries none. The amounts need not add up: two lines of 7.25
    // go with a subtotal of 7.25.
    Json t = answer["tickets"];
    t["subtotal"] = value;
    Json lines = answer["getOrders"];
    for (auto& l : lines) l["tempRate"] = value;
    Json payments = answer["paymentRecordsByTicketId"];
    for (auto& p : payments) p["amount"] = value;
    return Json{{"type", "WHOLE_TICKET_PATCH"}, {"tickets", t}, {"orders", lines}, {"paymentRecord", payments}, {"customer", customer}};
}

TEST_F(DiagnosisTest, APatchRewritesTheTicketLinesAndPaymentsStampedAndRelayed) {
    const Json answer = ask(Json{{"type", "WHOLE_TICKET"}, {"ticket_id", ticket}});
    const TicketsObject before = *t.data->tickets().getTicketById(ticket);
    const auto linesBefore = t.data->tickets().getOrdersByTicketId(ticket);
    Json patch = correction(answer, 7.25);
    patch["orders"][0]["kitchenNote"] = nullptr;  // empty: the stored note stays
    // A copy of a real line under an unknown id; the patch is still applied, and this entry is
    // left out.
    Json stranger = patch["orders"][0];
    stranger["id"] = "not-a-line-of-it";
    patch["orders"].push_back(stranger);
    // Forgets what opening and paying the ticket relayed, so the counts below belong to the patch
    // alone.
    t.relay.frames.clear();
    send("423DIAGANOSIS", addressed(patch));
    // Once the subtotal has changed, the lines and payments are read without a further wait, so
    // the parts have to be stored together.
    ASSERT_TRUE(waitUntil([&] { return t.data->tickets().getTicketById(ticket)->subtotal == 7.25; }));

    const TicketsObject after = *t.data->tickets().getTicketById(ticket);
    // A correction is a local change like any other: the row keeps its id, gets a new transId and
    // is flagged with 0 for upload.
    EXPECT_EQ(after.isSync, 0);
    EXPECT_NE(after.transId, before.transId);
    EXPECT_EQ(after.id, before.id);
    const auto lines = t.data->tickets().getOrdersByTicketId(ticket);
    ASSERT_EQ(lines.size(), 2u);  // the stranger was not added
    // Lines are compared by position, which relies on getOrdersByTicketId returning them in the
    // same order before and after.
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].tempRate, 7.25);
        EXPECT_EQ(lines[i].isSync, 0);
        EXPECT_NE(lines[i].transId, linesBefore[i].transId);
        EXPECT_EQ(lines[i].kitchenNote, linesBefore[i].kitchenNote);  // "no ice" on the first one
    }
    const auto payments = t.data->payments().getPaymentRecordByTicket(ticket);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].amount, 7.25);
    EXPECT_EQ(payments[0].isSync, 0);
    ASSERT_TRUE(waitUntil([&] { return t.relay.count("TICKET") >= 1; }));
    EXPECT_EQ(t.relay.count("ORDER"), 2);
    EXPECT_EQ(t.relay.count("PAYMENT_RECORD"), 1);
    EXPECT_EQ(t.relay.count("CUSTOMER"), 0);  // no customer in the patch
    EXPECT_EQ(t.db().get<CustomerObject>(customerRowId)->name, "Ada Lovelace");
}

TEST_F(DiagnosisTest, OnlyAStoredCustomerIsOverwrittenAndAnOpenTicketIsRefused) {
    const Json answer = ask(Json{{"type", "WHOLE_TICKET"}, {"ticket_id", ticket}});
    Json unknown = t.db().get<CustomerObject>(customerRowId)->toJson();
    unknown["customer_id"] = "C-404";
    // Without the row id the customer can be found by customer_id alone, which here matches
    // nothing.
    unknown.erase("id");
    Result<DiagnosisPatch> toUnknown = DiagnosisPatch::fromJson(correction(answer, 2, unknown));
    ASSERT_TRUE(toUnknown.ok()) << toUnknown.error().message;
    // Applied directly and not over the channel, so the result itself can be checked: an unknown
    // customer does not make the correction fail, it is just not added.
    ASSERT_TRUE(remote->repair().apply(std::move(*toUnknown)).ok());
    EXPECT_FALSE(venue::getByCustomerIdSync(t.db(), std::string("C-404")).has_value());

    Json known = t.db().get<CustomerObject>(customerRowId)->toJson();
    known["name"] = "Ada King";
    known.erase("id");
    Result<DiagnosisPatch> toKnown = DiagnosisPatch::fromJson(correction(answer, 3, known));
    ASSERT_TRUE(toKnown.ok()) << toKnown.error().message;
    ASSERT_TRUE(remote->repair().apply(std::move(*toKnown)).ok());
    const CustomerObject c = *venue::getByCustomerIdSync(t.db(), std::string("C-77"));
    EXPECT_EQ(c.name, "Ada King");
    // The same row id shows that the stored customer was overwritten in place, and the 0 below
    // that the change is due for upload.
    EXPECT_EQ(c.id, customerRowId);
    EXPECT_EQ(c.isSync, 0);

    // Open on this terminal: its screen would write the old copy back over the correction.
    ASSERT_TRUE(t.data->locks().lockTicket(*t.data->tickets().getTicketById(ticket)).ok());
    LogCapture log;
    send("423DIAGANOSIS", addressed(correction(answer, 9)));
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("is open on this terminal")); }));
    // Still the 3 from the correction before; the 9 was refused because of the lock.
    EXPECT_EQ(t.data->tickets().getTicketById(ticket)->subtotal, 3);

    // A patch missing a part stores nothing.
    ASSERT_TRUE(t.data->locks().unLockTicket(*t.data->tickets().getTicketById(ticket)).ok());
    Json partial = correction(answer, 11);
    partial.erase("paymentRecord");
    EXPECT_FALSE(DiagnosisPatch::fromJson(partial).ok());
    send("423DIAGANOSIS", addressed(partial));
    // An unknown type, then a payload that is not an object: both must pass without an effect on
    // the ticket.
    send("423DIAGANOSIS", addressed(Json{{"type", "SOMETHING"}}));
    send("423DIAGANOSIS", Json("WHOLE_TICKET"));
    spin(400);
    EXPECT_EQ(t.data->tickets().getTicketById(ticket)->subtotal, 3);
}

TEST_F(DiagnosisTest, APatchTouchesNoRecordOfAnotherTicket) {
    const std::string other = t.openSale();
    t.pay(other);
    PaymentRecordObject theirs = t.data->payments().getPaymentRecordByTicket(other).at(0);
    // Flagged as synced, so that even a rewrite with unchanged values would be noticed if it reset
    // the flag to 0.
    theirs.isSync = 1;  // already at the back office
    ASSERT_TRUE(t.db().putLocal(theirs).ok());
    const Json answer = ask(Json{{"type", "WHOLE_TICKET"}, {"ticket_id", ticket}});
    const Json otherAnswer = ask(Json{{"type", "WHOLE_TICKET"}, {"ticket_id", other}});
    const Json theirPayment = otherAnswer["paymentRecordsByTicketId"][0];
    Json renamed = theirPayment;
    renamed["ticket_id"] = ticket;  // the other ticket's record, claimed for this one
    struct Case {
        const char* what;
        Json payment;
    };
    // The first record names the other ticket itself. The second names this ticket although the
    // stored record belongs to the other, so looking at the ticket_id in the patch is not enough;
    // the stored owner has to be compared.
    const Case cases[] = {{"the other ticket's record as it is", theirPayment}, {"the other ticket's record renamed", renamed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json patch = correction(answer, 0.01);
        // The foreign record is added to an otherwise valid correction, which shows that one such
        // record refuses the whole patch and is not merely skipped.
        patch["paymentRecord"].push_back(c.payment);
        patch["paymentRecord"].back()["amount"] = 0.01;
        // A new capture for each case, so the refusal logged for the first cannot satisfy the wait
        // of the second.
        LogCapture log;
        send("423DIAGANOSIS", addressed(patch));
        ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("was not applied")); }));
        // Looked up by record id and not by ticket, so a record moved to this ticket would still
        // be found and its changed owner noticed.
        const PaymentRecordObject now = *PaymentRecordObjectByIndex::getByRecordIdSync(t.db(), theirs.recordId);
        EXPECT_EQ(now.amount, theirs.amount);
        EXPECT_EQ(now.ticketId, theirs.ticketId);
        EXPECT_EQ(now.isSync, 1);                                            // not flagged for upload
        EXPECT_NE(t.data->tickets().getTicketById(ticket)->subtotal, 0.01);  // nothing of the correction stored
    }

    // The other ticket's customer in a correction of this one is left alone; the rest is applied.
    CustomerObject stranger;
    stranger.customerId = "C-88";
    stranger.name = "Grace Hopper";
    stranger.loyalitys = 0;
    stranger.isSync = 1;
    ASSERT_TRUE(t.db().putLocal(stranger).ok());
    Json strangerForm = stranger.toJson();
    strangerForm["name"] = "Changed";
    strangerForm.erase("id");
    // Unlike a foreign payment, a foreign customer does not refuse the patch: the subtotal becomes
    // 5 while the customer keeps its name and its synced flag.
    send("423DIAGANOSIS", addressed(correction(answer, 5, strangerForm)));
    ASSERT_TRUE(waitUntil([&] { return t.data->tickets().getTicketById(ticket)->subtotal == 5; }));
    EXPECT_EQ(venue::getByCustomerIdSync(t.db(), std::string("C-88"))->name, "Grace Hopper");
    EXPECT_EQ(venue::getByCustomerIdSync(t.db(), std::string("C-88"))->isSync, 1);
}

// Only what the back office issued gets onto the channel, and a command acts only on the account and
// terminal it names.
TEST_F(RemoteTest, ACommandNamingAnotherTerminalOrAccountChangesNothing) {
    struct Case {
        const char* what;
        Json payload;
        bool runs;
    };
    // The commands are silent ones, so no question can stand in the way of the kill. Both ids must
    // be present and match; 42 and 3 as numbers count the same as the strings.
    const Case cases[] = {
        {"plain text, as the name alone would let anyone send", Json("KILL_APPNO_PROMPT"), false},
        {"another terminal", commandFor("KILL_APPNO_PROMPT", "42", "4"), false},
        {"another account", commandFor("KILL_APPNO_PROMPT", "43", "3"), false},
        {"no terminal", Json{{"command", "KILL_APPNO_PROMPT"}, {"user_id", "42"}}, false},
        {"no account", Json{{"command", "KILL_APPNO_PROMPT"}, {"terminal_id", "3"}}, false},
        {"this terminal, as numbers", Json{{"command", "KILL_APPNO_PROMPT"}, {"user_id", 42}, {"terminal_id", 3}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.calls.clear();
        send("423TOTAL_REFRESH", c.payload);
        // A case that must do nothing cannot be polled for, so it gets 400 ms, well over the 150
        // ms wait of a command.
        if (c.runs) EXPECT_TRUE(waitUntil([&] { return !recorded.calls.empty(); }));
        else spin(400);
        EXPECT_EQ(recorded.calls, c.runs ? std::vector<std::string>{"kill"} : std::vector<std::string>{});
    }
    // A read for another terminal is not answered; an export for another account uploads nothing.
    std::optional<Json> answer;
    peer->on("423DIAGANOSIS_RESPONSE", [&](const events::SioEvent& e) { answer = e.data(); });
    recorded.calls.clear();
    // The event name is the one this terminal listens to; just the terminal in the payload
    // differs, so the payload must decide.
    send("423DIAGANOSIS", addressed(Json{{"type", "WHOLE_TICKET"}, {"ticket_id", "x"}}, "42", "4"));
    send("file_export42", addressed(Json::object(), "43", "3"));
    // An export needs a matching address, while update_app in the first test ran with the same
    // null payload.
    send("file_export42", Json(nullptr));
    spin(500);
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(recorded.calls.empty());
}

TEST_F(RemoteTest, AClientWithoutAnIssuedTokenIsRefusedAndCanSendNothing) {
    server.issue("display-5c", "display", "5c0ffee");
    struct Case {
        const char* what;
        std::string token;
        QString refusal;  // empty: let in
    };
    // The third client is let in, yet its command must have no effect either: being connected does
    // not give the right to send commands to a terminal.
    const Case cases[] = {
        {"no token", "", QStringLiteral("authentication required")},
        {"a token the back office never issued", "guessed", QStringLiteral("token not valid")},
        {"a customer display's token", "display-5c", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.calls.clear();
        events::SocketIoClient::Options o;
        const std::string token = c.token;
        // The token is captured by value, so the callback does not depend on the loop's variables.
        // Without a token no callback is set and the client joins with no credentials.
        if (!token.empty()) o.auth = [token] { return Json{{"token", token}}; };
        events::SocketIoClient client(server.url(), o);
        QStringList refusals;
        QObject::connect(&client, &events::SocketIoClient::connectError, [&](const QString& m) { refusals << m; });
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }, 10000));
        } else {
            ASSERT_TRUE(waitUntil([&] { return !refusals.isEmpty(); }, 10000));
            EXPECT_EQ(refusals[0], c.refusal);
        }
        // Sent by the refused clients too, so the check covers the attempt and not just the failed
        // connection.
        client.emitEvent("423TOTAL_REFRESH", commandFor("KILL_APPNO_PROMPT"));
        spin(500);
        EXPECT_TRUE(recorded.calls.empty());
    }

    // Not even raw frames past a refused join reach the terminal.
    QWebSocket raw;
    // Speaks the protocol by hand: EIO=4 picks the Engine.IO revision, and transport=websocket
    // skips the polling handshake.
    raw.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/socket.io/?EIO=4&transport=websocket").arg(server.port())));
    QStringList frames;
    QObject::connect(&raw, &QWebSocket::textMessageReceived, [&](const QString& f) { frames << f; });
    ASSERT_TRUE(waitUntil([&] { return !frames.isEmpty(); }, 10000));  // the open packet
    // "4" is an Engine.IO message and "0" a Socket.IO connect, sent here without any credentials.
    // The "44" expected in reply is a message holding a connect error.
    raw.sendTextMessage(QStringLiteral("40"));
    ASSERT_TRUE(waitUntil([&] { return frames.size() >= 2; }, 10000));
    EXPECT_TRUE(frames[1].startsWith(QStringLiteral("44"))) << frames[1].toStdString();  // refused
    // This "42" is the frame type, a message holding an event, and has nothing to do with account
    // 42. The client library is bypassed, so the server itself has to drop the event.
    raw.sendTextMessage(QString::fromStdString("42" + Json::array({"423TOTAL_REFRESH", commandFor("KILL_APPNO_PROMPT")}).dump()));
    spin(600);
    EXPECT_TRUE(recorded.calls.empty());
}

// Environment variable through which the parent test passes the database directory to its child
// process.
const char* kChildDirVar = "VORN_DIAGNOSIS_CRASH_DIR";

// Run as a child by the test below: one paid ticket of three lines, corrected again and again, each
// correction reported once it returned.
TEST(DiagnosisPatchCrash, ChildPatchesUntilKilled) {
    CrashChild child(kChildDirVar, "7", 1, "Lunch");
    // In an ordinary run the variable is not set, there is no data, and the test is skipped
    // instead of looping.
    if (!child.data) GTEST_SKIP() << "runs only as the crash test's child";
    DatabaseController& data = *child.data;
    // A product as the back office sends it: the cart lines' form carries the whole record.
    child.product = backOfficeProduct(1, "Lunch", 1);
    ASSERT_TRUE(data.store().putLocal(child.product).ok());
    DiagnosisRepair repair(data, child.ids, *child.pref, child.clock);
    std::string id;
    // A child started after a kill finds the ticket of the first run and goes on with it, so the
    // directory holds a single ticket throughout.
    if (auto last = data.locks().getlastTicket()) {
        id = last->ticketId;
    } else {
        NewTicket t;
        t.terminalId = 7;
        t.type = "takeout";
        t.shortId = "#1";
        // Three lines of 1 each give the subtotal of 3, which is then paid in full.
        for (int k = 0; k < 3; ++k) {
            OrderModel l;
            l.menu = child.product;
            l.count = 1;
            l.tempRate = 1;
            l.notePrice = 0;
            l.rateOfDiscount = 0;
            t.cart.push_back(l);
        }
        t.subtotal = 3;
        auto made = awaitTask(data.creation().createTicket(std::move(t), child.questions));
        ASSERT_TRUE(made.ok()) << made.error().message;
        id = *made;
        TicketPayment p;
        p.ticketId = id;
        p.amount = 3;
        p.paymentType = "Cash";
        ASSERT_TRUE(data.payments().tender(p).ok());
    }
    // Each run goes on from the value the last one left.
    const int first = static_cast<int>(data.tickets().getTicketById(id)->subtotal) + 1;
    for (int v = first; v < 1000000; ++v) {
        // The ticket is read afresh for each correction, so the patch builds on what the previous
        // one stored.
        Result<DiagnosisPatch> patch = DiagnosisPatch::fromJson(correction(repair.wholeTicket(id), v));
        ASSERT_TRUE(patch.ok()) << patch.error().message;
        ASSERT_TRUE(repair.apply(std::move(*patch)).ok());
        // Printed after apply has returned, so a reported value is one that must survive the kill.
        // The flush matters: output still in the buffer would be lost with the process.
        std::printf("patched %s %d\n", id.c_str(), v);
        std::fflush(stdout);
    }
}

// Killed at different points of a correction, the file holds the old ticket or the new one whole: the
// ticket, each line and the payment carry the same value.
TEST(DiagnosisPatchCrash, KilledMidPatchLeavesTheOldOrTheNewTicket) {
    // One directory serves all eight runs, so each child continues on a database that the previous
    // kill left behind.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Points at which the kill falls; eight runs go through the four values twice.
    const double fractions[] = {0.25, 0.5, 0.75, 0.95};
    int lastReported = 0;
    for (int run = 0; run < 8; ++run) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDirVar), dir.path());
        // A fatal failure inside the helper would merely return from the helper, so it is checked
        // here to stop this test too. The word "patched" must match what the child prints.
        ASSERT_NO_FATAL_FAILURE(killMidStep(dir.path(), "DiagnosisPatchCrash.ChildPatchesUntilKilled", env, "patched", 20,
                                            fractions[run % 4],
                                            [&](const std::string&, const QByteArray& v) { lastReported = v.toInt(); }));
        auto opened = store::Store::open(dir.path(), QStringLiteral("pos.db"));
        ASSERT_TRUE(opened.ok());
        auto& db = **opened;
        const auto tickets = db.query<TicketsObject>().findAll();
        ASSERT_EQ(tickets.size(), 1u);
        const double v = tickets[0].subtotal;
        // May be one ahead of the report: if 57 was the last value reported, the child may have
        // stored 58 and been killed before printing it.
        EXPECT_GE(v, lastReported);  // what returned is there
        const auto lines = db.query<OrderObject>().findAll();
        ASSERT_EQ(lines.size(), 3u);
        // A new ticket has lines of 1 and a subtotal of 3, so equality begins with the first
        // correction. After that, differing values would mean that part of a correction was stored
        // without the rest.
        for (const auto& l : lines) EXPECT_EQ(l.tempRate, v) << "run " << run;
        const auto payments = db.query<PaymentRecordObject>().findAll();
        ASSERT_EQ(payments.size(), 1u);
        EXPECT_EQ(payments[0].amount, v) << "run " << run;
    }
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// The database copy support asks for, over the channel, reassembled by the simulator.
class DatabaseExportTest : public RemoteTest {
protected:
    // Builds the real upload and the shell around it once. The pause between tries is cut to 20 ms
    // so the failing cases end quickly.
    events::MaintenancePort& port() override {
        if (!shell) {
            DatabaseUpload::Options o;
            o.retryPause = std::chrono::milliseconds(20);
            upload = std::make_unique<DatabaseUpload>(*t.data, *t.pref, &t.dialogs, o);
            ShellMaintenance::Services s{*t.sync, t.nav, t.dialogs, QStringLiteral("/sync/progress"), QStringLiteral("/login"), {}, {}, {}};
            // Wraps the upload to keep its result, since the port's own call returns nothing; the
            // tests wait until outcome is set. The coroutine uses the captured this, so the
            // function object, held by shell, must live until it has finished.
            s.exportDatabase = [this]() -> QCoro::Task<void> {
                Status st = co_await upload->exportDatabase();
                outcome = st;
            };
            shell = std::make_unique<ShellMaintenance>(std::move(s));
        }
        return *shell;
    }
    // Enough products for a copy of two and a bit chunks.
    void fill() {
        // 2500 names of more than 400 characters come to over 1,000,000 bytes, which is more than
        // two chunks of 500,000. The ids start at 1000, so the final count can leave out products
        // that were there before.
        std::vector<ProductObject> products;
        for (int i = 0; i < 2500; ++i) {
            ProductObject p = backOfficeProduct(1000 + i, "Product " + std::to_string(i) + std::string(400, 'x'), 2.5);
            products.push_back(p);
        }
        ASSERT_TRUE(t.db().putAllLocal(products).ok());
    }
    // The copy is made next to the live database, so the tests can check that it is gone after
    // success and after failure.
    QString copyPath() const {
        return QFileInfo(t.data->store().path()).absoluteDir().filePath(QString::fromLatin1(DatabaseUpload::kFileName));
    }

    std::unique_ptr<DatabaseUpload> upload;
    std::unique_ptr<ShellMaintenance> shell;
    std::optional<Status> outcome;
};

TEST_F(DatabaseExportTest, TheCopyGoesUpInChunksAndIsWholeAtTheOtherEnd) {
    fill();
    // The second request fails once: the chunk is sent again.
    int seen = 0;
    const auto path = QStringLiteral("/api/database_upload/file");
    // Keeps the simulator's own handler, so the replacement can pass on the requests it does not
    // refuse and the copy is still put together.
    auto real = office.sim.handler(QStringLiteral("POST"), path);
    office.sim.on(QStringLiteral("POST"), path, [&](const sim::BackofficeSim::Request& r) {
        if (++seen == 2) return sim::BackofficeSim::Reply::json(Json{{"status", false}}, 503);
        return real(r);
    });
    send("file_export42", addressed(Json::object()));
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
    ASSERT_TRUE(outcome->ok()) << outcome->error().message;
    EXPECT_TRUE(t.host.saw("File Backup Started"));

    const QByteArray copy = office.sim.uploadedDatabase();
    // More than 1,000,000 bytes means at least three chunks, so the first two ranges checked below
    // are full ones.
    ASSERT_GT(copy.size(), 1000000);
    const qint64 size = copy.size();
    // Rounds up: 1,200,000 bytes give 1,699,999 / 500,000 = 3 chunks, the last one covering bytes
    // 1000000 to 1199999.
    const qint64 chunks = (size + 499999) / 500000;
    EXPECT_EQ(office.sim.databaseChunks(), chunks);
    const auto asked = office.sim.requestsTo(path);
    // One request more than there are chunks, for the one that was refused and sent again.
    ASSERT_EQ(asked.size(), chunks + 1);
    QStringList ranges;
    for (const auto& r : asked) {
        ranges << QString::fromLatin1(r.header("content-range"));
        EXPECT_EQ(r.header("authorization"), QByteArray("Bearer sim-demo-token-7f3c2a"));
    }
    EXPECT_EQ(ranges[0], QStringLiteral("bytes 0-499999/%1").arg(size));
    EXPECT_EQ(ranges[1], QStringLiteral("bytes 500000-999999/%1").arg(size));
    EXPECT_EQ(ranges[2], ranges[1]);  // the same chunk again
    EXPECT_EQ(ranges.last(), QStringLiteral("bytes %1-%2/%3").arg((chunks - 1) * 500000).arg(size - 1).arg(size));
    EXPECT_FALSE(QFile::exists(copyPath()));  // removed once sent

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("received.db"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(copy);
    // Closing writes out what is still buffered, so the other process reads the complete file.
    out.close();
    QProcess check;
    // Checked with the sqlite3 command-line tool, which has to be installed where the test runs.
    // It prints "ok" for an intact file, then the number of products added by fill().
    check.start(QStringLiteral("sqlite3"),
                {file, QStringLiteral("PRAGMA integrity_check; SELECT COUNT(*) FROM ProductObject WHERE id >= 1000;")});
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(check.readAllStandardOutput()).trimmed(), QStringLiteral("ok\n2500"));
}

TEST_F(DatabaseExportTest, AChunkThatKeepsFailingEndsTheUploadAndTheCopyGoes) {
    office.sim.on(QStringLiteral("POST"), QStringLiteral("/api/database_upload/file"), [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(Json{{"status", false}}, 500);
    });
    send("file_export42", addressed(Json::object()));
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
    ASSERT_FALSE(outcome->ok());
    EXPECT_NE(outcome->error().message.find("HTTP status 500"), std::string::npos);
    // The upload stops at the first chunk that fails three times; no later chunk is attempted.
    EXPECT_EQ(office.sim.requestsTo(QStringLiteral("/api/database_upload/file")).size(), 3);  // one chunk, three tries
    EXPECT_FALSE(QFile::exists(copyPath()));
    EXPECT_TRUE(office.sim.uploadedDatabase().isEmpty());
}

}  // namespace
}  // namespace vorn::test
