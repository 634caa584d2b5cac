#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <memory>
#include <vector>

class QTcpSocket;

namespace vorn::printsink {

// A network printer on 127.0.0.1 that records what it is sent: each connection, from accept to close, is
// one job. It can also misbehave the ways real printers do, for tests of the connection layer.
class PrinterSink : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Accept,        // take every job
        Refuse,        // nothing listens: connections are refused
        StallConnect,  // the connection never completes (the listen queue is full)
        StallRead,     // connections are taken but nothing is read, so a large job cannot be written
        CloseAfter,    // the connection is reset after closeAfterBytes bytes
    };

    explicit PrinterSink(QString name = QStringLiteral("printer"), QObject* parent = nullptr);
    ~PrinterSink() override;

    // Listens on 127.0.0.1 (0: a free port). False when the port cannot be had.
    bool listen(quint16 port = 0);
    quint16 port() const { return port_; }
    QString name() const { return name_; }

    void setMode(Mode mode, qint64 closeAfterBytes = 0);
    Mode mode() const { return mode_; }

    // When set, each job's bytes go to "<stamp>-<name>-<n>.bin" and its decoded text to the same name
    // with ".txt" in this folder (created when missing).
    void setOutputDir(const QString& dir) { outputDir_ = dir; }

    const QList<QByteArray>& jobs() const { return jobs_; }
    int connections() const { return connections_; }
    qint64 bytesReceived() const;  // also what open connections have sent so far
    void clear();

Q_SIGNALS:
    void jobReceived(int index);

private:
    bool listenWithBacklog(int backlog);
    void onNewConnection();
    void finish(QTcpSocket* s);
    void writeFiles(int index, const QByteArray& bytes);
    void dropFillers();

    QString name_;
    QString outputDir_;
    std::unique_ptr<QTcpServer> server_;
    quint16 port_ = 0;
    Mode mode_ = Mode::Accept;
    qint64 closeAfter_ = 0;
    QList<QByteArray> jobs_;
    std::vector<std::pair<QTcpSocket*, QByteArray>> open_;
    std::vector<QTcpSocket*> fillers_;
    int connections_ = 0;
};

}  // namespace vorn::printsink
