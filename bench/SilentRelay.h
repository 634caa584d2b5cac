#pragma once
#include "data/RelayPort.h"

namespace vorn {

// The benchmarks' link to the cluster head: frames go nowhere, so only this terminal's own work is timed.
class SilentRelay : public RelayPort {
public:
    void emitSocketDataForSlaves(const std::string&, const Json&) override {}
    void emitSocketTextForSlaves(const std::string&, std::string) override {}
    void addPendingShortId(int64_t, Completion<std::optional<std::string>>) override {}
};

}  // namespace vorn
