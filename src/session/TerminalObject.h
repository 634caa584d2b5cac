#pragma once
// The account's terminals as the back office lists them (reply of the terminal list request).
//
//   auto list = terminalListFromJson(replyText);   // Result<TerminalList>
//   for (const TerminalObject& t : list->data) ...
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/Codec.h"

namespace vorn {

struct TerminalObject {
    int64_t id = 0;
    int64_t userId = 0;
    std::string name;
    std::optional<std::string> fcmId;
    std::optional<std::string> deviceId;  // the device the terminal is bound to; null while unbound
    rec::DateTime createdAt;
    rec::DateTime updatedAt;

    static const rec::Schema<TerminalObject>& schema();
    VORN_COPY_WITH(TerminalObject)
    static TerminalObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<TerminalObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// The terminal list reply {"status": bool, "data": [...]}.
inline constexpr rec::EnvelopeRules kTerminalListReply{.lastUpdated = rec::TimeRule::None};
using TerminalList = rec::Envelope<std::vector<TerminalObject>, kTerminalListReply>;

// A reply without a boolean "status" or a list, or with a terminal that does not decode, is unreadable.
inline Result<TerminalList> terminalListFromJson(const Json& j) { return rec::decodeReply<TerminalList>(j); }

}  // namespace vorn
