#pragma once
#include <string>
#include <vector>

#include "printing/PrintRelayPort.h"

namespace vorn::test {

// Stands in for the cluster link and the event channel: keeps what print work was handed to them.
class RecordingPrintRelay : public PrintRelayPort {
public:
    struct Sent {
        std::string channel;  // "slaves", "print", "main"
        std::string event;
        Json data;
    };
    void emitSocketDataForSlaves(const std::string& event, const Json& data) override { sent.push_back({"slaves", event, data}); }
    Status firePrintEvent(const std::string& event, const Json& data) override {
        sent.push_back({"print", event, data});
        return refuse ? Status(fail("the event channel is down", Error::Code::Network)) : Status{};
    }
    Status relatToMainPos(const std::string& event, const Json& data) override {
        sent.push_back({"main", event, data});
        return refuse ? Status(fail("the event channel is down", Error::Code::Network)) : Status{};
    }
    int count(const std::string& channel) const {
        int n = 0;
        for (const auto& s : sent) n += s.channel == channel;
        return n;
    }
    std::vector<Sent> sent;
    bool refuse = false;
};

}  // namespace vorn::test
