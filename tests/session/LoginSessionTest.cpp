/*
 * Follows a terminal from login through registration to its first screen, with a simulated back
 * office behind it and a scripted host that answers dialogs and the lock screen. LoginState stores
 * the account and opens the terminal page; TerminalRegistrationState registers the terminal, has
 * the PIN asked and opens the flavour's first route; HomeCheck picks up at start wherever the
 * stored settings say the terminal stands. The steps hand over through pref() and the route
 * arguments, so the tests check stored keys, the page stack and the requests sent. Answers and
 * handlers must be set before the step that uses them, as a dialog may come up in the middle of a
 * call.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

#include "support/BackOfficeSupport.h"
#include "support/ShellFixture.h"
#include "app/ShellRoutes.h"
#include "session/DeviceIdentity.h"
#include "session/HomeCheck.h"
#include "access/LockScreenState.h"
#include "session/LoginState.h"
#include "access/PinGate.h"
#include "session/SessionRecords.h"
#include "session/TerminalRegistrationState.h"
#include "core/Clock.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "session/SessionSettings.h"

using namespace vorn;
using namespace vorn::test;
using Reply = sim::BackofficeSim::Reply;

namespace {

class LoginTest : public ShellTest {
protected:
    // Both alerts are answered as dismissed without a value, so a coroutine that waits on one
    // resumes and the test does not hang.
    void SetUp() override {
        ShellTest::SetUp();
        host->answers["showAlert"] = answer(std::nullopt);
        host->answers["alertAlert"] = answer(std::nullopt);
    }
    void replyLogin(Json reply) {
        // The reply is captured by copy because the handler runs later, when the parameter is
        // gone.
        sim.on("POST", "/api/login", [reply](const sim::BackofficeSim::Request&) { return Reply::json(reply); });
    }
    // A complete account that tests spoil one field at a time. Its id 1230 ends in 0, which later
    // shows up as the terminal short code "0".
    static Json user() {
        return Json::parse(R"({"id": 1230, "name": "Cafe", "email": "a@b", "main_terminal": 11, "mobile": "1",
                               "address": "x", "role": "owner", "created_at": "d", "updated_at": "d"})");
    }
};

TEST_F(LoginTest, AcceptedLoginStoresTheAccountInOrderAndOpensRegistration) {
    LoginState st(*app);
    app->nav.open(routes::kLogin);
    QCoro::waitFor(st.login("demo@vorn.local", "vorn-demo-2468"));
    ASSERT_TRUE(waitForRoute(routes::kTerminal));
    // A single name means that registration took the login page's place, so there is no way back
    // to it.
    EXPECT_EQ(app->nav.names(), QStringList{routes::kTerminal});
    EXPECT_TRUE(st.isBusy());  // the page is left busy
    // Registration and the home check read these keys later. The list is compared in the order the
    // keys were written, so moving one write in the login breaks this check.
    std::vector<std::string> keys = pref().keys();
    EXPECT_EQ(keys, (std::vector<std::string>{"USER_LOGGED", "USER_DATA", "MAIN_TERMINAL", "USER_NAME", "USER_ID", "TOKEN",
                                              "COMPLETE_DATA_DOWNSYNC", "terminal_short_code", "FIRST_LOGIN"}));
    EXPECT_EQ(pref().get(key::MAIN_TERMINAL), "1");
    EXPECT_EQ(pref().get(key::USER_ID), "42");
    // The short code is the last digit of the account id: 42 gives "2".
    EXPECT_EQ(pref().get(key::terminal_short_code), "2");
    // This login named no terminal, and the argument is still passed, as null.
    EXPECT_EQ(app->nav.entry(app->nav.currentId())->args, (Json{{"terminal", nullptr}}));
    const auto sent = sim.requestsTo("/api/login").last().json();
    EXPECT_EQ(sent, (Json{{"email", "demo@vorn.local"}, {"password", "vorn-demo-2468"}}));
}

TEST_F(LoginTest, RefusalsAndUnreadableReplies) {
    // The title tells the two outcomes apart: "Warning.." for a refusal the server stated,
    // "Alert.." for a reply that cannot be used.
    struct Case {
        const char* what;
        Json reply;
        const char* title;
    };
    Json noMobile = {{"status", true}, {"user", user()}, {"token", "t"}};
    noMobile["user"].erase("mobile");
    Json nullRole = {{"status", true}, {"user", user()}, {"token", "t"}};
    nullRole["user"]["role"] = nullptr;
    // Apart from the first, these are replies that cannot be decoded. The text "true" is not taken
    // as a boolean, and a missing mobile, a null role or a missing token spoils an otherwise good
    // login.
    const Case cases[] = {
        {"refused", {{"status", false}, {"message", "no"}}, "Warning.."},
        {"status not boolean", {{"status", "true"}}, "Alert.."},
        {"account without mobile", noMobile, "Alert.."},
        {"account with null role", nullRole, "Alert.."},
        {"no token", {{"status", true}, {"user", user()}}, "Alert.."},
    };
    for (const auto& c : cases) {
        replyLogin(c.reply);
        // Cleared so that back() is the dialog of this case and not one left by the case before.
        host->dialogs.clear();
        LoginState st(*app);
        QCoro::waitFor(st.login("a@b", "pw"));
        ASSERT_FALSE(host->dialogs.empty()) << c.what;
        EXPECT_EQ(host->dialogs.back().title, c.title) << c.what;
        // rfind with position 0 tests for a prefix: the wording after "System error  " is left
        // open.
        if (std::string(c.title) == "Warning..") EXPECT_EQ(host->dialogs.back().text, "Incorrect credentials");
        else EXPECT_EQ(host->dialogs.back().text.rfind("System error  ", 0), 0u) << c.what;
        EXPECT_FALSE(st.isBusy()) << c.what;
        // Not one key may be stored from a reply that is refused or unreadable, so a half-read
        // account never looks like a login at the next start.
        EXPECT_TRUE(pref().keys().empty()) << c.what;
    }
    // The server is gone: no reply at all.
    sim.on("POST", "/api/login", [](const sim::BackofficeSim::Request&) { return Reply{200, "<html>", "text/html", 0}; });
    // A reply with status 200 but an HTML body ends under the same title as an unreadable account.
    LoginState st(*app);
    QCoro::waitFor(st.login("a", "b"));
    EXPECT_EQ(host->dialogs.back().title, "Alert..");
}

// Blanks count as empty, so "  " as e-mail and " \t" as password are refused too. The message
// names the field that is missing, or both.
TEST_F(LoginTest, EmptyFieldsAreRefusedBeforeTheBackOfficeIsAsked) {
    const struct {
        std::string email, password, told;
    } cases[] = {
        {"", "", "Enter the e-mail and the password of the account."},
        {"  ", "pw", "Enter the e-mail of the account."},
        {"a@b", "", "Enter the password of the account."},
        {"a@b", " \t", "Enter the password of the account."},
    };
    for (const auto& c : cases) {
        host->dialogs.clear();
        LoginState st(*app);
        QCoro::waitFor(st.login(c.email, c.password));
        ASSERT_FALSE(host->dialogs.empty()) << c.told;
        EXPECT_EQ(host->dialogs.back().text, c.told);
        EXPECT_FALSE(st.isBusy());
    }
    // Checked after the loop, so it covers all four cases.
    EXPECT_TRUE(sim.requestsTo("/api/login").isEmpty());
}

TEST_F(LoginTest, AnAccountWithoutMainTerminalIsToldAndStillLoggedIn) {
    Json reply = {{"status", true}, {"user", user()}, {"token", "t"}, {"terminal", "Bar"}};
    // Null is allowed here, unlike the null role above: the login goes on and only shows a notice.
    reply["user"]["main_terminal"] = nullptr;
    replyLogin(reply);
    LoginState st(*app);
    QCoro::waitFor(st.login("a", "b"));
    ASSERT_TRUE(waitForRoute(routes::kTerminal));
    EXPECT_TRUE(host->sawDialog("Set main terminal and login again..!"));
    // The missing terminal is stored as the text "null", not as an empty value, so code that reads
    // this key has to expect it.
    EXPECT_EQ(pref().get(key::MAIN_TERMINAL), "null");
    // From the account id 1230, whose last digit is 0.
    EXPECT_EQ(pref().get(key::terminal_short_code), "0");
    EXPECT_EQ(app->nav.entry(app->nav.currentId())->args["terminal"], "Bar");
}

TEST_F(LoginTest, FlavourChooserBackPressesAndDemoTaps) {
    LoginState st(*app);
    for (Flavor f : LoginState::choosable()) EXPECT_NE(f, Flavor::BRAMO);
    EXPECT_EQ(LoginState::label(Flavor::VORN_ONLINE_ORDERING), "VORN ONLINE ORDERING");
    // Choosing takes effect at once in Config and is also stored by name.
    st.chooseFlavor(Flavor::VORN_RETAIL);
    EXPECT_EQ(Config::appFlavor(), Flavor::VORN_RETAIL);
    EXPECT_EQ(pref().get(key::SELECTED_FLAVOR), "VORN_RETAIL");

    // Two presses leave the page only when they are close together. The second comes 3000 ms after
    // the first, which is too late, so it counts as a new first press; the third follows it by
    // 1500 ms and is accepted. Each press that is not accepted shows a toast, hence the count of
    // 2.
    clock.set(10'000'000);
    EXPECT_FALSE(st.backPressed());
    clock.advance(3000);
    EXPECT_FALSE(st.backPressed());
    clock.advance(1500);
    EXPECT_TRUE(st.backPressed());
    EXPECT_EQ(host->count("dialog:toast"), 2);

    pref().set(key::DEMO_LOGIN_EMAIL, "demo@vorn.local");
    // Five taps 200 ms apart start the demo login. demoTap returns without waiting for it, so the
    // route has to be awaited, and the request count shows that the taps started one login and not
    // several.
    for (int i = 0; i < 5; ++i) {
        clock.advance(200);
        st.demoTap();
    }
    ASSERT_TRUE(waitForRoute(routes::kTerminal));
    EXPECT_EQ(sim.requestsTo("/api/login").size(), 1);
}

TEST(LoginRecords, TerminalReplies) {
    // The two dates use different formats on purpose: both must be read. The null fcm_id and
    // device_id are accepted and are written back with their keys.
    auto list = terminalListFromJson(Json::parse(
        R"({"status": true, "data": [{"id": 1, "user_id": 2, "name": "Bar", "fcm_id": null, "device_id": null,
            "created_at": "2024-01-10 09:00:00", "updated_at": "2024-01-10T09:00:00.000000Z"}]})"));
    ASSERT_TRUE(list.ok()) << list.error().message;
    std::vector<std::string> keys;
    const Json written = list->data[0].toJson();
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "user_id", "name", "fcm_id", "device_id", "created_at", "updated_at"}));
    // An entry with only an id fails the whole list; it is not skipped.
    EXPECT_FALSE(terminalListFromJson(Json::parse(R"({"status": true, "data": [{"id": 1}]})")).ok());
    // A refusal is still a readable reply: decoding succeeds and data stays empty. Writing it back
    // leaves out the empty data and does not keep the message.
    auto t = rec::decodeReply<Terminal>(Json::parse(R"({"status": false, "data": null, "message": "no"})"));
    ASSERT_TRUE(t.ok());
    EXPECT_FALSE(t->data);
    EXPECT_EQ(t->toJson(), (Json{{"status", false}}));
    // Null data is fine, but data that is present must be complete.
    EXPECT_FALSE(rec::decodeReply<Terminal>(Json::parse(R"({"status": true, "data": {"name": "x"}})")).ok());
}

class RegistrationTest : public ShellTest {
protected:
    // Starts each test with a stored login and a lock screen that accepts the PIN at once, so
    // registration can run through to the first screen. Tests about the PIN replace that answer.
    void SetUp() override {
        ShellTest::SetUp();
        loggedIn();
        host->answers[QString::fromLatin1(kLockRoute)] = answer(Json(true));
        host->answers["alertAlert"] = answer(std::nullopt);
    }
};

TEST_F(RegistrationTest, ANameFromTheLoginRegistersAtOnceAfterTheGraceThenAsksThePinAndOpensTheTable) {
    app->nav.open(routes::kTerminal);
    TerminalRegistrationState st(*app);
    // The argument has the form the login passes on. With a name in it the terminal list is not
    // fetched, which the empty getallterminal check below confirms.
    QCoro::waitFor(st.open(Json{{"terminal", "Front Counter"}}));
    ASSERT_TRUE(waitForRoute(routes::kTable));
    EXPECT_TRUE(sim.requestsTo("/api/getallterminal").isEmpty());
    const Json sent = sim.requestsTo("/api/terminal").last().json();
    // The user_id is sent as a number although the setting is text, and a device without an id is
    // sent as null, not left out.
    EXPECT_EQ(sent, (Json{{"name", "Front Counter"}, {"user_id", 42}, {"device_id", nullptr}}));
    // The id comes from the reply, the name from what was registered.
    EXPECT_EQ(pref().get(key::TERMINAL_ID), "1");
    EXPECT_EQ(pref().get(key::termoinal_name), "Front Counter");
    EXPECT_TRUE(pref().get(key::TERMINAL_LOGGED));
    // The first download brought the staff and roles the PIN screen needs.
    EXPECT_EQ(db->query<StaffObject>().count(), 3);
    EXPECT_EQ(db->query<RolesObject>().count(), 2);
    EXPECT_EQ(host->count(QString::fromLatin1(kLockRoute)), 1);
}

// The login gives every terminal of an account the same order-number prefix (the account id's last digit),
// so terminals without the venue link would print the same numbers: the terminal the back office registers
// brings its own prefix, and a reply without one keeps the login's.
TEST_F(RegistrationTest, EachRegisteredTerminalNumbersItsOrdersWithItsOwnCode) {
    // Five registrations use four names. "Online" comes twice and must get the same code again, so
    // the set ends with 4 entries.
    std::set<std::string> codes;
    for (const char* name : {"Front Counter", "Kitchen", "Online", "Kiosk", "Online"}) {
        SCOPED_TRACE(name);
        // Put back in each round, because a code left by the previous terminal would also differ
        // from "2" and hide a missing write.
        pref().set(key::terminal_short_code, "2");  // as the login leaves it
        TerminalRegistrationState st(*app);
        QCoro::waitFor(st.open(Json{{"terminal", name}}));
        ASSERT_TRUE(waitForRoute(routes::kTable));
        const std::string code = pref().get(key::terminal_short_code);
        EXPECT_NE(code, "2");
        EXPECT_FALSE(code.empty());
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 4u) << "one code per terminal, the same again for the same terminal";

    // This reply has no code of its own. Both values below are "2" for different reasons:
    // TERMINAL_ID is the id in the reply, and the short code is what the login left.
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/terminal"), [](const sim::BackofficeSim::Request&) {
        return sim::BackofficeSim::Reply::json(
            Json{{"status", true},
                 {"data", {{"name", "Bar"}, {"user_id", 42}, {"updated_at", "2024-01-10"}, {"created_at", "2024-01-10"}, {"id", 2}}}});
    });
    pref().set(key::terminal_short_code, "2");
    TerminalRegistrationState st(*app);
    QCoro::waitFor(st.open(Json{{"terminal", "Bar"}}));
    ASSERT_TRUE(waitForRoute(routes::kTable));
    EXPECT_EQ(pref().get(key::TERMINAL_ID), "2");
    EXPECT_EQ(pref().get(key::terminal_short_code), "2");
}

// The first login's road (the login over the home router, then registration) ends on the flavour's home
// with nothing beneath it, and the terminal joins the event channel as soon as it is registered, before the PIN.
TEST_F(RegistrationTest, TheFirstScreenAfterRegistrationIsTheOnlyPageAndTheChannelStartsAtOnce) {
    std::vector<bool> registeredWhenJoined;
    // Records whether the terminal was already marked as registered at the moment it joined, so
    // the vector shows both the number of joins and their timing.
    app->startEvents = [&] { registeredWhenJoined.push_back(pref().get(key::TERMINAL_LOGGED)); };
    int pinsAsked = 0;
    host->answers[QString::fromLatin1(kLockRoute)] = [&](const Json&) -> RouteResult {
        ++pinsAsked;
        // Exactly one join is allowed by now: an empty vector would mean the PIN came first, two
        // entries a double join.
        EXPECT_EQ(registeredWhenJoined, std::vector<bool>{true});  // joined before the PIN was asked
        return Json(true);
    };
    for (Flavor f : {Flavor::KDS, Flavor::VORN, Flavor::BRAMO}) {
        SCOPED_TRACE(Config::flavorName(f));
        Config::setAppFlavor(f);
        // Both are reset for each flavour; otherwise a true left by the round before would satisfy
        // the check in the lock answer.
        registeredWhenJoined.clear();
        pref().set(key::TERMINAL_LOGGED, false);
        // Builds the stack as the login leaves it: home, then login over it, then the terminal
        // page in the login's place. The home page beneath has to be gone at the end.
        app->nav.replaceAll(routes::kHome);
        app->nav.open(routes::kLogin);
        app->nav.replace(routes::kTerminal);
        TerminalRegistrationState st(*app);
        QCoro::waitFor(st.registerTerminal("Kitchen"));
        // firstRoute() follows the flavour set in Config, so it is asked after setAppFlavor.
        const QString home = TerminalRegistrationState::firstRoute();
        ASSERT_TRUE(waitForRoute(home));
        EXPECT_EQ(app->nav.names(), QStringList{home});
    }
    EXPECT_EQ(pinsAsked, 3);
    // The flavour is static state that outlives the fixture, so it is put back for the tests that
    // expect kTable.
    Config::setAppFlavor(Flavor::VORN);
}

// An account id that is no whole number ("12abc") is sent as 0, never as its leading digits.
TEST_F(RegistrationTest, AnAccountIdThatIsNoNumberIsSentAsZero) {
    pref().set(key::USER_ID, "12abc");
    TerminalRegistrationState st(*app);
    QCoro::waitFor(st.registerTerminal("Bar"));
    ASSERT_EQ(sim.requestsTo("/api/terminal").size(), 1);
    EXPECT_EQ(sim.requestsTo("/api/terminal").last().json()["user_id"], 0);
}

TEST_F(RegistrationTest, TheLockScreenComesBackUntilAPinIsAccepted) {
    int asked = 0;
    // A dismissed lock screen (nullopt) and an explicit false are treated alike: both bring it
    // back. Only the true on the third call lets the terminal through.
    host->answers[QString::fromLatin1(kLockRoute)] = [&](const Json&) -> RouteResult {
        ++asked;
        if (asked == 1) return std::nullopt;
        if (asked == 2) return Json(false);
        return Json(true);
    };
    TerminalRegistrationState st(*app);
    // requestPermission is not awaited here, so waiting for the route is what lets the three
    // rounds run.
    st.requestPermission();
    ASSERT_TRUE(waitForRoute(routes::kTable));
    EXPECT_EQ(asked, 3);
}

TEST_F(RegistrationTest, CancelSendsNothingAndLeavesNoList) {
    // False from this dialog is the cancel. It has to be set before open(), because a name in the
    // arguments starts the registration by itself.
    host->answers["registration"] = answer(Json(false));
    TerminalRegistrationState st(*app);
    QCoro::waitFor(st.open(Json{{"terminal", "Bar"}}));
    EXPECT_TRUE(sim.requestsTo("/api/terminal").isEmpty());
    // The list was never downloaded, as the name made it unnecessary, so there is nothing to offer
    // after the cancel.
    EXPECT_FALSE(st.terminalList());
    EXPECT_TRUE(st.offered().empty());
}

TEST_F(RegistrationTest, TheTerminalBoundToThisDeviceRegistersByItself) {
    // The simulator binds "Bar" to this id. With no name in the arguments, open() finds the
    // terminal through the device instead.
    deviceId = QStringLiteral("demo-device-2");
    TerminalRegistrationState st(*app);
    QCoro::waitFor(st.open(Json::object()));
    ASSERT_EQ(sim.requestsTo("/api/terminal").size(), 1);
    EXPECT_EQ(sim.requestsTo("/api/terminal").last().json()["name"], "Bar");
    EXPECT_EQ(sim.requestsTo("/api/terminal").last().json()["device_id"], "demo-device-2");
}

// A till and a kitchen display on one machine, each with its own data folder: the folder that was
// registered before keeps the machine's binding, a new folder is a device of its own and binds to nothing.
TEST_F(RegistrationTest, EachDataFolderIsADeviceOfItsOwn) {
    QTemporaryDir till, kitchen;
    const QString machine = QStringLiteral("demo-device-2");  // the simulator binds "Bar" to it
    // The last argument says whether the folder was registered before; with true the machine's id
    // is kept.
    EXPECT_EQ(DeviceIdentity::forDataFolder(till.path(), machine, true), machine);
    // A new folder gets an id of its own, which is kept in its device-id file.
    const QString own = DeviceIdentity::forDataFolder(kitchen.path(), machine, false);
    EXPECT_FALSE(own.isEmpty());
    EXPECT_NE(own, machine);
    // The stored id wins over the flag: once the folder has one, true no longer brings the
    // machine's id back.
    EXPECT_EQ(DeviceIdentity::forDataFolder(kitchen.path(), machine, true), own) << "kept by the folder";
    // Neither the group nor other users may read the file; the mask leaves just those two bits to
    // compare.
    EXPECT_EQ(
        QFile::permissions(QDir(kitchen.path()).filePath(QStringLiteral("device-id"))) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
        QFileDevice::Permissions{});

    // With its own id the folder matches no terminal, so open() sends nothing and offers a choice.
    deviceId = own;
    TerminalRegistrationState st(*app);
    QCoro::waitFor(st.open(Json::object()));
    EXPECT_TRUE(sim.requestsTo("/api/terminal").isEmpty()) << "the kitchen display waits for its own terminal";
    EXPECT_FALSE(st.offered().empty());
}

TEST_F(RegistrationTest, OfferedTilesByModeAndSuggestions) {
    deviceId = QStringLiteral("other-device");
    TerminalRegistrationState st(*app);
    QCoro::waitFor(st.open(Json::object()));  // nothing bound to this device: waits for a choice
    EXPECT_TRUE(sim.requestsTo("/api/terminal").isEmpty());
    // Reduces the tiles to their names, in the order offered, which the comparisons also fix.
    auto names = [](const std::vector<TerminalObject>& ts) {
        std::vector<std::string> out;
        for (const auto& t : ts) out.push_back(t.name);
        return out;
    };
    // "Bar" is missing because it is bound to demo-device-2, not to this device. The manual mode
    // turns this round and offers only "Bar".
    EXPECT_EQ(names(st.offered()), (std::vector<std::string>{"Front Counter", "Kitchen"}));
    st.toggleManualMode();
    EXPECT_EQ(names(st.offered()), (std::vector<std::string>{"Bar"}));
    // Suggestions look beyond the tiles on offer: the manual mode shows only "Bar", yet "t" finds
    // the two other names that contain it. An empty text suggests nothing rather than everything.
    EXPECT_EQ(names(st.filterData("t")), (std::vector<std::string>{"Front Counter", "Kitchen"}));
    EXPECT_TRUE(st.filterData("").empty());

    // An empty name is stopped with a dialog before a request goes out.
    st.setName("");
    st.pressRegister();
    EXPECT_TRUE(host->sawDialog("Please enter a name"));
    EXPECT_TRUE(sim.requestsTo("/api/terminal").isEmpty());
}

TEST_F(RegistrationTest, RefusalShowsTheMessageThenSomethingWentWrong) {
    // The simulator refuses a terminal already bound to another device.
    deviceId = QStringLiteral("mine");
    TerminalRegistrationState st(*app);
    QCoro::waitFor(st.open(Json{{"terminal", "Bar"}}));
    // Two dialogs follow one refusal: the server's own message, then the general one.
    EXPECT_TRUE(host->sawDialog("This terminal is already in use on another device."));
    EXPECT_TRUE(host->sawDialog("Something went wrong"));
    // A refused terminal must stay unregistered, or the next start would skip the terminal page.
    EXPECT_FALSE(pref().get(key::TERMINAL_LOGGED));

    sim.on("POST", "/api/getallterminal", [](const sim::BackofficeSim::Request&) { return Reply{500, "oops", "text/plain", 0}; });
    // A failed download leaves the list unset, which differs from a list that is empty.
    QCoro::waitFor(st.loadData());
    EXPECT_FALSE(st.terminalList());
}

TEST(FirstScreens, ByFlavour) {
    // atStart is HomeCheck's choice for a terminal already registered, afterRegistration the one
    // made right after registering. They differ in one row: VORN with selfKiosk starts in the
    // kiosk but opens the table after registration, since that choice does not look at selfKiosk.
    struct Case {
        Flavor f;
        bool selfKiosk;
        QString atStart;
        QString afterRegistration;
    };
    const Case cases[] = {
        {Flavor::VORN, false, routes::kTable, routes::kTable},
        {Flavor::VORN_RETAIL, true, routes::kRetailOrder, routes::kRetailOrder},
        {Flavor::VORN_RETAIL_DEV, false, routes::kRetailOrder, routes::kRetailOrder},
        {Flavor::BRAMO, false, routes::kOnlineOrders, routes::kOnlineOrders},
        {Flavor::TIME_CLOCK, false, routes::kAttendance, routes::kAttendance},
        {Flavor::VORN, true, routes::kKiosk, routes::kTable},
        {Flavor::KIOSK, false, routes::kKiosk, routes::kKiosk},
        {Flavor::KDS, false, routes::kKds, routes::kKds},
        {Flavor::HAND_HELD, false, routes::kTable, routes::kTable},
    };
    for (const auto& c : cases) {
        Config::setAppFlavor(c.f);
        EXPECT_EQ(HomeCheck::firstRoute(c.selfKiosk), c.atStart) << Config::flavorName(c.f);
        EXPECT_EQ(TerminalRegistrationState::firstRoute(), c.afterRegistration) << Config::flavorName(c.f);
    }
    Config::setAppFlavor(Flavor::VORN);
}

TEST(FirstScreens, ReceiptLines) {
    // A printed line holds 27 characters, and each line is closed by a newline: 54 characters give
    // two lines. An empty text stays empty, without even a newline.
    const std::string line(27, 'a');
    EXPECT_EQ(HomeCheck::formatPrint(line + line), line + "\n" + line + "\n");
    EXPECT_EQ(HomeCheck::formatPrint(line + "bc"), line + "\n");
    EXPECT_EQ(HomeCheck::formatPrint(""), "");
}

class HomeTest : public ShellTest {
protected:
    // A registered kitchen display's home check, up to its first screen and the end of its download.
    void checkRegisteredKds() {
        // These two settings make the check pass over the terminal page and the request for the
        // master id. The caller has to run loggedIn() first.
        pref().set(key::TERMINAL_LOGGED, true);
        pref().set(key::MASTER_ID, "9");
        host->answers[QString::fromLatin1(kLockRoute)] = answer(Json(true));
        Config::setAppFlavor(Flavor::KDS);
        app->nav.open(routes::kHome);
        HomeCheck home(*app);
        QCoro::waitFor(home.checkUserLogged());
        // A failed ASSERT in a helper leaves only the helper; the test that called it goes on with
        // its own checks.
        ASSERT_TRUE(waitForRoute(routes::kKds));
        // The first screen opens while the download may still be running. Waiting for its end
        // keeps it out of the checks that follow and out of the teardown.
        ASSERT_TRUE(waitUntil([&]() { return !app->download.running(); }));
    }
};

TEST_F(HomeTest, NobodyLoggedInGetsTheLoginOverTheHomeRouter) {
    app->nav.open(routes::kHome);
    HomeCheck home(*app);
    QCoro::waitFor(home.checkUserLogged());
    // The home router stays beneath the login, unlike the next test, where the terminal page takes
    // its place.
    EXPECT_EQ(app->nav.names(), (QStringList{routes::kHome, routes::kLogin}));
}

TEST_F(HomeTest, LoggedInButNotRegisteredOpensTheTerminalPageAndAsksForTheMasterId) {
    loggedIn();
    app->nav.open(routes::kHome);
    HomeCheck home(*app);
    QCoro::waitFor(home.checkUserLogged());
    EXPECT_EQ(app->nav.names(), QStringList{routes::kTerminal});
    // No master id was stored, so the check asks the back office, and the answer for this account
    // is kept as this text. A stored value means the question is not asked again.
    EXPECT_EQ(pref().get(key::MASTER_ID), "NOT_A_CHILD");
}

TEST_F(HomeTest, AnUnfinishedPaymentIsAskedBeforeThePin) {
    loggedIn();
    // An unfinished payment has to be set before the check runs. Answering the dialog with false
    // still settles it: the status becomes COMPLETE.
    pref().set(key::PAYMENT_STATUS, "INCOMPLETE");
    host->answers["queryLastPrintStatus"] = answer(Json(false));
    checkRegisteredKds();
    EXPECT_EQ(pref().get(key::PAYMENT_STATUS), "COMPLETE");
    const auto& shown = host->shown;
    // host->shown lists what came up in order of time, dialogs with the prefix "dialog:" and
    // routes by their plain name. If the dialog never came, q would be end() and the comparison
    // would fail.
    auto q = std::find(shown.begin(), shown.end(), QStringLiteral("dialog:queryLastPrintStatus"));
    auto l = std::find(shown.begin(), shown.end(), QString::fromLatin1(kLockRoute));
    EXPECT_LT(q, l);
    EXPECT_TRUE(sim.requestsTo("/api/user_data").isEmpty());  // the master id is known
}

// A signed-in terminal joins the event channel when the home check finds the account, and again (under
// its terminal's names) before its first screen, which then is the only page.
TEST_F(HomeTest, ASignedInTerminalJoinsTheChannelAndItsFirstScreenIsTheOnlyPage) {
    loggedIn();
    int joined = 0;
    // Replaced before the check starts, because the first join comes early in it.
    app->startEvents = [&] { ++joined; };
    checkRegisteredKds();
    EXPECT_EQ(app->nav.names(), QStringList{routes::kKds});
    EXPECT_EQ(joined, 2);
    // checkRegisteredKds left the flavour on KDS.
    Config::setAppFlavor(Flavor::VORN);
}

TEST_F(HomeTest, SplashGivesWayToTheHomeRouter) {
    HomeCheck home(*app);
    // The splash is the only page, and the depth of 1 below shows that home replaces it instead of
    // lying over it.
    app->nav.replaceAll(routes::kSplash);
    home.splashShown();
    ASSERT_TRUE(waitForRoute(routes::kHome));
    EXPECT_EQ(app->nav.depth(), 1);
}

}  // namespace

// The state objects may go while they wait (the page closed); what they were doing still finishes.
TEST_F(LoginTest, ALoginGoesOnWhenItsStateGoesDuringTheNotice) {
    Json reply = {{"status", true}, {"user", user()}, {"token", "t"}, {"terminal", "Bar"}};
    reply["user"]["main_terminal"] = nullptr;
    // Made with new because the dialog's answer has to destroy it in the middle of its own
    // coroutine. From then on makeLoggedIn can use only what it holds itself, not members of the
    // state.
    auto* st = new LoginState(*app);
    // st is captured by reference, so the handler can clear the test's own pointer. The null check
    // afterwards proves that the notice came up and the state was gone before the login finished.
    host->answers["alertAlert"] = [&st](const Json&) -> RouteResult {
        delete st;
        st = nullptr;
        return std::nullopt;
    };
    QCoro::waitFor(st->makeLoggedIn(reply));
    EXPECT_EQ(st, nullptr);
    ASSERT_TRUE(waitForRoute(routes::kTerminal));
    EXPECT_EQ(pref().get(key::MAIN_TERMINAL), "null");
}

TEST_F(LoginTest, ALoginThatCannotBeSavedOpensNoRegistration) {
    QTemporaryDir prefDir;
    auto broken = Pref::open(prefDir.path() + "/gone/settings.json");
    ASSERT_TRUE(broken.ok());
    ASSERT_TRUE(QDir(prefDir.path() + "/gone").removeRecursively());  // every save now fails
    // The host is tied to app->nav, so it is detached before the services are replaced, and a new
    // host is built over the new nav.
    app->nav.setHost(nullptr);
    app = std::make_unique<AppServices>(**broken, *db, clock);
    host = std::make_unique<ScriptedHost>(app->nav);
    app->nav.setHost(host.get());
    std::vector<std::string> alerts;
    // The new host has none of the answers from SetUp, so the alert needs one here.
    host->answers["showAlert"] = [&alerts](const Json& a) -> RouteResult {
        alerts.push_back(a.dump());
        return std::nullopt;
    };
    LoginState st(*app);
    app->nav.open(routes::kLogin);
    QCoro::waitFor(st.login("demo@vorn.local", "vorn-demo-2468"));
    // Runs the event loop a little longer, so that a page opened late by mistake would be seen by
    // the route check.
    test::spin(50);
    EXPECT_EQ(app->nav.currentName(), routes::kLogin);
    EXPECT_FALSE(st.isBusy());
    // One alert for the failed save, not one for each key.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("could not be saved"), std::string::npos);
    // broken ends with this test body while app belongs to the fixture, so the services are
    // rebuilt over the shared Pref before the body returns.
    app->nav.setHost(nullptr);
    app = std::make_unique<AppServices>(Pref::instance(), *db, clock);
    host = std::make_unique<ScriptedHost>(app->nav);
    app->nav.setHost(host.get());
}

TEST_F(HomeTest, TheMasterIdIsStoredWhenTheHomeRouterGoesDuringTheRequest) {
    loggedIn();
    app->nav.open(routes::kHome);
    auto home = std::make_unique<HomeCheck>(*app);
    // A QCoro task starts at the call, so the request is already under way when home is destroyed
    // on the next line. The coroutine must therefore finish and store the id without touching the
    // HomeCheck.
    auto task = home->fetchMasterId();
    home.reset();
    QCoro::waitFor(std::move(task));
    EXPECT_EQ(pref().get(key::MASTER_ID), "NOT_A_CHILD");
}
