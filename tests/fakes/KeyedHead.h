#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>
#include <string>
#include <vector>

#include "cluster/ClusterSession.h"

namespace vorn::test {

// A cluster head on 127.0.0.1 that holds the venue key and proves it as the real one does, then sends its one
// terminal whatever frames a test gives it, sealed in order: a head that passes on what it should not.
class KeyedHead : public QObject {
public:
    explicit KeyedHead(QByteArray venueKey);
    ~KeyedHead() override;
    quint16 listen();  // a free port; 0 when it cannot listen
    bool linked() const { return session_ && session_->isOpen() && ws_; }
    // Sends one frame with this `"event":E,"data":D` body; false when no terminal is linked.
    bool send(const std::string& body);
    std::vector<std::string> received;  // the events of what the terminal sent, in order
    int connections = 0;

private:
    void onText(const QString& text);

    QByteArray key_;
    QWebSocketServer server_{QStringLiteral("keyed-head"), QWebSocketServer::NonSecureMode};
    QPointer<QWebSocket> ws_;
    std::unique_ptr<ClusterSession> session_;
};

}  // namespace vorn::test
