// The terminal's work outside a sale: the Verifone logon, the settlement through the local payment driver
// and the SmartConnect pairing, against the fakes on loopback; and a card payment on a register that was
// never paired.
#include <gtest/gtest.h>

#include "core/Uuid.h"
#include "fakes/PaymentDriverService.h"
#include "terminals/PaymentFormat.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "terminals/TerminalRig.h"
#include "terminals/VerifoneFrame.h"

using namespace vorn;
using test::PaymentDriverService;
using test::VerifoneTerminal;
using Action = VerifoneTerminal::Action;
using Received = VerifoneTerminal::Received;
using Kind = LogonOutcome::Kind;

namespace {

// Puts the local payment driver beside the rig's terminal and broker. The tests reach the driver
// through the URL handed to each call, not through a setting.
class TerminalAdminTest : public test::TerminalRig {
protected:
    // The rig goes first: it starts the other fakes and fills the settings that the tests then
    // change or remove.
    void SetUp() override {
        TerminalRig::SetUp();
        ASSERT_NE(driver.listen(), 0);
    }
    // Starts the logon and lets driveUntil fire the fake timers whenever nothing else is due, so a
    // silent terminal's window ends without real waiting. The reference goes in with spaces around
    // it and must reach the terminal without them. If the task never ends, the failure is recorded
    // and a default outcome is returned.
    LogonOutcome logon(QString address, QString port) {
        auto out = test::startTask(verifone.verifoneLogon(std::move(address), std::move(port), " 7654321 "));
        EXPECT_TRUE(driveUntil([&]() { return out->has_value(); }));
        return out->value_or(LogonOutcome{});
    }
    // Unlike a logon, this fires none of the rig's timers: the driver's own wait must run out
    // within the limit of waitUntil. The default wait is longer than that limit, so a case with a
    // silent driver has to pass a short one.
    SettlementOutcome settle(std::chrono::milliseconds wait = std::chrono::milliseconds(60000)) {
        auto out = test::startTask(PaymentUtil::printSettlement(*pref, clock, PaymentUtil::Driver{driver.url(), wait}));
        EXPECT_TRUE(test::waitUntil([&]() { return out->has_value(); }, 5000));
        return out->value_or(SettlementOutcome{});
    }
    PaymentDriverService driver;
};

}  // namespace

TEST_F(TerminalAdminTest, LogonSaysHowTheTerminalAnswered) {
    struct Case {
        const char* name;
        VerifoneTerminal::Script script;
        Kind kind;
        std::string code;
    };
    auto answering = [](std::vector<std::string> codes) {
        return [codes](const Received& r) {
            std::vector<Action> out;
            for (const auto& c : codes) out.push_back(VerifoneTerminal::reply(VerifoneTerminal::answer(r, c)));
            return out;
        };
    };
    const std::vector<Case> cases = {
        {"accepted", answering({"00"}), Kind::LoggedOn, "00"},
        {"accepted after a pending answer", answering({"??", "00"}), Kind::LoggedOn, "00"},
        {"refused", answering({"91"}), Kind::Refused, "91"},
        {"silent", [](const Received&) { return std::vector<Action>{}; }, Kind::NoAnswer, ""},
        {"only pending", answering({"??"}), Kind::NoAnswer, ""},
        {"hangs up", [](const Received&) { return std::vector<Action>{VerifoneTerminal::close()}; }, Kind::NoAnswer, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The terminal is shared by the rows, so without this the count of one request below would
        // include earlier logons.
        terminal.received.clear();
        terminal.setScript(c.script);
        const LogonOutcome out = logon(QStringLiteral(" 127.0.0.1 "), QStringLiteral(" %1 ").arg(terminal.port()));
        EXPECT_EQ(out.kind, c.kind) << out.detail.toStdString();
        EXPECT_EQ(out.code, c.code);
        // One request even when the answer is pending: a logon listens on and does not ask again,
        // as a payment does with its status requests.
        ASSERT_EQ(terminal.received.size(), 1u);
        EXPECT_EQ(terminal.received[0].payload, "LO?,7654321,0");
        EXPECT_TRUE(terminal.problems.empty());
    }
    // Logons that were answered early count here too: their window must be cancelled, not left to
    // fire later.
    EXPECT_EQ(timers.pending(), 0) << "every listening window ended with its logon";
}

TEST_F(TerminalAdminTest, LogonWithoutATerminalToTalkTo) {
    // Read while the terminal still listens, so that after stop() it is a well-formed port with
    // nobody behind it.
    const QString port = QString::number(terminal.port());
    terminal.stop();
    const LogonOutcome gone = logon(QStringLiteral("127.0.0.1"), port);
    EXPECT_EQ(gone.kind, Kind::NotReached);
    EXPECT_FALSE(gone.detail.isEmpty());
    // A blank address, a port that is no number and port 0 are settings to correct, so they give
    // NotSet, where a dialled terminal that is gone gives NotReached. The loop's `port` hides the
    // one above.
    for (const auto& [address, port] : std::vector<std::pair<QString, QString>>{{"  ", "20001"}, {"127.0.0.1", "port"}, {"127.0.0.1", "0"}})
        EXPECT_EQ(logon(address, port).kind, Kind::NotSet) << address.toStdString() << ":" << port.toStdString();
    // A LAN address is refused here before any socket is opened.
    EXPECT_EQ(logon(QStringLiteral("192.168.1.200"), QStringLiteral("20001")).kind, Kind::NotReached);
}

TEST_F(TerminalAdminTest, SettlementCountsOnlyAConfirmedReply) {
    pref->set(key::TOKEN, "back-office-token");
    // The spaces are deliberate: a logon trims its port, but the settlement must pass the stored
    // text on unchanged.
    pref->set(key::PORT, " 20001 ");
    struct Case {
        PaymentDriverService::Answer answer;
        SettlementOutcome::Kind kind;
        const char* detail;
    };
    using A = PaymentDriverService::Answer;
    using K = SettlementOutcome::Kind;
    // Confirmed, Refused and ErrorStatus carry the same text, so the kind cannot be taken from the
    // message. In the silent row a wait of 400 ms is told as 1 s, not as 0 s.
    const std::vector<Case> cases = {
        {A::Confirmed, K::Confirmed, "Settlement complete"}, {A::Refused, K::Refused, "Settlement complete"},
        {A::ErrorStatus, K::Refused, "Settlement complete"}, {A::NotJson, K::Refused, "an unreadable reply (HTTP status 200)"},
        {A::Silent, K::NoAnswer, "no answer within 1 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        driver.requests.clear();
        driver.answer = c.answer;
        const SettlementOutcome out = settle(std::chrono::milliseconds(400));
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.detail.toStdString(), c.detail);
        // Each kind other than Confirmed must count as failed, including no answer, where the
        // terminal may or may not have settled.
        EXPECT_EQ(out.status(), c.kind == K::Confirmed ? PaymentStatus::PAYMENT_SUCCESS : PaymentStatus::PAYMENT_FAILED);
        ASSERT_EQ(driver.requests.size(), 1u);
        const auto& r = driver.requests[0];
        EXPECT_TRUE(r.authorization.isEmpty()) << "no credential to a plain-HTTP local driver";
        EXPECT_EQ(r.contentType, "application/json");
        // The hand-off in its order: the stored address and port as they are, then the framed "SC".
        std::vector<std::string> names;
        for (auto it = r.body.begin(); it != r.body.end(); ++it) names.push_back(it.key());
        EXPECT_EQ(names, (std::vector<std::string>{"ip", "port", "request"}));
        EXPECT_EQ(r.body["ip"], "127.0.0.1");
        EXPECT_EQ(r.body["port"], " 20001 ");
        // The reference is derived from the clock, and nothing moves the fake clock during a
        // settlement, so working it out again here gives the one that was sent.
        const QByteArray frame = *VerifoneFrame::frame("SC," + verifoneReference(clock.nowMs()) + ",0");
        Json bytes = Json::array();
        // Bytes travel as numbers from 0 to 255, so the frame's leading "V2" becomes 86, 50.
        // Without the unsigned cast a byte of 0x80 or more could turn negative.
        for (char ch : frame) bytes.push_back(static_cast<int>(static_cast<unsigned char>(ch)));
        EXPECT_EQ(r.body["request"], bytes);
    }
}

TEST_F(TerminalAdminTest, SettlementWithoutADriverOrAnAddress) {
    test::LogCapture log;
    // Started by hand because settle() is tied to the fake driver's URL, and this case needs one
    // where nobody listens.
    auto out =
        test::startTask(PaymentUtil::printSettlement(*pref, clock, PaymentUtil::Driver{QStringLiteral("http://127.0.0.1:1/paycheck")}));
    ASSERT_TRUE(test::waitUntil([&]() { return out->has_value(); }, 5000));
    EXPECT_EQ((*out)->kind, SettlementOutcome::Kind::NotReached);
    EXPECT_TRUE(log.contains(QStringLiteral(" payment failed msgg")));

    pref->remove(key::IP.key);
    EXPECT_EQ(settle().kind, SettlementOutcome::Kind::NotSet);
    pref->set(key::IP, "  ");
    EXPECT_EQ(settle().kind, SettlementOutcome::Kind::NotSet);
    // Covers all three attempts: the first went to another URL, and the two without an address
    // must stop before a request is made.
    EXPECT_TRUE(driver.requests.empty());
}

TEST_F(TerminalAdminTest, PairingSendsTheKeyAsOneSegmentAndKeepsTheIdOfASuccess) {
    // The rig stores "reg-1"; with it gone, an id found later can only come from this pairing.
    pref->remove(key::smartConnectApiUUid.key);
    pref->set(key::USER_NAME, "Harbour Lights Cafe");
    auto pair = [this](QString key) {
        auto out = test::startTask(smartConnect.pairTerminal(std::move(key)));
        EXPECT_TRUE(test::waitUntil([&]() { return out->has_value(); }, 5000));
        return out->value_or(TerminalHttpReply{});
    };
    const TerminalHttpReply first = pair(QStringLiteral("AB/12 x?y"));
    EXPECT_TRUE(first.answered);
    EXPECT_EQ(first.status, 200);
    ASSERT_EQ(broker.pairedKeys.size(), 1u);
    EXPECT_EQ(broker.pairedKeys[0], "AB/12 x?y");
    // Unescaped, the "/" would split the key into two path segments and the "?" would start a
    // query, so both are percent-encoded, as is the space.
    EXPECT_EQ(broker.pairingPaths[0], QStringLiteral("/POS/Pairing/AB%2F12%20x%3Fy"));
    const auto& r = broker.requests.back();
    EXPECT_EQ(r.method, QStringLiteral("PUT"));
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
    std::vector<std::string> names;
    for (const auto& [k, v] : r.fields) names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"POSRegisterID", "POSRegisterName", "POSVendorName", "POSBusinessName"}));
    EXPECT_EQ(r.field("POSRegisterName"), "vorn pos");
    EXPECT_EQ(r.field("POSVendorName"), "vorn pos vendor1");
    EXPECT_EQ(r.field("POSBusinessName"), "Harbour Lights Cafe");
    const std::string firstId = r.field("POSRegisterID");
    // The id that was sent is the id that is kept, since the broker knows the register by it from
    // now on.
    EXPECT_EQ(pref->stored(key::smartConnectApiUUid), firstId);
    EXPECT_TRUE(smartConnect.paired());

    // A refusal comes back as it came and leaves the working pairing alone.
    broker.pairingStatus = 400;
    broker.pairingBody = "Invalid pairing code";
    const TerminalHttpReply refused = pair(QStringLiteral("999"));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body, "Invalid pairing code");
    EXPECT_EQ(pref->stored(key::smartConnectApiUUid), firstId);

    // A second success holds a new id.
    broker.pairingStatus = 200;
    // Without a user name the business name falls back to "vorn pos", checked at the end.
    pref->remove(key::USER_NAME.key);
    (void)pair(QStringLiteral("1234"));
    const std::string secondId = broker.requests.back().field("POSRegisterID");
    EXPECT_NE(secondId, firstId);
    EXPECT_EQ(pref->stored(key::smartConnectApiUUid), secondId);
    EXPECT_EQ(broker.requests.back().field("POSBusinessName"), "vorn pos");
}

TEST_F(TerminalAdminTest, AnUnpairedRegisterRefusesACardPaymentBeforeAnythingIsSent) {
    CardTerminals cards{CardTerminals::Services{*pref, clock, verifone, windcave, smartConnect}};
    // Undoes the pairing set up by the rig; the other settings stay, so the missing id is the only
    // reason to refuse.
    pref->remove(key::smartConnectApiUUid.key);
    CardPaymentRequest req;
    req.kind = TerminalKind::SmartConnect;
    req.amount = 12.5;
    req.ticketId = "7-1";
    // The request does ask for a recovery record. That none is written shows the pairing check
    // comes first; a record left behind would report an unfinished payment that never began.
    req.recovery = CardPaymentRequest::Recovery{12.5, 0};
    auto out = test::startTask(cards.triggerPayment(req));
    ASSERT_TRUE(test::waitUntil([&]() { return out->has_value(); }));
    EXPECT_EQ((*out)->notStarted, CardTerminals::kNotPaired);
    EXPECT_FALSE((*out)->recordWritten);
    EXPECT_FALSE((*out)->approved);
    EXPECT_TRUE(broker.requests.empty());
    EXPECT_FALSE(PaymentRecoveryRecord::read(*pref).incomplete());
}
