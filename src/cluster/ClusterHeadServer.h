#pragma once
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "record/Value.h"

class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace vorn {

class Clock;

class Pref;
class ClusterSession;

// The cluster head: the WebSocket server every terminal of the venue keeps a link to. It passes each
// change frame of one terminal on to all the others, unchanged and not back to the sender, and hands out
// the venue's short ticket numbers from its own day counter. A connection counts as a client only once it
// has proved the venue key (ClusterSession); until then it is sent nothing and what it sends is not read
// as frames. A connection that sends anything the head cannot accept is closed; the others go on.
class ClusterHeadServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        QHostAddress address = QHostAddress::AnyIPv4;
        quint16 port = 3456;  // 0: a free port, for tests
        // A connection that has not proved the key by then is closed.
        std::chrono::milliseconds authTimeout{5000};
        // The largest frame a client may send once it proved the key: a catch-up answer carries about
        // 20 kB per ticket with its lines, payments and modifiers, so a busy day away (a thousand tickets,
        // 20 MB) fits. Larger ones end the connection before they are gathered.
        qint64 maxMessageBytes = 32 * 1024 * 1024;
        // Connections still proving the key; more are cut off at once.
        int maxPending = 32;
        // Bytes waiting to be written to one client (frames for a member that reads slowly, answers to the
        // pings of one that does not read at all). Past it the connection is closed; a member catches up
        // once it is back.
        qint64 maxBacklogBytes = 64 * 1024 * 1024;  // two of the largest frames
        // How often the backlogs are looked at, besides before every relay.
        std::chrono::milliseconds backlogCheck{50};
    };

    ClusterHeadServer(Pref& pref, const Clock& clock, Options options, QObject* parent = nullptr);
    ClusterHeadServer(Pref& pref, const Clock& clock, QObject* parent = nullptr) : ClusterHeadServer(pref, clock, Options{}, parent) {}
    ~ClusterHeadServer() override;

    // Starts listening. Fails when the port cannot be bound (taken, or this server already listens) or when
    // the head has no venue key; it is not retried.
    Status initServer();
    bool isListening() const;
    quint16 port() const;
    // The connections that proved the key, in the order they did.
    int clientCount() const { return static_cast<int>(clients_.size()); }
    std::vector<QString> clientIds() const;
    // Connections still proving the key.
    int pendingCount() const;

Q_SIGNALS:
    void clientsChanged();

private:
    struct Conn;
    void accept();
    void onText(Conn* c, const QString& text);
    void relay(Conn* from, std::string_view body);
    void answerShortId(Conn* c, const Json& data);
    void refuse(Conn* c, const QString& why);
    void cutOff(Conn* c, const QString& why);
    void drop(Conn* c);
    Conn* find(QWebSocket* ws) const;
    void checkBacklogs();
    qint64 backlogLimit(const Conn* c) const;

    Pref& pref_;
    const Clock& clock_;  // the day of the short-number counter
    Options opt_;
    QWebSocketServer* server_ = nullptr;
    std::vector<std::unique_ptr<Conn>> conns_;
    std::vector<Conn*> clients_;
    QTimer* backlogTimer_ = nullptr;
};

}  // namespace vorn
