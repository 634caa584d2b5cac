#pragma once
// The card-terminal stack as the screens hold it, over fakes on loopback: a Verifone terminal, the Windcave
// service and the SmartConnect broker, on fake time that the tests move while a payment waits.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

#include "base/BaseSettings.h"
#include "fakes/ManualTimers.h"
#include "fakes/RecordingPayments.h"
#include "fakes/SmartConnectService.h"
#include "fakes/VerifoneTerminal.h"
#include "fakes/WindcaveService.h"
#include "support/PaymentsTestSupport.h"
#include "terminals/CardTerminals.h"
#include "terminals/TerminalsSettings.h"

namespace vorn::test {

class TerminalRig : public ::testing::Test {
protected:
    explicit TerminalRig(int64_t startMs = 1'700'000'000'000, PaymentUtil::Timing timing = {})
        : clock{startMs}, verifone{timers, &dialogs, timing} {}

    // The fakes listen and the settings point at them.
    void SetUp() override {
        ASSERT_NE(terminal.listen(), 0);
        ASSERT_NE(windcaveService.listen(), 0);
        ASSERT_NE(broker.listen(), 0);
        pref->set(key::IP, "127.0.0.1");
        pref->set(key::PORT, std::to_string(terminal.port()));
        pref->set(key::WINDCAVE_URL, windcaveService.baseUrl().toStdString());
        pref->set(key::SMART_CONNECT_URL, broker.baseUrl().toStdString());
        pref->set(key::smartConnectApiUUid, "reg-1");
    }
    // Every purchase request is answered with `code`.
    void verifoneAnswers(const std::string& code) {
        terminal.setScript([code](const VerifoneTerminal::Received& r) -> std::vector<VerifoneTerminal::Action> {
            if (r.command != "RS?") return {};
            return {VerifoneTerminal::reply(VerifoneTerminal::answer(r, code))};
        });
    }
    // Waits until `done`, firing the next protocol timer whenever nothing else is left to happen; false when
    // neither comes within `steps` timers.
    bool driveUntil(const std::function<bool()>& done, int steps = 2000) {
        for (int step = 0; step < steps; ++step) {
            if (!waitUntil([&]() { return done() || timers.pending() > 0; })) return false;
            if (done()) return true;
            // A terminal's reply on loopback comes within this; the next protocol timer may then fire.
            spin(10);
            if (done()) return true;
            timers.fireNext();
        }
        return false;
    }

    FakeClock clock;
    ManualTimers timers{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    DialogScript script{nav};
    std::unique_ptr<Pref> pref = Pref::inMemory();
    QNetworkAccessManager nam;
    QTemporaryDir dir;
    PaymentLog log{dir.path(), clock};
    RecordingReceipts receipts;
    RecordingPaymentRecorder recorder;
    VerifoneTerminal terminal;
    WindcaveService windcaveService;
    SmartConnectService broker{clock};
    PaymentUtil verifone;
    PaymentIntegration windcave{PaymentIntegration::Services{*pref, clock, timers, nam, receipts, log, &dialogs, &recorder, {}, {}}};
    SmartConnectController smartConnect{SmartConnectController::Services{*pref, clock, timers, nam, receipts, &dialogs}};
};

}  // namespace vorn::test
