#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "session/TerminalObject.h"
#include "record/Codec.h"

namespace vorn {

// The registered terminal of a registration reply.
struct TerminalData {
    std::string name;
    int64_t userId = 0;
    std::string updatedAt;
    std::string createdAt;
    int64_t id = 0;
    // The terminal's order-number prefix, when the back office keeps one per terminal.
    std::optional<std::string> shortCode;

    static const rec::Schema<TerminalData>& schema();
    VORN_COPY_WITH(TerminalData)
    static TerminalData fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<TerminalData>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// The registration reply {"status": bool, "data": {...}}; no data when the registration was refused.
inline constexpr rec::EnvelopeRules kRegistrationReply{.data = rec::Presence::Optional, .lastUpdated = rec::TimeRule::None};
using Terminal = rec::Envelope<std::optional<TerminalData>, kRegistrationReply>;

}  // namespace vorn
