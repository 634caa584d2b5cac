/*
 * Drives PrintQueue with real TCP connections to loopback sinks and checks order, pauses, results
 * and failures. SteppedPause replaces the queue's timer, so a test can hold the queue between two
 * copies and look at what has been printed so far. start() launches a print and returns at once,
 * and the outcome shows up later in Started::value while waitUntil runs the event loop. Absence is
 * checked by spinning for a short while first, since a job sent too early would need that time to
 * arrive.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <deque>

#include "PrinterSink.h"
#include "core/Completion.h"
#include "printing/PrintQueue.h"
#include "printing/TcpPrinterConnection.h"
#include "printing/UnavailablePrinterConnection.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace std::chrono_literals;
using printsink::PrinterSink;

namespace {

// The queue's pause, stepped by the test: each pause waits until released.
class SteppedPause {
public:
    // The returned function keeps a pointer to this object, so the tests declare the pause before
    // the queue and it is destroyed after it.
    PrintQueue::Sleep sleep() {
        return [this](std::chrono::milliseconds ms) -> QCoro::Task<void> {
            asked.push_back(ms);
            Completion<bool> c;
            // The stored copy shares its state with c: completing it in release() resumes the
            // coroutine waiting below.
            waiting_.push_back(c);
            co_await c.wait();
        };
    }
    bool pausing() const { return !waiting_.empty(); }
    void release() {
        ASSERT_FALSE(waiting_.empty());
        // The resumed queue may ask for its next pause during this call. That one joins the back,
        // so pop_front still removes the one just released.
        waiting_.front().complete(true);
        waiting_.pop_front();
    }
    std::vector<std::chrono::milliseconds> asked;

private:
    std::deque<Completion<bool>> waiting_;
};

// Reads the port at once, so the sink must already be listening.
std::shared_ptr<PrinterConnection> to(const PrinterSink& sink) {
    return std::make_shared<TcpPrinterConnection>(QStringLiteral("127.0.0.1"), sink.port(), TcpPrinterTimeouts{300ms, 300ms});
}

// Starts a coroutine and keeps its result for the test to look at.
template <class T>
struct Started {
    // Empty until the coroutine has finished, which is what the tests wait on.
    std::optional<T> value;
    QCoro::Task<void> task;
};
template <class T>
std::unique_ptr<Started<T>> start(QCoro::Task<T> t) {
    auto s = std::make_unique<Started<T>>();
    auto* raw = s.get();
    // The lambda captures nothing because it is a temporary that is gone after this statement,
    // while its parameters live on in the coroutine. The raw pointer stays good when the
    // unique_ptr is moved, and it is set before the call since a task that ends at once writes its
    // value straight away.
    s->task = [](QCoro::Task<T> t, Started<T>* out) -> QCoro::Task<void> {
        T v = co_await t;
        out->value = std::move(v);
    }(std::move(t), raw);
    return s;
}

}  // namespace

TEST(PrintQueue, CopiesParse) {
    struct Case {
        const char* text;
        std::optional<int> copies;
    };
    // Zero still prints one copy and a negative number prints none. Blanks around a number are
    // accepted; text, an empty string, fractions and a number as large as 500 are errors, shown
    // here as nullopt.
    const std::vector<Case> cases = {{"2", 2},
                                     {"1", 1},
                                     {"0", 1},
                                     {"-1", 0},
                                     {" 3 ", 3},
                                     {"x", std::nullopt},
                                     {"", std::nullopt},
                                     {"1.5", std::nullopt},
                                     {"500", std::nullopt}};
    for (const auto& c : cases) {
        auto r = copiesOf(c.text);
        EXPECT_EQ(r.ok(), c.copies.has_value()) << c.text;
        if (r.ok() && c.copies) {
            EXPECT_EQ(*r, *c.copies) << c.text;
        }
    }
}

TEST(PrintQueue, NetworkJobsRunOneAtATimeWithThePauseAfterEach) {
    SteppedPause pause;
    PrintQueue queue(2s, pause.sleep());
    std::vector<int> counts;
    QObject::connect(&queue, &PrintQueue::waitingJobsChanged, [&](int n) { counts.push_back(n); });
    PrinterSink kitchen("kitchen"), bar("bar");
    ASSERT_TRUE(kitchen.listen());
    ASSERT_TRUE(bar.listen());

    auto first = start(queue.print(to(kitchen), "kitchen copy\n", 2));
    auto second = start(queue.print(to(bar), "bar ticket\n", 1));
    // Copies are counted one by one, 2 + 1, and the one being printed is still included.
    EXPECT_EQ(queue.waitingJobs(), 3);
    ASSERT_TRUE(test::waitUntil([&] { return kitchen.jobs().size() == 1 && pause.pausing(); }));
    test::spin(50);
    EXPECT_EQ(kitchen.jobs().size(), 1) << "the second copy waits for the pause";
    EXPECT_TRUE(bar.jobs().isEmpty());
    pause.release();
    ASSERT_TRUE(test::waitUntil([&] { return kitchen.jobs().size() == 2 && pause.pausing(); }));
    // The result arrives while the last copy's pause is still held, so a caller does not wait for
    // that pause.
    ASSERT_TRUE(test::waitUntil([&] { return first->value.has_value(); }));
    EXPECT_TRUE(first->value->ok());
    EXPECT_EQ(first->value->delivered, 2);
    EXPECT_TRUE(bar.jobs().isEmpty()) << "copies of one job stay together";
    pause.release();
    ASSERT_TRUE(test::waitUntil([&] { return second->value.has_value(); }));
    EXPECT_EQ(bar.jobs().value(0), "bar ticket\n");
    pause.release();
    ASSERT_TRUE(test::waitUntil([&] { return queue.waitingJobs() == 0 && !pause.pausing(); }));
    // Three copies give three pauses, so one follows even the last copy, when nothing is left to
    // print.
    EXPECT_EQ(pause.asked, (std::vector<std::chrono::milliseconds>{2s, 2s, 2s}));
    // Up by one for each copy queued, 1, 2 and 3, then down by one as each finishes.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 2, 1, 0}));
}

TEST(PrintQueue, EachPrinterGetsItsOwnResultAndAFailureHoldsTheQueueUntilHandled) {
    SteppedPause pause;
    PrintQueue queue(2s, pause.sleep());
    PrinterSink good("good"), refusing("refusing");
    ASSERT_TRUE(good.listen());
    ASSERT_TRUE(refusing.listen());
    refusing.setMode(PrinterSink::Mode::Refuse);

    Completion<bool> dialogClosed;
    std::vector<std::string> failures;
    // Stands in for an error dialog: the coroutine ends only when the test completes dialogClosed,
    // and the queue waits for it.
    auto onFailure = [&](Error e) -> QCoro::Task<void> {
        failures.push_back(e.message);
        co_await dialogClosed.wait();
    };
    auto bad = start(queue.print(to(refusing), "bad\n", 3, onFailure));
    auto ok = start(queue.print(to(good), "good\n", 1));
    ASSERT_TRUE(test::waitUntil([&] { return failures.size() == 1; }));
    test::spin(50);
    EXPECT_FALSE(pause.pausing()) << "the failed job's turn lasts until its dialog is closed";
    EXPECT_TRUE(good.jobs().isEmpty());
    dialogClosed.complete(true);
    // The two copies left give up without connecting, each after its pause.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(test::waitUntil([&] { return pause.pausing(); }));
        pause.release();
    }
    ASSERT_TRUE(test::waitUntil([&] { return bad->value.has_value() && good.jobs().size() == 1; }));
    EXPECT_FALSE(bad->value->ok());
    EXPECT_EQ(bad->value->delivered, 0);
    EXPECT_EQ(bad->value->copies, 3);
    EXPECT_EQ(bad->value->error->code, Error::Code::Refused);
    // Three copies were asked for, but the handler ran once for the whole job.
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(refusing.connections(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return ok->value.has_value(); }));
    EXPECT_TRUE(ok->value->ok());
    pause.release();
}

TEST(PrintQueue, AStalledPrinterTimesOutAndTheQueueMovesOn) {
    // Uses the queue's own timer with a short pause. No failure handler is passed, so the
    // connection's 300 ms timeout and the pause are all that hold back the second job.
    PrintQueue queue(10ms);
    PrinterSink stalled("stalled"), next("next");
    ASSERT_TRUE(stalled.listen());
    ASSERT_TRUE(next.listen());
    stalled.setMode(PrinterSink::Mode::StallConnect);
    auto a = start(queue.print(to(stalled), "lost\n", 1));
    auto b = start(queue.print(to(next), "printed\n", 1));
    ASSERT_TRUE(test::waitUntil([&] { return a->value && b->value; }, 5000));
    EXPECT_EQ(a->value->error->code, Error::Code::Timeout);
    EXPECT_TRUE(b->value->ok());
    EXPECT_EQ(next.jobs().value(0), "printed\n");
}

TEST(PrintQueue, OtherKindsDoNotWaitForTheQueue) {
    SteppedPause pause;
    PrintQueue queue(2s, pause.sleep());
    PrinterSink sink;
    ASSERT_TRUE(sink.listen());
    auto network = start(queue.print(to(sink), "first\n", 1));
    ASSERT_TRUE(test::waitUntil([&] { return pause.pausing(); }));
    auto usb = std::make_shared<UnavailablePrinterConnection>("USB", "USB printers are not available on this terminal");
    auto direct = start(queue.print(usb, "x", 2));
    // The network pause has not been released, so a result here shows that neither USB copy waited
    // for a pause.
    ASSERT_TRUE(test::waitUntil([&] { return direct->value.has_value(); }, 500)) << "it ran while the queue paused";
    EXPECT_EQ(direct->value->delivered, 0);
    EXPECT_EQ(direct->value->error->message, "USB printers are not available on this terminal");
    auto none = start(queue.print(to(sink), "nothing\n", 0));
    // Checked without running the event loop: zero copies succeed immediately, even for a network
    // printer whose queue is paused.
    ASSERT_TRUE(none->value.has_value());
    EXPECT_TRUE(none->value->ok());
    pause.release();
    ASSERT_TRUE(test::waitUntil([&] { return network->value.has_value(); }));
}
