// The online-order screens' states over the simulator: the alert and the reminder, the orders screen's
// settings, the panels' actions by status, the orders in payment and the two settings pages.
#include <gtest/gtest.h>

#include <map>

#include "OnlineFixture.h"
#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "base/NetworkUtil.h"
#include "base/SettingsSearch.h"
#include "data/TicketUpdates.h"
#include "online/InProcessingState.h"
#include "online/KitchenMessageState.h"
#include "online/OnlineOrderAcceptState.h"
#include "online/OnlineOrderAlertState.h"
#include "online/OnlineOrderOptionsState.h"
#include "online/OnlineOrderReminderState.h"
#include "online/OnlineOrderScreenState.h"
#include "online/OnlineOrderSettingsState.h"
#include "online/OnlineOrderText.h"
#include "online/OnlineScreenServices.h"
#include "online/OnlineSettings.h"
#include "online/SelectedOrderState.h"
#include "tables/TablesSettings.h"
#include "support/TestSupport.h"

namespace vorn::test {
namespace {

// Answers what a test scripted, as a person would; every other dialog closes without an answer, while the
// online pages stay open until they close themselves.
class KeepingHost : public RouteHost {
public:
    explicit KeepingHost(Navigator& nav) : nav_(nav) {}
    // Records what was shown before deciding whether to answer, so a route left open is still in
    // shown. A dialog is known by the "kind" in its arguments, a page by its route name, and the
    // same key picks the scripted answer. A page without a script returns early and stays open.
    void routeShown(const RouteEntry& e) override {
        const bool dialog = isDialogRoute(e.name);
        const std::string key = dialog ? e.args.value("kind", "") : e.name.toStdString();
        shown.push_back(key);
        if (dialog) forms.push_back(DialogForm::fromJson(e.args));
        auto it = answers.find(key);
        if (!dialog && it == answers.end()) return;
        // A dialog with no script gets an empty RouteResult, the same value a test gives with
        // std::nullopt to play a person who dismisses the question.
        AnsweringHost::Answer a = it == answers.end() ? AnsweringHost::Answer([](const Json&) { return RouteResult{}; }) : it->second;
        Navigator* nav = &nav_;
        // The close waits for the next turn of the event loop, so it never runs inside the open
        // call that led here. The id, the answer and the arguments are captured by value because
        // the entry reference may be gone by then; with nav as context, the timer is dropped if
        // nav is destroyed first.
        QTimer::singleShot(0, nav, [nav, id = e.id, a, given = e.args]() { nav->close(id, a(given)); });
    }
    void routeRemoved(const RouteEntry&) override {}
    // Matches the whole text of a dialog, not a part of it, and looks through all forms since the
    // last clear. A test that repeats a scenario has to clear forms first, or an earlier round's
    // dialog would satisfy the check.
    bool saw(const std::string& text) const {
        for (const auto& f : forms)
            if (f.text == text) return true;
        return false;
    }
    std::vector<std::string> shown;
    std::vector<DialogForm> forms;
    // An entry is not used up by answering: it serves each later route with that key until a test
    // erases or replaces it.
    std::map<std::string, AnsweringHost::Answer> answers;

private:
    Navigator& nav_;
};

// Adds staff, a PIN gate and the screen services to the online fixture and swaps in KeepingHost.
// Tests then build a screen's state by hand on *screens with the id nav.open returned, so the page
// and its state close together under the test's eye.
class OnlineScreensTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The base SetUp runs first and this call comes after it, so KeepingHost is the host in
        // force when the test body starts.
        nav.setHost(&keep);
        ASSERT_TRUE(staffDir.isValid());
        auto opened = store::Store::open(staffDir.path());
        ASSERT_TRUE(opened);
        staffDb = std::move(*opened);
        // The collections are registered on the store before StaffDirectory is built on it. No
        // staff member is added here, which is why the tests on rights find nobody who may change
        // settings.
        StaffDirectory::registerCollections(*staffDb);
        staff = std::make_unique<StaffDirectory>(*staffDb);
        gate = std::make_unique<PinGate>(nav, *pref, *staff);
        // This is positional initialisation: the values have to follow the order in which
        // OnlineScreenServices declares its fields. Several neighbours are empty callbacks of a
        // similar look, so a field added in the middle shifts the rest, possibly without a compile
        // error. The two lambdas only count, so no sound is played.
        screens = std::make_unique<OnlineScreenServices>(OnlineScreenServices{nav,
                                                                              dialogs,
                                                                              *gate,
                                                                              *pref,
                                                                              clock,
                                                                              *data,
                                                                              *office,
                                                                              *helper,
                                                                              *orders,
                                                                              [this]() { ++sounds; },
                                                                              [this]() { ++stops; },
                                                                              {},
                                                                              {},
                                                                              {},
                                                                              {},
                                                                              &key::ENABLE_ONLINE_ORDER,
                                                                              nullptr,
                                                                              nullptr,
                                                                              {},
                                                                              {},
                                                                              {}});
        // These two are set by name after the build, which keeps them independent of the
        // positional list above. They capture this, so the fixture must outlive any work the
        // screens still run.
        screens->printKitchen = [this](const std::string& id) { printed.push_back(id); };
        screens->clearPushToken = [this]() { ++tokenClears; };
    }
    // How often a route was shown.
    int shownCount(const QString& route) const {
        int n = 0;
        for (const auto& s : keep.shown)
            if (s == route.toStdString()) ++n;
        return n;
    }
    // Counts the requests to the path since the simulator started for this test, not since the
    // last call. Later checks in a test therefore expect running totals such as 1 and then 2.
    size_t requests(const char* path) { return sim.requestsTo(QString::fromLatin1(path)).size(); }
    // Scripts the page that asks for a reject reason. Unlike a dialog it is keyed by its route
    // name, and without a script it would stay open and leave the rejection waiting.
    void reasonAnswer(RouteResult r) { keep.answers[routes::kOnlineRejectReason.toStdString()] = answerWith(std::move(r)); }

    // Holds a reference to nav, which belongs to the base class and so is built before this
    // member.
    KeepingHost keep{nav};
    // The order of these members matters, as they are destroyed from the last to the first: the
    // services go before the gate and the staff they refer to, and the store goes before the
    // directory its files lie in is removed.
    QTemporaryDir staffDir;
    std::unique_ptr<store::Store> staffDb;
    std::unique_ptr<StaffDirectory> staff;
    std::unique_ptr<PinGate> gate;
    std::unique_ptr<OnlineScreenServices> screens;
    int sounds = 0, stops = 0, tokenClears = 0;
};

// --- the alert's lines ---

QString today() { return QDateTime::currentDateTime().toTimeZone(QTimeZone::systemTimeZone()).toString(QStringLiteral("dd-MM-yy")); }

TEST(OnlineAlertText, DescriptionFromAndTypeLine) {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The moment is built in the machine's own zone and sent as UTC, as the back office would
    // write it. Converting it back must give 18:30 again, so the expected "06:30 PM" holds
    // wherever the test runs.
    const QString at = QDateTime(QDate(2025, 5, 5), QTime(18, 30), zone).toUTC().toString(Qt::ISODateWithMs);
    const QString afterMidnight = QDateTime(QDate(2025, 5, 6), QTime(0, 5), zone).toUTC().toString(Qt::ISODateWithMs);
    struct Case {
        Json order;
        const char *description, *from, *typeLine;
    };
    // The order types come in mixed case on purpose, and a name may be null or missing: both give
    // "TableSide". The uber_order flag decides the description even though the type is pickup,
    // while the type line still reads Takeout. A type line of "Online Order" has no time at all.
    const std::vector<Case> cases{
        {Json{{"order_type", "dining"}, {"customer_name", nullptr}}, "You have a new Table Side order", "TableSide", "Online Order"},
        {Json{{"order_type", "pickup"}, {"customer_name", "Ana"}, {"uber_order", true}}, "You have a new Uber order", "Ana", "Takeout @ "},
        {Json{{"order_type", "DELIVERY"}}, "You have a new Tableside order", "TableSide", "Delivery @ "},
        {Json{{"order_type", "PreBooking"}, {"customer_name", "Bo"}}, "You have a new prebooking", "Bo", "Prebooking @ "},
        {Json{{"order_type", "PICKUP"}, {"customer_name", "Cy"}, {"deliver_time", at.toStdString()}}, "You have a new Online order", "Cy",
         "Takeout @ 05-05-25 06:30 PM"},
        {Json{{"order_type", "delivery"}, {"customer_name", "Ed"}, {"deliver_time", afterMidnight.toStdString()}},
         "You have a new Online order", "Ed", "Delivery @ 06-05-25 12:05 AM"},
        {Json{{"order_type", "dinein"}, {"customer_name", "Di"}}, "You have a new Online order", "Di", "Online Order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order.dump());
        EXPECT_EQ(onlinetext::alertDescription(c.order), QString::fromLatin1(c.description));
        EXPECT_EQ(onlinetext::alertFrom(c.order), QString::fromLatin1(c.from));
        // Without a wanted time the order is wanted now, as its record reads it.
        const QString line = QString::fromLatin1(c.typeLine);
        // An expected line ending in "@ " marks a case without a deliver_time. Only the date can
        // be checked there, since the minute depends on when the test runs.
        if (line.endsWith(QStringLiteral("@ ")))
            EXPECT_TRUE(onlinetext::alertTypeLine(c.order, zone).startsWith(line + today()))
                << onlinetext::alertTypeLine(c.order, zone).toStdString();
        else EXPECT_EQ(onlinetext::alertTypeLine(c.order, zone), line);
    }
}

// A pushed order that leaves out its delivery type or time shows what the order reads as, never an empty tile.
TEST(OnlineAlertText, APushedOrderShowsItsRecordsDefaults) {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const Json line{{"count", 1}, {"price", 18.5}, {"product_id", 121}, {"kitchen_note", ""}};
    // Neither delivery_type nor deliver_time is set, which is the point of this order. The copy
    // made further down adds both and must then show them instead of the defaults.
    const Json order{{"online_order_id", "WEB-1"}, {"order_type", "pickup"}, {"customer_name", "Ana"}, {"data", Json::array({line})}};
    EXPECT_EQ(onlinetext::alertDeliveryType(order), QStringLiteral("ASAP"));
    const QString type = onlinetext::alertTypeLine(order, zone);
    EXPECT_TRUE(type.startsWith(QStringLiteral("Takeout @ ") + today())) << type.toStdString();
    Json scheduled = order;
    scheduled["delivery_type"] = "SCHEDULED";
    scheduled["deliver_time"] = QDateTime(QDate(2025, 5, 5), QTime(18, 30), zone).toUTC().toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(onlinetext::alertDeliveryType(scheduled), QStringLiteral("SCHEDULED"));
    EXPECT_EQ(onlinetext::alertTypeLine(scheduled, zone), QStringLiteral("Takeout @ 05-05-25 06:30 PM"));
    // An explicit null has to read like a missing field, so the default cannot rest on a check for
    // the key alone.
    EXPECT_EQ(onlinetext::alertDeliveryType(Json{{"delivery_type", nullptr}}), QStringLiteral("ASAP"));
}

// --- an order card's lines ---

TEST(OnlineCardText, TypeTimesAndMinutes) {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // One ticket is reused through the whole test, so each block starts with the fields the block
    // before it left. Set every field a new check depends on.
    TicketsObject t;
    t.ticketType = "ONLINE_TAKE_AWAY";
    // The "ONLINE_" prefix is dropped and only the first letter stays a capital; the underscore
    // inside the type is kept.
    EXPECT_EQ(onlinetext::cardType(t), QStringLiteral("Take_away"));
    t.ticketType = "dining";
    EXPECT_EQ(onlinetext::cardType(t), QStringLiteral("Dining"));
    EXPECT_EQ(onlinetext::getType(t), QStringLiteral("Table Side @"));
    t.ticketType = "ONLINE_DELIVERY";
    EXPECT_EQ(onlinetext::getType(t), QStringLiteral("Delivery @"));
    t.ticketType = "ONLINE_PICKUP";
    EXPECT_EQ(onlinetext::cardType(t), QStringLiteral("Pickup"));
    EXPECT_EQ(onlinetext::getType(t), QStringLiteral("Takeout @"));

    struct Timing {
        std::optional<std::string> type;
        std::optional<int64_t> agreed;
        bool requested, agreedShown;
    };
    // The two times are never shown together. An agreed time is shown only for ASAP, and 0 counts
    // as not agreed, so ASAP with 0 falls back to the requested time just as an order with no type
    // and no agreed time does. An unknown type such as LATER shows neither.
    for (const Timing& c : std::vector<Timing>{{"ASAP", 1000, false, true},
                                               {"SCHEDULED", 1000, true, false},
                                               {"LATER", 1000, false, false},
                                               {"ASAP", 0, true, false},
                                               {std::nullopt, std::nullopt, true, false}}) {
        t.deliveryType = c.type;
        t.agreedDeliveryTime = c.agreed;
        EXPECT_EQ(onlinetext::cardShowsRequestedTime(t), c.requested) << c.type.value_or("none");
        EXPECT_EQ(onlinetext::cardShowsAgreedTime(t), c.agreedShown) << c.type.value_or("none");
    }
    const int64_t now = 1762000000000;
    // Whole minutes are cut towards zero on both sides of now: 59 seconds late and 59 seconds
    // early both give 0, and 61 seconds early gives 1. Rounding down instead would make the late
    // case -1.
    t.deliveryTime = now - 59000;
    EXPECT_EQ(onlinetext::minutesLeft(t, now), 0);
    t.deliveryTime = now + 59000;
    EXPECT_EQ(onlinetext::minutesLeft(t, now), 0);
    t.deliveryTime = now + 61000;
    EXPECT_EQ(onlinetext::minutesLeft(t, now), 1);
    // The 12-hour clock reads 12 in the hour after midnight and after noon, never 00.
    t.deliveryTime = t.agreedDeliveryTime = QDateTime(QDate(2025, 5, 6), QTime(0, 57), zone).toMSecsSinceEpoch();
    EXPECT_EQ(onlinetext::cardRequestedTime(t, zone), QStringLiteral("06-05 @ 12:57 AM"));
    EXPECT_EQ(onlinetext::cardAgreedTime(t, zone), QStringLiteral("12:57 AM"));
    t.agreedDeliveryTime = QDateTime(QDate(2025, 5, 6), QTime(12, 4), zone).toMSecsSinceEpoch();
    EXPECT_EQ(onlinetext::cardAgreedTime(t, zone), QStringLiteral("12:04 PM"));
    // A ticket without a delivery time must not look as if it were due now. The text says so, and
    // the count falls far below zero; measured from the epoch to this now it would be about -29.4
    // million minutes.
    t.deliveryTime.reset();
    EXPECT_EQ(onlinetext::cardRequestedTime(t, zone), QStringLiteral("Invalid Time"));
    EXPECT_LT(onlinetext::minutesLeft(t, now), -1000000);
    // The card's clock counts down to the time and then says how late the order is, never a negative count.
    t.deliveryTime = now + 12 * 60000 + 5000;
    // 12 minutes and 5 seconds ahead reads as 12, the seconds being dropped. The late case below
    // works the same way on the other side: 9 minutes and 5 seconds past gives 9, without a sign.
    EXPECT_EQ(onlinetext::minutesLeftText(t, now), QStringLiteral("\u25f7 12 min"));
    t.deliveryTime = now - 9 * 60000 - 5000;
    EXPECT_EQ(onlinetext::minutesLeftText(t, now), QStringLiteral("\u25f7 9 min late"));
}

// --- the alert ---

TEST_F(OnlineScreensTest, PushedOrderRaisesTheAlertOnlyWhenWanted) {
    std::vector<Json> alerts;
    // A second intake is built over the fixture's own stores, with a callback that collects the
    // alerts. The order handling is the real one; only the raising of the alert is replaced.
    OnlineOrderIntake withAlert(
        OnlineOrderIntake::Services{*pref, *data, *helper, *orders, {}, [&](const Json& e) { alerts.push_back(e); }});
    const Json o = order("A-1", {{1, 2, 4.5}});
    publish(o);
    std::optional<Acceptance> a = awaitTask(withAlert.orderEmitted(Json{{"data", o}}));
    // No acceptance comes back because the order is only put before staff here. It waits among the
    // pending orders, which is checked below.
    EXPECT_FALSE(a);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]["data"]["online_order_id"], "A-1");
    EXPECT_EQ(orders->pendingOrders().size(), 1u);

    ASSERT_TRUE(pref->set(key::SHOW_ELAPSED_ONLINE_ORDER_DIALOG, false));
    // A fresh id is used, so the missing alert can only come from the setting and not from the
    // order being known already. The count stays at 1, the alert of the first order.
    const Json o2 = order("A-2", {{1, 1, 4.5}});
    publish(o2);
    a = awaitTask(withAlert.orderEmitted(Json{{"data", o2}}));
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(OnlineScreensTest, AlertShowsTheTotalAndAcceptsOnceWithThePanelAfterIt) {
    const Json o = order("A-3", {{1, 2, 4.5}, {2, 1, 3.0}});
    publish(o);
    // Opening the route only registers the page with the navigator and yields its id. The state
    // that would belong to the page is built by hand on the next line with the same event and id.
    const int id = nav.open(routes::kOnlineOrderAlert, Json{{"event", Json{{"data", o}}}});
    OnlineOrderAlertState alert(*screens, Json{{"data", o}}, id);
    // The sound comes from building the state, before start() is called, whereas the total needs
    // start() and an answer before it is filled in.
    EXPECT_EQ(sounds, 1);
    EXPECT_TRUE(alert.totalPrice().isEmpty());
    alert.start();
    ASSERT_TRUE(waitUntil([&]() { return !alert.totalPrice().isEmpty(); }));
    // 2 x 4.50 plus 1 x 3.00 makes 12.00.
    EXPECT_EQ(alert.totalPrice(), QStringLiteral("$12.00"));
    // Counts the order's lines and not its units: two lines, although three pieces were ordered.
    EXPECT_EQ(alert.totalItems(), QStringLiteral("2"));

    alert.accept();
    alert.accept();  // a second tap while the first runs
    ASSERT_TRUE(waitUntil([&]() { return data->tickets().getTicketById("A-3").has_value() && !reports().empty(); }));
    // The wait above ends with the first report. This pause gives a second acceptance time to show
    // itself, so the exact count of 1 below means something.
    spin(300);
    EXPECT_GE(stops, 1);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0]["status"], "ACCEPTED");

    // The same order from the panel afterwards: stored once still.
    Result<OnlineTicket> t = process(o);
    ASSERT_TRUE(t);
    // The panel works on a ticket built from the same order, which is stored by now. Accepting has
    // to find that ticket and report it under the same short_id instead of making a new one.
    SelectedOrderState panel(*screens, *t, nav.open(routes::kOnlineSelectedOrder));
    panel.accept();
    ASSERT_TRUE(waitUntil([&]() { return reports().size() == 2; }));
    EXPECT_EQ(reports()[1]["status"], "ACCEPTED");
    EXPECT_EQ(reports()[1]["short_id"], reports()[0]["short_id"]) << "reported again for the ticket stored before";
}

TEST_F(OnlineScreensTest, DismissedReasonRejectsNothingAndAReasonRejectsByTheOrdersSource) {
    Json shop = order("R-1", {{1, 1, 4.5}});
    Json platform = order("R-2", {{1, 1, 4.5}});
    // This flag alone decides where a rejection goes: without it to the shop's status report, with
    // it to the platform's own reject call. The two orders are otherwise alike except for their
    // id.
    platform["uber_order"] = true;
    publish(shop);
    publish(platform);
    for (const Json& o : {shop, platform}) {
        // An empty result means the reason page was closed without a choice, and rejecting must
        // stop there for both kinds of order.
        reasonAnswer(std::nullopt);
        const int id = nav.open(routes::kOnlineOrderAlert);
        OnlineOrderAlertState alert(*screens, Json{{"data", o}}, id);
        alert.reject();
        ASSERT_TRUE(waitUntil([&]() { return !alert.busy(); }));
        EXPECT_TRUE(nav.isOpen(id)) << "a dismissed reason keeps the alert";
        // The alert has to be closed by the test because a dismissed reason leaves it open.
        nav.close(id);
    }
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(requests("/node/uber/rejectOrder"), 0u);

    reasonAnswer(Json{{"reason", "we had other operational issues"}});
    int id = nav.open(routes::kOnlineOrderAlert);
    OnlineOrderAlertState shopAlert(*screens, Json{{"data", shop}}, id);
    shopAlert.reject();
    ASSERT_TRUE(waitUntil([&]() { return !nav.isOpen(id); }));
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0]["status"], "REJECTED");
    EXPECT_EQ(reports()[0]["response_text"], "we had other operational issues");

    reasonAnswer(Json{{"reason", "We are over flooded with orders"}});
    id = nav.open(routes::kOnlineOrderAlert);
    OnlineOrderAlertState platformAlert(*screens, Json{{"data", platform}}, id);
    platformAlert.reject();
    ASSERT_TRUE(waitUntil([&]() { return !nav.isOpen(id); }));
    // The one report is still the shop order's from above; the platform's rejection must not add
    // to it. The reason travels as "details" in the platform's call and as "response_text" in the
    // shop's.
    EXPECT_EQ(reports().size(), 1u) << "the platform's order is not reported to the shop";
    const auto uber = sim.requestsTo(QStringLiteral("/node/uber/rejectOrder"));
    ASSERT_EQ(uber.size(), 1u);
    EXPECT_EQ(uber[0].json()["details"], "We are over flooded with orders");
}

// Staff accepting from the alert, or from the panel the alert's "View Order" opens, store what the back
// office holds of the order, fetched by id: never the push's own claims of payment and amounts.
TEST_F(OnlineScreensTest, StaffAcceptanceStoresTheBackOfficesCopyNotThePush) {
    for (const char* path : {"alert", "view order"}) {
        const std::string id = std::string("C-") + path;
        publish(order(id, {{1, 1, 4.5}}, "UNPAID"));
        // The push differs from the published order in every value checked below: PAID against
        // UNPAID, 3 pieces against 1, and 9.00 against 4.50. Whichever copy is stored, the checks
        // can tell which one it was.
        const Json claimed = order(id, {{1, 3, 9.0}}, "PAID");
        if (std::string(path) == "alert") {
            OnlineOrderAlertState alert(*screens, Json{{"data", claimed}}, nav.open(routes::kOnlineOrderAlert));
            // The alert's state goes out of scope right after this call and before the wait below,
            // so the acceptance has to come to its end without it.
            alert.accept();
        } else {
            Result<OnlineTicket> shown = process(claimed);
            ASSERT_TRUE(shown);
            SelectedOrderState panel(*screens, *shown, nav.open(routes::kOnlineSelectedOrder));
            panel.accept();
            ASSERT_TRUE(waitUntil([&]() { return data->tickets().getTicketById(id).has_value() && !reports().empty(); })) << path;
        }
        ASSERT_TRUE(waitUntil([&]() { return data->tickets().getTicketById(id).has_value(); })) << path;
        const TicketsObject stored = *data->tickets().getTicketById(id);
        EXPECT_EQ(stored.ticketStatus, "UNPAID") << path;
        EXPECT_DOUBLE_EQ(stored.subtotal, 4.5) << path;
        ASSERT_EQ(linesOf(id).size(), 1u) << path;
        EXPECT_DOUBLE_EQ(linesOf(id)[0].productCount, 1) << path;
        EXPECT_TRUE(paymentsOf(id).empty()) << path;
        EXPECT_GE(sim.requestsTo(QStringLiteral("/node/customer/get_order_single")).size(), 1u) << path;
    }
}

// A rejection the back office refuses, or that gets no answer, keeps the order in front of staff with a
// retry that names the rejection; the retry that goes through closes it.
TEST_F(OnlineScreensTest, AFailedRejectionKeepsTheOrderAndOffersARetry) {
    Json shop = order("F-1", {{1, 1, 4.5}});
    Json platform = order("F-2", {{1, 1, 4.5}});
    platform["uber_order"] = true;
    publish(shop);
    publish(platform);
    using Reply = sim::BackofficeSim::Reply;
    // An answer does arrive, but its body says status false. That must count as a failure just
    // like no answer at all.
    const auto refusing = [](const sim::BackofficeSim::Request&) {
        return Reply::json(Json{{"status", false}, {"message", "order is locked"}});
    };
    const auto silent = [](const sim::BackofficeSim::Request&) { return Reply{0, {}, {}, -1}; };
    struct Case {
        const char* what;
        Json order;
        const char* path;
        sim::BackofficeSim::Handler failing;
    };
    // The timeout belongs to NetworkUtil and not to this test, so it is set back at the end. 300
    // ms keeps the unanswered case short, well inside the 5000 ms the waits allow.
    NetworkUtil::setTimeout(std::chrono::milliseconds(300));
    for (const Case& c : std::vector<Case>{{"refused", shop, "/api/update_online_status", refusing},
                                           {"unanswered", shop, "/api/update_online_status", silent},
                                           {"platform refused", platform, "/node/uber/rejectOrder", refusing}}) {
        const QString path = QString::fromLatin1(c.path);
        // The simulator's own handler is kept before it is replaced, because the retry further
        // down needs it back to go through.
        const sim::BackofficeSim::Handler real = sim.handler(QStringLiteral("POST"), path);
        sim.on(QStringLiteral("POST"), path, c.failing);
        keep.forms.clear();
        // The answer from the case before would press retry at once. Without it the failure dialog
        // closes unanswered, so the first part of each case sees the order kept open and nothing
        // tried again.
        keep.answers.erase("message");
        reasonAnswer(Json{{"reason", "kitchen closed"}});
        const int id = nav.open(routes::kOnlineOrderAlert);
        OnlineOrderAlertState alert(*screens, Json{{"data", c.order}}, id);
        alert.reject();
        ASSERT_TRUE(waitUntil([&]() { return !alert.busy(); }, 5000)) << c.what;
        EXPECT_TRUE(nav.isOpen(id)) << c.what << ": the order stays in front of staff";
        const std::string orderId = c.order["online_order_id"];
        // The dialog has to speak of the rejection. The next check makes sure the wording for a
        // failed acceptance is not used, which would tell staff the opposite of what they tried.
        EXPECT_TRUE(keep.saw(OnlineOrderService::rejectingFailed(orderId))) << c.what;
        EXPECT_FALSE(keep.saw("Order Accepting failed for " + orderId)) << c.what;

        // Retried once the back office answers again.
        keep.answers["message"] = [this, &real, path](const Json&) {
            // The real handler returns at the moment staff answer the dialog: the attempt before
            // it still fails, and the retry set off by the answer is the first one to succeed.
            sim.on(QStringLiteral("POST"), path, real);
            return RouteResult(Json(true));
        };
        sim.on(QStringLiteral("POST"), path, c.failing);
        // The same state is asked a second time, so a failed rejection must leave it free to work
        // again and not stuck as busy.
        alert.reject();
        ASSERT_TRUE(waitUntil([&]() { return !nav.isOpen(id); }, 5000)) << c.what;
        sim.on(QStringLiteral("POST"), path, real);
        nav.close(id);
    }
    // The last answer refers to a handler copy that lived inside the loop and is gone by now, so
    // it must not be called again.
    keep.answers.erase("message");
    NetworkUtil::setTimeout(std::chrono::milliseconds(30000));
}

TEST_F(OnlineScreensTest, ReminderOpensByTheRulesReplacesItselfAndClosesWhenNoneAreLeft) {
    // With no order waiting there is nothing to remind of, and show() reports that by returning
    // false without opening the page.
    EXPECT_FALSE(OnlineOrderReminderState::show(*screens, 0));
    ASSERT_TRUE(OnlineOrderReminderState::show(*screens, 3));
    EXPECT_EQ(nav.currentName(), routes::kOnlineOrderReminder);
    ASSERT_TRUE(OnlineOrderReminderState::show(*screens, 4));
    EXPECT_EQ(nav.names().count(routes::kOnlineOrderReminder), 1) << "the next poll replaces a reminder still open";
    OnlineOrderReminderState r(*screens, Json(3), nav.currentId());
    EXPECT_EQ(r.line(), QStringLiteral("You have 3 Orders"));
    // The count may come as a plain number or as text ending in it; "ONLINE_ORDER_5" has to give
    // 5.
    EXPECT_EQ(OnlineOrderReminderState(*screens, Json("ONLINE_ORDER_5"), 0).line(), QStringLiteral("You have 5 Orders"));
    // With automatic acceptance on, no reminder is opened even though three orders are said to
    // wait. It is switched off again below, as the last part needs a reminder.
    ASSERT_TRUE(pref->set(key::AUTO_ACCEPT_ORDER, true));
    EXPECT_FALSE(OnlineOrderReminderState::show(*screens, 3));
    ASSERT_TRUE(pref->set(key::AUTO_ACCEPT_ORDER, false));

    // No pending order at the back office: the reminder closes itself after its check.
    ASSERT_TRUE(OnlineOrderReminderState::show(*screens, 2));
    // The id of the page show() has just opened is taken over, so the state built next closes that
    // very page. Nothing was published in this test, so its check finds no pending order.
    const int id = nav.currentId();
    OnlineOrderReminderState live(*screens, Json(2), id);
    live.start();
    ASSERT_TRUE(waitUntil([&]() { return !nav.isOpen(id); }, 8000));
    EXPECT_GE(sounds, 1);
}

// --- the orders screen's settings ---

TEST_F(OnlineScreensTest, ScreenSendsTheWholeRecordOnlyOnceItHasBeenRead) {
    OnlineOrderScreenState screen(*screens);
    // The choice is made before the record was read. Sending now would overwrite the venue's other
    // settings with the screen's defaults, so the screen shows a message and sends nothing.
    screen.chooseDeliveryBuffer(QStringLiteral("45"));
    spin(200);
    EXPECT_EQ(requests("/api/updateonlineMetadata"), 0u);
    EXPECT_TRUE(keep.saw("Please try again later"));

    // The record leaves out pickup and the kiosk buffer on purpose, to show what a missing flag
    // and a missing number become. The other values differ from the defaults, so they can be seen
    // to come from here.
    sim.upsert(QStringLiteral("online_meta"),
               Json::array(
                   {Json{{"id", 1}, {"delivery", 1}, {"online_order_active", 0}, {"pickup_buffer_time", 7}, {"delivery_buffer_time", 7}}}));
    // The screen is handed over as a parameter because a coroutine keeps its parameters in its own
    // frame, whereas a capture lives only as long as the lambda object.
    awaitTask([](OnlineOrderScreenState* st) -> QCoro::Task<bool> {
        co_await st->loadSettingsData();
        co_return true;
    }(&screen));
    ASSERT_TRUE(screen.settingsLoaded());
    EXPECT_TRUE(screen.pickupOn()) << "a missing flag counts as on";
    EXPECT_FALSE(screen.onlineActive());
    EXPECT_EQ(screen.kioskBuffer(), 5) << "a missing buffer keeps its value";
    // Only one value is changed, yet the whole record goes up: 45 for pickup, the read 7 for
    // delivery and the filled-in 1 and 5 for the fields the record lacked.
    screen.choosePickupBuffer(QStringLiteral("45"));
    ASSERT_TRUE(waitUntil([&]() { return requests("/api/updateonlineMetadata") == 1; }));
    const Json body = sim.requestsTo(QStringLiteral("/api/updateonlineMetadata"))[0].json();
    // The expected text is parsed and dumped again, so its line break and spacing do not count.
    // The comparison is between texts, so a missing, extra or reordered field still fails it.
    EXPECT_EQ(body.dump(), Json::parse(R"({"pickup":1,"delivery":1,"online_order_active":0,"pickup_buffer_time":45,"kiosk_buffer_time":5,
        "delivery_buffer_time":7,"online_inactive_reason":"Sorry can't take online orders now"})")
                               .dump());
}

TEST_F(OnlineScreensTest, OnlineSwitchNeedsTheSettingsRight) {
    OnlineOrderScreenState screen(*screens);
    online::OnlineOrderMeta meta;
    // The record is handed to the screen with the switch on, so turning it off would be a real
    // change and its absence below shows that the right was missing.
    meta.data.online_order_active = 1;
    screen.applyMeta(meta);
    screen.setOnlineActive(false);  // nobody with the right at the terminal: the PIN page is closed
    spin(300);
    EXPECT_TRUE(screen.onlineActive());
    EXPECT_EQ(requests("/api/updateonlineMetadata"), 0u);
}

TEST_F(OnlineScreensTest, BufferChoicesOfferTheCurrentValue) {
    OnlineOrderScreenState screen(*screens);
    screen.start();
    // The choices run from 0 to 2000 in steps of 5, which makes 2000 / 5 + 1 = 401.
    ASSERT_TRUE(waitUntil([&]() { return screen.deliveryChoices().size() == 401; }));
    EXPECT_EQ(screen.deliveryChoices().front(), 0);
    EXPECT_EQ(screen.deliveryChoices().back(), 2000);
    const auto with7 = screen.choicesWith(7);
    // 7 is not on the list, so it is added, and at the end instead of in its sorted place. 45 is
    // already there, which keeps the list at 401 without a duplicate.
    EXPECT_EQ(with7.size(), 402u);
    EXPECT_EQ(with7.back(), 7);
    EXPECT_EQ(screen.choicesWith(45).size(), 401u);
    EXPECT_EQ(OnlineOrderScreenState::emptyText(OnlineOrderScreenState::Tab::Ready), QStringLiteral("You have no ready order"));
}

// --- the panels' actions by status ---

TEST(OnlinePanelActions, ByStatus) {
    using B = SelectedOrderState::Buttons;
    struct Case {
        const char* name;
        std::string status;
        int64_t createAt;
        std::optional<std::string> paid, state;
        B want;
    };
    // The flags are given by position. The first is on for pending and rejected orders and the
    // second for pending ones only; the third is on for stored orders, the fourth for stored
    // unpaid ones. The fifth (ready) needs a stored order with no state or an empty one, and the
    // sixth (completed) the state "ready". A createAt of 100 counts as none and turns everything
    // off.
    const std::vector<Case> cases{
        {"pending", "PENDING", 1000, "UNPAID", std::nullopt, B{true, true, false, false, false, false}},
        {"rejected", "REJECTED", 1000, "UNPAID", std::nullopt, B{true, false, false, false, false, false}},
        {"stored unpaid", "", 1000, "UNPAID", std::nullopt, B{false, false, true, true, true, false}},
        {"stored unpaid, empty state", "", 1000, "UNPAID", "", B{false, false, true, true, true, false}},
        {"stored paid ready", "", 1000, "PAID", "ready", B{false, false, true, false, false, true}},
        {"stored unpaid completed", "", 1000, "UNPAID", "completed", B{false, false, true, true, false, false}},
        {"no creation time", "", 100, "UNPAID", std::nullopt, B{false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        OnlineTicket t;
        t.onlineStatus = c.status;
        t.ticket.createAt = c.createAt;
        t.ticket.ticketStatus = c.paid;
        t.ticket.order_state = c.state;
        EXPECT_EQ(SelectedOrderState::buttonsFor(t), c.want) << c.name;
    }
    using A = OnlineOrderAcceptState::Action;
    // The vectors are compared in order, so this fixes the order of the actions as well as the
    // choice.
    EXPECT_EQ(OnlineOrderAcceptState::actionsFor("PENDING"), (std::vector<A>{A::Accept, A::Reject}));
    EXPECT_EQ(OnlineOrderAcceptState::actionsFor("PROCESSING"), (std::vector<A>{A::CheckStripe}));
    EXPECT_EQ(OnlineOrderAcceptState::actionsFor("ACCEPTED"), (std::vector<A>{A::ReprintKitchen, A::ReprintBill}));
    EXPECT_TRUE(OnlineOrderAcceptState::actionsFor("REJECTED").empty());
}

TEST_F(OnlineScreensTest, PanelHeaderWritesTheTimeOnTheTwelveHourClockAndTheNoteBare) {
    OnlineTicket t;
    t.onlineStatus = "PENDING";
    t.ticket.ticketId = "OOT5";
    t.ticket.ticketType = "ONLINE_PICKUP";
    // Built in the clock's zone, the one the expected text is written in. Half past midnight must
    // read 12:30, and this header gives no AM or PM.
    t.ticket.deliveryTime = QDateTime(QDate(2025, 5, 6), QTime(0, 30), clock.timeZone()).toMSecsSinceEpoch();
    t.ticket.co_ref_note = "ring twice";
    SelectedOrderState panel(*screens, t, nav.open(routes::kOnlineSelectedOrder));
    // The rows are put in a map to look them up by label, so their order is not checked here. The
    // values carry a " :      " lead that the note has to go without.
    std::map<QString, QString> rows;
    for (const auto& [label, value] : panel.header()) rows[label] = value;
    EXPECT_EQ(rows[QStringLiteral("Delivery Time")], QStringLiteral(" :      06 05 2025 @ 12:30"));
    EXPECT_EQ(rows[QStringLiteral("Notes")], QStringLiteral("ring twice"));
    EXPECT_EQ(rows[QStringLiteral("Payment Status")], QStringLiteral(" :      -"));
    EXPECT_FALSE(rows.count(QStringLiteral("Table "))) << "no table, no table row";
}

TEST_F(OnlineScreensTest, KitchenMessageGoesAsTypedAndClosesTheDialog) {
    std::vector<std::string> sent;
    for (const char* text : {"Table 4: no nuts", ""}) {
        screens->kitchenMessage = [&](const std::string& t) { sent.push_back(t); };
        const int id = nav.open(routes::kOnlineKitchenMessage);
        KitchenMessageState(*screens, id).send(QString::fromUtf8(text));
        // Checked without waiting: send() has to close the dialog before it returns. The state is
        // a temporary and is gone by this line.
        EXPECT_FALSE(nav.isOpen(id));
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"Table 4: no nuts", ""})) << "an empty message goes unchanged";

    // A terminal without the kitchen print says so instead of dropping the text silently.
    screens->kitchenMessage = {};
    const int id = nav.open(routes::kOnlineKitchenMessage);
    KitchenMessageState(*screens, id).send(QStringLiteral("hello"));
    EXPECT_FALSE(nav.isOpen(id));
    EXPECT_TRUE(keep.saw("Messages to the kitchen are not available on this terminal: tell the kitchen in person."));
}

TEST_F(OnlineScreensTest, MarkingReadyThenCompletedMovesAStoredOrder) {
    const Json o = order("M-1", {{1, 1, 4.5}});
    publish(o);
    ASSERT_EQ(accept(o).kind, Acceptance::Kind::Accepted);
    std::optional<TicketsObject> stored = data->tickets().getTicketById("M-1");
    ASSERT_TRUE(stored);
    // onlineStatus is left empty, which marks a stored order as opposed to a pending or rejected
    // one. The ready button depends on that.
    OnlineTicket t;
    t.ticket = *stored;
    int id = nav.open(routes::kOnlineSelectedOrder);
    SelectedOrderState panel(*screens, t, id);
    ASSERT_TRUE(panel.buttons().ready);
    panel.markReady();
    ASSERT_TRUE(waitUntil([&]() { return !nav.isOpen(id); }));
    // Marking ready makes two calls, mark_as_ready and outfor. Waiting for outfor after the page
    // has closed lets the check of the other count come once the work is through.
    ASSERT_TRUE(waitUntil([&]() { return requests("/api/outfor") == 1; }));
    EXPECT_EQ(requests("/api/mark_as_ready"), 1u);
    stored = data->tickets().getTicketById("M-1");
    EXPECT_EQ(stored->order_state, std::optional<std::string>("ready"));

    // The panel works on the copy it is given, so the ticket read again from the store has to
    // replace the old one. With the old copy the second panel would still offer ready.
    t.ticket = *stored;
    id = nav.open(routes::kOnlineSelectedOrder);
    SelectedOrderState again(*screens, t, id);
    EXPECT_FALSE(again.buttons().ready);
    ASSERT_TRUE(again.buttons().completed);
    again.markCompleted();
    ASSERT_TRUE(waitUntil([&]() { return !nav.isOpen(id); }));
    EXPECT_EQ(data->tickets().getTicketById("M-1")->order_state, std::optional<std::string>("completed"));
    EXPECT_EQ(requests("/api/mark_as_ready"), 1u) << "completion goes up with the ticket, not by a call";
}

TEST_F(OnlineScreensTest, RejectedOrderIsAcceptedOnlyAfterTheQuestion) {
    const Json o = order("Q-1", {{1, 1, 4.5}});
    publish(o);
    // The rejected status is passed in by the caller; the order's own record does not carry it. It
    // is what makes the panel ask before it accepts.
    Result<OnlineTicket> t = awaitTask(helper->processOnlineOrder(online::OrderData::fromJson(o), "REJECTED"));
    ASSERT_TRUE(t);
    SelectedOrderState panel(*screens, *t, nav.open(routes::kOnlineSelectedOrder));
    panel.accept();  // the question is closed without an answer
    spin(300);
    EXPECT_FALSE(data->tickets().getTicketById("Q-1"));
    // From here on the question is answered with yes. The same panel is asked again, so a question
    // left unanswered must not block a later accept.
    keep.answers["confirmAlert"] = answerWith(Json(true));
    panel.accept();
    ASSERT_TRUE(waitUntil([&]() { return data->tickets().getTicketById("Q-1").has_value(); }));
}

TEST_F(OnlineScreensTest, AcceptPanelAcceptsOnceAndChecksThePaymentOfItsOwnOrder) {
    const Json o = order("P-1", {{1, 1, 4.5}});
    publish(o);
    // The entry is taken as the back office lists it, since the panel starts from such a record
    // and fills in its ticket only after start().
    const Json entry = sim.records(QStringLiteral("online_orders"))[0];
    const int id = nav.open(routes::kOnlineOrderAccept);
    OnlineOrderAcceptState panel(*screens, entry, "PENDING", id);
    panel.start();
    ASSERT_TRUE(waitUntil([&]() { return panel.ticket().has_value(); }));
    panel.run(OnlineOrderAcceptState::Action::Accept);
    // Run again while the first acceptance is still under way. The single report below shows that
    // the second one was ignored.
    panel.run(OnlineOrderAcceptState::Action::Accept);
    ASSERT_TRUE(waitUntil([&]() { return !nav.isOpen(id); }));
    spin(300);
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_TRUE(data->tickets().getTicketById("P-1"));

    const int id2 = nav.open(routes::kOnlineOrderAccept);
    OnlineOrderAcceptState paying(*screens, entry, "PROCESSING", id2);
    paying.start();
    ASSERT_TRUE(waitUntil([&]() { return paying.ticket().has_value(); }));
    // PROCESSING offers only the payment check, so run() has to refuse an action that is not on
    // offer, whoever calls it.
    paying.run(OnlineOrderAcceptState::Action::Accept);  // not offered while the payment is open
    paying.run(OnlineOrderAcceptState::Action::CheckStripe);
    ASSERT_TRUE(waitUntil([&]() { return !nav.isOpen(id2); }));
    const auto checks = sim.requestsTo(QStringLiteral("/api/stripe_order_status_check"));
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].query.queryItemValue(QStringLiteral("order_id")), QStringLiteral("P-1"));
    // Still the one report of the first panel: neither the refused accept nor the payment check
    // reports a status.
    EXPECT_EQ(reports().size(), 1u);
}

// --- orders waiting for their payment ---

TEST(OnlineProcessingText, TotalInTheMoneyFormatOtherTextAsItCame) {
    // Text that reads as a number gets the dollar sign and two decimals, so "12.5" becomes
    // "$12.50". Everything else is shown unchanged, and an empty total stays empty instead of
    // turning into "$0.00".
    for (const auto& [given, shown] : std::vector<std::pair<const char*, const char*>>{
             {"12.50", "$12.50"}, {"12.5", "$12.50"}, {"7", "$7.00"}, {"-", "-"}, {"twelve", "twelve"}, {"", ""}})
        EXPECT_EQ(InProcessingState::shownTotal(QString::fromLatin1(given)), QString::fromLatin1(shown)) << given;
}

TEST_F(OnlineScreensTest, ProcessingOrdersListAndActOnTheirOwnIds) {
    // These records have no id field, so the simulator is told to key them by order_id. The second
    // one has a null name and a total that is a number and not text, so the list has to take both
    // forms.
    sim.upsert(
        QStringLiteral("online_orders_processing"),
        Json::array({Json{{"order_id", "W-1"}, {"gateway", "stripe"}, {"orderData", {{"customer_name", "Mere"}, {"total", "12.50"}}}},
                     Json{{"order_id", "W-2"}, {"gateway", "stripe"}, {"orderData", {{"customer_name", nullptr}, {"total", 9}}}}}),
        "order_id");
    InProcessingState page(*screens);
    page.start();
    ASSERT_TRUE(waitUntil([&]() { return page.rows().size() == 2; }));
    EXPECT_EQ(page.rows()[0].customer, QStringLiteral("Mere"));
    // The row keeps the total as it came; the money format is applied only by shownTotal, when it
    // is displayed.
    EXPECT_EQ(page.rows()[0].total, QStringLiteral("12.50"));
    EXPECT_EQ(page.rows()[1].customer, QStringLiteral("-"));
    page.recheckPayment("W-2");
    ASSERT_TRUE(waitUntil([&]() { return requests("/api/retry_online_order_payment_status_check") == 1; }));
    EXPECT_EQ(
        sim.requestsTo(QStringLiteral("/api/retry_online_order_payment_status_check"))[0].query.queryItemValue(QStringLiteral("order_id")),
        QStringLiteral("W-2"));
    page.forcePush("W-1");  // nobody with the settings right: nothing is pushed
    spin(300);
    EXPECT_EQ(requests("/api/force_push_order"), 0u);
    EXPECT_EQ(page.rows().size(), 2u);

    // The reply is made ready for the log here, and a customer's name deep inside it must not
    // survive.
    const std::string logged = InProcessingState::redactedReply(Json{{"data", {{{"orderData", {{"customer_name", "Mere"}}}}}}});
    EXPECT_EQ(logged.find("Mere"), std::string::npos);
}

// --- the settings pages ---

TEST_F(OnlineScreensTest, SettingsPageChangesNothingBeforeTheVenueSettingsAndSendsTheirWholeBodyAfter) {
    using Row = OnlineOrderSettingsState::Row;
    OnlineOrderSettingsState page(*screens, nav.open(routes::kOnlineOrderSettings));
    // Refused by its return value, and the refusal covers both sides: no request goes out and the
    // local preference stays as it was.
    EXPECT_FALSE(page.change(Row::ReverseSorting, true));
    spin(200);
    EXPECT_EQ(requests("/api/updateonlineMetadata"), 0u);
    EXPECT_FALSE(pref->get(key::REVERSE_ORDER_SORTING));

    sim.upsert(QStringLiteral("online_meta"), Json::array({Json{{"id", 1}, {"delivery", 1}, {"pickup", 0}, {"online_order_active", 1}}}));
    page.start();
    ASSERT_TRUE(waitUntil([&]() { return page.loaded(); }));
    // True only says the change was taken on. The request follows in the background, which is why
    // the next line waits for it.
    EXPECT_TRUE(page.change(Row::ReverseSorting, true));
    ASSERT_TRUE(waitUntil([&]() { return requests("/api/updateonlineMetadata") == 1; }));
    // The sorting is a preference of this terminal and is not in the body, yet changing it sends
    // the venue's whole record. The text comparison also fixes the order of the fields.
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/api/updateonlineMetadata"))[0].json().dump(),
              R"({"pickup":0,"delivery":1,"online_order_active":1,"pickup_buffer_time":5,"delivery_buffer_time":5})")
        << "buffer times the venue has not set go as 5";
    EXPECT_TRUE(pref->get(key::REVERSE_ORDER_SORTING));

    EXPECT_TRUE(page.change(Row::Delivery, false));
    ASSERT_TRUE(waitUntil([&]() { return requests("/api/updateonlineMetadata") == 2; }));
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/api/updateonlineMetadata"))[1].json()["delivery"], 0);
}

TEST_F(OnlineScreensTest, OptionsSearchConfirmLinkAndPushToken) {
    using Row = OnlineOrderOptionsState::Row;
    OnlineOrderOptionsState page(*screens);
    EXPECT_TRUE(page.value(Row::Reminder));
    EXPECT_TRUE(page.value(Row::RecurringCheck)) << "the poll's default, which the switch shows";
    EXPECT_FALSE(page.value(Row::LinkGeneration));

    struct Search {
        const char* text;
        size_t shown;
    };
    // An empty search shows six rows, and "online order" finds all six. The alert dialog's title
    // finds none, so that setting must not turn up on this page. The list ends with the empty
    // search, which leaves the rows visible for what follows.
    for (const Search& c : std::vector<Search>{{"firebase", 1}, {"online order", 6}, {"Show Online Order alert Dialog", 0}, {"", 6}}) {
        page.setSearch(QString::fromLatin1(c.text));
        size_t n = 0;
        for (const auto& r : OnlineOrderOptionsState::rows()) n += page.visible(r.row) ? 1 : 0;
        EXPECT_EQ(n, c.shown) << c.text;
    }

    // No answer is scripted for the question yet, so KeepingHost closes it unanswered, and that
    // has to count as a no.
    page.change(Row::TableScreen, true);  // declined
    spin(200);
    EXPECT_FALSE(pref->get(key::ENABLE_ONLINE_ORDER));
    keep.answers["validateClick"] = answerWith(Json(true));
    page.change(Row::TableScreen, true);
    ASSERT_TRUE(waitUntil([&]() { return pref->get(key::ENABLE_ONLINE_ORDER); }));

    page.change(Row::FirebasePush, true);
    // The preference is waited for and not read at once, since the change may pass through the
    // event loop first.
    ASSERT_TRUE(waitUntil([&]() { return pref->get(key::firebase_push); }));
    EXPECT_EQ(tokenClears, 0);
    page.change(Row::FirebasePush, false);
    // The token is cleared when push is turned off and not when it is turned on, so the count goes
    // from 0 to 1 only here.
    ASSERT_TRUE(waitUntil([&]() { return !pref->get(key::firebase_push); }));
    EXPECT_EQ(tokenClears, 1);

    page.change(Row::LinkGeneration, false);
    ASSERT_TRUE(waitUntil([&]() { return requests("/api/setonlinestatus") == 1; }));
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/api/setonlinestatus"))[0].json().dump(), R"({"enabled":1})");
    ASSERT_TRUE(waitUntil([&]() { return page.value(Row::LinkGeneration); }));
}

}  // namespace
}  // namespace vorn::test
