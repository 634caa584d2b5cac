/*
 * Drives the service alerts end to end: calls are sent over a real socket to the event server, and
 * each Side shows what one terminal makes of them. A call opens a dialog, and the dialog brings a
 * listener for an event named after the call's time; an acknowledgement travels under that name
 * and closes the dialog wherever it is still open. Each Side has its own preferences, navigator
 * and channel, so two of them meet only through the server. Every side and the peer must be
 * connected before anything is emitted.
 */
#include "events/EventController.h"
#include "events/EventRoutes.h"
#include "events/EventTestSupport.h"
#include "events/ServiceAlerts.h"
#include "support/TerminalDatabase.h"

namespace vorn::test {
namespace {

using events::EventController;
using events::ServiceAlerts;
using events::ServiceCall;

TEST(ServiceCall, WhatTheDialogShows) {
    const auto c = ServiceCall::fromJson(Json{{"table", "T4"}, {"item", "WATER"}, {"time", 1762000000123}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->requested(), "Requested water");
    EXPECT_EQ(c->picture(), "assets/images/water.png");
    // 1762000000 s is 44800 s past midnight UTC, which is 12:26:40; the seconds are cut, not
    // rounded.
    EXPECT_EQ(c->at(QTimeZone::utc()), "@  12:26 PM");
    // The acknowledgement's event name is the call's time in full milliseconds, so the 123 at the
    // end has to survive.
    EXPECT_EQ(c->ackEvent(), "1762000000123");
    EXPECT_FALSE(c->fromKiosk());
    struct Item {
        const char* item;
        const char* picture;
    };
    for (const Item& i : {Item{"WAITER", "assets/images/waiter.png"}, Item{"CLEANING", "assets/images/cleaning.png"},
                          Item{"SPOON", "assets/images/cutlery.png"}, Item{"NAPKINS", ""}})
        EXPECT_EQ((ServiceCall{"T", i.item, 0}.picture()), i.picture) << i.item;
    // Twelve hours earlier is 00:26:40, and the 12-hour clock writes that as 12:26 AM, not 00:26.
    EXPECT_EQ((ServiceCall{"T", "x", 1762000000000 - 12 * 3600000}.at(QTimeZone::utc())), "@  12:26 AM");
    EXPECT_TRUE((ServiceCall{"Self kiosk", "WAITER", 0}.fromKiosk()));
    // Refused in turn: a bare string, a call without a time, and a time given as text instead of a
    // number.
    for (const Json& bad :
         {Json("WATER"), Json{{"table", "T4"}, {"item", "WATER"}}, Json{{"table", "T4"}, {"item", "WATER"}, {"time", "1"}}})
        EXPECT_FALSE(ServiceCall::fromJson(bad)) << bad.dump();
}

// Two terminals of account 345 on the event server, each with its own screens; a third client stands for
// the tables' ordering page and the kiosk.
class ServiceAlertsTest : public EventServerTest {
protected:
    // Keeps every route open until it is closed.
    struct KeepingRoutes : RouteHost {
        void routeShown(const RouteEntry&) override {}
        void routeRemoved(const RouteEntry&) override {}
    };
    // One terminal with all it needs. The alerts hold on to the channel, the preferences and the
    // navigator, so those are declared first and outlive them.
    struct Side {
        // The account and terminal are written before the channel and the alerts are built, so
        // both find them whenever they read them.
        explicit Side(const QUrl& url, const std::string& terminal, bool kiosk = false) {
            pref->setPref("USER_ID", "345");
            pref->setPref("TERMINAL_ID", terminal);
            nav.setHost(&host);
            channel = std::make_unique<EventController>(*pref, url);
            alerts = std::make_unique<ServiceAlerts>(*channel, *pref, nav);
            alerts->selfKiosk = [kiosk]() { return kiosk; };
            alerts->playKitchenSound = [this]() { ++sounds; };
        }
        // Takes things down from the user to the used: the alerts before the channel they listen
        // on. The host is detached last because it is declared after the navigator and so is
        // destroyed before it; the navigator would otherwise keep a pointer to a dead host.
        ~Side() {
            alerts.reset();
            channel.reset();
            nav.setHost(nullptr);
        }
        // Counts entries by name, so two calls open at once give 2.
        int open(const QString& route) const { return static_cast<int>(nav.names().count(route)); }
        std::unique_ptr<Pref> pref = Pref::inMemory();
        Navigator nav;
        KeepingRoutes host;
        std::unique_ptr<EventController> channel;
        std::unique_ptr<ServiceAlerts> alerts;
        int sounds = 0;
    };
    // Waits for each side to finish startListing(), then for all sockets to be up. An event sent
    // to a side that is still connecting would not reach it.
    void start(std::initializer_list<Side*> sides) {
        for (Side* s : sides) QCoro::waitFor(s->channel->startListing());
        ASSERT_TRUE(waitUntil(
            [&] {
                for (Side* s : sides)
                    if (!s->channel->socket().isConnected()) return false;
                return peer->isConnected();
            },
            10000));
    }
    std::unique_ptr<events::SocketIoClient> peer;
    void SetUp() override {
        EventServerTest::SetUp();
        peer = connectedClient();
    }
};

TEST_F(ServiceAlertsTest, AnAcknowledgementOnOneTerminalClosesTheCallOnEvery) {
    Side a(server->url(), "1"), b(server->url(), "2"), kiosk(server->url(), "9", true);
    start({&a, &b, &kiosk});
    // A kiosk does not even subscribe to calls, which is why none opens there below.
    EXPECT_FALSE(kiosk.channel->socket().hasListeners("345_waiter_action"));

    peer->emitEvent("345_waiter_action", Json{{"table", "T4"}, {"item", "WATER"}, {"time", 1762000000123}});
    peer->emitEvent("345_waiter_action", Json{{"table", "T9"}, {"item", "SPOON"}, {"time", 1762000000999}});
    ASSERT_TRUE(waitUntil([&] { return a.open(routes::kServiceCall) == 2 && b.open(routes::kServiceCall) == 2; }));
    EXPECT_EQ(a.sounds, 2);
    EXPECT_EQ(kiosk.open(routes::kServiceCall), 0);
    // One acknowledgement name per open dialog, in the order the calls arrived.
    EXPECT_EQ(a.alerts->listening(), (std::vector<std::string>{"1762000000123", "1762000000999"}));

    // B acknowledges the water: it closes on both, the cutlery stays.
    const int waterOnB = b.nav.idOf(routes::kServiceCall);  // the first one opened
    ASSERT_TRUE(b.alerts->acknowledge(waterOnB));
    ASSERT_TRUE(waitUntil([&] { return a.open(routes::kServiceCall) == 1 && b.open(routes::kServiceCall) == 1; }));
    // With the water gone, the same lookup by route name now finds the cutlery call.
    EXPECT_EQ(a.nav.entry(a.nav.idOf(routes::kServiceCall))->args["item"], "SPOON");
    // The water's listener went with its dialog; the cutlery's stays while its dialog does.
    EXPECT_FALSE(a.channel->socket().hasListeners("1762000000123"));
    EXPECT_TRUE(a.channel->socket().hasListeners("1762000000999"));

    // Closed by hand on A: its listener goes there, B still shows it until someone answers.
    a.nav.close(a.nav.idOf(routes::kServiceCall));
    EXPECT_TRUE(a.alerts->listening().empty());
    EXPECT_FALSE(a.channel->socket().hasListeners("1762000000999"));
    // Any client can answer by sending the call's time as the event name; here it is the peer and
    // not a terminal.
    peer->emitEvent("1762000000999", Json("ACK"));
    ASSERT_TRUE(waitUntil([&] { return b.open(routes::kServiceCall) == 0; }));
    EXPECT_TRUE(b.alerts->listening().empty());
    EXPECT_FALSE(a.alerts->acknowledge(12345));  // no such dialog
}

TEST_F(ServiceAlertsTest, AKioskOrderOpensItsAlertOnTheMainTerminal) {
    Side main(server->url(), "3");
    int chimes = 0;
    main.alerts->playKioskSound = [&]() { ++chimes; };
    start({&main});
    // The event name is made of account, underscore, terminal and KIOSK_ORDER, so terminal 3 hears
    // 345_3KIOSK_ORDER. The three events to be ignored go out before the real one, so one wrongly
    // accepted would show up in the counts below.
    peer->emitEvent("345_3KIOSK_ORDER", Json{{"order", 1}});  // a map: nothing
    peer->emitEvent("345_4KIOSK_ORDER", Json("NEW_ORDER"));   // another terminal's
    peer->emitEvent("345_waiter_action", Json("WATER"));      // no call
    peer->emitEvent("345_3KIOSK_ORDER", Json("NEW_ORDER"));
    ASSERT_TRUE(waitUntil([&] { return main.open(routes::kKioskOrderAlert) == 1; }));
    // Leaves time for a second alert to turn up before the counts are taken.
    spin(200);
    EXPECT_EQ(main.open(routes::kKioskOrderAlert), 1);
    EXPECT_EQ(main.open(routes::kServiceCall), 0);
    EXPECT_EQ(chimes, 1);
}

}  // namespace
}  // namespace vorn::test
