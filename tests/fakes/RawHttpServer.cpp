/*
 * Serves scripted bytes over plain TCP sockets. A new connection gets its own buffer, which grows
 * until the blank line that ends the request head; the head is recorded and handed to the script.
 * The returned chunks are then written one after another, each on a timer started after the one
 * before, and the socket is closed at the end.
 */
#include "fakes/RawHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace vorn::test {

RawHttpServer::RawHttpServer(Script script, QObject* parent) : QObject(parent), script_(std::move(script)) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) serve(s);
    });
}

quint16 RawHttpServer::listen(const QHostAddress& address, quint16 port) {
    return server_.listen(address, port) ? server_.serverPort() : 0;
}

QString RawHttpServer::url(const QString& path) const {
    return QStringLiteral("http://%1:%2%3").arg(server_.serverAddress().toString()).arg(port()).arg(path);
}

QByteArray RawHttpServer::reply(int status, const QByteArray& body, const QList<QByteArray>& headers) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
    for (const auto& h : headers) out += h + "\r\n";
    // The length is that of the body given, so a script wanting a false length must build its own
    // bytes.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return out;
}

void RawHttpServer::serve(QTcpSocket* socket) {
    socket->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        // A head may arrive over several reads, so the search runs on the whole buffer.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0 || socket->property("answered").toBool()) return;
        // Marks the socket so that later bytes, such as a request body, start no second answer.
        socket->setProperty("answered", true);
        const QByteArray head = buffer->left(end);
        heads << head;
        auto chunks = std::make_shared<std::vector<Chunk>>(script_(head));
        auto next = std::make_shared<std::function<void(size_t)>>();
        QPointer<QTcpSocket> sock(socket);
        // Only the timer of the chunk due holds the step (the step itself holds it weakly), so it goes with
        // the last chunk or with the socket.
        *next = [sock, chunks, step = std::weak_ptr<std::function<void(size_t)>>(next)](size_t i) {
            if (!sock) return;
            if (i >= chunks->size()) {
                // Bytes still waiting are sent before the socket closes; an empty script closes
                // without a reply.
                sock->disconnectFromHost();
                return;
            }
            QTimer::singleShot((*chunks)[i].delayMs, sock, [sock, chunks, self = step.lock(), i] {
                if (!sock || !self) return;
                sock->write((*chunks)[i].bytes);
                (*self)(i + 1);
            });
        };
        (*next)(0);
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

}  // namespace vorn::test
