#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cluster/FrameMac.h"
#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

namespace rec {
class RootSink;
}

// One end of one cluster connection: proving the venue key at connect and sealing every frame after.
//
// Connect (both sides prove the key, neither sends it):
//   head     -> {"event":"AUTH_CHALLENGE","data":{"v":1,"nonce":Nh}}
//   terminal -> {"event":"AUTH_RESPONSE","data":{"nonce":Nt,"proof":HMAC(K, "terminal" | Nh | Nt)}}
//   head     -> {"event":"AUTH_ACCEPT","data":{"proof":HMAC(K, "head" | Nh | Nt)}}
// with fresh 32-byte nonces from the system's random source, in hex. Each direction then has its own key,
// HMAC(K, "head-to-terminal" | Nh | Nt) and HMAC(K, "terminal-to-head" | Nh | Nt), so a frame can be
// neither replayed on another connection nor reflected back to its sender.
//
// A sealed frame is still one JSON object, {"mac":M,"event":E,"data":D,"seq":N}: N counts the frames of
// that direction from 0, and M is the HMAC-SHA256 in hex of the exact text after `{"mac":M,`. A frame whose
// MAC does not check, or whose number is not the next one (replayed, dropped or reordered), is refused.
class ClusterSession {
public:
    enum class Side { Head, Terminal };
    static constexpr int kNonceBytes = 32;

    ClusterSession(Side side, QByteArray venueKey);
    ClusterSession(const ClusterSession&) = delete;
    ClusterSession& operator=(const ClusterSession&) = delete;

    // Head: the challenge for a new connection.
    std::string challenge();
    // Terminal: the answer to the head's challenge.
    Result<std::string> answer(std::string_view challengeText);
    // Head: checks the terminal's answer and gives the acceptance to send; the session is open after it.
    Result<std::string> accept(std::string_view answerText);
    // Terminal: checks that the head holds the key too; the session is open after it.
    Status confirm(std::string_view acceptText);
    bool isOpen() const { return open_; }

    // The `"event":E,"data":D` part of a frame.
    static std::string body(std::string_view event, const Json& data);
    // The same with the data already written as JSON text.
    static std::string textBody(std::string_view event, std::string_view dataText);
    // The next frame of this side, carrying `body`.
    std::string seal(std::string_view body);
    // The same frame as the text the WebSocket sends: written once, as UTF-16, with no UTF-8 copy of the
    // whole frame between (the MAC is worked over the body and the number's text as they stand).
    QString sealText(std::string_view body);

    struct Frame {
        std::string event;
        Json data;
        std::string body;  // exactly as received, for passing on unchanged
    };
    // The next frame from the other side, checked.
    Result<Frame> openFrame(std::string_view text);

    // The next frame from the other side checked as `openFrame` checks it (seal, number, one JSON object of
    // four members with an event name and data), without building a document of it.
    struct FrameText {
        std::string event;
        std::string_view body;  // `"event":E,"data":D`, a view into the text
        // D as a view into the text, when the frame is laid out as this side writes them (the event first);
        // empty otherwise, and `dataJson` then reads it from the whole frame.
        std::string_view data;
        // The data went to the record sink given to readFrame.
        bool recorded = false;
    };
    Result<FrameText> readFrame(std::string_view text) { return readFrame(text, nullptr); }
    // The same reading, with the frame's data, when it is an object and the frame is laid out as this side
    // writes them, handed to `record` as one record in the same pass, instead of being checked now and read
    // again after. A frame refused may have handed `record` part of its data first: that counts for nothing.
    Result<FrameText> readFrame(std::string_view text, rec::RootSink* record);
    // The event of a frame laid out as this side writes them whose data is an object, read from its text
    // before any check (to choose the sink for readFrame); nothing for any other.
    static std::optional<std::string_view> recordEvent(std::string_view text);
    // The frame's data as a JSON value; `text` is the frame `frame` was read from.
    static Json dataJson(const FrameText& frame, std::string_view text);
    // The same checks of seal and number without reading the frame as JSON: its `"event":E,"data":D` part,
    // a view into `text`. For the head, which passes frames on and reads only their event name.
    Result<std::string_view> unseal(std::string_view text);

private:
    QByteArray derive(const char* label) const;
    // The number's text closing the next frame of this side, `,"seq":N}`, and its MAC's hex digits.
    struct Tail {
        char text[32];
        size_t size = 0;
        std::string_view view() const { return {text, size}; }
    };
    Tail nextTail();
    static std::optional<FrameText> quickFrame(std::string_view text, std::string_view body);
    Side side_;
    QByteArray key_;
    QByteArray headNonce_;
    QByteArray terminalNonce_;
    bool open_ = false;
    FrameMac sendMac_;
    FrameMac recvMac_;
    uint64_t sendSeq_ = 0;
    uint64_t recvSeq_ = 0;
};

}  // namespace vorn
