#include "cluster/ClusterHeadServer.h"

#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <map>
#include <set>

#include "base/Pref.h"
#include "cluster/ClusterKey.h"
#include "cluster/ClusterSession.h"
#include "cluster/SocketReads.h"
#include "core/Log.h"
#include "core/NetGuard.h"
#include "record/JsonParse.h"
#include "sales/AttendanceObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "venue/CustomerObject.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("cluster");
// Until a connection has proved the key, only the short handshake answer may come from it.
constexpr qint64 kHandshakeBytes = 4096;

// A connection that has not proved the key owes the head nothing but its answer; what waits for it is the
// challenge and the answers to its pings.
constexpr qint64 kHandshakeBacklogBytes = 64 * 1024;

// Room beyond the frame limit in a connection's read buffer: the frame's header and what follows it.
constexpr qint64 kReadBufferSpare = 64 * 1024;

// A refused peer has this long to answer the close frame once the frame has left; one that takes in
// nothing at all never lets the frame leave and is cut off at the longer bound.
constexpr std::chrono::milliseconds kCloseGrace(1000);
constexpr std::chrono::milliseconds kCloseFrameBound(15000);

const std::set<std::string>& relayedEvents() {
    static const std::set<std::string> events = {
        "TABLE",          "TICKET",     "CUSTOMER_DISPLAY_REFRESH", "PAYMENT_RECORD", "CUSTOMER",     "ATTENDANCE", "ORDER",
        "ORDER_MODIFIER", "I_AM_AWAKE", "I_AM_AWAKE_RESPONSE",      "PRINT_DATA",     "PAYMENT_SPLIT"};
    return events;
}

void limitIncoming(QWebSocket* ws, qint64 bytes) {
    // The frame limit is checked on a frame's header, before its payload is gathered; the message limit
    // alone lets one huge frame into memory first.
    ws->setMaxAllowedIncomingFrameSize(static_cast<quint64>(bytes));
    ws->setMaxAllowedIncomingMessageSize(static_cast<quint64>(bytes));
}
}  // namespace

struct ClusterHeadServer::Conn {
    QWebSocket* ws = nullptr;
    QPointer<QAbstractSocket> connection;  // the socket's own, for what it holds
    QString id;
    QString source;      // the peer's address
    uint64_t order = 0;  // when it was accepted
    std::chrono::steady_clock::time_point since;
    std::unique_ptr<ClusterSession> session;
    bool client = false;
};

ClusterHeadServer::ClusterHeadServer(Pref& pref, const Clock& clock, Options options, QObject* parent)
    : QObject(parent), pref_(pref), clock_(clock), opt_(options) {
    auto check = [this]<class R>(const char* event) {
        recordChecks_[event] = std::make_shared<ClusterLink::RecordTake<R>>([](R) { return Status{}; });
    };
    check.operator()<TicketsObject>("TICKET");
    check.operator()<PaymentRecordObject>("PAYMENT_RECORD");
    check.operator()<CustomerObject>("CUSTOMER");
    check.operator()<AttendanceObject>("ATTENDANCE");
    check.operator()<OrderObject>("ORDER");
    check.operator()<OrderModifierObject>("ORDER_MODIFIER");
    backlogTimer_ = new QTimer(this);
    connect(backlogTimer_, &QTimer::timeout, this, &ClusterHeadServer::checkBacklogs);
}

ClusterHeadServer::~ClusterHeadServer() {
    for (auto& c : conns_) {
        c->ws->disconnect(this);
        c->ws->abort();
        delete c->ws;
    }
}

bool ClusterHeadServer::isListening() const { return server_ && server_->isListening(); }
quint16 ClusterHeadServer::port() const { return server_ ? server_->serverPort() : 0; }

std::vector<QString> ClusterHeadServer::clientIds() const {
    std::vector<QString> out;
    for (const Conn* c : clients_) out.push_back(c->id);
    return out;
}

int ClusterHeadServer::pendingCount() const { return static_cast<int>(conns_.size() - clients_.size()); }

Status ClusterHeadServer::initServer() {
    if (isListening()) return fail("the cluster head is already serving", Error::Code::Conflict);
    if (!ClusterKey::secret(pref_)) return fail("the cluster head has no venue key", Error::Code::Refused);
    QHostAddress address = opt_.address;
    if (NetGuard::loopbackOnly() && !address.isLoopback()) {
        Log::info(kArea, QStringLiteral("loopback only: the cluster head listens on 127.0.0.1"));
        address = QHostAddress::LocalHost;
    }
    if (!server_) {
        server_ = new QWebSocketServer(QStringLiteral("vorn-cluster"), QWebSocketServer::NonSecureMode, this);
        // A connection that never finishes its upgrade is held by the server itself until then.
        server_->setHandshakeTimeout(static_cast<int>(opt_.authTimeout.count()));
        connect(server_, &QWebSocketServer::newConnection, this, &ClusterHeadServer::accept);
    }
    if (!server_->listen(address, opt_.port)) {
        const std::string why = server_->errorString().toStdString();
        Log::error(kArea, QStringLiteral("the cluster head cannot listen on port %1: %2").arg(opt_.port).arg(QString::fromStdString(why)));
        return fail("the cluster head cannot listen: " + why, Error::Code::Busy);
    }
    Log::info(kArea, QStringLiteral("cluster head listening on port %1").arg(server_->serverPort()));
    return {};
}

ClusterHeadServer::Conn* ClusterHeadServer::find(QWebSocket* ws) const {
    for (const auto& c : conns_)
        if (c->ws == ws) return c.get();
    return nullptr;
}

void ClusterHeadServer::accept() {
    while (server_->hasPendingConnections()) {
        QWebSocket* ws = server_->nextPendingConnection();
        auto key = ClusterKey::secret(pref_);
        if (!key) {  // the key was removed since the start: nobody can prove it
            ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no venue key"));
            ws->deleteLater();
            continue;
        }
        const QString source = ws->peerAddress().toString();
        if (!makeRoomFor(source)) {
            Log::debug(kArea, QStringLiteral("a connection from %1 refused: %2 are still proving the key").arg(source).arg(pendingCount()));
            ws->abort();
            ws->deleteLater();
            continue;
        }
        auto conn = std::make_unique<Conn>();
        conn->since = std::chrono::steady_clock::now();
        conn->ws = ws;
        conn->connection = connectionOf(ws);
        conn->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        conn->source = source;
        conn->order = ++accepted_;
        conn->session = std::make_unique<ClusterSession>(ClusterSession::Side::Head, *key);
        Conn* c = conn.get();
        conns_.push_back(std::move(conn));
        limitIncoming(ws, kHandshakeBytes);
        // The WebSocket reads a frame's payload only once all of it is in the connection's buffer: a buffer
        // smaller than the frame limit would leave a larger frame half-read for ever, and every frame behind it.
        ws->setReadBufferSize(opt_.maxMessageBytes + kReadBufferSpare);
        afterEachRead(ws, this, [this, ws]() {
            if (Conn* c = find(ws)) checkBacklog(c);
        });
        connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& text) {
            if (Conn* c = find(ws)) onText(c, text);
        });
        connect(ws, &QWebSocket::binaryMessageReceived, this, [this, ws](const QByteArray&) {
            if (Conn* c = find(ws)) refuse(c, QStringLiteral("binary messages are not frames"));
        });
        connect(ws, &QWebSocket::disconnected, this, [this, ws]() {
            if (Conn* c = find(ws)) drop(c);
        });
        // The timer belongs to the socket, so it ends with it and never outlives the connection.
        auto* deadline = new QTimer(ws);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, ws]() {
            Conn* c = find(ws);
            if (c && !c->client) refuse(c, QStringLiteral("did not prove the venue key in time"));
        });
        deadline->start(opt_.authTimeout);
        ws->sendTextMessage(QString::fromStdString(c->session->challenge()));
    }
    if (!conns_.empty() && !backlogTimer_->isActive()) backlogTimer_->start(opt_.backlogCheck);
}

// The stranger's places go first: the oldest connection still proving from the address that holds the
// most of them (its own address when that is full) is ended to make room for the new one, once it has had its
// grace to answer. A connection still within its grace is never ended for a newer one: a flood of new
// connections would otherwise end a terminal's before its answer is back.
bool ClusterHeadServer::makeRoomFor(const QString& source) {
    const auto aged = std::chrono::steady_clock::now() - opt_.proofGrace;
    for (;;) {
        std::map<QString, int> waiting;
        for (const auto& c : conns_)
            if (!c->client) ++waiting[c->source];
        const bool ownFull = waiting[source] >= opt_.maxPendingPerSource;
        if (!ownFull && pendingCount() < opt_.maxPending) return true;
        int most = 0;
        for (const auto& entry : waiting) most = std::max(most, entry.second);
        Conn* oldest = nullptr;
        for (const auto& c : conns_) {
            if (c->client || c->since > aged || (ownFull ? c->source != source : waiting[c->source] < most)) continue;
            if (!oldest || c->order < oldest->order) oldest = c.get();
        }
        if (!oldest) return pendingCount() < opt_.maxPendingBurst;
        // Not a warning each: a flood of connections would flood the log too.
        Log::debug(
            kArea,
            QStringLiteral("Client(%1) from %2 ended to make room: it has not proved the venue key").arg(oldest->id, oldest->source));
        QWebSocket* ws = oldest->ws;
        drop(oldest);
        ws->abort();
        ws->deleteLater();
    }
}

qint64 ClusterHeadServer::backlogLimit(const Conn* c) const {
    if (!c->client) return kHandshakeBacklogBytes;
    // However many members share the budget, each may hold one frame at the limit.
    return std::max(opt_.maxQueuedBytes / std::max<qint64>(1, static_cast<qint64>(clients_.size())),
                    opt_.maxMessageBytes + kReadBufferSpare);
}

// Qt answers every ping itself and says nothing of it, so a peer that pings and never reads is found by
// looking at what waits for it. False when the connection was cut off.
bool ClusterHeadServer::checkBacklog(Conn* c) {
    if (heldBytes(c->ws, c->connection) <= backlogLimit(c)) return true;
    cutOff(c, c->client ? QStringLiteral("it does not read what is sent to it") : QStringLiteral("it does not read the challenge"));
    return false;
}

void ClusterHeadServer::checkBacklogs() {
    std::vector<Conn*> over;
    for (const auto& c : conns_)
        if (heldBytes(c->ws, c->connection) > backlogLimit(c.get())) over.push_back(c.get());
    for (Conn* c : over) checkBacklog(c);
    if (conns_.empty()) backlogTimer_->stop();
}

void ClusterHeadServer::onText(Conn* c, const QString& text) {
    const FrameUtf8 utf8(received_, text);
    const std::string& s = utf8.text();
    if (!c->client) {
        auto accepted = c->session->accept(s);
        if (!accepted) {
            refuse(c, QString::fromStdString(accepted.error().message));
            return;
        }
        c->client = true;
        limitIncoming(c->ws, opt_.maxMessageBytes);
        c->ws->sendTextMessage(QString::fromStdString(*accepted));
        clients_.push_back(c);
        Log::info(kArea, QStringLiteral("Client(%1) Connected!").arg(c->id));
        Q_EMIT clientsChanged();
        return;
    }
    // The members' own reading of a frame: what the head passes on, every member can open, so one that
    // sends anything else is closed here and never knocks the others off their links. The frame is checked
    // through to its end, but no document is built of it: the head reads only its event name.
    // A record frame's record is read in the same pass and put to the record check.
    ClusterLink::RecordIntake* check = nullptr;
    if (auto event = ClusterSession::recordEvent(s)) {
        if (auto it = recordChecks_.find(std::string(*event)); it != recordChecks_.end()) {
            check = it->second.get();
            check->restart();
        }
    }
    auto frame = c->session->readFrame(s, check);
    if (!frame) {
        const QString why = QString::fromStdString(frame.error().message);
        Log::error(kArea, QStringLiteral("Error: %1").arg(why));
        refuse(c, why);
        return;
    }
    if (frame->recorded && check) {
        try {
            (void)check->deliver();
        } catch (const std::exception& e) {
            // A record no member may store (money past any sale, a control character in an id...) goes to
            // none of them; its sender, whose seal and frame are sound, keeps its link.
            Log::warning(kArea, QStringLiteral("Client(%1) from %2: a %3 frame dropped, its record is refused: %4")
                                    .arg(c->id, c->source, QString::fromStdString(frame->event), QString::fromUtf8(e.what())));
            return;
        }
    }
    if (relayedEvents().count(frame->event)) {
        relay(c, frame->body);
    } else if (frame->event == "GET_ME_SHORT_ID") {
        answerShortId(c, ClusterSession::dataJson(*frame, s));
    }
}

// Nothing is logged per frame: the head passes on every change of every terminal.
// A member whose unread frames pass its share of the head's budget is closed rather than buffered for
// without end; it asks for what it missed when it is back.
void ClusterHeadServer::relay(Conn* from, std::string_view body) {
    std::vector<Conn*> slow;
    for (Conn* to : clients_) {
        if (to == from) continue;
        if (heldBytes(to->ws, to->connection) + static_cast<qint64>(body.size()) > backlogLimit(to)) {
            slow.push_back(to);
            continue;
        }
        to->ws->sendTextMessage(to->session->sealText(body));
    }
    for (Conn* c : slow) cutOff(c, QStringLiteral("it reads too slowly; it catches up when it is back"));
}

void ClusterHeadServer::answerShortId(Conn* c, const Json& data) {
    if (!data.is_object() || !data.contains("RequestedAt")) {
        Log::error(kArea, QStringLiteral("Error: a short-number request without \"RequestedAt\""));
        refuse(c, QStringLiteral("malformed short-number request"));
        return;
    }
    auto number = pref_.getBatchId(clock_);
    if (!number) {
        // No answer: the asker falls back to its own number when its wait ends.
        Log::error(kArea, QStringLiteral("the day's ticket counter cannot be saved; no short number given"));
        return;
    }
    std::string batch = "#";
    batch += std::to_string(*number);
    const Json answer{{"batch_id", batch}, {"RequestedAt", data["RequestedAt"]}};
    c->ws->sendTextMessage(c->session->sealText(ClusterSession::body("GET_ME_SHORT_ID_RESPONSE", answer)));
    Log::debug(
        kArea,
        QStringLiteral("short number %1 for request %2").arg(*number).arg(QString::fromStdString(rec::dumpJson(data["RequestedAt"]))));
}

void ClusterHeadServer::refuse(Conn* c, const QString& why) {
    Log::warning(kArea, QStringLiteral("Client(%1) closed: %2").arg(c->id, why));
    QWebSocket* ws = c->ws;
    drop(c);
    connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
    ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("refused"));
    // The close frame goes out before the socket ends; a peer that does not answer it is cut off. Its grace
    // counts from when the frame has left, not from here: the frame may wait behind what the peer has yet to
    // read, or for a loop a loaded machine holds up, and a peer cut off before the frame reached it sees
    // its connection end without a reason.
    auto end = [ws]() {
        ws->abort();
        ws->deleteLater();
    };
    QTimer::singleShot(kCloseFrameBound, ws, end);
    auto* grace = new QTimer(ws);
    grace->setSingleShot(true);
    grace->setInterval(kCloseGrace);
    connect(grace, &QTimer::timeout, ws, end);
    auto startOnceSent = [grace, ws]() {
        if (!grace->isActive() && ws->bytesToWrite() == 0) grace->start();
    };
    connect(ws, &QWebSocket::bytesWritten, grace, startOnceSent);
    startOnceSent();
}

// A close frame would only queue behind what the peer does not read: the connection ends at once, and
// what waited for it is freed with it.
void ClusterHeadServer::cutOff(Conn* c, const QString& why) {
    Log::warning(kArea, QStringLiteral("Client(%1) cut off: %2").arg(c->id, why));
    QWebSocket* ws = c->ws;
    drop(c);
    ws->abort();
    ws->deleteLater();
}

void ClusterHeadServer::drop(Conn* c) {
    const bool wasClient = c->client;
    const QString id = c->id;
    QWebSocket* ws = c->ws;
    ws->disconnect(this);
    if (ws->state() == QAbstractSocket::UnconnectedState) ws->deleteLater();
    clients_.erase(std::remove(clients_.begin(), clients_.end(), c), clients_.end());
    conns_.erase(std::remove_if(conns_.begin(), conns_.end(), [c](const auto& p) { return p.get() == c; }), conns_.end());
    if (wasClient) {
        Log::info(kArea, QStringLiteral("Client(%1) Disconnected!").arg(id));
        Q_EMIT clientsChanged();
    }
}

}  // namespace vorn
