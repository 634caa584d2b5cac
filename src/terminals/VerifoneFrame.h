#pragma once
#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "terminals/PaymentStatus.h"

namespace vorn {

// The Verifone terminal's message frame: "V2", the payload length (two bytes, high byte first), the ASCII
// payload and a check byte, the XOR of the payload bytes.
class VerifoneFrame {
public:
    // The request text of a command: its fields joined by commas. Nothing for a command the terminal
    // does not know, or a cash-out command without its cash-out amount.
    static std::optional<std::string> requestText(const std::string& command, const std::string& reference, const std::string& amount,
                                                  const std::optional<std::string>& cashOut);
    // Frames a payload; fails when it is longer than the two length bytes can say.
    static Result<QByteArray> frame(const std::string& payload);
    static unsigned char checkByte(const QByteArray& payload);

    // The fields of a reply payload.
    static std::vector<std::string> fields(const std::string& payload);
    // The run's answer for a final response code; nothing for "??" (not final yet).
    static std::optional<PaymentStatus> statusForCode(const std::string& code);
};

}  // namespace vorn
