#include "fakes/SocketIoServer.h"

#include <QFile>
#include <QRegularExpression>

#include "EventTokens.h"

#include "support/TestSupport.h"

namespace vorn::test {

bool SocketIoServer::start(quint16 port, int timeoutMs) {
    stop();
    proc_ = std::make_unique<QProcess>();
    proc_->setProgram(QStringLiteral("/usr/bin/python3"));
    proc_->setArguments({QStringLiteral(VORN_SOURCE_DIR "/tests/fakes/socketio_server.py"), QStringLiteral("--port"), QString::number(port),
                         QStringLiteral("--ping-interval"), QString::number(opt_.pingInterval), QStringLiteral("--ping-timeout"),
                         QString::number(opt_.pingTimeout)});
    if (opt_.requireAuth) {
        if (!QFile::exists(tokensFile())) issue({}, {});
        proc_->setArguments(proc_->arguments() << QStringLiteral("--require-auth") << QStringLiteral("--tokens") << tokensFile());
    }
    proc_->start();
    QByteArray out;
    static const QRegularExpression portLine(QStringLiteral("PORT (\\d+)"));
    const bool up = waitUntil(
        [&] {
            out += proc_->readAllStandardOutput();
            errors_ += QString::fromUtf8(proc_->readAllStandardError());
            return portLine.match(QString::fromUtf8(out)).hasMatch() || proc_->state() == QProcess::NotRunning;
        },
        timeoutMs);
    const auto m = portLine.match(QString::fromUtf8(out));
    if (!up || !m.hasMatch()) {
        errors_ += QString::fromUtf8(proc_->readAllStandardError());
        stop();
        return false;
    }
    port_ = static_cast<quint16>(m.captured(1).toUInt());
    return true;
}

void SocketIoServer::stop() {
    if (!proc_) return;
    if (proc_->state() != QProcess::NotRunning) {
        proc_->closeWriteChannel();  // the script ends when its stdin closes
        if (!proc_->waitForFinished(3000)) {
            proc_->terminate();
            if (!proc_->waitForFinished(3000)) {
                proc_->kill();
                proc_->waitForFinished(3000);
            }
        }
    }
    proc_.reset();
}

QString SocketIoServer::tokensFile() const { return dir_.filePath(QStringLiteral("tokens.json")); }

void SocketIoServer::issue(const std::string& token, const std::string& scope, const std::string& subject) {
    sim::EventTokens(tokensFile()).issue(token, scope, subject);
}

}  // namespace vorn::test
