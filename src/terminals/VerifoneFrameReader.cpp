/*
 * Collects the terminal's bytes in a buffer and hands out the payloads whose check byte matches.
 * Whatever is still incomplete stays in the buffer for the next feed, so one reader must see a
 * connection's bytes in order.
 */
#include "terminals/VerifoneFrameReader.h"

#include "core/Log.h"
#include "terminals/VerifoneFrame.h"

namespace vorn {

std::vector<std::string> VerifoneFrameReader::feed(const QByteArray& bytes) {
    buffer_.append(bytes);
    std::vector<std::string> out;
    while (!buffer_.isEmpty()) {
        const qsizetype start = buffer_.indexOf("V2");
        if (start < 0) {
            // A lone trailing "V" may be the first half of the next start.
            const qsizetype keep = buffer_.endsWith('V') ? 1 : 0;
            if (buffer_.size() > keep) Log::warning(area_, QStringLiteral("dropped %1 bytes outside a frame").arg(buffer_.size() - keep));
            buffer_ = buffer_.right(keep);
            break;
        }
        if (start > 0) {
            Log::warning(area_, QStringLiteral("dropped %1 bytes before a frame").arg(start));
            buffer_.remove(0, start);
        }
        if (buffer_.size() < 4) break;
        // The casts matter: where char is signed, a byte from 0x80 up would become negative and
        // spoil the length.
        const int length = (static_cast<unsigned char>(buffer_[2]) << 8) | static_cast<unsigned char>(buffer_[3]);
        // Four header bytes, the payload and one check byte: a length of 5 needs 10 bytes in the
        // buffer before anything is cut.
        if (buffer_.size() < 4 + length + 1) break;
        const QByteArray payload = buffer_.mid(4, length);
        const auto check = static_cast<unsigned char>(buffer_[4 + length]);
        if (check != VerifoneFrame::checkByte(payload)) {
            ++dropped_;
            Log::warning(area_, QStringLiteral("dropped a frame of %1 bytes: check byte %2, expected %3")
                                    .arg(length)
                                    .arg(check)
                                    .arg(VerifoneFrame::checkByte(payload)));
            // The length may be the damaged part: look for the next start just past this one.
            buffer_.remove(0, 1);
            continue;
        }
        buffer_.remove(0, 4 + length + 1);
        out.push_back(payload.toStdString());
    }
    return out;
}

}  // namespace vorn
