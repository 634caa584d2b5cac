#pragma once
#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace vorn {

// Cuts the terminal's byte stream into frames by their length field, however the bytes arrive: a frame
// split over several reads waits for its rest, several frames in one read all come out. A frame whose
// check byte is wrong, and bytes before a frame start, are logged and dropped, never taken as a reply.
class VerifoneFrameReader {
public:
    explicit VerifoneFrameReader(QString logArea = QStringLiteral("verifone")) : area_(std::move(logArea)) {}
    // Adds the bytes read and answers the payloads of the frames they complete, in order.
    std::vector<std::string> feed(const QByteArray& bytes);
    int droppedFrames() const { return dropped_; }
    qsizetype pendingBytes() const { return buffer_.size(); }

private:
    QString area_;
    QByteArray buffer_;
    int dropped_ = 0;
};

}  // namespace vorn
