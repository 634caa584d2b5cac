// The scale reader over a pseudo-terminal scale, its rounding rule, and the weight dialog's readings.
#include <gtest/gtest.h>

#include <QPointer>

#include "devices/DigitalScale.h"
#include "devices/RoundAbnt.h"
#include "devices/SerialPorts.h"
#include "devices/SerialScaleChannel.h"
#include "devices/WeightDialogState.h"
#include "fakes/FakeScale.h"
#include "support/TestSupport.h"

using namespace vorn;
using test::FakeScale;

namespace {

// The argument is the decimal text itself, not a double, so a trailing zero can change the result:
// "1.2345" gives 1.235 while "1.23450" and "1.234501" give 1.234. A carry runs through to the
// whole part, as in "9.9995" to 10.0, and text that is no number, even one that starts like one
// ("1.2a45"), gives 0.0.
TEST(RoundAbnt, RoundsOnTheDecimalsAsWritten) {
    const std::pair<const char*, double> cases[] = {
        {"7", 7.0},        {"12.", 12.0},      {"1.5", 1.5},        {"1.2344", 1.234}, {"1.2346", 1.235}, {"1.2355", 1.236},
        {"1.2345", 1.235}, {"1.23450", 1.234}, {"1.234501", 1.234}, {"1.0126", 1.013}, {"1.9996", 2.0},   {"1e-7", 1e-7},
        {"0.005", 0.005},  {"99.999", 99.999}, {"0.0005", 0.001},   {"9.9995", 10.0},  {"1.2a45", 0.0},   {"abc", 0.0},
    };
    for (const auto& [text, want] : cases) EXPECT_DOUBLE_EQ(RoundAbnt::roundAbnt(QString::fromLatin1(text)), want) << text;
}

TEST(DigitalScale, ModelsCleanTheirRepliesAndScaleTheFigure) {
    struct Case {
        const char* model;
        const char* reply;
        const char* cleaned;
        // Empty when the cleaned text holds no weight, which is different from a weight of zero.
        std::optional<double> kg;
    };
    // A toledo reply is five digits counting thousandths, so 01234 is 1.234 and 99999 is 99.999.
    // The urano reply carries its own decimal comma, which cleaning turns into a point while
    // dropping the "N0" and the unit. An unlisted model keeps its figure unscaled. The capitalised
    // name must find the same model: without the match, 00005 would not come out as 0.005.
    const Case cases[] = {
        {"toledo prix 3",
         "\x02"
         "01234\x03",
         "01234", 1.234},
        {"Toledo Prix 3", "00005", "00005", 0.005},
        {"toledo prix 3", "99999", "99999", 99.999},
        {"toledo prix 3", ".....", ".....", std::nullopt},
        {"urano pop light", " N0 1,234kg ", "1.234", 1.234},
        {"some other scale", "12.34", "12.34", 12.34},
    };
    for (const Case& c : cases) {
        const DigitalScale::Model m = DigitalScale::model(QString::fromLatin1(c.model));
        const QString cleaned = DigitalScale::clean(m, QString::fromLatin1(c.reply));
        EXPECT_EQ(cleaned, QString::fromLatin1(c.cleaned)) << c.model << " " << c.reply;
        const std::optional<double> kg = DigitalScale::weightOf(m, cleaned);
        EXPECT_EQ(kg.has_value(), c.kg.has_value()) << c.reply;
        // The line above already reports a mismatch in presence; this guard keeps an empty
        // optional from being dereferenced.
        if (kg && c.kg) {
            EXPECT_DOUBLE_EQ(*kg, *c.kg) << c.reply;
        }
    }
    EXPECT_EQ(DigitalScale::model(QStringLiteral("urano pop light")).stopBits, 2);
}

// Runs one reading to its end while the event loop turns, so a test can treat the asynchronous
// reader as a plain call. The reader is local, so each call starts with a new one.
DigitalScale::Reading readOnce(const QString& port, const QString& model = QStringLiteral("toledo prix 3"), int timeoutMs = 400) {
    std::optional<DigitalScale::Reading> got;
    DigitalScale scale(port, nullptr, model);
    scale.setTimeoutMs(timeoutMs);
    // Connected before start() so that a result signalled during start() itself is not lost. The
    // lambda writes to got by reference, which is declared before the reader and so outlives it.
    QObject::connect(&scale, &DigitalScale::finished, [&](const DigitalScale::Reading& r) { got = r; });
    scale.start();
    // The wait is 2000 ms longer than the reading's own timeout, so a silent scale ends in the
    // reader's TimedOut outcome and not in a failed wait here.
    EXPECT_TRUE(test::waitUntil([&]() { return got.has_value(); }, timeoutMs + 2000));
    return got.value_or(DigitalScale::Reading{});
}

TEST(DigitalScale, ReadsTheScaleOverItsSerialLine) {
    struct Case {
        const char* what;
        const char* model;
        std::vector<FakeScale::Chunk> script;
        DigitalScale::Outcome outcome;
        double kg;
        QByteArray request;
    };
    const QByteArray toledo("\x05\x0d", 2), other("\x05\x0a\x0d", 3);
    // Only a complete reply counts as a weight. "01" and "234" are gathered into 01234, but ten
    // characters in one chunk are not split into two readings and run into the timeout. Five dots
    // do not end the reading either; it waits on until the deadline. Undecodable bytes ahead of a
    // good reply must not spoil it.
    const std::vector<Case> cases = {
        {"one reply with framing bytes",
         "toledo prix 3",
         {{"\x02"
           "01234\x03"}},
         DigitalScale::Outcome::Weight,
         1.234,
         toledo},
        {"a reply split in two chunks", "toledo prix 3", {{"01"}, {"234", 50}}, DigitalScale::Outcome::Weight, 1.234, toledo},
        {"two readings in one chunk", "toledo prix 3", {{"0123401234"}}, DigitalScale::Outcome::TimedOut, 0.0, toledo},
        {"a silent scale", "toledo prix 3", {}, DigitalScale::Outcome::TimedOut, 0.0, toledo},
        {"five characters that are no number", "toledo prix 3", {{"....."}}, DigitalScale::Outcome::TimedOut, 0.0, toledo},
        {"a broken chunk before the reply", "toledo prix 3", {{"\xff\xfe"}, {"01234", 20}}, DigitalScale::Outcome::Weight, 1.234, toledo},
        {"the other model's form", "urano pop light", {{"N0 1,2"}, {"34kg", 20}}, DigitalScale::Outcome::Weight, 1.234, other},
    };
    for (const Case& c : cases) {
        // A new fake for each case, so bytes received in one case cannot show up in the next.
        FakeScale scale;
        ASSERT_FALSE(scale.portName().isEmpty());
        scale.answerWith(c.script);
        const DigitalScale::Reading r = readOnce(scale.portName(), QString::fromLatin1(c.model));
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_DOUBLE_EQ(r.kg, c.kg) << c.what;
        EXPECT_EQ(r.port, scale.portName()) << c.what;
        EXPECT_EQ(scale.received(), c.request) << c.what;
    }
}

TEST(DigitalScale, APortThatCannotBeOpenedFailsAtOnceAndIsNoWeight) {
    for (const char* name : {"/dev/pts/987654", "/dev/ttyNO_SUCH_SCALE"}) {
        QElapsedTimer t;
        t.start();
        const DigitalScale::Reading r = readOnce(QString::fromLatin1(name), QStringLiteral("toledo prix 3"), 3000);
        EXPECT_EQ(r.outcome, DigitalScale::Outcome::OpenFailed) << name;
        EXPECT_DOUBLE_EQ(r.kg, DigitalScale::kFailure) << name;
        // The timeout passed is 3000 ms, so finishing in under 1000 ms shows that the failed open
        // ended the reading, not the deadline.
        EXPECT_LT(t.elapsed(), 1000) << name;
    }
}

TEST(DigitalScale, ASecondReadingNeverTakesOverThePortOfARunningOne) {
    FakeScale fake;
    // The late reply keeps the first reading running while the second one starts.
    fake.answerWith({{"01234", 150}});
    std::optional<DigitalScale::Reading> first, second;
    DigitalScale a(fake.portName()), b(fake.portName());
    QObject::connect(&a, &DigitalScale::finished, [&](const DigitalScale::Reading& r) { first = r; });
    QObject::connect(&b, &DigitalScale::finished, [&](const DigitalScale::Reading& r) { second = r; });
    a.start();
    b.start();
    ASSERT_TRUE(test::waitUntil([&]() { return first && second; }));
    EXPECT_EQ(second->outcome, DigitalScale::Outcome::Busy);
    EXPECT_EQ(first->outcome, DigitalScale::Outcome::Weight);
    EXPECT_DOUBLE_EQ(first->kg, 1.234);
    // One request in total: the refused reading wrote nothing to the scale.
    EXPECT_EQ(fake.requests(), 1);
    // Once the first ended, the port is free for the next reading.
    fake.answerWith({{"00250"}});
    // Both readers are still alive here, so it is the end of a reading, not the reader's
    // destruction, that frees the port.
    EXPECT_DOUBLE_EQ(readOnce(fake.portName()).kg, 0.25);
}

class ListedPorts : public SerialPorts {
public:
    QStringList names() override { return list; }
    QString description(const QString&) override { return QStringLiteral("test scale"); }
    QStringList list;
};

// Notes each method name in call order and answers success at once with an empty message, so a
// test can check what the dialog sends without any scale.
class RecordingChannel : public ScaleChannel {
public:
    QCoro::Task<ScaleCall> invoke(std::string method) override {
        calls.push_back(method);
        co_return ScaleCall{true, "0.5", {}};
    }
    std::vector<std::string> calls;
};

struct WeightDialogFixture : ::testing::Test {
    FakeScale fake;
    ListedPorts ports;
    UnavailableScaleChannel channel;
    WeightValue weight;
    // Declared last because it is built from the three members above; they are constructed before
    // it and destroyed after it.
    WeightDialogState state{ports, channel, weight};
    WeightDialogFixture() {
        ports.list = {fake.portName()};
        state.setReadingTimeoutMs(300);
        // Must follow the assignment to ports.list, since names() returns whatever the list holds
        // at that moment.
        state.loadPorts();
    }
    void settle() {
        // A fatal assertion leaves only this helper, so after a failed wait the calling test still
        // runs on.
        ASSERT_TRUE(test::waitUntil([&]() { return !state.reading(); }));
    }
};

TEST_F(WeightDialogFixture, OkBeforeAnyReadingGivesTheSharedValue) {
    EXPECT_EQ(state.ports(), QStringList{fake.portName()});
    EXPECT_EQ(state.figure(), QStringLiteral("0.000"));
    EXPECT_DOUBLE_EQ(state.result(), 0.0);
    // Nothing tells the dialog about this change; the figure follows because it is taken from the
    // shared value, shown with three decimals.
    weight.set(1.25);
    EXPECT_EQ(state.figure(), QStringLiteral("1.250"));
}

TEST_F(WeightDialogFixture, ATapDuringAReadingIsIgnored) {
    // The delay keeps the first reading open when the second tap comes; the single request counted
    // below proves that tap never reached the scale.
    fake.answerWith({{"01234", 100}});
    EXPECT_TRUE(state.tapPort(fake.portName()));
    EXPECT_FALSE(state.tapPort(fake.portName()));
    settle();
    EXPECT_EQ(fake.requests(), 1);
    EXPECT_EQ(state.figure(), QStringLiteral("1.234"));
    EXPECT_DOUBLE_EQ(state.result(), 1.234);
    EXPECT_TRUE(state.message().isEmpty());
}

TEST_F(WeightDialogFixture, ATimeOutOrAFailureKeepsTheFigureAndNamesThePort) {
    weight.set(1.5);
    // An empty script makes a scale that takes the request and stays silent, so this reading ends
    // by the fixture's 300 ms timeout.
    fake.answerWith({});
    state.tapPort(fake.portName());
    settle();
    EXPECT_EQ(state.figure(), QStringLiteral("1.500"));
    EXPECT_TRUE(state.message().contains(fake.portName()) && state.message().contains(QStringLiteral("did not answer")))
        << state.message().toStdString();

    state.tapPort(QStringLiteral("/dev/ttyNO_SUCH_SCALE"));
    settle();
    EXPECT_DOUBLE_EQ(state.result(), 1.5);
    EXPECT_TRUE(state.message().contains(QStringLiteral("/dev/ttyNO_SUCH_SCALE could not be opened"))) << state.message().toStdString();
}

TEST_F(WeightDialogFixture, TareSaysWhenTheChannelIsUnavailable) {
    state.tare();
    ASSERT_TRUE(test::waitUntil([&]() { return !state.message().isEmpty(); }));
    EXPECT_EQ(state.message(), QString::fromLatin1(ScaleChannel::kUnavailable));

    RecordingChannel recording;
    WeightDialogState withScale(ports, recording, weight);
    withScale.tare();
    withScale.resetScale();
    // Both calls are started without waiting for an answer, so the test waits for the two records
    // before comparing their order.
    ASSERT_TRUE(test::waitUntil([&]() { return recording.calls.size() == 2; }));
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"TARE", "RESET_SCALE"}));
    EXPECT_TRUE(withScale.message().isEmpty());
}

TEST(DigitalScale, ASilentScaleIsGivenItsWholeDeadline) {
    FakeScale silent;
    QElapsedTimer t;
    t.start();
    const DigitalScale::Reading r = readOnce(silent.portName(), QStringLiteral("toledo prix 3"), DigitalScale::kTimeoutMs);
    // Taken before the checks so that they add nothing to the measured time, which must lie within
    // 50 ms of the deadline on either side.
    const qint64 ms = t.elapsed();
    EXPECT_EQ(r.outcome, DigitalScale::Outcome::TimedOut);
    EXPECT_GE(ms, DigitalScale::kTimeoutMs - 50);
    EXPECT_LE(ms, DigitalScale::kTimeoutMs + 50);
}

// The screens' "Read Weight", tare and restart over a serial scale.
struct SerialChannelFixture : ::testing::Test {
    FakeScale fake;
    ListedPorts ports;
    SerialScaleChannel channel{ports};
    SerialChannelFixture() { channel.setTimeoutMs(300); }
    ScaleCall call(std::string method) {
        std::optional<ScaleCall> out;
        // The lambda captures nothing and takes all it needs as parameters: those are kept in the
        // coroutine's frame, while captures would vanish with the temporary lambda at the end of
        // this statement, before a suspended call resumes.
        [](SerialScaleChannel& c, std::string m, std::optional<ScaleCall>& o) -> QCoro::Task<void> { o = co_await c.invoke(std::move(m)); }(
                                                                                  channel, std::move(method), out);
        EXPECT_TRUE(test::waitUntil([&]() { return out.has_value(); }, 5000));
        return out.value_or(ScaleCall{});
    }
};

TEST_F(SerialChannelFixture, ReadWeightReadsThePortTheWeightDialogLastReadFrom) {
    // Several ports and none chosen yet: the user is told where to choose.
    ports.list = {QStringLiteral("/dev/ttyS0"), fake.portName()};
    ScaleCall none = call("GET_WEIGHT");
    EXPECT_FALSE(none.available);
    EXPECT_EQ(none.message, SerialScaleChannel::kNoPort);
    EXPECT_EQ(fake.requests(), 0);

    WeightValue weight;
    WeightDialogState dialog(ports, channel, weight);
    fake.answerWith({{"01234"}});
    dialog.tapPort(fake.portName());
    ASSERT_TRUE(test::waitUntil([&]() { return !dialog.reading(); }));
    // The dialog's reading left its port with the channel, which is how GET_WEIGHT can now pick
    // one of the two listed ports.
    EXPECT_EQ(channel.port(), fake.portName());

    // A different figure from the dialog's 1.234, so 0.750 can only come from a new reading; the
    // request count of 2 is one for the dialog and one for this call.
    fake.answerWith({{"00750"}});
    ScaleCall read = call("GET_WEIGHT");
    EXPECT_TRUE(read.available);
    EXPECT_EQ(read.answer, "0.750");
    EXPECT_EQ(fake.requests(), 2);

    // A scale that stops answering is named with its port; nothing is made up.
    fake.answerWith({});
    ScaleCall silent = call("GET_WEIGHT");
    EXPECT_FALSE(silent.available);
    EXPECT_NE(silent.message.find("did not answer"), std::string::npos) << silent.message;
}

TEST_F(SerialChannelFixture, TheOnlyPortIsTheScalesAndRestartChecksItAnswers) {
    ports.list = {fake.portName()};
    fake.answerWith({{"00250"}});
    ScaleCall restart = call("RESTART_SCALE");
    EXPECT_TRUE(restart.available);
    EXPECT_NE(restart.message.find("answers again"), std::string::npos) << restart.message;
    EXPECT_EQ(fake.requests(), 1);

    // No serial model takes a tare over the cable: the user is sent to the scale's own key, and the port is
    // left alone.
    ScaleCall tare = call("TARE");
    EXPECT_FALSE(tare.available);
    EXPECT_EQ(tare.message, SerialScaleChannel::kNoTare);
    EXPECT_EQ(fake.requests(), 1);

    // A restart while a reading hangs frees the port for its own reading.
    fake.answerWith({});
    channel.setTimeoutMs(3000);
    std::optional<ScaleCall> hanging;
    // Started without call(), which would block until the reading ended; here it has to be still
    // pending when the restart arrives.
    [](SerialScaleChannel& c, std::optional<ScaleCall>& o) -> QCoro::Task<void> { o = co_await c.invoke("GET_WEIGHT"); }(channel, hanging);
    // Lets the request go out and meet the empty script before the script is replaced; otherwise
    // the first reading could receive the reply meant for the restart.
    test::spin(100);
    fake.answerWith({{"00100"}});
    channel.setTimeoutMs(300);
    ScaleCall again = call("RESET_SCALE");
    EXPECT_TRUE(again.available) << again.message;
    EXPECT_EQ(again.answer, "0.100");
}

}  // namespace
