// The settings search, the access code, the administration tools and the diagnosis facts, driven
// without a window over a terminal's own database and scripted dialogs.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <map>
#include <set>

#include "access/AccessRoutes.h"
#include "app/ProgramSettings.h"
#include "access/PinGate.h"
#include "access/PinRequest.h"
#include "access/StaffDirectory.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "base/SettingsSearch.h"
#include "cluster/ClusterKey.h"
#include "cluster/ClusterSettings.h"
#include "core/NetGuard.h"
#include "settings/AdminCode.h"
#include "settings/AdminTools.h"
#include "settings/Diagnosis.h"
#include "settings/LanScan.h"
#include "orderlists/OrderListRoutes.h"
#include "settings/SettingsHome.h"
#include "settings/SettingsRoutes.h"
#include "session/SessionRoutes.h"
#include "sync/SyncFixture.h"
#include "terminals/TerminalsSettings.h"

namespace vorn::test {
namespace {

// The parts of the settings that guard or find something are checked here: search results and the
// titles they hand on, the code dialog with its pause, the erasing tools, the scan for a head and
// the diagnosis. The tools run against a logged-in terminal and a simulated back office, with a
// sync port that passes the erasing checks on to the terminal's own sync and a cluster port that
// is partly scripted. Questions and PINs are answered by route, and a test changes only the answer
// it is about. Afterwards the tests read tickets, settings, dialogs and the current route to see
// what an action changed or left alone.
std::vector<std::string> titlesFound(const QString& text) {
    std::vector<std::string> out;
    for (const SearchModel* r : searchSettings(text)) out.push_back(r->title);
    return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(SettingsSearch, TheListHoldsEachPagesRowsOnceWithoutRegardToCase) {
    // A new searchable row needs its page's number raised here and the total below as well; the
    // eleven numbers add up to 162.
    const std::map<SettingsPage, int> expected = {{SettingsPage::Advanced, 2},
                                                  {SettingsPage::PrintOptions, 41},
                                                  {SettingsPage::TerminalScreenOptions, 43},
                                                  {SettingsPage::DineInTableTakeAway, 11},
                                                  {SettingsPage::OrderOptions, 14},
                                                  {SettingsPage::OnlineOrderOptions, 7},
                                                  {SettingsPage::AdminTools, 14},
                                                  {SettingsPage::AddOnFeatures, 7},
                                                  {SettingsPage::KioskSettings, 9},
                                                  {SettingsPage::EFTPOSPAYMENT, 10},
                                                  {SettingsPage::ShiftOptions, 4}};
    std::map<SettingsPage, int> counted;
    std::set<QString> titles;
    for (const SearchModel& r : globalSearchList()) {
        ++counted[r.page];
        // insert reports false when the lower-cased title is already there. Titles have to be
        // unique because a result hands its title, and nothing else, to the page that looks for
        // the row.
        EXPECT_TRUE(titles.insert(QString::fromUtf8(r.title).toLower()).second) << r.title;
        EXPECT_STRNE(r.description, "") << r.title;
    }
    EXPECT_EQ(globalSearchList().size(), 162u);
    // Comparing the whole maps also catches rows filed under a page that the expected list does
    // not name.
    EXPECT_EQ(counted, expected);
}

// A description says what its switch changes where it changes it: the cash-out button switch shows the
// card-terminal "Cash out" in the table screen's menu, not a button of the payment screen.
TEST(SettingsSearch, TheCashOutButtonSwitchIsDescribedWhereItActs) {
    const QString d = searchDescription(QStringLiteral("Enable Cash Out Button"));
    EXPECT_TRUE(d.contains(QStringLiteral("\"Cash out\" in the table screen's menu"))) << d.toStdString();
    EXPECT_FALSE(d.contains(QStringLiteral("payment screen"))) << d.toStdString();
}

TEST(SettingsSearch, MatchesTitleOrDescriptionIgnoringCase) {
    struct Case {
        QString text;
        std::vector<std::string> found;  // among the results
        std::vector<std::string> notFound;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("vOiD"),
         {"Can Void Paid Orders", "Void All Unpaid Tickets", "Make Void Reason Mandatory", "Print Void Orders in Kitchen",
          "Donot Print Void Orders in Receipt"},
         {"Self Kiosk"}},
        // Only the description holds these words.
        {QStringLiteral("low resolution"), {"Force App Screen Responsive"}, {"Switch to Dark Theme"}},
        {QStringLiteral("LOCAL COMMUNICATION"), {"Local Sync Url"}, {}},
        {QStringLiteral("no such setting anywhere"), {}, {"Self Kiosk"}},
    };
    for (const Case& c : cases) {
        // Each word list is checked for membership alone, so other settings may match a text too
        // without failing the case.
        const auto found = titlesFound(c.text);
        for (const auto& t : c.found) EXPECT_TRUE(contains(found, t)) << c.text.toStdString() << " misses " << t;
        for (const auto& t : c.notFound) EXPECT_FALSE(contains(found, t)) << c.text.toStdString() << " finds " << t;
    }
    // An empty text narrows nothing and yields the complete list.
    EXPECT_EQ(searchSettings(QString()).size(), globalSearchList().size());
    // Results keep the list's order.
    const auto v = searchSettings(QStringLiteral("void"));
    // The results are pointers into the global list, so rising addresses mean list order; the
    // strict comparison also rules out the same row appearing twice.
    for (size_t i = 1; i < v.size(); ++i) EXPECT_LT(v[i - 1], v[i]);
}

TEST(SettingsSearch, TheOpenedPageTakesTheTitleOnlyWhenOneOfItsRowsCarriesIt) {
    // The first row is written "Cash up" while the search list says "Cash Up": the match ignores
    // case, and the title comes back as it was handed over, not as the row spells it.
    const std::vector<QString> rows = {QStringLiteral("Select Terminals To Skip Cash up"), QStringLiteral("Print CashUp on Start Shift")};
    struct Case {
        Json args;
        QString expected;
    };
    // A missing argument, an empty title and a number in place of a text all give an empty result,
    // which leaves the page unfiltered.
    const std::vector<Case> cases = {
        {searchArgs(QStringLiteral("Select Terminals To Skip Cash Up")), QStringLiteral("Select Terminals To Skip Cash Up")},
        {searchArgs(QStringLiteral("Print CashUp on Start Shift")), QStringLiteral("Print CashUp on Start Shift")},
        {searchArgs(QStringLiteral("Sizes To Hide")), QString()},  // would leave the page empty
        {searchArgs(QString()), QString()},
        {Json::object(), QString()},
        {Json{{kSearchTitleArg, 5}}, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(handedTitle(c.args, rows), c.expected) << c.args.dump();
}

// Every result that points at the administration tools narrows them to its row; the two "Advanced" rows
// have no row there and open the whole page.
TEST(SettingsSearch, AdministrationResultsOpenTheToolsShowingTheirRow) {
    const auto rows = AdminToolsState::rowTitles();
    for (const SearchModel& r : globalSearchList()) {
        if (!opensAdminTools(r.page)) continue;
        // These results lead to the access code first and not straight to the tools, so finding a
        // tool by search does not skip the code.
        EXPECT_EQ(routeOf(r.page), routes::kAdminCode);
        const QString handed = handedTitle(searchArgs(QString::fromUtf8(r.title)), rows);
        // Checks the titles of the search list against the rows of the tools, so renaming a tool
        // in one place and not the other fails here.
        if (r.page == SettingsPage::AdminTools) EXPECT_EQ(handed, QString::fromUtf8(r.title));
        else EXPECT_TRUE(handed.isEmpty()) << r.title;
    }
}

TEST(SettingsHome, TilesAndFooter) {
    EXPECT_EQ(homeTiles(Flavor::VORN).size(), 12u);
    const auto kiosk = homeTiles(Flavor::KIOSK);
    // Has to hold before the tiles are picked by index; the kiosk shows one tile more than the 12
    // above.
    ASSERT_EQ(kiosk.size(), 13u);
    EXPECT_EQ(kiosk[4].caption, QStringLiteral("Category Grouping"));
    EXPECT_EQ(kiosk[5].caption, QStringLiteral("Orders"));
    EXPECT_EQ(kiosk[5].route, routes::kKioskOrders);  // the kiosk's listing, not the till's orders screen
    EXPECT_EQ(kiosk[6].caption, QStringLiteral("Set Price Tag"));

    auto pref = Pref::inMemory();
    pref->set(key::USER_NAME, "");
    // A fresh terminal: no name, both ids read as 0, so it counts as the main terminal.
    EXPECT_EQ(settingsFooter(*pref, Flavor::VORN, "7", "1.2.0"), QStringLiteral("VORN **   **  ** ! Local Sync false 5 ** 7 ** 1.2.0"));
    // Without a version there is no footer at all, rather than one with a gap at its end.
    EXPECT_EQ(settingsFooter(*pref, Flavor::VORN, "7", QString()), QString());
    // Terminal 3 with main terminal 2 is no longer the main one, so the "!" disappears from the
    // footer; the stored interval 9 replaces the default 5.
    pref->set(key::TERMINAL_ID, "3");
    pref->set(key::MAIN_TERMINAL, "2");
    pref->set(key::termoinal_name, "Bar");
    pref->set(key::USER_NAME, "Harbour");
    pref->set(key::LOCAL_SYNC, true);
    pref->set(key::SYNC_DURATION, "9");
    EXPECT_EQ(settingsFooter(*pref, Flavor::KIOSK, "7", "1.2.0"),
              QStringLiteral("KIOSK **  Bar ** Harbour **  Local Sync true 9 ** 7 ** 1.2.0"));
}

TEST(AdminCode, KeysChecksAndPause) {
    struct Case {
        const char* name;
        std::string keys;  // digits; 'C' is Clear, 'E' is Enter
        // What the last digit or Enter answered; Clear answers nothing and leaves the outcome
        // before it.
        AdminCodeEntry::Outcome last;
        int typed;
    };
    // After opening, the digits stay typed, which is why a fifth digit is ignored and Enter can
    // open again. A wrong code empties the entry, and so does Enter on too few digits. Clear takes
    // back one digit: three digits and a Clear leave 2, and one more digit makes 3.
    const std::vector<Case> cases = {
        {"the fourth digit submits", "5273", AdminCodeEntry::Outcome::Opened, 4},
        {"a fifth digit after opening does nothing", "52731", AdminCodeEntry::Outcome::Typing, 4},
        {"Enter with the right code still typed opens again", "5273E", AdminCodeEntry::Outcome::Opened, 4},
        {"Clear takes one digit", "527C", AdminCodeEntry::Outcome::Typing, 2},
        {"Clear with nothing typed", "C", AdminCodeEntry::Outcome::Typing, 0},
        {"Clear then another digit", "528C3", AdminCodeEntry::Outcome::Typing, 3},
        {"a wrong code clears", "1111", AdminCodeEntry::Outcome::Wrong, 0},
        {"Enter with fewer digits is wrong", "52E", AdminCodeEntry::Outcome::Wrong, 0},
    };
    for (const Case& c : cases) {
        auto pref = Pref::inMemory();
        FakeClock clock(1000);
        // New for each case, so that the wrong codes of one case cannot bring another closer to
        // the pause.
        AdminCodeAttempts attempts;
        AdminCodeEntry e(*pref, clock, attempts);
        // Starts as Typing because a case made of Clear alone never assigns it.
        AdminCodeEntry::Outcome out = AdminCodeEntry::Outcome::Typing;
        for (char k : c.keys) {
            if (k == 'C') e.removeLast();
            else if (k == 'E') out = e.checkPin();
            else out = e.addPin(k);
        }
        EXPECT_EQ(out, c.last) << c.name;
        EXPECT_EQ(e.typed(), c.typed) << c.name;
    }
    // The code is the setting's: the built-in one no longer opens once another is set.
    {
        auto pref = Pref::inMemory();
        pref->set(key::ADMIN_TOOLS_ACCESS_CODE, "0042");
        FakeClock clock(1000);
        AdminCodeAttempts attempts;
        AdminCodeEntry e(*pref, clock, attempts);
        EXPECT_EQ(e.addPin('5'), AdminCodeEntry::Outcome::Typing);
        for (char k : std::string("527")) e.addPin(k);
        EXPECT_EQ(e.typed(), 0) << "the old default no longer opens";
        // The leading zeros count: the code is compared as text, so 0042 opens with all four
        // digits and not as the number 42.
        for (char k : std::string("004")) e.addPin(k);
        EXPECT_EQ(e.addPin('2'), AdminCodeEntry::Outcome::Opened);
    }
}

TEST(AdminCode, ThreeWrongCodesPauseTheKeysForThirtySecondsAcrossOpenings) {
    auto pref = Pref::inMemory();
    FakeClock clock(1000);
    AdminCodeAttempts attempts;
    // Returns what the last digit answered, since the fourth digit is the one that submits the
    // code.
    auto typeCode = [](AdminCodeEntry& e, const std::string& code) {
        AdminCodeEntry::Outcome out = AdminCodeEntry::Outcome::Typing;
        for (char k : code) out = e.addPin(k);
        return out;
    };
    {
        // The inner scope ends this entry, as closing the dialog would. The attempts object lives
        // outside it and carries the two wrong codes over to the next entry.
        AdminCodeEntry e(*pref, clock, attempts);
        EXPECT_EQ(typeCode(e, "0000"), AdminCodeEntry::Outcome::Wrong);
        EXPECT_EQ(typeCode(e, "0001"), AdminCodeEntry::Outcome::Wrong);
    }
    // Closing and opening the dialog again does not start the count afresh.
    AdminCodeEntry e(*pref, clock, attempts);
    // The third wrong code already answers Paused, not Wrong.
    EXPECT_EQ(typeCode(e, "0002"), AdminCodeEntry::Outcome::Paused);
    EXPECT_TRUE(e.paused());
    EXPECT_EQ(e.pauseText(), QStringLiteral("Too many wrong codes. Try again in 30 s."));
    EXPECT_EQ(typeCode(e, "5273"), AdminCodeEntry::Outcome::Paused) << "not even the right code during the pause";
    // Digits pressed during the pause are dropped, so nothing typed meanwhile can take effect once
    // it ends.
    EXPECT_EQ(e.typed(), 0);
    // The clock moves only when told to. After 29,500 ms half a second remains, shown as 1 because
    // the seconds are rounded up; the next 500 ms reach 30,000 exactly, and that already ends the
    // pause.
    clock.advance(29'500);
    EXPECT_EQ(e.pauseSecondsLeft(), 1);
    clock.advance(500);
    EXPECT_FALSE(e.paused());
    EXPECT_EQ(typeCode(e, "5273"), AdminCodeEntry::Outcome::Opened);
}

TEST(AdminCode, SameCodeComparesWholeTexts) {
    EXPECT_TRUE(AdminCodeEntry::sameCode("5273", "5273"));
    EXPECT_FALSE(AdminCodeEntry::sameCode("5273", "5274"));
    // A code that is merely the beginning of the other does not match, in either direction, and
    // neither does an empty text.
    EXPECT_FALSE(AdminCodeEntry::sameCode("527", "5273"));
    EXPECT_FALSE(AdminCodeEntry::sameCode("52730", "5273"));
    EXPECT_FALSE(AdminCodeEntry::sameCode("", "5273"));
}

// --- the tools over a terminal ---

class SyncOverTerminal : public SettingsSyncPort {
public:
    // Keeps a reference to the terminal, which therefore has to be declared before this port in a
    // fixture.
    explicit SyncOverTerminal(Terminal& t) : t_(t) {}
    // The real count from the terminal's controller, so the number in a refusal is that of the
    // records actually waiting.
    Result<int64_t> pendingSales() override { return t_.controller->pendingSales(); }
    QCoro::Task<Status> logout() override {
        // Counted before the work starts, so a logout that then fails is counted too; 0 means that
        // the tool never got this far.
        ++logouts;
        Status st = co_await t_.sync->logout();
        co_return st;
    }
    // Passes on to the terminal's sync, which decides whether data may be erased; the refusals
    // tested below therefore come from the real check and not from a scripted answer.
    QCoro::Task<Status> readyToErase(std::string action) override {
        Status st = co_await t_.sync->readyToErase(std::move(action));
        co_return st;
    }
    QCoro::Task<bool> reinitToken() override { co_return false; }
    QCoro::Task<bool> forceSync() override { co_return false; }
    int logouts = 0;

private:
    Terminal& t_;
};

class ScriptedCluster : public SettingsClusterPort {
public:
    ScriptedCluster(Pref& pref, PinGate& gate) : pref_(pref), gate_(gate) {}
    // Counts the call and reports success without starting a head.
    Status startHead() override {
        ++heads;
        return {};
    }
    void reconnect() override { ++reconnects; }
    // Goes through the real key code and the fixture's gate, so the PIN is truly asked and a
    // refused one yields no key.
    QCoro::Task<std::optional<std::string>> revealKey() override {
        std::optional<std::string> key = co_await ClusterKey::reveal(pref_, gate_);
        co_return key;
    }
    // The real check of a typed key, writing to the same store that the tests read.
    Status enterKey(const std::string& typed) override { return ClusterKey::enter(pref_, typed); }
    bool headRunning() const override { return false; }
    QString headAddress() const override { return {}; }
    int memberCount() const override { return 0; }
    int heads = 0, reconnects = 0;

private:
    Pref& pref_;
    PinGate& gate_;
};

class AdminToolsTest : public ::testing::Test {
protected:
    // Sets the permissive answers, "yes" to questions and a right PIN, so a test overrides just
    // the one it is about.
    void SetUp() override {
        pos.logIn();
        pos.host.answers["confirmAlert"] = answerWith(Json(true));
        answerPin(true);
    }
    void answerPin(bool ok) {
        // Records the permission before answering, so a refused PIN is counted as well. Calling
        // answerPin again swaps the answer but keeps what pinFor has collected.
        pos.host.answers[kLockRoute] = [this, ok](const Json& args) -> RouteResult {
            pinFor.push_back(PinRequest::fromJson(args).permission);
            return Json(ok);
        };
    }
    SettingsServices services() {
        return SettingsServices{pos.nav,
                                pos.dialogs,
                                gate,
                                *pos.pref,
                                pos.clock,
                                [this]() { return pos.data.get(); },
                                [this]() {
                                    // Sync and cluster come first; the last three ports are null,
                                    // the shell among them, so tools that need those cannot be
                                    // driven here.
                                    return SettingsPorts{&sync, &cluster, nullptr, nullptr, nullptr};
                                },
                                attempts,
                                programSettings()};
    }
    // The two tools that erase the local data.
    struct Tool {
        const char* name;
        std::function<QCoro::Task<void>()> run;
    };
    // The returned functions refer to the given tools object, which must stay alive as long as
    // they are called.
    static std::vector<Tool> erasingTools(AdminToolsState& tools) {
        return {{"Force Logout", [&tools]() { return tools.forceLogout(); }},
                {"Clear POS Data", [&tools]() { return tools.clearPosData(); }}};
    }
    // The pointer leads into the host's list of dialogs, so it should be used before the next
    // action adds to that list; null means that no alert was shown.
    const DialogForm* lastAlert() const {
        for (auto it = pos.host.forms.rbegin(); it != pos.host.forms.rend(); ++it)
            if (it->kind == "showAlert") return &*it;
        return nullptr;
    }
    bool shown(const QString& route) const { return contains(pos.host.shown, route.toStdString()); }

    // Built from top to bottom and destroyed in reverse: the gate needs the terminal and the
    // staff, and the cluster port needs the gate.
    SimOnLoopback office;
    Terminal pos{7};
    StaffDirectory staff{pos.db()};
    PinGate gate{pos.nav, *pos.pref, staff};
    AdminCodeAttempts attempts;
    SyncOverTerminal sync{pos};
    ScriptedCluster cluster{*pos.pref, gate};
    std::vector<std::string> pinFor;
};

// Both erasing tools refuse while sales wait for upload and say how many; nothing is erased.
TEST_F(AdminToolsTest, ErasingToolsAreRefusedWhileSalesWait) {
    // What waits is sent first: the back office is away, so it stays.
    office.sim.on("POST", "/api/up-sync", [](const sim::BackofficeSim::Request&) {
        // Answering 503 keeps the records waiting even though the tools try to send them first.
        return sim::BackofficeSim::Reply::json(Json{{"message", "down"}}, 503);
    });
    pos.openSale(2);
    const int64_t waiting = pos.controller->pendingSales().value();
    // With nothing waiting the tools would have no reason to refuse, and the rest of the test
    // would prove nothing.
    ASSERT_GT(waiting, 0);
    AdminToolsState tools(services());
    const std::vector<Tool> cases = erasingTools(tools);
    for (const Tool& c : cases) {
        // Cleared for each tool, so the comparison below shows one PIN request per tool and not
        // the sum of both.
        pinFor.clear();
        QCoro::waitFor(c.run());
        EXPECT_EQ(pinFor, std::vector<std::string>{"Settings"}) << c.name;
        const DialogForm* alert = lastAlert();
        ASSERT_TRUE(alert) << c.name;
        EXPECT_NE(alert->text.find(std::to_string(waiting) + " sales records"), std::string::npos) << alert->text;
        EXPECT_EQ(pos.data->tickets().getAllUnpaidTickets().size(), 1u) << c.name;
        EXPECT_TRUE(pos.pref->get(key::USER_LOGGED)) << c.name;
        // Neither the login nor the home route was opened, which are the places these tools lead
        // to once they have erased something.
        EXPECT_FALSE(shown(routes::kLogin) || shown(routes::kHome)) << c.name;
    }
    EXPECT_EQ(sync.logouts, 0);
}

// A card payment without an outcome holds both erasing tools back, whatever else waits: the record and the
// ticket it settles are the only trace of money that may have been taken.
TEST_F(AdminToolsTest, ErasingToolsAreRefusedWhileACardPaymentIsUnsettled) {
    const std::string id = pos.openSale(1);
    pos.pay(id);
    // The sale is paid and sent, so no waiting record can cause the refusal; what remains is the
    // card payment marked below.
    ASSERT_TRUE(awaitTask(pos.sync->upSync()) == Sync::UpSync::Sent);
    // An unsettled payment is described by two settings together, the ticket it belongs to and the
    // status INCOMPLETE.
    pos.pref->set(key::INVOICE_NO, id);
    pos.pref->set(key::PAYMENT_STATUS, "INCOMPLETE");
    AdminToolsState tools(services());
    const std::vector<Tool> cases = erasingTools(tools);
    for (const Tool& c : cases) {
        QCoro::waitFor(c.run());
        const DialogForm* alert = lastAlert();
        ASSERT_TRUE(alert) << c.name;
        EXPECT_NE(alert->text.find("a card payment on ticket " + id + " has no outcome yet"), std::string::npos) << alert->text;
        EXPECT_TRUE(pos.data->tickets().getTicketById(id).has_value()) << c.name;
        EXPECT_TRUE(pos.pref->get(key::USER_LOGGED)) << c.name;
        // The mark itself has to survive as well, or the payment could no longer be settled
        // afterwards.
        EXPECT_EQ(pos.pref->get(key::PAYMENT_STATUS), "INCOMPLETE") << c.name;
    }
    EXPECT_EQ(sync.logouts, 0);
}

TEST_F(AdminToolsTest, ErasingToolsStopAtTheQuestionAndAtThePin) {
    AdminToolsState tools(services());
    pos.host.answers["confirmAlert"] = answerWith(Json(false));
    QCoro::waitFor(tools.forceLogout());
    // The question comes before the PIN, so a "no" ends the tool without bothering anyone for a
    // code.
    EXPECT_TRUE(pinFor.empty()) << "no PIN asked after No";
    pos.host.answers["confirmAlert"] = answerWith(Json(true));
    answerPin(false);
    QCoro::waitFor(tools.clearPosData());
    QCoro::waitFor(tools.forceLogout());
    // One request from each of the two tools: both passed the question this time and stopped at
    // the refused PIN.
    EXPECT_EQ(pinFor.size(), 2u);
    EXPECT_EQ(sync.logouts, 0);
    EXPECT_FALSE(shown(routes::kLogin) || shown(routes::kHome));
}

TEST_F(AdminToolsTest, ClearPosDataEmptiesTheDatabaseAndKeepsTheSettings) {
    const std::string id = pos.openSale(1);
    pos.pay(id);
    ASSERT_TRUE(awaitTask(pos.sync->upSync()) == Sync::UpSync::Sent);
    // Clearing is refused while records wait, so this has to be 0 for the tool to get through.
    ASSERT_EQ(pos.controller->pendingSales().value(), 0);
    AdminToolsState tools(services());
    QCoro::waitFor(tools.clearPosData());
    EXPECT_FALSE(pos.data->tickets().getTicketById(id).has_value());
    // Clearing the data is not a logout: the ticket is gone, but the terminal stays logged in and
    // ends on the home page.
    EXPECT_TRUE(pos.pref->get(key::USER_LOGGED));
    EXPECT_EQ(pos.nav.currentName(), routes::kHome);
}

TEST_F(AdminToolsTest, VoidAllUnpaidAsksForTheVoidPermission) {
    pos.openSale(1);
    answerPin(false);
    AdminToolsState tools(services());
    QCoro::waitFor(tools.voidAllUnpaid());
    // Voiding asks for its own permission and not for "Settings", which the erasing tools use;
    // with the PIN refused the ticket stays unpaid.
    EXPECT_EQ(pinFor, std::vector<std::string>{"Void Order"});
    EXPECT_EQ(pos.data->tickets().getAllUnpaidTickets().size(), 1u);
}

TEST_F(AdminToolsTest, SyncIntervalNeverGoesBelowOneMinute) {
    AdminToolsState tools(services());
    tools.stepInterval(1);
    // Nothing was stored, so the step starts from the default 5.
    EXPECT_EQ(pos.pref->get(key::SYNC_DURATION), "6");
    pos.pref->set(key::SYNC_DURATION, "1");
    tools.stepInterval(-1);
    EXPECT_EQ(pos.pref->get(key::SYNC_DURATION), "1");
}

TEST_F(AdminToolsTest, TheVenueKeyIsShownOnlyAfterThePinAndAMistypedOneIsRefused) {
    pos.pref->set(key::CLUSTER_HEAD, true);
    ASSERT_TRUE(ClusterKey::ensure(*pos.pref).ok());
    // Kept for the second half of the test, where the same key is typed in after being removed.
    const std::string stored = pos.pref->get(key::CLUSTER_KEY);
    AdminToolsState tools(services());
    answerPin(false);
    EXPECT_FALSE(awaitTask(tools.revealKey()).has_value());
    answerPin(true);
    // The key is shown in its grouped form, which differs from the stored text, so the two are
    // compared through grouped().
    EXPECT_EQ(awaitTask(tools.revealKey()), ClusterKey::grouped(stored));
    // Two entries, since the refused attempt asked for the PIN too.
    EXPECT_EQ(pinFor, (std::vector<std::string>{"Settings", "Settings"}));

    // Another terminal types the key in.
    pos.pref->set(key::CLUSTER_HEAD, false);
    // The same store now plays the second terminal: no head, and no key yet.
    pos.pref->remove(key::CLUSTER_KEY);
    Status bad = tools.enterKey("letmein");
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.error().message.empty());
    EXPECT_EQ(pos.pref->get(key::CLUSTER_KEY), "");
    // A refused key must not disturb the connection, so no reconnect may follow it; the accepted
    // key below causes exactly one.
    EXPECT_EQ(cluster.reconnects, 0);
    EXPECT_TRUE(tools.enterKey(ClusterKey::grouped(stored)).ok());
    // The key is typed with its grouping and stored without it, and so ends up equal to the head's
    // own text.
    EXPECT_EQ(pos.pref->get(key::CLUSTER_KEY), stored);
    EXPECT_EQ(cluster.reconnects, 1);
}

TEST_F(AdminToolsTest, FlavoursOfferedWithoutTheRetiredOne) {
    const auto choices = AdminToolsState::flavourChoices();
    // One less than the number of flavours, so adding one that should be offered needs no change
    // here.
    EXPECT_EQ(choices.size(), static_cast<size_t>(kFlavorCount - 1));
    for (const auto& [name, shown] : choices) EXPECT_NE(name, "BRAMO");
    // The pair holds the stored name first and the caption second, in which the underscore is
    // shown as a blank.
    EXPECT_EQ(choices[1], (std::pair<std::string, QString>{"VORN_RETAIL", QStringLiteral("VORN RETAIL")}));
}

// --- the scan for the cluster head ---

TEST(LanScan, PrefixOfAnAddress) {
    // The prefix is the first three numbers of an IPv4 address. An IPv6 address, an incomplete one
    // and an empty text give an empty prefix, which leaves nothing to scan.
    const std::vector<std::pair<QString, QString>> cases = {{"192.168.1.20", "192.168.1"}, {"10.0.0.1", "10.0.0"}, {"", ""},
                                                            {"not an address", ""},        {"fe80::1", ""},        {"1.2.3", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(LanScan::prefixOf(in), out) << in.toStdString();
}

TEST(LanScan, UnderTheGuardOnlyLoopbackIsProbedAndNoAddressClosesAtOnce) {
    // The test relies on the guard being on already, and it has to leave it that way for the tests
    // after it.
    ASSERT_TRUE(NetGuard::loopbackOnly());
    LanScan guarded({3456, std::chrono::milliseconds(2000), 8, []() { return QStringLiteral("192.168.1.20"); }});
    // The machine's address would give 192.168.1, but the guard overrides it, so a test run does
    // not probe a real network.
    EXPECT_EQ(guarded.networkPrefix(), QStringLiteral("127.0.0"));
    // Without the guard, a machine with no IPv4 address has nothing to scan: the answer comes at once.
    NetGuard::setLoopbackOnly(false);
    LanScan none({3456, std::chrono::milliseconds(2000), 8, []() { return QString(); }});
    EXPECT_EQ(none.networkPrefix(), QString());
    EXPECT_FALSE(awaitTask(none.run()).has_value());
    // The switch is global to the process, so it is put back here; the checks above are EXPECTs,
    // which do not leave the test before this line.
    NetGuard::setLoopbackOnly(true);
}

TEST_F(AdminToolsTest, TheScanStoresTheLowestHeadAsTheCandidateAddress) {
    QTcpServer head, later;
    ASSERT_TRUE(head.listen(QHostAddress(QStringLiteral("127.0.0.9")), 3456)) << head.errorString().toStdString();
    ASSERT_TRUE(later.listen(QHostAddress(QStringLiteral("127.0.0.77")), 3456));
    // An earlier address with no listener of this test behind it; the scan has to replace it.
    pos.pref->set(key::local_sync_endpoint, "ws://127.0.0.200:3456");
    AdminToolsState tools(services());
    QCoro::waitFor(tools.scanForHead());
    EXPECT_EQ(pos.pref->get(key::local_sync_endpoint), "ws://127.0.0.9:3456");
    EXPECT_FALSE(tools.scanning());
    // The loading dialog was shown and is gone.
    EXPECT_TRUE(contains(pos.host.shown, "showLoadingDialog"));
    EXPECT_FALSE(isDialogRoute(pos.nav.currentName()));
}

TEST(LanScan, StoppingEndsTheScanWithNothing) {
    // The last member is left empty: no function for the machine's address is given.
    LanScan scan({3456, std::chrono::milliseconds(2000), 4, {}});
    // The task starts running at the call and not at the await, so the scan is already under way
    // when running() is asked.
    auto task = scan.run();
    EXPECT_TRUE(scan.running());
    scan.stop();
    // The task still has to finish after stop(), with no address; it is moved because a task
    // cannot be copied.
    EXPECT_FALSE(awaitTask(std::move(task)).has_value());
    EXPECT_FALSE(scan.running());
}

// --- the diagnosis facts ---

class ScriptedLookup : public HostLookup {
public:
    QCoro::Task<bool> resolves(QString host) override {
        // Written down before answering, so a test can count the lookups whatever their result.
        asked.push_back(host);
        co_return host == QLatin1String("office.test");
    }
    std::vector<QString> asked;
};

TEST_F(AdminToolsTest, DiagnosisCountsWaitingRecordsAndNamesTheEvent) {
    pos.openSale(2);
    ScriptedLookup lookup;
    DiagnosisState::Config cfg;
    cfg.serverHost = QStringLiteral("office.test");
    // The server's host is the one name the lookup resolves, so the other check, for the internet,
    // has to come out negative.
    DiagnosisState d(services(), cfg, lookup, nullptr);
    QCoro::waitFor(d.start());
    EXPECT_TRUE(d.serverReachable());
    EXPECT_FALSE(d.internetReachable());
    EXPECT_EQ(lookup.asked.size(), 2u);
    const auto c = d.counts();
    // The counts follow from openSale(2): one ticket with two order lines and one modifier. It was
    // never paid, hence no payment.
    EXPECT_EQ(c.tickets, 1);
    EXPECT_EQ(c.orders, 2);
    EXPECT_EQ(c.modifiers, 1);
    EXPECT_EQ(c.payments, 0);
    // User 42 and terminal 7, written together without a separator, followed by the fixed word.
    EXPECT_EQ(d.eventName(), QStringLiteral("427DIAGANOSIS"));
    pos.pref->remove(key::USER_ID);
    // A missing user id counts as 0 and is not left out, so the name still begins with a number.
    EXPECT_TRUE(d.eventName().startsWith(QLatin1String("0")));
    EXPECT_FALSE(d.socketOnline());
}

TEST_F(AdminToolsTest, PaymentTestReadsWorkingOnlyOnAnAnswer) {
    QTcpServer verifone;
    // Port 0 lets the system pick a free port, so runs side by side do not collide.
    ASSERT_TRUE(verifone.listen(QHostAddress::LocalHost, 0));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // Takes a port the system has just given out and then gives it back, so that nothing should be
    // listening there when the test connects.
    const quint16 closedPort = closed.serverPort();
    closed.close();
    struct Case {
        const char* name;
        std::string type, ip, port, windcave;
        bool working;
    };
    // Verifone is reached by address and port and Windcave by URL, so each case fills just the
    // fields its type reads. The port "port" is no number and has to end as a failure with a
    // reason, as does a payment type with no terminal behind it.
    const std::vector<Case> cases = {
        {"Verifone listening", "EFTPOS", "127.0.0.1", std::to_string(verifone.serverPort()), "", true},
        {"Verifone not listening", "EFTPOS", "127.0.0.1", std::to_string(closedPort), "", false},
        {"Verifone port not a number", "EFTPOS", "127.0.0.1", "port", "", false},
        {"Verifone off this machine", "EFTPOS", "192.168.1.200", "20001", "", false},
        {"Windcave answering", "WINCAVE", "", "", office.sim.baseUrl().toStdString(), true},
        {"Windcave not answering", "WINCAVE", "", "", "http://127.0.0.1:" + std::to_string(closedPort), false},
        {"no terminal", "CASH", "", "", "", false},
    };
    ScriptedLookup lookup;
    for (const Case& c : cases) {
        pos.pref->set(key::PAYMENT_TYPE, c.type);
        pos.pref->set(key::IP, c.ip);
        pos.pref->set(key::PORT, c.port);
        pos.pref->set(key::WINDCAVE_URL, c.windcave);
        // A new state per case, so each one starts as "Not tested" and cannot show the result of
        // the case before.
        DiagnosisState d(services(), {}, lookup, nullptr);
        EXPECT_EQ(d.paymentStatusText(), QStringLiteral("Not tested"));
        QCoro::waitFor(d.testPayment());
        EXPECT_EQ(d.paymentWorking(), c.working) << c.name << ": " << d.paymentReason().toStdString();
        // A reason is present exactly when the test failed, so the text after "Failed: " is not
        // left empty.
        EXPECT_EQ(d.paymentReason().isEmpty(), c.working) << c.name;
        EXPECT_TRUE(d.paymentStatusText().startsWith(c.working ? QLatin1String("Working") : QLatin1String("Failed: "))) << c.name;
    }
}

}  // namespace
}  // namespace vorn::test
