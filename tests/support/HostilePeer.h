#pragma once
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "record/Value.h"
#include "record/JsonParse.h"
#include "support/TestSupport.h"

namespace vorn::test {

// tests/fakes/hostile_ws_peer.py: a peer on plain sockets that sends what no WebSocket library would.
class RawPeer {
public:
    explicit RawPeer(QStringList args) {
        proc_.setProgram(QStringLiteral("/usr/bin/python3"));
        proc_.setArguments(QStringList{QStringLiteral(VORN_SOURCE_DIR "/tests/fakes/hostile_ws_peer.py")} + args);
        proc_.start();
    }
    ~RawPeer() { stop(); }
    void stop() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(3000);
        }
    }
    bool ready() {
        out_ += proc_.readAllStandardOutput();
        return out_.contains("READY");
    }
    // The port a serving peer listens on; 0 when it did not say within the time.
    quint16 servingPort() {
        quint16 port = 0;
        waitUntil([&]() {
            out_ += proc_.readAllStandardOutput();
            const int at = out_.indexOf("PORT ");
            if (at < 0) return false;
            port = static_cast<quint16>(out_.mid(at + 5, out_.indexOf('\n', at) - at - 5).trimmed().toUInt());
            return true;
        });
        return port;
    }
    // A line on the peer's input (a peer run with --go sends its frame on it).
    void go() { proc_.write("go\n"); }
    // The peer ends on the head's close; the bound only ends a run that fails (its own waits are bounded too).
    Json report(int timeoutMs = 60000) {
        waitUntil([&]() { return proc_.state() == QProcess::NotRunning; }, timeoutMs);
        out_ += proc_.readAllStandardOutput();
        const QByteArray err = proc_.readAllStandardError();
        if (!err.isEmpty()) ADD_FAILURE() << err.toStdString();
        const QList<QByteArray> lines = out_.trimmed().split('\n');
        return rec::parseJsonText(lines.last().toStdString());
    }

private:
    QProcess proc_;
    QByteArray out_;
};

}  // namespace vorn::test
