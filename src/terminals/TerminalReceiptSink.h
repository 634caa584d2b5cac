#pragma once
#include <string>

namespace vorn {

// Where the card-terminal clients hand the receipt text a terminal returns, every character as it came
// (the Windcave text already cut into printer lines). The print side prints it on the first receipt
// printer when "smart_pay_receipt" is on; a Windcave text equal to the last one it took prints once.
class TerminalReceiptSink {
public:
    virtual ~TerminalReceiptSink() = default;
    virtual void windcaveReceipt(const std::string& text) = 0;
    virtual void smartConnectReceipt(const std::string& text) = 0;
};

}  // namespace vorn
