#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vorn::test {

// A Verifone terminal on 127.0.0.1. It checks every frame it gets (start bytes, length, check byte) and
// answers each one from the test's script: frames, raw bytes (split, merged or damaged frames), closing
// the connection, or nothing at all.
class VerifoneTerminal : public QObject {
public:
    struct Received {
        std::string payload;
        std::string command;    // first field
        std::string reference;  // second field
        int index = 0;          // among the frames of all connections, from 0
    };
    struct Action {
        enum class Kind { Send, Close };
        Kind kind = Kind::Send;
        QByteArray bytes;
        int delayMs = 0;  // real time after the previous action of the same answer
    };
    using Script = std::function<std::vector<Action>(const Received&)>;

    explicit VerifoneTerminal(QObject* parent = nullptr);
    ~VerifoneTerminal() override;
    quint16 listen();  // a free port; 0 when it cannot listen
    quint16 port() const { return server_.serverPort(); }
    void stop() { server_.close(); }
    void setScript(Script s) { script_ = std::move(s); }

    static QByteArray frame(const std::string& payload);
    static Action reply(const std::string& payload, int delayMs = 0) { return {Action::Kind::Send, frame(payload), delayMs}; }
    static Action raw(QByteArray bytes, int delayMs = 0) { return {Action::Kind::Send, std::move(bytes), delayMs}; }
    static Action close(int delayMs = 0) { return {Action::Kind::Close, {}, delayMs}; }
    // The terminal's usual reply: the request's command and reference, "0", then the code.
    static std::string answer(const Received& r, const std::string& code) { return r.command + "," + r.reference + ",0," + code; }

    std::vector<Received> received;
    std::vector<std::string> problems;  // frames that broke the format
    int connections = 0;
    int statusRequests() const;

private:
    void onData(QTcpSocket* s);
    void run(QPointer<QTcpSocket> s, std::vector<Action> actions);

    QTcpServer server_;
    Script script_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

}  // namespace vorn::test
