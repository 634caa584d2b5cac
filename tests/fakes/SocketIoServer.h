#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <string>

namespace vorn::test {

// The Socket.IO peer of the event tests: tests/fakes/socketio_server.py run by Debian's python3 with
// python-socketio, listening on 127.0.0.1.
class SocketIoServer {
public:
    struct Options {
        double pingInterval = 25;  // seconds
        double pingTimeout = 20;
        bool requireAuth = false;  // refuse a client whose CONNECT shows no token the back office issued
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

    // What the back office tells its event service it issued (see socketio_server.py): "terminal" and
    // "service" tokens hear and send everything; a "display" token hears only the events named by its
    // subject (the display's id), a "pairing" token only those named by its code.
    void issue(const std::string& token, const std::string& scope, const std::string& subject = {});
    QString tokensFile() const;

private:
    Options opt_;
    std::unique_ptr<QProcess> proc_;
    quint16 port_ = 0;
    QString errors_;
    QTemporaryDir dir_;
};

}  // namespace vorn::test
