#pragma once
#include <cstdint>
#include <string>

namespace vorn {

// The guest keypad of the order screen's guest question and the table screen's seat count: digits are
// appended as typed, "Clear" empties the text, any other key does nothing; "Ok" reads the text as a whole
// number, 1 when it is empty or does not read as one (too long for 64 bits included). "0" alone gives 0.
class GuestKeypad {
public:
    std::string hint() const { return "Number of guests"; }
    void press(const std::string& key);  // "0" to "9", or "Clear"
    const std::string& text() const { return text_; }
    int64_t count() const;

private:
    std::string text_;
};

}  // namespace vorn
