/*
 * Builds the setting the shift tests share: a terminal with its navigator, a simulated back
 * office, and recorders in place of the drawer counts and the printing. A test scripts answers in
 * KeepingHost and in the simulator, calls the controller that make() built, then reads what the
 * recorders and the simulator's request list collected. ShiftTest ties these pieces together, but
 * the host and the recorders also work without it.
 */
#pragma once
#include <gtest/gtest.h>

#include <QTimer>
#include <qcoro/qcorotimer.h>

#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "base/PrefKeys.h"
#include "shifts/ShiftController.h"
#include "shifts/ShiftRoutes.h"
#include "shifts/ShiftServices.h"
#include "sync/SyncFixture.h"

namespace vorn::test {

// Keeps every route it is shown open until the test (or a scripted answer) closes it, so the navigator's
// stack is what a person would see.
class KeepingHost : public RouteHost {
public:
    using Answer = std::function<RouteResult(const Json& args)>;
    explicit KeepingHost(Navigator& nav) : nav_(nav) {}
    // Files a dialog under its kind and a page under its name, in one list, so count() and answers
    // serve both. An answer has to be set before the route is shown, as it is looked up just once.
    void routeShown(const RouteEntry& e) override {
        const std::string key = isDialogRoute(e.name) ? e.args.value("kind", "") : e.name.toStdString();
        shown.push_back(key);
        if (isDialogRoute(e.name)) forms.push_back(DialogForm::fromJson(e.args));
        auto it = answers.find(key);
        if (it == answers.end()) return;
        const int id = e.id;
        Answer a = it->second;
        const Json given = e.args;
        Navigator* nav = &nav_;
        // Closing waits for the event loop, so the navigator is not changed while it is still
        // showing the route. The lambda holds copies, since the entry and the map may have changed
        // by then, and closes by id in case another route lies on top.
        QTimer::singleShot(0, nav, [nav, id, a, given]() { nav->close(id, a(given)); });
    }
    void routeRemoved(const RouteEntry&) override {}
    int count(const std::string& key) const { return static_cast<int>(std::count(shown.begin(), shown.end(), key)); }
    // Gives the first form of the kind, or null. The pointer may go stale when another dialog is
    // shown, as the vector can then move.
    const DialogForm* form(const std::string& kind) const {
        for (const auto& f : forms)
            if (f.kind == kind) return &f;
        return nullptr;
    }
    std::vector<std::string> shown;
    std::vector<DialogForm> forms;
    std::map<std::string, Answer> answers;

private:
    Navigator& nav_;
};

inline KeepingHost::Answer reply(RouteResult r) {
    return [r](const Json&) { return r; };
}

// Records each drawer count asked for; `holdMs` keeps the count pages open that long.
class RecordingCashUp : public ShiftCashUp {
public:
    QCoro::Task<void> cashUp(CashUpStep step) override {
        // Recorded before the hook and the pause, so a test can wait for the step to appear and
        // act while the count is still open.
        steps.push_back(step);
        if (during) during();
        if (holdMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(holdMs));
    }
    std::vector<CashUpStep> steps;
    std::function<void()> during;
    int holdMs = 0;
};

class RecordingShiftPrinting : public ShiftPrinting {
public:
    void openDrawer() override { ++drawers; }
    void printCashUp(const Json& record) override { cashUps.push_back(record); }
    void printTimeSheet(const std::vector<std::pair<std::string, int64_t>>& entries) override { sheets.push_back(entries); }
    void printReport(const QByteArray& job) override { reports.push_back(job); }
    int drawers = 0;
    std::vector<QByteArray> reports;
    std::vector<Json> cashUps;
    std::vector<std::vector<std::pair<std::string, int64_t>>> sheets;
};

// The main terminal (7) of the demo account with shifts on, its data service, the simulator as the back
// office, and a shift controller whose cash-up, drawer and shift-change notice are recorded.
class ShiftTest : public ::testing::Test {
protected:
    void SetUp() override {
        pos.nav.setHost(&host);
        pos.pref->set(key::SHIFT_OPTION, true);
        pos.pref->set(key::MARK_AS_MAIN_TERMINAL, true);
        pos.logIn();
        make();
    }
    // The host is declared after pos and so destroyed before it; the navigator has to let go of it
    // first.
    void TearDown() override {
        pos.nav.setHost(nullptr);
        shifts.reset();
    }
    // A new controller starts with no shift known, while the recorders and the simulator keep what
    // they have.
    void make(ShiftController::Timing timing = {3, 20}) {
        ShiftController::Services s{*pos.pref, pos.clock, pos.nav, pos.dialogs, cashUp, {}, {}, {}, {}};
        DatabaseController* data = pos.data.get();
        s.hasUnpaidTickets = [data]() { return !data->tickets().getAllUnpaidTickets().empty(); };
        s.openDrawer = [this]() { printing.openDrawer(); };
        s.emitShiftChange = [this]() { ++notices; };
        shifts = std::make_unique<ShiftController>(std::move(s), timing);
    }
    ShiftServices services() {
        return ShiftServices{*pos.pref, pos.clock, pos.nav, pos.dialogs, gate,  *pos.data, *shifts, printing, {},
                             {},        {},        {},      {},          false, {},        {},      {}};
    }
    // Holds ends as well as starts, counted since the last clearRequests().
    QList<sim::BackofficeSim::Request> creates() const { return office.sim.requestsTo(QStringLiteral("/api/create_shop_checkout")); }
    QList<sim::BackofficeSim::Request> checks() const { return office.sim.requestsTo(QStringLiteral("/api/get_shop_checkout")); }
    void answerCreate(std::function<sim::BackofficeSim::Reply(const sim::BackofficeSim::Request&)> h) {
        office.sim.on(QStringLiteral("POST"), QStringLiteral("/api/create_shop_checkout"), std::move(h));
    }

    SimOnLoopback office;
    Terminal pos{7};
    KeepingHost host{pos.nav};
    StaffDirectory staff{pos.db()};
    PinGate gate{pos.nav, *pos.pref, staff};
    RecordingCashUp cashUp;
    RecordingShiftPrinting printing;
    int notices = 0;
    std::unique_ptr<ShiftController> shifts;
};

}  // namespace vorn::test
