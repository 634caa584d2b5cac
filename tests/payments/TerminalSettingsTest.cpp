// The card terminal's settings pages as staff use them: what the pages load, what saving keeps and
// refuses, the staff PIN in front of every change, the Windcave credentials that never come back out, and
// the logon, settlement and pairing shown as they went, against the fakes on loopback.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTimer>

#include "access/AccessRoutes.h"
#include "access/AccessSettings.h"
#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "app/ProgramSettings.h"
#include "base/SettingsCatalogue.h"
#include "data/DataFixture.h"
#include "fakes/PaymentDriverService.h"
#include "fakes/RecordingPayments.h"
#include "fakes/SmartConnectService.h"
#include "fakes/VerifoneTerminal.h"
#include "payments/TerminalSettingsState.h"
#include "support/PaymentsTestSupport.h"
#include "terminals/SmartConnectController.h"
#include "terminals/TerminalsSettings.h"

using namespace vorn;
using test::VerifoneTerminal;
using Page = TerminalSettingsState::Page;

namespace {

// Keeps the pages open; answers the staff PIN page and the dialogs as the test says (a dialog nobody
// scripted closes without an answer) and keeps what it was shown.
class PageHost : public RouteHost {
public:
    // Keeps only a reference to the navigator, so the navigator must outlive this host. In the
    // fixture it does, because nav comes from the base class and is destroyed after the fixture's
    // own members.
    explicit PageHost(Navigator& nav) : nav_(nav) {}
    // Records each shown route and works out its answer in three ways: a dialog gets the answer
    // scripted for its kind, the lock page gets the value of pin, and other routes get none and
    // stay open. The pairing test relies on the last way to build up a stack of pages.
    void routeShown(const RouteEntry& e) override {
        names.push_back(e.name.toStdString());
        std::optional<RouteResult> answer;
        if (isDialogRoute(e.name)) {
            DialogForm f = DialogForm::fromJson(e.args);
            forms.push_back(f);
            // Returning here leaves the waiting dialog open on purpose. The settlement test can
            // then check that the code under test closed it, which it could not tell if this host
            // had closed it.
            if (f.kind == "showLoadingDialog") return;  // closed by its owner
            auto it = dialogAnswers.find(f.kind);
            // An unscripted dialog is closed with an empty RouteResult, so the awaiting code goes
            // on as if nobody had answered and the test does not hang.
            answer = it == dialogAnswers.end() ? RouteResult{} : it->second;
        } else if (e.name == QString::fromLatin1(kLockRoute)) {
            ++pinAsked;
            answer = RouteResult(Json(pin));
        }
        // No answer means the route is a plain page, and it stays on the navigator until something
        // else closes it.
        if (!answer) return;
        // The id, navigator and result are copied into locals because the timer fires after this
        // call has returned, when e and answer may be gone.
        const int id = e.id;
        Navigator* nav = &nav_;
        const RouteResult r = *answer;
        // The close is put off to the next turn of the event loop, so the route is not removed
        // while the navigator is still announcing it. Passing nav as the timer's context drops the
        // call if the navigator has been destroyed by then.
        QTimer::singleShot(0, nav, [nav, id, r]() { nav->close(id, r); });
    }
    void routeRemoved(const RouteEntry&) override {}
    // Gives the dialogs of one kind in the order shown, each as "title | text", for example
    // "Error!!! | Pairing code expired"; a dialog with no text ends in " | ". The list is empty
    // when none was shown, so a test that calls back() on it must first have caused one.
    std::vector<std::string> texts(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& f : forms)
            if (f.kind == kind) out.push_back(f.title + " | " + f.text);
        return out;
    }
    // These lists are not cleared between steps of a test, which is why the tests look at the last
    // entry.
    std::vector<std::string> names;
    std::vector<DialogForm> forms;
    // Answers by dialog kind. An entry stays in force for later dialogs of that kind until the
    // test overwrites it.
    std::map<std::string, RouteResult> dialogAnswers;
    // What the lock page is answered with: true lets the person in, false turns them away.
    bool pin = true;
    // Counts how often the lock page was shown, whatever the answer, so a test can tell a
    // remembered permission from a new question.
    int pinAsked = 0;

private:
    Navigator& nav_;
};

// Puts the page states on top of the base fixture's settings, clock, navigator and dialogs, with a
// real PinGate and the real payment classes, and fakes only at the far end of the network. A test
// first writes settings, then calls page() to build a state from them, then drives its coroutines
// through run() and reads the outcome from the settings, the state, the PageHost and the fakes.
class TerminalSettingsTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base fixture's host is swapped for pages after the base set-up, so routes opened
        // from here on are recorded and answered by PageHost.
        nav.setHost(&pages);
        pref->set(key::STAFF_ID, "3");
        // Every protected action asks for the PIN, so the tests see each question.
        pref->set(key::AUTO_LOGOUT, true);
        // The staff directory comes first because the gate is built from it.
        staff = std::make_unique<StaffDirectory>(db());
        gate = std::make_unique<PinGate>(nav, *pref, *staff);
        // listen() gives 0 when it fails, so the set-up stops here and no test runs against a fake
        // that is not there.
        ASSERT_NE(terminal.listen(), 0);
        ASSERT_NE(driver.listen(), 0);
        ASSERT_NE(broker.listen(), 0);
        // The address can only be written after listen(), since it depends on the port the broker
        // was given.
        pref->set(key::SMART_CONNECT_URL, broker.baseUrl().toStdString());
    }
    void TearDown() override {
        // pages is a member of this fixture and is destroyed before the base class, so the base's
        // host is put back before the base tears down and the navigator is not left pointing at a
        // dead host.
        nav.setHost(&host);
        DataTest::TearDown();
    }
    // Builds a fresh set of services on each call. The two payment classes go in as functions that
    // hand out the fixture's own objects, and "/table" is the route that the pairing test expects
    // to land on.
    TerminalSettingsServices services() {
        return TerminalSettingsServices{*pref,
                                        clock,
                                        nav,
                                        dialogs,
                                        *gate,
                                        programSettings(),
                                        [this]() { return &verifone; },
                                        [this]() { return &smartConnect; },
                                        PaymentUtil::Driver{driver.url(), std::chrono::milliseconds(400)},
                                        QStringLiteral("/table"),
                                        QStringLiteral("/payment/smartpay")};
    }
    // Loads the values at once, as opening the page does, so the settings a test needs must be in
    // place before this call.
    std::unique_ptr<TerminalSettingsState> page(Page p = Page::Eftpos) {
        auto st = std::make_unique<TerminalSettingsState>(services(), p);
        st->loadValues();
        return st;
    }
    // Runs a coroutine to its end while the event loop turns, for at most 5 seconds. When time
    // runs out the expectation fails and a default T is returned, so the test goes on to its next
    // checks; T must therefore be default constructible.
    template <class T>
    T run(QCoro::Task<T> task) {
        auto out = test::startTask(std::move(task));
        EXPECT_TRUE(test::waitUntil([&]() { return out->has_value(); }, 5000));
        return out->value_or(T{});
    }
    // The same wait for coroutines without a result, where a flag takes the place of the value.
    void run(QCoro::Task<void> task) {
        auto done = test::startVoid(std::move(task));
        EXPECT_TRUE(test::waitUntil([&]() { return *done; }, 5000));
    }
    // Points the stored EFTPOS address at the fake terminal. The port is chosen when the fake
    // starts listening, so it is read from the fake here.
    void useTerminal() {
        pref->set(key::PAYMENT_TYPE, "EFTPOS");
        pref->set(key::IP, "127.0.0.1");
        pref->set(key::PORT, std::to_string(terminal.port()));
    }
    // Gives "<absent>" for a key that is not stored, so a failing check can tell a missing setting
    // from one stored empty.
    std::string stored(const Setting<std::string>& s) { return pref->stored(s).value_or("<absent>"); }

    // Members are built in the order they are declared and destroyed in reverse. The gate
    // therefore comes after staff, and verifone and smartConnect come after the timers, network
    // manager and receipts they are given.
    PageHost pages{nav};
    std::unique_ptr<StaffDirectory> staff;
    std::unique_ptr<PinGate> gate;
    QtTimerSource timers;
    // A logon has to finish, even against a silent terminal, within the 5 seconds run() allows;
    // keep that in mind when changing these times.
    PaymentUtil verifone{
        timers, nullptr,
        PaymentUtil::Timing{std::chrono::milliseconds(3000), std::chrono::milliseconds(2000), std::chrono::milliseconds(1000),
                            std::chrono::milliseconds(120000), 10, std::chrono::milliseconds(300)}};
    QNetworkAccessManager nam;
    test::RecordingReceipts receipts;
    VerifoneTerminal terminal;
    test::PaymentDriverService driver;
    test::SmartConnectService broker{clock};
    SmartConnectController smartConnect{SmartConnectController::Services{*pref, clock, timers, nam, receipts, &dialogs}};
};

}  // namespace

// Each case stores a few settings, opens the page and compares what it shows. shownType() is what
// the page displays and storedType() is what was really chosen: with nothing stored, the page
// shows EFTPOS while the stored type stays empty.
TEST_F(TerminalSettingsTest, ThePagesLoadTheValuesOfTheStoredType) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> settings;  // "<absent>" leaves a key out
        Page page;
        std::string shown, storedType;
        QString ip, port, station;
        bool keySet;
    };
    const std::vector<Case> cases = {
        {"never chosen", {}, Page::Eftpos, "EFTPOS", "", "192.168.1.200", "20001", "", false},
        {"never chosen, stored address", {{"IP", "10.0.0.9"}, {"PORT", "4000"}}, Page::Eftpos, "EFTPOS", "", "10.0.0.9", "4000", "", false},
        {"never chosen, payment terminal page", {}, Page::PaymentTerminal, "EFTPOS", "", "", "20001", "", false},
        {"stored empty", {{"PAYMENT_TYPE", ""}, {"IP", "10.0.0.9"}}, Page::Eftpos, "OFFLINE", "", "10.0.0.9", "20001", "", false},
        {"windcave, empty key kept empty",
         {{"PAYMENT_TYPE", "WINCAVE"}, {"STATION", "ST1"}, {"KEY", ""}, {"IP", "10.0.0.9"}},
         Page::Eftpos,
         "WINCAVE",
         "WINCAVE",
         "192.168.1.200",
         "20001",
         "ST1",
         false},
        {"smartConnect reads the windcave fields",
         {{"PAYMENT_TYPE", "smartConnect"}, {"STATION", "ST2"}, {"KEY", "k"}},
         Page::Eftpos,
         "smartConnect",
         "smartConnect",
         "192.168.1.200",
         "20001",
         "ST2",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are shared by the whole loop, so the keys of the case before are removed
        // first; otherwise its address or station would show up in this one.
        for (const char* k : {"PAYMENT_TYPE", "IP", "PORT", "STATION", "KEY"}) pref->remove(k);
        for (const auto& [k, v] : c.settings) pref->setPref(k, v);
        auto st = page(c.page);
        EXPECT_EQ(st->shownType(), c.shown);
        EXPECT_EQ(st->storedType(), c.storedType);
        EXPECT_EQ(st->ip(), c.ip);
        EXPECT_EQ(st->port(), c.port);
        EXPECT_EQ(st->station(), c.station);
        EXPECT_EQ(st->keySet(), c.keySet);
        EXPECT_EQ(st->showsGear(), c.shown == "smartConnect");
    }
    // A stored type the page does not know is added as the last choice under its own name, so it
    // can still be shown. The list then has five entries: the four known ones and PAX.
    pref->setPref("PAYMENT_TYPE", "PAX");
    auto odd = page();
    EXPECT_EQ(odd->typeChoices().back().second, QStringLiteral("PAX"));
    EXPECT_EQ(odd->typeChoices().size(), 5u);
    EXPECT_EQ(odd->typeChoices()[1].second, QStringLiteral("Verifone"));
    // Every switch of the page is a declared setting.
    for (const TerminalSwitch& s : terminalSwitches()) EXPECT_TRUE(programSettings().has(s.key)) << s.key;
}

TEST_F(TerminalSettingsTest, SavingTrimsAndRefusesATerminalWithoutAnAddress) {
    useTerminal();
    auto st = page();
    // Both fields are typed with blanks around them to show that save() trims before it checks and
    // stores.
    st->setIp(QStringLiteral("  127.0.0.5  "));
    st->setPort(QStringLiteral(" 20002"));
    ASSERT_TRUE(run(st->save()));
    EXPECT_EQ(stored(key::IP), "127.0.0.5");
    EXPECT_EQ(stored(key::PORT), "20002");

    // The three refusals are an address of blanks only, a port that is not a number, and a port
    // above 65535. In the last two the address itself is good, so the check on the stored IP also
    // shows that a bad port stops the address from being written.
    for (const auto& [ip, port, why] :
         std::vector<std::tuple<QString, QString, std::string>>{{"   ", "20001", "the EFTPOS Machine Ip address is empty"},
                                                                {"127.0.0.6", "port", "must be a whole number from 1 to 65535"},
                                                                {"127.0.0.6", "70000", "must be a whole number from 1 to 65535"}}) {
        st->setIp(ip);
        st->setPort(port);
        const Status refused = run(st->save());
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error().message.find(why), std::string::npos) << refused.error().message;
        // The value from the earlier successful save is still there: a refused save leaves the
        // stored address as it was.
        EXPECT_EQ(stored(key::IP), "127.0.0.5");
        // Leaving explains it and lets the person stay to mend it.
        pages.dialogAnswers["message"] = RouteResult(Json(false));
        // With the dialog answered false, leave() returns false and the page stays open. The
        // dialog carries the same reason that save() gave.
        EXPECT_FALSE(run(st->leave()));
        EXPECT_NE(pages.texts("message").back().find(why), std::string::npos);
    }

    // An address stored with blanks around it is stored without them by the next save.
    pref->set(key::IP, " 127.0.0.9 ");
    auto terminalPage = page(Page::PaymentTerminal);
    // Nothing was typed, yet there is a change, because the trimmed address on the page differs
    // from the stored one with its blanks.
    EXPECT_TRUE(terminalPage->hasChanges());
    ASSERT_TRUE(run(terminalPage->save()));
    EXPECT_EQ(stored(key::IP), "127.0.0.9");
    // Stored again by hand so that the smartConnect save below can be seen to leave it alone.
    pref->set(key::IP, "127.0.0.5");

    // Another type writes back its own fields and leaves the address alone.
    pref->set(key::PAYMENT_TYPE, "smartConnect");
    pref->set(key::STATION, "ST9");
    auto other = page(Page::PaymentTerminal);
    other->setStation(QStringLiteral(" ST10 "));
    ASSERT_TRUE(run(other->save()));
    EXPECT_EQ(stored(key::STATION), "ST10");
    EXPECT_EQ(stored(key::IP), "127.0.0.5");

    // A type never chosen writes nothing at all.
    for (const char* k : {"PAYMENT_TYPE", "IP", "PORT", "STATION"}) pref->remove(k);
    // With the four keys gone the page still shows its defaults, but a default on display is not a
    // choice. hasChanges() stays false, and leave() succeeds without storing the type or the
    // station.
    auto unchosen = page();
    EXPECT_FALSE(unchosen->hasChanges());
    EXPECT_TRUE(run(unchosen->leave()));
    EXPECT_FALSE(pref->contains(key::PAYMENT_TYPE));
    EXPECT_FALSE(pref->contains(key::STATION));
}

// Four actions are tried with the PIN refused and then again with it accepted. The count of
// questions goes from 4 to 5: each refused action asks anew, while the first accepted one covers
// the rest of the page's life.
TEST_F(TerminalSettingsTest, EveryChangeIsBehindTheSettingsPermission) {
    useTerminal();
    pages.pin = false;
    auto st = page();
    st->setIp(QStringLiteral("127.0.0.8"));
    // The refusal comes back as a failed Status whose message names the permission that was
    // missing, so the page can say why.
    const Status refused = run(st->save());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("\"Settings\""), std::string::npos);
    EXPECT_EQ(stored(key::IP), "127.0.0.1");
    run(st->chooseType("WINCAVE"));
    EXPECT_EQ(stored(key::PAYMENT_TYPE), "EFTPOS");
    // The confirmation is answered yes, so only the refused PIN can be what keeps the switch off.
    pages.dialogAnswers["validateClick"] = RouteResult(Json(true));
    run(st->toggle("CASH_OUT_ENABLED", "Enable Enable Cash Out Button"));
    EXPECT_FALSE(st->flag("CASH_OUT_ENABLED"));
    run(st->logon());
    // The refusal comes before any connection is made to the card terminal.
    EXPECT_EQ(terminal.connections, 0);
    EXPECT_EQ(pages.pinAsked, 4);

    // Let in once, the page asks no more.
    pages.pin = true;
    ASSERT_TRUE(run(st->save()));
    EXPECT_EQ(stored(key::IP), "127.0.0.8");
    run(st->toggle("CASH_OUT_ENABLED", "Enable Enable Cash Out Button"));
    EXPECT_TRUE(st->flag("CASH_OUT_ENABLED"));
    EXPECT_EQ(pages.texts("validateClick").back(), "Alert | Are you sure to change Enable Enable Cash Out Button ?");
    // Answering no to the confirmation leaves the switch as it was, which is on after the toggle
    // above.
    pages.dialogAnswers["validateClick"] = RouteResult(Json(false));
    run(st->toggle("CASH_OUT_ENABLED", "Enable Enable Cash Out Button"));
    EXPECT_TRUE(st->flag("CASH_OUT_ENABLED"));
    run(st->chooseType("WINCAVE"));
    EXPECT_EQ(stored(key::PAYMENT_TYPE), "WINCAVE");
    EXPECT_TRUE(st->showsWindcave());
    // Four refusals plus the one accepted question before the save. The toggles and the change of
    // type that followed added none.
    EXPECT_EQ(pages.pinAsked, 5);
}

TEST_F(TerminalSettingsTest, TheWindcaveKeyAndUserNeverComeBackOut) {
    // The capture starts before the credentials are stored or loaded, so log lines from loading
    // the page are covered too.
    test::LogCapture log;
    pref->set(key::PAYMENT_TYPE, "WINCAVE");
    pref->set(key::KEY, "wc-secret-key-1");
    pref->set(key::USER, "wc-user-1");
    auto st = page();
    // The page only learns that a key and a user exist, through these two flags.
    EXPECT_TRUE(st->keySet());
    EXPECT_TRUE(st->userSet());
    EXPECT_FALSE(st->hasChanges()) << "nothing typed keeps the stored credentials";
    // Only the key is typed. The save trims and replaces it, while the user, left untouched, must
    // keep its stored value and not be overwritten with an empty one.
    st->setKey(QStringLiteral(" wc-secret-key-2 "));
    ASSERT_TRUE(run(st->save()));
    EXPECT_EQ(stored(key::KEY), "wc-secret-key-2");
    EXPECT_EQ(stored(key::USER), "wc-user-1");
    // After the save the typed key no longer counts as a change, so leaving the page would not try
    // to store it again.
    EXPECT_FALSE(st->hasChanges());
    // The replaced key, the new key and the user are each looked for in the captured log and in
    // the text of the dialogs shown.
    for (const char* secret : {"wc-secret-key-1", "wc-secret-key-2", "wc-user-1"}) {
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
        for (const auto& f : pages.forms) EXPECT_EQ(f.text.find(secret), std::string::npos) << f.text;
    }
}

// One page is used for all cases, so each logon also has to replace the result of the one before
// it.
TEST_F(TerminalSettingsTest, LogonShowsHowItWent) {
    useTerminal();
    struct Case {
        const char* name;
        std::vector<std::string> codes;
        bool ok;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"accepted", {"00"}, true, "Logged on: the EFTPOS machine at 127.0.0.1:"},
        {"refused", {"91"}, false, "Log on refused: the EFTPOS machine at 127.0.0.1:"},
        {"silent", {}, false, "No answer: the EFTPOS machine at 127.0.0.1:"},
    };
    auto st = page();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The codes are copied so that the script owns them and does not depend on the loop's case
        // still being there.
        const auto codes = c.codes;
        // The terminal answers each message with the codes of the case. For the silent case the
        // list is empty, so the message is received and nothing goes back.
        terminal.setScript([codes](const VerifoneTerminal::Received& r) {
            std::vector<VerifoneTerminal::Action> out;
            for (const auto& code : codes) out.push_back(VerifoneTerminal::reply(VerifoneTerminal::answer(r, code)));
            return out;
        });
        run(st->logon());
        EXPECT_EQ(st->lastOk(), c.ok);
        // Only the start is compared, because the port that follows the address differs from run
        // to run.
        EXPECT_TRUE(st->lastResult().startsWith(QString::fromLatin1(c.says))) << st->lastResult().toStdString();
        // The alert and the page's own result line must tell the same story, so the expected text
        // is built from lastResult().
        EXPECT_EQ(pages.texts("showAlert").back(), "Log on | " + st->lastResult().toStdString());
        EXPECT_FALSE(st->busy());
    }
    // The address typed on the page is the one used, saved first; an empty one is refused before dialling.
    st->setIp(QStringLiteral(""));
    // Counted just before the attempt, so an unchanged number proves that the empty address was
    // refused without dialling.
    const int before = terminal.connections;
    run(st->logon());
    EXPECT_FALSE(st->lastOk());
    EXPECT_TRUE(st->lastResult().contains(QStringLiteral("Ip address is empty"))) << st->lastResult().toStdString();
    EXPECT_EQ(terminal.connections, before);
    // The refused save inside logon() did not wipe the good address.
    EXPECT_EQ(stored(key::IP), "127.0.0.1");
}

// Three answers from the payment driver give three different results. Silence is reported as "not
// confirmed" and not as failed, since without an answer nobody knows whether the settlement took
// place.
TEST_F(TerminalSettingsTest, SettlementShowsHowItWent) {
    useTerminal();
    using A = test::PaymentDriverService::Answer;
    struct Case {
        A answer;
        bool ok;
        const char* says;
    };
    const std::vector<Case> cases = {
        {A::Confirmed, true, "Settlement done"},
        {A::Refused, false, "Settlement failed: the payment driver answered \"Settlement complete\""},
        {A::Silent, false, "Settlement not confirmed"},
    };
    auto st = page(Page::PaymentTerminal);
    for (const auto& c : cases) {
        // The fake keeps this answer until the next case changes it.
        driver.answer = c.answer;
        run(st->settlement());
        EXPECT_EQ(st->lastOk(), c.ok);
        EXPECT_TRUE(st->lastResult().startsWith(QString::fromLatin1(c.says))) << st->lastResult().toStdString();
        EXPECT_EQ(pages.texts("showAlert").back(), "Settlement | " + st->lastResult().toStdString());
    }
    // PageHost never closes the loading dialog itself, so a dialog route still on the navigator
    // here would mean that some settlement left it behind.
    for (const QString& n : nav.names()) EXPECT_FALSE(isDialogRoute(n)) << "the waiting dialog closes with the settlement";
}

// Three attempts follow one another on the same state: no key, a key the broker refuses, and a key
// it accepts.
TEST_F(TerminalSettingsTest, PairingShowsItsOutcomeAndLeadsToTheTables) {
    // Without a registration id the terminal counts as not paired, which is the starting point the
    // first check needs.
    pref->remove(key::smartConnectApiUUid.key);
    SmartPayPairingState st(services());
    EXPECT_FALSE(st.paired());
    run(st.pairPOS());
    // The message has a title and no text, so the joined form ends in " | ".
    EXPECT_EQ(pages.texts("message").back(), std::string(SmartPayPairingState::kEmptyKey) + " | ");
    // An empty key is turned down before any request reaches the broker, and so also before the
    // PIN is asked for.
    EXPECT_TRUE(broker.requests.empty());
    EXPECT_EQ(pages.pinAsked, 0) << "nothing to protect yet";

    // The broker's refusal text is passed on to staff word for word, and the terminal stays
    // unpaired.
    broker.pairingStatus = 400;
    broker.pairingBody = "Pairing code expired";
    st.pairingKey = QStringLiteral("12 34");
    run(st.pairPOS());
    EXPECT_EQ(pages.texts("message").back(), "Error!!! | Pairing code expired");
    EXPECT_FALSE(st.paired());

    // Builds the stack staff would have on the way to the pairing page. After a successful pairing
    // the three pages above the tables must be gone, so that currentName() gives "/table".
    nav.open(QStringLiteral("/table"));
    nav.open(QStringLiteral("/settings"));
    nav.open(QStringLiteral("/payment/settings"));
    nav.open(QStringLiteral("/payment/smartpay"));
    broker.pairingStatus = 200;
    // The slash checks that the key reaches the broker whole and is not split or cut.
    st.pairingKey = QStringLiteral("ab/cd");
    run(st.pairPOS());
    EXPECT_EQ(pages.texts("message").back(), "Pairing Success | ");
    EXPECT_TRUE(st.paired());
    EXPECT_EQ(broker.pairedKeys.back(), "ab/cd");
    EXPECT_EQ(nav.currentName(), QStringLiteral("/table"));
    // One question covered both attempts that had a key; the first attempt had nothing to protect.
    EXPECT_EQ(pages.pinAsked, 1);
}
