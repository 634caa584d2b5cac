#pragma once
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cluster/ClusterLink.h"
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
        // A connection that has not proved the key by then is closed: a terminal on the venue's network
        // answers the challenge within milliseconds, and each place a stranger holds is one a terminal
        // waits for.
        std::chrono::milliseconds authTimeout{2000};
        // The largest frame a client may send once it proved the key. A frame is gathered whole before it
        // is read, and reading it holds it about five times over (the socket's buffer, the payload, its text
        // in UTF-16 and in UTF-8), so that one at the limit stays within the 64 MiB any one peer may take.
        // A catch-up answer (about 20 kB per ticket with its lines, payments and modifiers) goes in parts of
        // a megabyte. Larger frames end the connection on their header, before they are gathered.
        qint64 maxMessageBytes = 8 * 1024 * 1024;
        // Connections still proving the key, in all and from one address. A new connection gets its
        // challenge: past either bound the oldest connection still proving from the busiest address (its own
        // when that is full) makes room, but only one that has had `proofGrace` to answer. A terminal with
        // the key answers within milliseconds, so it is admitted however fast a stranger on the same address
        // opens connections; until the strangers' places age, the bounds give way up to `maxPendingBurst`,
        // past which a new connection is refused at once.
        int maxPending = 32;
        int maxPendingPerSource = 4;
        int maxPendingBurst = 128;
        std::chrono::milliseconds proofGrace{250};
        // Bytes waiting to be written to all members together (frames for members that read slowly,
        // answers to the pings of one that does not read at all). Each member's share is this divided by
        // the members; one past its share is cut off and catches up once it is back, so the head's memory
        // stays the same however many terminals the venue has.
        qint64 maxQueuedBytes = 48 * 1024 * 1024;
        // How often the backlogs are looked at, besides after every read and before every relay.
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
    bool checkBacklog(Conn* c);
    qint64 backlogLimit(const Conn* c) const;
    // False when the new connection is to be refused: every place is taken by one still in its grace.
    bool makeRoomFor(const QString& source);

    Pref& pref_;
    const Clock& clock_;  // the day of the short-number counter
    // Each record frame's record, read as the frame is checked and put to the record check before the frame
    // is passed on, by event.
    std::map<std::string, std::shared_ptr<ClusterLink::RecordIntake>> recordChecks_;
    Options opt_;
    QWebSocketServer* server_ = nullptr;
    std::vector<std::unique_ptr<Conn>> conns_;
    std::vector<Conn*> clients_;
    std::string received_;  // the room of the last frame's UTF-8, for the next
    QTimer* backlogTimer_ = nullptr;
    uint64_t accepted_ = 0;  // orders the connections still proving by age
};

}  // namespace vorn
