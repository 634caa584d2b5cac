#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cluster/ClusterSession.h"
#include "core/Result.h"
#include "data/RelayPort.h"
#include "record/Codec.h"

class QWebSocket;

namespace vorn {

class Pref;

// This terminal's link to the cluster head, as the data service's relay port. Frames for the other
// terminals leave one at a time, a pace apart. While the link is down they wait (up to a bound, the oldest
// given up first) and go out once the head has been reached again; with "LOCAL_SYNC" off they are dropped.
// The link counts as connected only once both ends have proved the venue key (ClusterSession), so nothing
// is sent to, or taken from, a head that cannot. The short-number answers are matched here; every other
// incoming frame goes to the handler set for its event.
class ClusterLink : public QObject, public RelayPort {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds pace{500};
        std::chrono::milliseconds reconnect{5000};
        // From the start of an attempt until both ends have proved the key.
        std::chrono::milliseconds authTimeout{5000};
        size_t maxHeld = 5000;
        size_t maxHeldBytes = 32 * 1024 * 1024;  // catch-up answers can be large
        // What the head passes on is at most what it accepts (8 MiB), resealed with another number.
        qint64 maxMessageBytes = 8 * 1024 * 1024 + 4096;
        // A frame this terminal would send that is larger than the head accepts is given up here: the head
        // would close the link for it, and the catch-up would send it again.
        size_t maxFrameBytes = 8 * 1024 * 1024 - 4096;
        // Bytes read and not yet worked through together with those waiting to be written to the head
        // (answers to its pings, frames it does not read); past it the link is closed and made again. One
        // frame at the limit fits, with room for the pongs of a head that pings while it sends.
        qint64 maxBacklogBytes = 16 * 1024 * 1024;
        std::chrono::milliseconds backlogCheck{50};
    };
    // A handler's failure either ends the link (`fatal`: the head is sending what this terminal cannot
    // store, so it reconnects and catches up) or drops only that frame.
    using Handler = std::function<Status(const Json& data)>;

    ClusterLink(Pref& pref, Options options, QObject* parent = nullptr);
    explicit ClusterLink(Pref& pref, QObject* parent = nullptr) : ClusterLink(pref, Options{}, parent) {}
    ~ClusterLink() override;

    void emitSocketDataForSlaves(const std::string& event, const Json& data) override;
    void emitSocketTextForSlaves(const std::string& event, std::string dataText) override;
    void addPendingShortId(int64_t requestedAt, Completion<std::optional<std::string>> answer) override;

    // Connects, or reconnects, to "local_sync_endpoint" when "LOCAL_SYNC" is on and a venue key is entered.
    void loacSyncInit();
    // Starts the periodic attempt to reconnect while the link is down.
    void tryConnectAgain();
    void closeSocket();
    bool isConnected() const { return state_ == State::Up; }
    // Sends at once, ahead of the queue; false (nothing sent) when the link is not up.
    bool sendDirect(const std::string& event, const Json& data);
    void setHandler(const std::string& event, Handler handler, bool fatal);
    // A handler of a frame that carries one record of kind R: the record is read from the frame's text as it
    // is parsed, without a JSON document between; a record that does not decode is the handler's failure.
    template <class R>
    void setRecordHandler(const std::string& event, std::function<Status(R)> handler, bool fatal) {
        auto e = std::make_shared<Entry>();
        e->handler = [handler](const Json& data) { return handler(rec::fromJson<R>(data, {})); };
        e->intake = std::make_shared<RecordTake<R>>(handler);
        e->fatal = fatal;
        handlers_[event] = std::move(e);
    }
    size_t queued() const { return outbox_.size(); }

    // A record handler's part in the one read of a frame: its data object arrives here as one record while the
    // frame is checked, and the record (or the failure to decode it, which the read goes on past, so that a
    // frame that fails the checks is refused as such) is handed over once the whole frame has checked.
    class RecordIntake : public rec::RootSink {
    public:
        // Before each frame: nothing of the frame before is kept.
        virtual void restart() = 0;
        // The handler's answer for the record read; the decoding's failure leaves as it was thrown.
        virtual Status deliver() = 0;
        void header(std::string_view, Json&&) override {}
        void dataList() override {}
        void element(Json&&) override {}
    };
    template <class R>
    class RecordTake final : public RecordIntake {
    public:
        explicit RecordTake(std::function<Status(R)> handler) : handler_(std::move(handler)) {}
        void restart() override {
            root_.data.clear();
            failure_ = nullptr;
        }
        Status deliver() override {
            if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
            if (root_.data.size() != 1) throw std::runtime_error("the record cannot be read");
            R record = std::move(root_.data.front());
            root_.data.clear();  // the handler may read the next frame before it answers
            return handler_(std::move(record));
        }
        void beginRecord() override {
            held([&] { sink_.beginRecord(); });
        }
        void member(std::string_view key, Json&& value) override {
            held([&] { sink_.member(key, std::move(value)); });
        }
        void scalarMember(std::string_view key, const rec::Scalar& value) override {
            held([&] { sink_.scalarMember(key, value); });
        }
        void endRecord() override {
            held([&] { sink_.endRecord(); });
        }

    private:
        template <class F>
        void held(F&& f) {
            if (failure_) return;
            try {
                f();
            } catch (...) {
                failure_ = std::current_exception();
            }
        }
        std::function<Status(R)> handler_;
        const rec::DecodeContext ctx_{};
        rec::DownloadRoot<R> root_;
        rec::RecordSink<R> sink_{root_, ctx_};
        std::exception_ptr failure_;
    };

Q_SIGNALS:
    void changed();  // an attempt begins: the link indicator redraws
    void connectedChanged(bool connected);
    void up();    // both ends proved the key
    void down();  // a link that was up has ended

private:
    enum class State { Idle, Proving, Up };
    struct Held {
        std::string body;
        std::optional<int64_t> shortIdRequest;  // given up when its asker no longer waits
    };
    struct Entry {
        Handler handler;
        std::shared_ptr<RecordIntake> intake;  // a record handler's part in the frame's one read
        bool fatal = false;
    };
    void onText(const QString& text);
    void onProved();
    void dispatch(const ClusterSession::FrameText& frame, std::string_view text);
    Status answerShortId(const Json& data);
    void endSocket(const QString& why);
    void checkBacklog();
    void hold(const std::string& event, Held h);
    void pump();
    void drain(bool sync);
    bool localSync() const;

    Pref& pref_;
    Options opt_;
    State state_ = State::Idle;
    QWebSocket* ws_ = nullptr;
    std::unique_ptr<ClusterSession> session_;
    bool answered_ = false;
    QTimer reconnectTimer_;
    QTimer paceTimer_;
    QTimer authTimer_;
    QTimer backlogTimer_;
    std::deque<Held> outbox_;
    size_t heldBytes_ = 0;
    bool overflowLogged_ = false;
    std::map<int64_t, Completion<std::optional<std::string>>> waiters_;
    std::map<std::string, std::shared_ptr<const Entry>> handlers_;
    std::string received_;  // the room of the last frame's UTF-8, for the next
};

}  // namespace vorn
