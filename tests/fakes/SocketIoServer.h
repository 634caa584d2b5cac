#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace vorn::test {

// The Socket.IO peer of the event tests: tests/fakes/socketio_server.py run by Debian's python3 with
// python-socketio, listening on 127.0.0.1.
class SocketIoServer {
public:
    struct Options {
        double pingInterval = 25;  // seconds
        double pingTimeout = 20;
        bool requireAuth = false;  // refuse a client whose CONNECT shows no token
    };
    SocketIoServer() = default;
    explicit SocketIoServer(Options o) : opt_(o) {}
    ~SocketIoServer() { stop(); }

    // Starts the server (0: a free port of its choice) and waits, bounded, until it says it listens.
    bool start(quint16 port = 0, int timeoutMs = 20000);
    void stop();
    bool running() const { return proc_ && proc_->state() == QProcess::Running; }
    quint16 port() const { return port_; }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }
    QString errors() const { return errors_; }

private:
    Options opt_;
    std::unique_ptr<QProcess> proc_;
    quint16 port_ = 0;
    QString errors_;
};

}  // namespace vorn::test
