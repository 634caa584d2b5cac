#include "fakes/VerifoneTerminal.h"

#include <QHostAddress>
#include <QTimer>

namespace vorn::test {

VerifoneTerminal::VerifoneTerminal(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            ++connections;
            buffers_[s];
            connect(s, &QTcpSocket::readyRead, this, [this, s]() { onData(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s]() {
                buffers_.erase(s);
                s->deleteLater();
            });
        }
    });
}

VerifoneTerminal::~VerifoneTerminal() {
    // The accepted sockets die with the server, after this object's members: they must not call back.
    for (QTcpSocket* s : server_.findChildren<QTcpSocket*>()) s->disconnect(this);
}

quint16 VerifoneTerminal::listen() { return server_.listen(QHostAddress::LocalHost, 0) ? server_.serverPort() : 0; }

QByteArray VerifoneTerminal::frame(const std::string& payload) {
    QByteArray out("V2");
    out.append(static_cast<char>((payload.size() >> 8) & 0xFF));
    out.append(static_cast<char>(payload.size() & 0xFF));
    unsigned char x = 0;
    for (char c : payload) x ^= static_cast<unsigned char>(c);
    out.append(QByteArray::fromStdString(payload));
    out.append(static_cast<char>(x));
    return out;
}

int VerifoneTerminal::statusRequests() const {
    int n = 0;
    for (const auto& r : received) n += r.command == "RS?" ? 1 : 0;
    return n;
}

void VerifoneTerminal::onData(QTcpSocket* s) {
    std::vector<Received> got;
    {
        QByteArray& buf = buffers_[s];
        buf.append(s->readAll());
        while (buf.size() >= 4) {
            if (!buf.startsWith("V2")) {
                problems.push_back("frame does not start with V2: " + buf.toHex().toStdString());
                buf.clear();
                break;
            }
            const int length = (static_cast<unsigned char>(buf[2]) << 8) | static_cast<unsigned char>(buf[3]);
            if (buf.size() < 4 + length + 1) break;
            const QByteArray payload = buf.mid(4, length);
            unsigned char x = 0;
            for (char c : payload) x ^= static_cast<unsigned char>(c);
            if (static_cast<unsigned char>(buf[4 + length]) != x) problems.push_back("bad check byte on " + payload.toStdString());
            buf.remove(0, 4 + length + 1);

            Received r;
            r.payload = payload.toStdString();
            const auto comma = r.payload.find(',');
            r.command = r.payload.substr(0, comma);
            if (comma != std::string::npos) {
                const auto next = r.payload.find(',', comma + 1);
                r.reference = r.payload.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
            }
            got.push_back(r);
        }
    }
    // The script may close the connection, which drops this socket's buffer: it runs after the parsing.
    QPointer<QTcpSocket> socket(s);
    for (Received& r : got) {
        r.index = static_cast<int>(received.size());
        received.push_back(r);
        if (script_) run(socket, script_(r));
    }
}

void VerifoneTerminal::run(QPointer<QTcpSocket> s, std::vector<Action> actions) {
    int at = 0;
    for (const Action& a : actions) {
        at += a.delayMs;
        auto act = [s, a]() {
            if (!s) return;
            if (a.kind == Action::Kind::Close) {
                s->disconnectFromHost();
                return;
            }
            s->write(a.bytes);
            s->flush();
        };
        if (at == 0) act();
        else QTimer::singleShot(at, this, act);
    }
}

}  // namespace vorn::test
