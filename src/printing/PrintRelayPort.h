#pragma once
#include <string>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

// How print work leaves this terminal for another one; the cluster link and the cloud event channel
// implement it.
class PrintRelayPort {
public:
    virtual ~PrintRelayPort() = default;
    // A kitchen print offered to the sub terminals over the local link ("PRINT_DATA").
    virtual void emitSocketDataForSlaves(const std::string& event, const Json& data) = 0;
    // A job's bytes for the relay master: {"PRINTER_ID", "PRINTER_PORT", "BYTES"} under the master's event.
    // OK once the channel has taken it.
    virtual Status firePrintEvent(const std::string& event, const Json& data) = 0;
    // A whole ticket for the main terminal to print: {"data": ticket, "type": printer type}.
    virtual Status relatToMainPos(const std::string& event, const Json& data) = 0;
};

}  // namespace vorn
