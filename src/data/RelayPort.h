#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Completion.h"
#include "record/JsonParse.h"
#include "record/Value.h"

namespace vorn {

// The terminal's link to the cluster head as the data service sees it: frames for the other terminals go
// into the link's queue (which sends them in order, or drops them while the link is off), and a short
// ticket number asked of the head comes back through a pending answer.
class RelayPort {
public:
    virtual ~RelayPort() = default;
    // Queues {"event": event, "data": data}; never reports a failure.
    virtual void emitSocketDataForSlaves(const std::string& event, const Json& data) = 0;
    // The same with the data already written as JSON text (a record's own text writer, which builds no
    // document of it): the frame carries that text as it stands.
    virtual void emitSocketTextForSlaves(const std::string& event, std::string dataText) {
        emitSocketDataForSlaves(event, rec::parseJsonText(dataText));
    }
    // Remembers the answer awaited for the request made at `requestedAt`; the link completes it with the
    // head's number when "GET_ME_SHORT_ID_RESPONSE" names that time. The asker completes it with nothing when
    // it stops waiting.
    virtual void addPendingShortId(int64_t requestedAt, Completion<std::optional<std::string>> answer) = 0;
};

}  // namespace vorn
