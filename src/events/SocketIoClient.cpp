/*
 * Speaks Socket.IO packets inside Engine.IO frames over a WebSocket and keeps that connection up.
 * A text frame passes through onTextMessage(), onEnginePacket() and onSocketIoPacket(), and ends
 * at the listeners or at a waiting emitWithAck(). The state climbs from Idle through Opening,
 * Handshaking and Joining to Connected, and packets that do not fit it are dropped. A broken
 * connection goes through lost(), which returns to Idle, fails the waiting acknowledgements and,
 * where wanted, schedules a retry. Slots and listeners may delete the client, so the code that
 * runs them checks a QPointer before going on.
 */
#include "events/SocketIoClient.h"

#include "core/ParseInteger.h"

#include <algorithm>
#include <QUrlQuery>
#include <QWebSocket>
#include <qcoro/qcorosignal.h>

#include "core/Log.h"
#include "core/NetGuard.h"
#include "record/JsonParse.h"

namespace vorn::events {

namespace {

const QString kArea = QStringLiteral("events");

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr size_t kMaxPingEcho = 16;

}  // namespace

std::string SioPacket::encode() const {
    // The order is fixed: type digit, namespace with its comma, id, JSON. An event with id 7 and
    // ["a",1] becomes 27["a",1]; the default namespace is left out, and decode() fills it in
    // again.
    std::string out(1, static_cast<char>('0' + static_cast<int>(type)));
    if (!nsp.empty() && nsp != "/") out += nsp + ",";
    if (id) out += std::to_string(*id);
    if (!data.is_null()) out += rec::dumpJson(data);
    return out;
}

Result<SioPacket> SioPacket::decode(std::string_view text) {
    if (text.empty()) return fail("empty packet", Error::Code::Decode);
    const char t = text[0];
    if (t < '0' || t > '6') return fail("unknown packet type", Error::Code::Decode);
    SioPacket p;
    p.type = static_cast<Type>(t - '0');
    if (p.type == Type::BinaryEvent || p.type == Type::BinaryAck) return fail("binary packets are not supported", Error::Code::Decode);
    size_t pos = 1;
    // "2/admin,12["x"]" gives namespace "/admin" and id 12. Without a comma the whole rest is the
    // namespace, as in "1/admin".
    if (pos < text.size() && text[pos] == '/') {
        const size_t comma = text.find(',', pos);
        const size_t end = comma == std::string_view::npos ? text.size() : comma;
        p.nsp = std::string(text.substr(pos, end - pos));
        pos = comma == std::string_view::npos ? end : end + 1;
    }
    size_t digits = 0;
    while (pos + digits < text.size() && isDigit(text[pos + digits])) ++digits;
    if (digits > 15) return fail("acknowledgement id too long", Error::Code::Decode);
    if (digits > 0) {
        p.id = parseInteger(text.substr(pos, digits)).value_or(0);  // at most 15 digits: always in range
        pos += digits;
    }
    if (pos < text.size()) {
        p.data = rec::parseJsonText(text.substr(pos));
        if (p.data.is_discarded()) return fail("payload is no JSON", Error::Code::Decode);
    }
    // Later steps rely on these checks: onEvent() reads the first element as a string and onAck()
    // dereferences the id, both without looking again. A bare "0" or "1" passes with null data, a
    // bare "2" does not.
    switch (p.type) {
        case Type::Event:
            if (!p.data.is_array() || p.data.empty() || !p.data.front().is_string())
                return fail("event without a name", Error::Code::Decode);
            break;
        case Type::Ack:
            if (!p.id) return fail("acknowledgement without id", Error::Code::Decode);
            if (!p.data.is_array()) return fail("acknowledgement without arguments", Error::Code::Decode);
            break;
        case Type::Connect:
            if (!p.data.is_null() && !p.data.is_object()) return fail("connect payload is no object", Error::Code::Decode);
            break;
        default:
            break;
    }
    return p;
}

const Json& SioEvent::data() const {
    // Static, so that a reference can be returned even when there are no arguments.
    static const Json none;
    return args.is_array() && !args.empty() ? args.front() : none;
}

SocketIoClient::SocketIoClient(QUrl server, Options options, QObject* parent)
    : QObject(parent), server_(std::move(server)), opt_(std::move(options)) {
    pingWatch_.setSingleShot(true);
    connectWatch_.setSingleShot(true);
    retryTimer_.setSingleShot(true);
    stableTimer_.setSingleShot(true);
    QObject::connect(&stableTimer_, &QTimer::timeout, this, [this] { failedAttempts_ = 0; });
    QObject::connect(&pingWatch_, &QTimer::timeout, this, [this] { lost(QStringLiteral("ping timeout"), true); });
    QObject::connect(&connectWatch_, &QTimer::timeout, this, [this] { lost(QStringLiteral("connect timeout"), true); });
    QObject::connect(&backlogTimer_, &QTimer::timeout, this, &SocketIoClient::checkBacklog);
    // The pause may have outlived the wish for a connection, so both conditions are tested again
    // when it ends.
    QObject::connect(&retryTimer_, &QTimer::timeout, this, [this] {
        if (wanted_ && state_ == State::Idle) openTransport();
    });
    // Signals sent from within this call come before a caller can have connected a slot. Whoever
    // needs them turns autoConnect off and calls connect() later.
    if (opt_.autoConnect) connect();
}

// Goes straight to closeTransport() and not through lost(), so no signal is emitted from a
// half-destroyed object.
SocketIoClient::~SocketIoClient() { closeTransport(); }

void SocketIoClient::connect() {
    wanted_ = true;
    // A pending retry keeps its pause; calling again does not shorten it or reset the attempt
    // count.
    if (state_ != State::Idle || retryTimer_.isActive()) return;
    failedAttempts_ = 0;
    openTransport();
}

void SocketIoClient::disconnect() {
    wanted_ = false;
    // Comes before the Idle test because the client is Idle while it waits for a retry.
    retryTimer_.stop();
    if (state_ == State::Idle) return;
    // The farewell packet makes sense only once the namespace is joined. close() comes before
    // lost() because closeTransport() spares a socket that is already closing, where abort() could
    // discard the packet.
    if (state_ == State::Connected && ws_) {
        sendEngine('4', SioPacket{SioPacket::Type::Disconnect, "/", {}, {}}.encode());
        ws_->close();
    }
    lost(QStringLiteral("io client disconnect"), false);
}

void SocketIoClient::openTransport() {
    // A refused address leaves the state Idle and schedules no retry, so a chain of retries ends
    // here too.
    if (!NetGuard::allow(server_, QStringLiteral("event channel"))) {
        Q_EMIT connectError(QStringLiteral("address refused"));
        return;
    }
    QUrl url = server_;
    if (url.scheme() == QLatin1String("http")) url.setScheme(QStringLiteral("ws"));
    else if (url.scheme() == QLatin1String("https")) url.setScheme(QStringLiteral("wss"));
    // Trailing slashes go so that the join has exactly one: path "/app/" with the default option
    // gives "/app/socket.io/".
    QString base = url.path();
    while (base.endsWith('/')) base.chop(1);
    url.setPath(base + opt_.path);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    q.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    url.setQuery(q);

    // Must precede the timer starts below, since it stops those same timers.
    closeTransport();
    state_ = State::Opening;
    ++counters_.attempts;
    auto* ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    ws->setMaxAllowedIncomingMessageSize(static_cast<quint64>(opt_.maxMessageBytes));
    ws->setMaxAllowedIncomingFrameSize(static_cast<quint64>(opt_.maxMessageBytes));
    ws_ = ws;
    // The handlers compare their own socket with ws_, so a signal from a replaced socket cannot
    // change the state of its successor.
    QObject::connect(ws, &QWebSocket::connected, this, [this, ws] {
        if (ws == ws_ && state_ == State::Opening) state_ = State::Handshaking;
    });
    // One failure can raise both an error and a disconnect. The first to arrive clears ws_ through
    // lost(), and the second then no longer matches.
    QObject::connect(ws, &QWebSocket::disconnected, this, [this, ws] {
        if (ws == ws_) lost(QStringLiteral("transport close"), true);
    });
    QObject::connect(ws, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this, ws](auto) {
        if (ws == ws_) lost(QStringLiteral("transport error: ") + ws->errorString(), true);
    });
    QObject::connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& m) {
        if (ws == ws_) onTextMessage(m);
    });
    QObject::connect(ws, &QWebSocket::binaryMessageReceived, this, [this, ws](const QByteArray& m) {
        if (ws == ws_) drop(QStringLiteral("binary frame"), static_cast<size_t>(m.size()));
    });
    // Covers opening, handshake and join together; only the server's connect answer or
    // closeTransport() stops it.
    connectWatch_.start(opt_.connectTimeout);
    backlogTimer_.start(opt_.backlogCheck);
    ws->open(url);
}

void SocketIoClient::closeTransport() {
    pingWatch_.stop();
    connectWatch_.stop();
    stableTimer_.stop();
    backlogTimer_.stop();
    if (!ws_) return;
    QWebSocket* ws = ws_;
    // Cleared and disconnected before abort(), whose signals would otherwise lead back into
    // lost(). The socket is deleted later because this may be running inside one of its own
    // signals.
    ws_ = nullptr;
    QObject::disconnect(ws, nullptr, this, nullptr);
    if (ws->state() != QAbstractSocket::UnconnectedState && ws->state() != QAbstractSocket::ClosingState) ws->abort();
    ws->deleteLater();
}

void SocketIoClient::lost(const QString& reason, bool retry) {
    // Makes repeated calls harmless: one loss is reported once.
    if (state_ == State::Idle) return;
    const bool wasConnected = state_ == State::Connected;
    closeTransport();
    state_ = State::Idle;
    sid_.clear();
    // Filled first and signalled afterwards, because ackArrived can resume an emitWithAck() that
    // erases its entry, which would break a loop over the map.
    std::vector<quint64> failed;
    for (auto& [id, r] : pendingAcks_)
        if (!r) {
            r = Result<Json>(fail("connection lost before the acknowledgement", Error::Code::Network));
            failed.push_back(id);
        }
    Log::info(kArea, QStringLiteral("socket closed: %1").arg(reason));
    QPointer<SocketIoClient> self(this);
    for (quint64 id : failed) Q_EMIT ackArrived(id);
    if (!self) return;
    // The reason goes out as a disconnect only if the namespace had been joined, otherwise as a
    // failed connection attempt.
    if (wasConnected) Q_EMIT disconnected(reason);
    else Q_EMIT connectError(reason);
    if (!self) return;
    // The state is tested again because a slot may already have called connect(), and a retry
    // would then compete with that connection.
    if (retry && wanted_ && opt_.reconnection && state_ == State::Idle) scheduleRetry();
}

void SocketIoClient::scheduleRetry() {
    // With a limit of 10, counts 0 to 9 each schedule a retry, and the next loss finds 10 and
    // gives up. A negative limit never does.
    if (opt_.reconnectionAttempts >= 0 && failedAttempts_ >= opt_.reconnectionAttempts) {
        Log::warning(kArea, QStringLiteral("reconnection given up after %1 attempts").arg(failedAttempts_));
        Q_EMIT reconnectFailed();
        return;
    }
    std::chrono::milliseconds pause = opt_.reconnectionDelay;
    if (opt_.reconnectionDelayMax > pause) {
        // With a delay of 100 ms and a maximum of 1000 ms the pauses are 100, 200, 400, 800 and
        // then 1000, where 1600 is cut back. Stopping at the maximum keeps the doubling from
        // overflowing when attempts are unbounded.
        for (int i = 0; i < failedAttempts_ && pause < opt_.reconnectionDelayMax; ++i) pause *= 2;
        pause = std::min(pause, opt_.reconnectionDelayMax);
        Log::info(kArea, QStringLiteral("waiting for the event server at %1; next try in %2 ms")
                             .arg(server_.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery), QString::number(pause.count())));
    }
    ++failedAttempts_;
    retryTimer_.start(pause);
    Q_EMIT retryScheduled(failedAttempts_, static_cast<qint64>(pause.count()));
}

void SocketIoClient::drop(const QString& why, size_t size) {
    ++counters_.dropped;
    // Never the content: a payload may carry a login reply.
    Log::warning(kArea, QStringLiteral("dropped packet (%1 bytes): %2").arg(size).arg(why));
}

// Type '4' with body 2["a",1] goes out as 42["a",1]. Without a socket nothing is sent.
void SocketIoClient::sendEngine(char type, std::string_view body) {
    if (!ws_) return;
    // Built by appending: GCC 12 warns (-Wrestrict) on `"4" + std::string` in optimised builds.
    std::string text;
    text.reserve(body.size() + 1);
    text += type;
    text.append(body);
    ws_->sendTextMessage(QString::fromStdString(text));
}

// A server that sends and never reads would have every answer (and Qt's answers to its pings) kept for
// it; past the limit the connection is given up and made again.
void SocketIoClient::checkBacklog() {
    if (ws_ && ws_->bytesToWrite() > opt_.maxBacklogBytes) lost(QStringLiteral("the server does not read"), true);
}

// Starting a running timer begins its time anew, so each call moves the deadline. Both parts are
// clamped to an hour when read, which keeps their sum within an int.
void SocketIoClient::resetPingWatch() {
    // The server pings every interval and waits the time-out for our pong; silence beyond both means the
    // connection is dead even if TCP has not noticed.
    pingWatch_.start(pingIntervalMs_ + pingTimeoutMs_);
}

void SocketIoClient::onTextMessage(const QString& message) {
    const std::string text = message.toStdString();
    if (text.empty()) {
        drop(QStringLiteral("empty frame"), 0);
        return;
    }
    // Any frame with content counts as a sign of life, not just a ping. Before the open packet the
    // server's intervals are unknown, and the connect watch guards that stretch.
    if (state_ == State::Joining || state_ == State::Connected) resetPingWatch();
    onEnginePacket(text[0], std::string_view(text).substr(1));
}

void SocketIoClient::onEnginePacket(char type, std::string_view body) {
    switch (type) {
        case '0': {  // open
            if (state_ != State::Handshaking) {
                drop(QStringLiteral("unexpected open packet"), body.size() + 1);
                return;
            }
            // An unreadable open packet leaves the state at Handshaking; unless a good one
            // follows, the connect watch ends the attempt.
            const Json j = rec::parseJsonText(body);
            if (!j.is_object() || !j.contains("sid") || !j["sid"].is_string() || !j.contains("pingInterval") ||
                !j["pingInterval"].is_number_integer() || !j.contains("pingTimeout") || !j["pingTimeout"].is_number_integer()) {
                drop(QStringLiteral("unreadable open packet"), body.size() + 1);
                return;
            }
            // The clamp turns 0 or a negative value into 1 ms and makes the narrowing to int
            // lossless.
            pingIntervalMs_ = static_cast<int>(std::clamp<int64_t>(j["pingInterval"].get<int64_t>(), 1, 3600000));
            pingTimeoutMs_ = static_cast<int>(std::clamp<int64_t>(j["pingTimeout"].get<int64_t>(), 1, 3600000));
            ++counters_.opens;
            state_ = State::Joining;
            resetPingWatch();
            // The open packet only starts the transport session; the namespace still has to be
            // joined. Anything but an object becomes null, which encode() leaves out, so the frame
            // is then just "40".
            Json auth = opt_.auth ? opt_.auth() : Json();
            if (!auth.is_object()) auth = Json();
            sendEngine('4', SioPacket{SioPacket::Type::Connect, "/", {}, std::move(auth)}.encode());
            return;
        }
        case '1':
            lost(QStringLiteral("transport close"), true);
            return;
        case '2':  // ping: the server's pings carry no body (or "probe"); a longer one is not echoed back
            ++counters_.pongs;
            sendEngine('3', body.size() <= kMaxPingEcho ? body : std::string_view());
            return;
        case '3':
        case '6':
            return;  // pong, noop
        case '4':
            if (state_ != State::Joining && state_ != State::Connected) {
                drop(QStringLiteral("message before the open packet"), body.size() + 1);
                return;
            }
            onSocketIoPacket(body);
            return;
        default:
            drop(QStringLiteral("unknown transport packet"), body.size() + 1);
            return;
    }
}

void SocketIoClient::onSocketIoPacket(std::string_view text) {
    auto decoded = SioPacket::decode(text);
    if (!decoded) {
        // The added 1 counts the Engine.IO type digit that was already stripped, so the logged
        // size is that of the whole frame.
        drop(QString::fromStdString(decoded.error().message), text.size() + 1);
        return;
    }
    SioPacket p = std::move(*decoded);
    if (p.nsp != "/") {
        drop(QStringLiteral("packet for another namespace"), text.size() + 1);
        return;
    }
    switch (p.type) {
        case SioPacket::Type::Connect:
            if (state_ != State::Joining) {
                drop(QStringLiteral("unexpected connect packet"), text.size() + 1);
                return;
            }
            state_ = State::Connected;
            // A connect answer without a text "sid" still joins; the id is merely empty.
            sid_ = p.data.is_object() && p.data.contains("sid") && p.data["sid"].is_string()
                       ? QString::fromStdString(p.data["sid"].get<std::string>())
                       : QString();
            // closeTransport() stops this timer, so a connection lost early leaves failedAttempts_
            // as it was and the retry pauses go on growing.
            stableTimer_.start(opt_.stableAfter);
            connectWatch_.stop();
            Q_EMIT connected();
            return;
        case SioPacket::Type::ConnectError: {
            QString msg = QStringLiteral("namespace refused");
            if (p.data.is_object() && p.data.contains("message") && p.data["message"].is_string())
                msg = QString::fromStdString(p.data["message"].get<std::string>());
            // A refusal by the server is not retried at once; the caller decides when to try again.
            lost(msg, false);
            return;
        }
        // No retry follows a disconnect ordered by the server; connect() has to be called again.
        case SioPacket::Type::Disconnect:
            lost(QStringLiteral("io server disconnect"), false);
            return;
        case SioPacket::Type::Event:
            if (state_ != State::Connected) {
                drop(QStringLiteral("event before the namespace was joined"), text.size() + 1);
                return;
            }
            onEvent(std::move(p));
            return;
        case SioPacket::Type::Ack:
            onAck(std::move(p));
            return;
        default:
            drop(QStringLiteral("unexpected packet"), text.size() + 1);
            return;
    }
}

void SocketIoClient::onEvent(SioPacket&& p) {
    SioEvent ev;
    ev.name = p.data.front().get<std::string>();
    // With the name taken off, ["a",1,2] leaves the arguments [1,2].
    p.data.erase(p.data.begin());
    ev.args = std::move(p.data);
    if (p.id) {
        // A listener may keep the reply and use it later, so it holds a weak pointer and does
        // nothing once the client is gone or not connected.
        QPointer<SocketIoClient> self(this);
        const int64_t id = *p.id;
        ev.reply = [self, id](const Json& args) {
            if (!self || !self->isConnected()) return;
            // The protocol wants an array: answering "ok" to id 7 sends 437["ok"].
            Json a = args.is_array() ? args : Json::array({args});
            self->sendEngine('4', SioPacket{SioPacket::Type::Ack, "/", id, std::move(a)}.encode());
        };
    }
    auto it = handlers_.find(ev.name);
    if (it == handlers_.end()) return;
    // The copy also keeps a running handler and its captures alive when it calls off() on its own
    // event.
    const std::vector<Handler> hs = it->second;  // a handler may add or remove listeners
    QPointer<SocketIoClient> self(this);
    for (const auto& h : hs) {
        // A listener that throws a std::exception does not keep the ones after it from running.
        try {
            h(ev);
        } catch (const std::exception& e) {
            Log::error(kArea, QStringLiteral("listener of %1 failed: %2").arg(QString::fromStdString(ev.name), e.what()));
        }
        if (!self) return;
    }
}

void SocketIoClient::onAck(SioPacket&& p) {
    const auto id = static_cast<quint64>(*p.id);
    auto it = pendingAcks_.find(id);
    // An entry that is already filled was answered, or failed by lost(), and its waiter has yet to
    // collect it; the first result stands.
    if (it == pendingAcks_.end() || it->second) {
        drop(QStringLiteral("acknowledgement nobody waits for"), 0);
        return;
    }
    it->second = Result<Json>(std::move(p.data));
    Q_EMIT ackArrived(id);
}

// True means the event was handed to the socket, not that the server received it.
bool SocketIoClient::emitEvent(const std::string& name, const Json& data) {
    if (!isConnected()) {
        Log::debug(kArea, QStringLiteral("not connected; event %1 not sent").arg(QString::fromStdString(name)));
        return false;
    }
    sendEngine('4', SioPacket{SioPacket::Type::Event, "/", {}, Json::array({name, data})}.encode());
    return true;
}

QCoro::Task<Result<Json>> SocketIoClient::emitWithAck(const std::string& name, Json data, std::chrono::milliseconds timeout) {
    if (!isConnected()) co_return fail("not connected", Error::Code::Network);
    // The count goes on across reconnections, so an answer to an older request cannot match a
    // newer one.
    const quint64 id = nextAckId_++;
    // The empty entry marks the request as waiting and must exist before the send, since onAck()
    // drops answers to unknown ids.
    pendingAcks_[id] = std::nullopt;
    sendEngine('4', SioPacket{SioPacket::Type::Event, "/", static_cast<int64_t>(id), Json::array({name, std::move(data)})}.encode());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // ackArrived fires for other requests too, so the entry is checked after each wake. The
    // deadline is fixed: with 10 s allowed and another answer arriving after 3 s, the next wait is
    // about 7 s.
    while (!pendingAcks_[id]) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        co_await qCoro(this, &SocketIoClient::ackArrived, left);
    }
    std::optional<Result<Json>> r = std::move(pendingAcks_[id]);
    // After a time-out a late answer finds no entry and is dropped.
    pendingAcks_.erase(id);
    if (!r) co_return fail("no acknowledgement in time", Error::Code::Timeout);
    co_return std::move(*r);
}

void SocketIoClient::on(const std::string& name, Handler handler) { handlers_[name].push_back(std::move(handler)); }

bool SocketIoClient::hasListeners(const std::string& name) const {
    auto it = handlers_.find(name);
    return it != handlers_.end() && !it->second.empty();
}

// Removes all listeners of the name, whoever added them; an unknown name changes nothing.
void SocketIoClient::off(const std::string& name) { handlers_.erase(name); }

}  // namespace vorn::events
