/*
 * Accepts WebSocket links on localhost and runs the head's side of the handshake with a fresh
 * session per connection. The challenge goes out first, the terminal's first text is checked
 * against it, and later texts are read as sealed frames whose events are kept.
 */
#include "fakes/KeyedHead.h"

#include <QHostAddress>

namespace vorn::test {

KeyedHead::KeyedHead(QByteArray venueKey) : key_(std::move(venueKey)) {
    QObject::connect(&server_, &QWebSocketServer::newConnection, this, [this]() {
        while (QWebSocket* ws = server_.nextPendingConnection()) {
            ++connections;
            // A new connection replaces the old link, which is cut before its session is replaced.
            if (ws_) ws_->abort();
            ws_ = ws;
            session_ = std::make_unique<ClusterSession>(ClusterSession::Side::Head, key_);
            QObject::connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& t) {
                // Text from a replaced socket must not reach the new session.
                if (ws == ws_) onText(t);
            });
            QObject::connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
            ws->sendTextMessage(QString::fromStdString(session_->challenge()));
        }
    });
}

KeyedHead::~KeyedHead() {
    if (ws_) ws_->abort();
    server_.close();
}

quint16 KeyedHead::listen() { return server_.listen(QHostAddress::LocalHost, 0) ? server_.serverPort() : 0; }

void KeyedHead::onText(const QString& text) {
    const std::string s = text.toStdString();
    if (!session_->isOpen()) {
        auto accepted = session_->accept(s);
        if (!accepted) {
            ws_->abort();
            return;
        }
        ws_->sendTextMessage(QString::fromStdString(*accepted));
        return;
    }
    // A frame that cannot be read is dropped and the link stays up.
    auto frame = session_->readFrame(s);
    if (frame) received.push_back(frame->event);
}

bool KeyedHead::send(const std::string& body) {
    if (!linked()) return false;
    ws_->sendTextMessage(session_->sealText(body));
    return true;
}

}  // namespace vorn::test
