/*
 * Uses a local socket, named after the data folder, as the mark of the running program. claim()
 * first tries to connect: an answer means another program runs and is asked to show its window,
 * silence means this one takes the name and listens. A restarted copy must call waitForPredecessor
 * before claim(), or it would hand over to the program that is ending.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

#include "core/Log.h"

namespace vorn {

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent) : QObject(parent), name_(channelName(dataDir)) {}

QString SingleInstance::channelName(const QString& dataDir) {
    // The absolute path makes a relative and a full spelling of one folder give the same name.
    const QByteArray key = QDir(dataDir).absolutePath().toUtf8();
    return QStringLiteral("VORN-") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

bool SingleInstance::claim() {
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(500)) {
            // The running program brings its window to the front; this one has nothing more to do.
            probe.write("raise\n");
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return false;
        }
    }
    // Must come after the probe: removing the name earlier could cut off a program that is still
    // running. On Unix a leftover socket file would make listen() fail.
    QLocalServer::removeServer(name_);  // a channel left behind by a program that died
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name_)) {
        Log::warning(QStringLiteral("startup"), QStringLiteral("single-instance channel: ") + server_.errorString());
        // Without a channel the program still starts, but later starts cannot find it.
        return true;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this]() {
        // The connection itself is the request; the text sent with it is not read.
        while (QLocalSocket* s = server_.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            Q_EMIT raiseRequested();
        }
    });
    return true;
}

void SingleInstance::waitForPredecessor(int ms) {
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < ms) {
        QLocalSocket probe;
        probe.connectToServer(name_);
        // No answer within 200 ms means the channel is free. The limit is tested only between
        // rounds, so the wait can pass `ms` by about 300.
        if (!probe.waitForConnected(200)) return;
        probe.abort();
        QThread::msleep(100);
    }
    Log::warning(QStringLiteral("startup"), QStringLiteral("the program being replaced has not ended"));
}

}  // namespace vorn
