#include "events/EventController.h"
#include "events/EventTestSupport.h"
#include "shifts/ShiftEventLink.h"
#include "shifts/ShiftFixture.h"

namespace vorn::test {
namespace {

// Two terminals of one account on the local event server: the main terminal's start reaches the other
// one, whose status check then closes its shift page without anyone touching it.
class ShiftEventTest : public EventServerTest {};

TEST_F(ShiftEventTest, AStartOnTheMainTerminalClosesTheOtherTerminalsShiftPage) {
    SimOnLoopback office;
    Terminal main(1), other(2);
    KeepingHost mainHost(main.nav), otherHost(other.nav);
    main.nav.setHost(&mainHost);
    other.nav.setHost(&otherHost);
    RecordingCashUp cashUp;
    std::vector<std::unique_ptr<events::EventController>> channels;
    std::vector<std::unique_ptr<ShiftController>> shifts;
    for (Terminal* t : {&main, &other}) {
        t->pref->set(key::SHIFT_OPTION, true);
        t->pref->set(key::USER_ID, "345");
        t->logIn();
        shifts.push_back(
            std::make_unique<ShiftController>(ShiftController::Services{*t->pref, t->clock, t->nav, t->dialogs, cashUp, {}, {}, {}, {}}));
        channels.push_back(std::make_unique<events::EventController>(*t->pref, server->url()));
    }
    shifts[0]->setEmitShiftChange(linkShiftEvents(*channels[0], *main.pref, *shifts[0]));
    shifts[1]->setEmitShiftChange(linkShiftEvents(*channels[1], *other.pref, *shifts[1]));
    for (auto& c : channels) QCoro::waitFor(c->startListing());
    ASSERT_TRUE(waitUntil([&] { return channels[0]->socket().isConnected() && channels[1]->socket().isConnected(); }, 10000));

    // The other terminal waits on its forced shift page.
    other.nav.open(QStringLiteral("/tables"));
    QCoro::waitFor(shifts[1]->checkShiftStatus());
    ASSERT_EQ(other.nav.currentName(), routes::kShifts);

    Status st = awaitTask(shifts[0]->startShift());
    ASSERT_TRUE(st.ok()) << st.error().message;
    ASSERT_TRUE(waitUntil([&] { return other.nav.currentName() == QStringLiteral("/tables"); }, 5000));
    EXPECT_TRUE(shifts[1]->shiftOpen());
    EXPECT_EQ(shifts[1]->shiftId(), shifts[0]->shiftId());
    main.nav.setHost(nullptr);
    other.nav.setHost(nullptr);
}

}  // namespace
}  // namespace vorn::test
