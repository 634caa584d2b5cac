#pragma once
// A weighing scale on a pseudo-terminal: the reader opens portName() as its serial port; each request
// the scale hears is answered by the script, chunk by chunk with the pauses given. An empty script is a
// scale that stays silent.
#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>
#include <vector>

namespace vorn::test {

class FakeScale : public QObject {
    Q_OBJECT
public:
    struct Chunk {
        QByteArray bytes;
        int afterMs = 0;  // pause before this chunk
    };
    FakeScale();
    ~FakeScale() override;

    QString portName() const { return name_; }
    void answerWith(std::vector<Chunk> script) { script_ = std::move(script); }
    // Every byte the reader wrote, and how many requests (ENQ bytes) it sent.
    const QByteArray& received() const { return received_; }
    int requests() const { return static_cast<int>(received_.count('\x05')); }

private:
    void readable();
    void play(size_t i);

    int master_ = -1, slave_ = -1;
    QString name_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Chunk> script_;
    QByteArray received_;
};

}  // namespace vorn::test
