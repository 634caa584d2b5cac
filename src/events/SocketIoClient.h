#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/Result.h"
#include "record/Value.h"

class QWebSocket;

namespace vorn::events {

// One packet of the Socket.IO protocol (revision 5) as it travels inside an Engine.IO message.
struct SioPacket {
    enum class Type { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4, BinaryEvent = 5, BinaryAck = 6 };
    Type type = Type::Event;
    std::string nsp = "/";
    std::optional<int64_t> id;
    Json data;  // absent payloads are null

    std::string encode() const;
    // Answers the packet, or an error saying why the text is no packet we accept (binary packets included:
    // this client speaks text only).
    static Result<SioPacket> decode(std::string_view text);
};

// An event that arrived: its name, its arguments and, when the sender asked for one, the way to answer.
struct SioEvent {
    std::string name;
    Json args = Json::array();
    std::function<void(const Json& args)> reply;  // empty when no acknowledgement was asked for
    // The first argument, the payload of nearly every event; null when there is none.
    const Json& data() const;
};

// A Socket.IO v4 client over a WebSocket (Engine.IO 4, WebSocket transport only, default namespace).
// It keeps the connection alive the way the server asks in its open packet (answers pings, drops a
// connection whose pings stop) and reconnects after a lost connection, a fixed or a growing pause apart,
// a bounded number of times or for as long as it is wanted. Packets it cannot read are logged and dropped; they never end the connection.
class SocketIoClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString path = QStringLiteral("/socket.io/");
        bool reconnection = true;
        // Below 0: no bound, the client keeps trying for as long as a connection is wanted.
        int reconnectionAttempts = 10;
        std::chrono::milliseconds reconnectionDelay{100};
        // Above `reconnectionDelay`: each failed attempt doubles the pause before the next, up to this, so
        // a program with nothing else to wake it keeps trying without flooding an absent server.
        std::chrono::milliseconds reconnectionDelayMax{0};
        // From the start of a connection until the namespace is joined.
        std::chrono::milliseconds connectTimeout{20000};
        bool autoConnect = true;
        // A connection counts as made, and the retry count starts afresh, only once it has stayed up this
        // long: a server that drops every connection right after the join would otherwise be redialled
        // forever at the retry pace.
        std::chrono::milliseconds stableAfter{5000};
        // Larger incoming messages or frames end the connection instead of being gathered in memory.
        qint64 maxMessageBytes = 4 * 1024 * 1024;
        // Bytes waiting to be written (answers to a server that does not read); past it the connection is
        // given up and made again.
        qint64 maxBacklogBytes = 8 * 1024 * 1024;
        std::chrono::milliseconds backlogCheck{50};
        // The CONNECT packet's auth payload, asked at every connection (a token may have been renewed);
        // empty or not an object: none is sent.
        std::function<Json()> auth;
    };
    using Handler = std::function<void(const SioEvent&)>;

    // `server`: http(s) or ws(s) address of the event service; the Socket.IO path is appended.
    explicit SocketIoClient(QUrl server, Options options, QObject* parent = nullptr);
    explicit SocketIoClient(QUrl server, QObject* parent = nullptr) : SocketIoClient(std::move(server), Options{}, parent) {}
    ~SocketIoClient() override;

    // Starts a connection unless one is open, being made or about to be retried.
    void connect();
    // Leaves the namespace and closes; no reconnection follows until connect() is called again.
    void disconnect();
    bool isConnected() const { return state_ == State::Connected; }
    QString sid() const { return sid_; }
    QUrl server() const { return server_; }

    // Sends an event with one argument. Answers false (and stores nothing) while not connected.
    bool emitEvent(const std::string& name, const Json& data);
    // Sends an event and waits for the server's acknowledgement: its arguments, or an error when the
    // connection is down, is lost before the answer, or the time runs out. The client must outlive the wait.
    QCoro::Task<Result<Json>> emitWithAck(const std::string& name, Json data, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    void on(const std::string& name, Handler handler);
    bool hasListeners(const std::string& name) const;
    void off(const std::string& name);

    struct Counters {
        int opens = 0;     // Engine.IO sessions opened
        int pongs = 0;     // pings answered
        int dropped = 0;   // packets dropped as unreadable or unexpected
        int attempts = 0;  // connection attempts started
    };
    const Counters& counters() const { return counters_; }

Q_SIGNALS:
    void connected();
    void disconnected(const QString& reason);
    void connectError(const QString& message);
    // The automatic retries are used up; only connect() starts another.
    void reconnectFailed();
    // The next attempt (counted from 1 since the last connection) starts after this pause.
    void retryScheduled(int attempt, qint64 pauseMs);
    void ackArrived(quint64 id);

private:
    enum class State { Idle, Opening, Handshaking, Joining, Connected };
    void openTransport();
    void onTextMessage(const QString& message);
    void onEnginePacket(char type, std::string_view body);
    void onSocketIoPacket(std::string_view text);
    void onEvent(SioPacket&& p);
    void onAck(SioPacket&& p);
    void lost(const QString& reason, bool retry);
    void scheduleRetry();
    void drop(const QString& why, size_t size);
    // One Engine.IO packet: its type digit and body.
    void sendEngine(char type, std::string_view body);
    void checkBacklog();
    void resetPingWatch();
    void closeTransport();

    QUrl server_;
    Options opt_;
    State state_ = State::Idle;
    QPointer<QWebSocket> ws_;
    QString sid_;
    int pingIntervalMs_ = 25000;
    int pingTimeoutMs_ = 20000;
    QTimer pingWatch_;
    QTimer connectWatch_;
    QTimer retryTimer_;
    QTimer stableTimer_;
    QTimer backlogTimer_;
    int failedAttempts_ = 0;
    bool wanted_ = false;  // a connection is wanted (connect() called, disconnect() not)
    std::map<std::string, std::vector<Handler>> handlers_;
    quint64 nextAckId_ = 0;
    std::map<quint64, std::optional<Result<Json>>> pendingAcks_;
    Counters counters_;
};

}  // namespace vorn::events
