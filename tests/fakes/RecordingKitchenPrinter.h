#pragma once
#include <string>
#include <utility>
#include <vector>

#include "data/KitchenPrintPort.h"

namespace vorn::test {

// Stands in for the print controller's kitchen entry: keeps each ticket sent and its auto-print flag.
class RecordingKitchenPrinter : public KitchenPrintPort {
public:
    QCoro::Task<void> printToKitchen(std::string ticketId, bool autoPrint) override {
        jobs.emplace_back(std::move(ticketId), autoPrint);
        co_return;
    }
    std::vector<std::pair<std::string, bool>> jobs;
};

}  // namespace vorn::test
