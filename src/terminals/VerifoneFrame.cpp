/*
 * Builds the payloads and frames sent to the terminal and takes the replies apart again. On the
 * way out, requestText joins the fields and frame adds the header and check byte; on the way back,
 * fields splits a payload and statusForCode maps a response code. Nothing here keeps state, and
 * checkByte serves both directions.
 */
#include "terminals/VerifoneFrame.h"

namespace vorn {

std::optional<std::string> VerifoneFrame::requestText(const std::string& command, const std::string& reference, const std::string& amount,
                                                      const std::optional<std::string>& cashOut) {
    const std::string head = command + "," + reference + ",0";
    if (command == "PR" || command == "RF") return head + "," + amount;
    if (command == "PC") {
        if (!cashOut) return std::nullopt;
        return head + "," + amount + "," + *cashOut;
    }
    if (command == "CO") {
        if (!cashOut) return std::nullopt;
        // The cash-out takes the amount's place and `amount` is left out: reference 17 with 20.00
        // gives "CO,17,0,20.00".
        return head + "," + *cashOut;
    }
    if (command == "RS?" || command == "LO?" || command == "SC") return head;
    return std::nullopt;
}

unsigned char VerifoneFrame::checkByte(const QByteArray& payload) {
    unsigned char x = 0;
    for (char c : payload) x ^= static_cast<unsigned char>(c);
    return x;
}

Result<QByteArray> VerifoneFrame::frame(const std::string& payload) {
    if (payload.size() > 0xFFFF) return fail("terminal message too long", Error::Code::Invalid);
    const QByteArray body = QByteArray::fromStdString(payload);
    QByteArray out;
    out.reserve(body.size() + 5);
    out.append('V').append('2');
    // High byte first: a body of 300 bytes is written as 0x01 0x2C.
    out.append(static_cast<char>((body.size() >> 8) & 0xFF));
    out.append(static_cast<char>(body.size() & 0xFF));
    out.append(body);
    out.append(static_cast<char>(checkByte(body)));
    return out;
}

std::vector<std::string> VerifoneFrame::fields(const std::string& payload) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = payload.find(',', start);
        // Empty fields are kept, so positions hold: "a,,b" gives three fields, and an empty
        // payload gives one empty field.
        out.push_back(payload.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::optional<PaymentStatus> VerifoneFrame::statusForCode(const std::string& code) {
    if (code == "??") return std::nullopt;
    if (code == "BB") return PaymentStatus::TERMINAL_BUSY;
    if (code == "CC") return PaymentStatus::TRANSACTION_CANCELLED;
    if (code == "55") return PaymentStatus::TRANSACTION_DECLINED;
    if (code == "91") return PaymentStatus::HOST_UNAVAILABLE;
    if (code == "99") return PaymentStatus::SYSTEM_ERROR;
    if (code == "09") return PaymentStatus::APPROVED_WITH_SIGNATURE;
    if (code == "90") return PaymentStatus::SETTLEMENT_OK;
    if (code == "00") return PaymentStatus::PAYMENT_SUCCESS;
    // An unlisted code, the empty one included, counts as a failed payment and not as still
    // pending.
    return PaymentStatus::PAYMENT_FAILED;
}

}  // namespace vorn
