/*
 * Value types for the reply to a terminal registration, converted to and from JSON: a status flag
 * and, when present, the terminal's record.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "app/TerminalObject.h"
#include "record/Codec.h"

namespace vorn {

// The registered terminal of a registration reply.
struct TerminalData {
    std::string name;
    int64_t userId = 0;
    std::string updatedAt;
    std::string createdAt;
    int64_t id = 0;

    static const rec::Schema<TerminalData>& schema();
    VORN_COPY_WITH(TerminalData)
    static TerminalData fromJson(const Json& j) { return rec::fromJson<TerminalData>(j); }
    Json toJson() const { return rec::toJson(*this); }
};

struct Terminal {
    bool status = false;
    // Empty when the reply has no "data" or a null one, whatever `status` says.
    std::optional<TerminalData> data;
    static Result<Terminal> fromJson(const Json& j);
    Json toJson() const;
};

}  // namespace vorn
