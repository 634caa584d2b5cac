#pragma once
#include <QObject>
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;

namespace vorn {

// Looks for the cluster head on this machine's /24 network: a TCP connect to the head's port on .1 to
// .254, several at once, each given up after the time-out. Under VORN_LOOPBACK_ONLY=1 it probes
// 127.0.0.0/24 only, never the machine's own network.
//
//   LanScan scan({});
//   std::optional<QString> head = co_await scan.run();   // "127.0.0.9", the lowest that answered
class LanScan : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint16 port = 3456;
        std::chrono::milliseconds timeout{2000};
        int parallel = 64;
        // This machine's IPv4 address (empty: it has none); none: the machine's own.
        std::function<QString()> ownAddress;
    };
    explicit LanScan(Options options, QObject* parent = nullptr);
    ~LanScan() override;

    // The lowest address that accepted the connection; nothing when none did, when this machine has no
    // IPv4 address, or when stopped.
    QCoro::Task<std::optional<QString>> run();
    // Ends the scan at once (the page went away); run() answers nothing.
    void stop();
    bool running() const { return running_; }

    // "192.168.1" for "192.168.1.20"; empty when the text is no IPv4 address.
    static QString prefixOf(const QString& ipv4);
    // The /24 the scan probes: the loopback one under the guard, else this machine's.
    QString networkPrefix() const;

private:
    struct Probe;
    void launchNext();
    void probeDone(int host, bool open);
    void finish();

    Options opt_;
    QString prefix_;
    int next_ = 1;
    int active_ = 0;
    bool running_ = false;
    bool stopped_ = false;
    std::vector<int> found_;
    std::vector<std::unique_ptr<Probe>> probes_;
    std::shared_ptr<struct LanScanDone> done_;
};

}  // namespace vorn
