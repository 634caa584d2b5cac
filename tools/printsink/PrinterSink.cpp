/*
 * Plays a network printer: it accepts connections on loopback, gathers the bytes of each and turns
 * them into a job when the connection ends. Accepted sockets wait in open_ with their bytes until
 * finish() moves them to jobs_, writes the files if a folder is set and emits jobReceived.
 * setMode() changes how connections are treated, replacing the listening server where the mode
 * calls for it. port_ outlives the server, so clients find the printer at the same port
 * afterwards.
 */
#include "PrinterSink.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include "EscPosDecoder.h"

namespace vorn::printsink {

PrinterSink::PrinterSink(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

// Signals are cut first because abort() emits disconnected at once, and finish() would then erase
// from open_ during this loop. Jobs still under way are dropped unrecorded.
PrinterSink::~PrinterSink() {
    dropFillers();
    for (auto& [s, _] : open_) {
        s->disconnect(this);
        s->abort();
        delete s;
    }
}

// port_ is both wish and result: 0 asks for a free port, and the one obtained is kept for later
// calls. The backlog must be set before listen() to take effect.
bool PrinterSink::listenWithBacklog(int backlog) {
    server_ = std::make_unique<QTcpServer>();
    server_->setListenBacklogSize(backlog);
    if (!server_->listen(QHostAddress::LocalHost, port_)) {
        server_.reset();
        return false;
    }
    port_ = server_->serverPort();
    connect(server_.get(), &QTcpServer::newConnection, this, &PrinterSink::onNewConnection);
    return true;
}

bool PrinterSink::listen(quint16 port) {
    port_ = port;
    return listenWithBacklog(50);
}

void PrinterSink::dropFillers() {
    for (QTcpSocket* f : fillers_) {
        f->abort();
        delete f;
    }
    fillers_.clear();
}

// The server is rebuilt only on the way into or out of Refuse and StallConnect. Connections
// already open stay: CloseAfter applies to them from their next data, while StallRead affects only
// those accepted later.
void PrinterSink::setMode(Mode mode, qint64 closeAfterBytes) {
    const Mode before = mode_;
    mode_ = mode;
    closeAfter_ = closeAfterBytes;
    if (before == Mode::StallConnect || before == Mode::Refuse || mode == Mode::StallConnect || mode == Mode::Refuse) {
        dropFillers();
        server_.reset();
    }
    if (mode == Mode::Refuse) return;
    if (mode == Mode::StallConnect) {
        // A listen queue of one that nobody takes from: once a filler connection sits in it, the kernel
        // ignores every further handshake, as a printer that hangs does.
        if (!listenWithBacklog(0)) return;
        // Otherwise Qt would take the fillers off the queue as soon as the event loop runs, and
        // the queue would never stay full.
        server_->pauseAccepting();
        for (int i = 0; i < 2; ++i) {
            auto* f = new QTcpSocket;
            f->connectToHost(QHostAddress::LocalHost, port_);
            // Waiting for the first makes sure it sits in the queue before the second tries; the
            // second is left connecting.
            if (i == 0) f->waitForConnected(1000);
            fillers_.push_back(f);
        }
        return;
    }
    // No server exists here after a reset above or before the first listen().
    if (!server_) listenWithBacklog(50);
}

qint64 PrinterSink::bytesReceived() const {
    qint64 n = 0;
    for (const auto& j : jobs_) n += j.size();
    for (const auto& [s, b] : open_) n += b.size();
    return n;
}

// Open connections are left alone, and each is still recorded as a job when it ends, with
// numbering from 0 again.
void PrinterSink::clear() {
    jobs_.clear();
    connections_ = 0;
}

void PrinterSink::onNewConnection() {
    while (server_ && server_->hasPendingConnections()) {
        QTcpSocket* s = server_->nextPendingConnection();
        // The server owns its sockets by default, and replacing it in setMode() would delete those
        // still listed in open_.
        s->setParent(nullptr);
        ++connections_;
        open_.push_back({s, {}});
        if (mode_ == Mode::StallRead) {
            // Keep the window small so the sender's buffers fill up soon.
            s->setReadBufferSize(1);
            s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1024);
            connect(s, &QTcpSocket::disconnected, this, [this, s]() { finish(s); });
            continue;
        }
        // Finds the buffer by socket each time, since open_ may move its entries as connections
        // come and go.
        connect(s, &QTcpSocket::readyRead, this, [this, s]() {
            for (auto& [sock, buf] : open_) {
                if (sock != s) continue;
                buf += s->readAll();
                if (mode_ == Mode::CloseAfter && buf.size() >= closeAfter_) {
                    // With a limit of 100, 60 bytes followed by 80 make 140, and the job keeps the
                    // first 100.
                    buf.truncate(closeAfter_);
                    s->abort();  // a reset, as a printer that fails in the middle of a job
                    // abort() has normally run finish() already through disconnected; this call
                    // then finds no entry, so only one job is recorded. buf is gone by now, hence
                    // the return.
                    finish(s);
                }
                return;
            }
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s]() { finish(s); });
    }
}

void PrinterSink::finish(QTcpSocket* s) {
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->first != s) continue;
        // Under StallRead nothing else reads the socket, so what it had buffered joins the job
        // here.
        if (s->state() != QAbstractSocket::UnconnectedState || s->bytesAvailable()) it->second += s->readAll();
        QByteArray bytes = std::move(it->second);
        open_.erase(it);
        s->disconnect(this);
        // This can run inside one of the socket's own signals, so it must not be deleted on the
        // spot.
        s->deleteLater();
        jobs_.push_back(bytes);
        const int index = static_cast<int>(jobs_.size()) - 1;
        if (!outputDir_.isEmpty()) writeFiles(index, bytes);
        // Emitted last, so a receiver already finds the job in jobs() and its files written.
        Q_EMIT jobReceived(index);
        return;
    }
}

// The number in the name is index + 1, so job 0 ends in "-1"; it also keeps apart jobs that end
// within the same second.
void PrinterSink::writeFiles(int index, const QByteArray& bytes) {
    QDir().mkpath(outputDir_);
    const QString base = QDir(outputDir_)
                             .filePath(QStringLiteral("%1-%2-%3")
                                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")), name_)
                                           .arg(index + 1));
    QFile bin(base + QStringLiteral(".bin"));
    if (bin.open(QIODevice::WriteOnly)) bin.write(bytes);
    QFile txt(base + QStringLiteral(".txt"));
    if (txt.open(QIODevice::WriteOnly | QIODevice::Text))
        txt.write((QStringLiteral("# %1 job %2, %3 bytes\n").arg(name_).arg(index + 1).arg(bytes.size()) + EscPosDecoder::render(bytes) +
                   QLatin1Char('\n'))
                      .toUtf8());
}

}  // namespace vorn::printsink
