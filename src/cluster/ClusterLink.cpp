#include "cluster/ClusterLink.h"

#include <QUrl>
#include <QWebSocket>

#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "cluster/ClusterSettings.h"
#include "cluster/ClusterKey.h"
#include "cluster/ClusterSession.h"
#include "cluster/SocketReads.h"
#include "core/Log.h"
#include "core/NetGuard.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("cluster");
// Room beyond the frame limit in the link's read buffer: the frame's header and what follows it.
constexpr qint64 kReadBufferSpare = 64 * 1024;
}  // namespace

ClusterLink::ClusterLink(Pref& pref, Options options, QObject* parent) : QObject(parent), pref_(pref), opt_(options) {
    paceTimer_.setSingleShot(true);
    connect(&paceTimer_, &QTimer::timeout, this, &ClusterLink::pump);
    authTimer_.setSingleShot(true);
    connect(&authTimer_, &QTimer::timeout, this, [this]() {
        if (state_ == State::Proving) endSocket(QStringLiteral("the cluster head did not complete the handshake in time"));
    });
    // Qt answers the head's pings itself; a head that pings and never reads is found by what waits for it.
    connect(&backlogTimer_, &QTimer::timeout, this, &ClusterLink::checkBacklog);
    connect(&reconnectTimer_, &QTimer::timeout, this, [this]() {
        if (state_ == State::Idle && localSync()) loacSyncInit();
    });
}

ClusterLink::~ClusterLink() {
    if (ws_) {
        ws_->disconnect(this);
        ws_->abort();
        delete ws_;
    }
}

bool ClusterLink::localSync() const { return pref_.get(key::LOCAL_SYNC); }

void ClusterLink::setHandler(const std::string& event, Handler handler, bool fatal) {
    handlers_[event] = std::make_shared<const Entry>(Entry{std::move(handler), {}, fatal});
}

void ClusterLink::loacSyncInit() {
    Q_EMIT changed();
    if (!localSync()) return;
    if (ws_) endSocket(QStringLiteral("reconnecting"));
    const QString endpoint = QString::fromStdString(pref_.get(key::local_sync_endpoint)).trimmed();
    if (endpoint.isEmpty()) return;
    const QUrl url(endpoint);
    if (!url.isValid() || (url.scheme() != QLatin1String("ws") && url.scheme() != QLatin1String("wss"))) {
        Log::warning(kArea, QStringLiteral("the cluster head's address is not a ws:// address"));
        return;
    }
    if (!NetGuard::allow(url, QStringLiteral("cluster link"))) return;
    auto key = ClusterKey::secret(pref_);
    if (!key) {
        Log::warning(kArea, QStringLiteral("no venue cluster key is entered; the link to the cluster head stays off"));
        return;
    }
    session_ = std::make_unique<ClusterSession>(ClusterSession::Side::Terminal, *key);
    answered_ = false;
    ws_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // The frame limit is checked on a frame's header, before its payload is gathered.
    ws_->setMaxAllowedIncomingFrameSize(static_cast<quint64>(opt_.maxMessageBytes));
    ws_->setMaxAllowedIncomingMessageSize(static_cast<quint64>(opt_.maxMessageBytes));
    QWebSocket* ws = ws_;
    connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& t) {
        if (ws == ws_) onText(t);
    });
    connect(ws, &QWebSocket::binaryMessageReceived, this, [this, ws](const QByteArray&) {
        if (ws == ws_) endSocket(QStringLiteral("Error: the cluster head sent a binary message"));
    });
    connect(ws, &QWebSocket::disconnected, this, [this, ws]() {
        if (ws != ws_) return;
        const bool refused = ws->closeCode() == QWebSocketProtocol::CloseCodePolicyViolated;
        const QString reason = ws->closeReason().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(ws->closeReason());
        endSocket(refused ? QStringLiteral("the cluster head refused this terminal (is the venue key right?)")
                          : QStringLiteral("the cluster head closed the link") + reason);
    });
    connect(ws, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this, ws](auto) {
        if (ws == ws_) endSocket(QStringLiteral("cluster link: ") + ws->errorString());
    });
    // The WebSocket reads a frame's payload only once all of it is in the connection's buffer: a buffer
    // smaller than the frame limit would leave a larger frame half-read for ever, and every frame behind it.
    ws->setReadBufferSize(opt_.maxMessageBytes + kReadBufferSpare);
    state_ = State::Proving;
    authTimer_.start(opt_.authTimeout);
    backlogTimer_.start(opt_.backlogCheck);
    ws->open(url);
    afterEachRead(ws, this, [this, ws]() {
        if (ws == ws_) checkBacklog();
    });
}

// What the link read and has not worked through, with what waits to be written to the head (answers to
// its pings included), stays within the limit; past it the link is made again.
void ClusterLink::checkBacklog() {
    if (ws_ && heldBytes(ws_) > opt_.maxBacklogBytes) endSocket(QStringLiteral("the cluster head does not read what this terminal sends"));
}

void ClusterLink::tryConnectAgain() {
    if (!reconnectTimer_.isActive()) reconnectTimer_.start(opt_.reconnect);
}

void ClusterLink::closeSocket() {
    if (ws_) endSocket(QStringLiteral("closed on this terminal"));
}

void ClusterLink::endSocket(const QString& why) {
    QWebSocket* ws = ws_;
    if (!ws) return;
    const bool wasUp = state_ == State::Up;
    ws_ = nullptr;
    session_.reset();
    state_ = State::Idle;
    authTimer_.stop();
    backlogTimer_.stop();
    ws->disconnect(this);
    if (ws->state() == QAbstractSocket::ConnectedState) {
        connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
        QTimer::singleShot(1000, ws, [ws]() {
            ws->abort();
            ws->deleteLater();
        });
        ws->close();
    } else {
        ws->abort();
        ws->deleteLater();
    }
    if (wasUp) {
        Log::info(kArea, QStringLiteral("link to the cluster head down: ") + why);
        Q_EMIT connectedChanged(false);
        Q_EMIT down();
    } else {
        Log::debug(kArea, QStringLiteral("no link to the cluster head: ") + why);
    }
}

void ClusterLink::onText(const QString& text) {
    const FrameUtf8 utf8(received_, text);
    const std::string& s = utf8.text();
    if (state_ == State::Proving) {
        if (!answered_) {
            auto answer = session_->answer(s);
            if (!answer) {
                endSocket(QString::fromStdString(answer.error().message));
                return;
            }
            answered_ = true;
            ws_->sendTextMessage(QString::fromStdString(*answer));
            return;
        }
        if (Status st = session_->confirm(s); !st) {
            Log::warning(kArea, QString::fromStdString(st.error().message));
            endSocket(QString::fromStdString(st.error().message));
            return;
        }
        onProved();
        return;
    }
    // A frame for a record handler is read once: its record is taken as the frame is checked.
    std::shared_ptr<const Entry> taker;
    if (auto event = ClusterSession::recordEvent(s); event && *event != "GET_ME_SHORT_ID_RESPONSE") {
        auto it = handlers_.find(std::string(*event));
        if (it != handlers_.end() && it->second->intake) {
            taker = it->second;
            taker->intake->restart();
        }
    }
    auto frame = session_->readFrame(s, taker ? taker->intake.get() : nullptr);
    if (!frame) {
        Log::error(kArea, QStringLiteral("Error: ") + QString::fromStdString(frame.error().message));
        endSocket(QString::fromStdString(frame.error().message));
        return;
    }
    dispatch(*frame, s);
}

void ClusterLink::onProved() {
    state_ = State::Up;
    authTimer_.stop();
    overflowLogged_ = false;
    Log::info(kArea, QStringLiteral("linked to the cluster head"));
    Q_EMIT connectedChanged(true);
    Q_EMIT up();
    pump();
}

void ClusterLink::dispatch(const ClusterSession::FrameText& frame, std::string_view text) {
    const std::string& event = frame.event;
    if (event == "GET_ME_SHORT_ID_RESPONSE") {
        if (Status st = answerShortId(ClusterSession::dataJson(frame, text)); !st)
            Log::warning(kArea, QString::fromStdString("short-number answer dropped: " + st.error().message));
        return;
    }
    auto it = handlers_.find(event);
    if (it == handlers_.end()) return;
    const std::shared_ptr<const Entry> entry = it->second;  // a handler may replace itself
    Status st;
    try {
        // Data that is not an object is no record: its JSON value fails the decode as the record reader would.
        if (frame.recorded && entry->intake) st = entry->intake->deliver();
        else st = entry->handler(ClusterSession::dataJson(frame, text));
    } catch (const rec::DecodeError& e) {
        // A record that does not decode or fails its check is its sender's fault, not the link's: ending the
        // link would lose what the other terminals send meanwhile, and the same frame would not read better
        // after a reconnect.
        Log::warning(kArea, QString::fromStdString("frame dropped: a " + event +
                                                   " frame passed on by the cluster head holds a record "
                                                   "that is refused: " +
                                                   e.what()));
        return;
    } catch (const std::exception& e) {
        st = fail(e.what());
    }
    if (st) return;
    const QString why = QString::fromStdString(event + ": " + st.error().message);
    if (entry->fatal) {
        Log::error(kArea, QStringLiteral("Error: ") + why);
        endSocket(why);
    } else {
        Log::warning(kArea, QStringLiteral("frame dropped: ") + why);
    }
}

Status ClusterLink::answerShortId(const Json& data) {
    if (!data.is_object()) return fail("not an object");
    auto at = data.find("RequestedAt");
    auto number = data.find("batch_id");
    if (at == data.end() || !at->is_number_integer() || number == data.end() || !number->is_string())
        return fail("no \"RequestedAt\" or \"batch_id\"");
    auto it = waiters_.find(at->get<int64_t>());
    if (it == waiters_.end()) return {};
    it->second.complete(number->get<std::string>());
    waiters_.erase(it);
    return {};
}

void ClusterLink::addPendingShortId(int64_t requestedAt, Completion<std::optional<std::string>> answer) {
    // Requests given up on (their asker timed out) are forgotten, so the table does not grow all day.
    std::erase_if(waiters_, [](const auto& w) { return w.second.isDone(); });
    waiters_.insert_or_assign(requestedAt, std::move(answer));
}

bool ClusterLink::sendDirect(const std::string& event, const Json& data) {
    if (state_ != State::Up) return false;
    ws_->sendTextMessage(session_->sealText(ClusterSession::body(event, data)));
    return true;
}

void ClusterLink::emitSocketDataForSlaves(const std::string& event, const Json& data) {
    if (!localSync()) return;
    Held h{ClusterSession::body(event, data), std::nullopt};
    if (event == "GET_ME_SHORT_ID" && data.is_object()) {
        auto at = data.find("RequestedAt");
        if (at != data.end() && at->is_number_integer()) h.shortIdRequest = at->get<int64_t>();
    }
    hold(event, std::move(h));
}

void ClusterLink::emitSocketTextForSlaves(const std::string& event, std::string dataText) {
    if (!localSync()) return;
    hold(event, Held{ClusterSession::textBody(event, dataText), std::nullopt});
}

void ClusterLink::hold(const std::string& event, Held h) {
    if (h.body.size() > opt_.maxFrameBytes) {
        Log::error(kArea, QStringLiteral("a %1 frame of %2 bytes is larger than the cluster head accepts; not sent")
                              .arg(QString::fromStdString(event))
                              .arg(h.body.size()));
        return;
    }
    while (!outbox_.empty() && (outbox_.size() >= opt_.maxHeld || heldBytes_ + h.body.size() > opt_.maxHeldBytes)) {
        heldBytes_ -= outbox_.front().body.size();
        outbox_.pop_front();
        if (!overflowLogged_) {
            Log::warning(kArea, QStringLiteral("the link to the cluster head is down and %1 frames wait; the oldest "
                                               "are given up (the catch-up after the reconnect resends tickets)")
                                    .arg(outbox_.size() + 1));
            overflowLogged_ = true;
        }
    }
    heldBytes_ += h.body.size();
    outbox_.push_back(std::move(h));
    drain(true);
}

void ClusterLink::pump() { drain(localSync()); }

// `sync`: "LOCAL_SYNC" as just read; a frame is given to hold only once it was read on, so the setting is
// not read a second time for each frame.
void ClusterLink::drain(bool sync) {
    if (outbox_.empty()) return;
    if (!sync) {
        Log::debug(kArea, QStringLiteral("local sync is off: %1 queued frames dropped").arg(outbox_.size()));
        outbox_.clear();
        heldBytes_ = 0;
        return;
    }
    while (!outbox_.empty()) {
        if (state_ != State::Up || paceTimer_.isActive()) return;
        Held h = std::move(outbox_.front());
        outbox_.pop_front();
        heldBytes_ -= h.body.size();
        if (h.shortIdRequest) {
            auto it = waiters_.find(*h.shortIdRequest);
            if (it == waiters_.end() || it->second.isDone()) continue;
        }
        ws_->sendTextMessage(session_->sealText(h.body));
        if (opt_.pace.count() > 0) {
            paceTimer_.start(opt_.pace);
            return;
        }
    }
}

}  // namespace vorn
