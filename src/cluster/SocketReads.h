#pragma once
#include <QAbstractSocket>
#include <QObject>
#include <QWebSocket>
#include <utility>

namespace vorn {

// Calls `after` each time the WebSocket has worked through what its connection read. Qt answers every ping
// it reads with a pong and says nothing of it, so a peer that pings and never reads is caught only by
// looking at what waits to be written after each read: between two ticks of a timer, a flood on a fast
// network queues hundreds of megabytes. The connection is the socket's own child, made on `open` (a
// client) or handed over by the server; a socket without one keeps only the timer's checks.
template <class F>
bool afterEachRead(QWebSocket* ws, QObject* context, F after) {
    auto* socket = ws->findChild<QAbstractSocket*>(QString(), Qt::FindDirectChildrenOnly);
    if (!socket) return false;
    // Connected after the WebSocket's own reader, so the pongs of what was read are already queued.
    QObject::connect(socket, &QIODevice::readyRead, context, std::move(after));
    return true;
}

// What a WebSocket holds in memory for its connection, read and not yet worked through plus queued to write.
inline qint64 heldBytes(const QWebSocket* ws) {
    qint64 held = ws->bytesToWrite();
    if (auto* socket = ws->findChild<QAbstractSocket*>(QString(), Qt::FindDirectChildrenOnly)) held += socket->bytesAvailable();
    return held;
}

}  // namespace vorn
