#pragma once
#include <QAbstractSocket>
#include <QObject>
#include <QStringEncoder>
#include <QWebSocket>
#include <string>
#include <utility>

namespace vorn {

// The WebSocket's own connection, or null.
inline QAbstractSocket* connectionOf(const QWebSocket* ws) {
    return ws->findChild<QAbstractSocket*>(QString(), Qt::FindDirectChildrenOnly);
}

// Calls `after` each time the WebSocket has worked through what its connection read. Qt answers every ping
// it reads with a pong and says nothing of it, so a peer that pings and never reads is caught only by
// looking at what waits to be written after each read: between two ticks of a timer, a flood on a fast
// network queues hundreds of megabytes. The connection is the socket's own child, made on `open` (a
// client) or handed over by the server; a socket without one keeps only the timer's checks.
template <class F>
bool afterEachRead(QWebSocket* ws, QObject* context, F after) {
    auto* socket = connectionOf(ws);
    if (!socket) return false;
    // Connected after the WebSocket's own reader, so the pongs of what was read are already queued.
    QObject::connect(socket, &QIODevice::readyRead, context, std::move(after));
    return true;
}

// What a WebSocket holds in memory for its connection, read and not yet worked through plus queued to write.
// `connection`: the socket's connection, found once (the head asks for every frame it passes on).
inline qint64 heldBytes(const QWebSocket* ws, const QAbstractSocket* connection) {
    return ws->bytesToWrite() + (connection ? connection->bytesAvailable() : 0);
}
inline qint64 heldBytes(const QWebSocket* ws) { return heldBytes(ws, connectionOf(ws)); }

// A received text frame as UTF-8 in `out`, whose room is kept from one frame to the next: the frame is
// encoded once, where QString::toStdString encodes it into a buffer of its own and copies that again.
inline void utf8Into(const QString& text, std::string& out) {
    // Room for what each UTF-16 code unit takes (a lone surrogate becomes a three-byte replacement): the
    // frames are mostly ASCII, and three bytes a unit would hold a large frame's text three times over.
    size_t room = 0;
    for (const QChar c : text) room += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
    out.resize(room);
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    char* end = utf8.appendToBuffer(out.data(), text);
    out.resize(static_cast<size_t>(end - out.data()));
}

// A frame's UTF-8 lent from a buffer kept for the next frame; a read made while one is lent (a handler
// that reads another frame) gets a buffer of its own, and the room left by a large frame is let go.
class FrameUtf8 {
public:
    FrameUtf8(std::string& kept, const QString& text) : kept_(kept), text_(std::move(kept)) { utf8Into(text, text_); }
    ~FrameUtf8() {
        constexpr size_t kKeptBytes = 1024 * 1024;
        if (text_.capacity() <= kKeptBytes) kept_ = std::move(text_);
    }
    FrameUtf8(const FrameUtf8&) = delete;
    FrameUtf8& operator=(const FrameUtf8&) = delete;
    const std::string& text() const { return text_; }

private:
    std::string& kept_;
    std::string text_;
};

}  // namespace vorn
