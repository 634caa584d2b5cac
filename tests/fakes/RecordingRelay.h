#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/RelayPort.h"

namespace vorn::test {

// Stands in for the link to the cluster head: keeps every frame in the order it was queued and the pending
// short-number requests, which a test answers as the head would.
class RecordingRelay : public RelayPort {
public:
    struct Frame {
        std::string event;
        Json data;
    };

    void emitSocketDataForSlaves(const std::string& event, const Json& data) override {
        frames.push_back(Frame{event, data});
        if (onFrame) onFrame(frames.back());
    }
    void addPendingShortId(int64_t requestedAt, Completion<std::optional<std::string>> answer) override {
        pending.emplace(requestedAt, std::move(answer));
    }
    // The head's answer to the request made at that time; false when there is none.
    bool answerShortId(int64_t requestedAt, const std::string& number) {
        auto it = pending.find(requestedAt);
        return it != pending.end() && it->second.complete(number);
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& f : frames) out.push_back(f.event);
        return out;
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& f : frames) n += f.event == event;
        return n;
    }

    std::vector<Frame> frames;
    std::map<int64_t, Completion<std::optional<std::string>>> pending;
    std::function<void(const Frame&)> onFrame;  // runs as each frame is queued
};

}  // namespace vorn::test
