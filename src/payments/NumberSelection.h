#pragma once
// The number selection's typed text: digits append (leading zeros stay), "<" takes the last one off and
// empties a text of one character, and the answer is the text read as a whole number.
//
//   NumberSelection n;
//   n.key("0"); n.key("3");
//   n.result();  // 3
#include <cstdint>
#include <optional>
#include <string>

#include "core/ParseInteger.h"

namespace vorn {

class NumberSelection {
public:
    // "0" to "9" and "<"; false for any other key.
    bool key(const std::string& k) {
        if (k == "<") {
            if (text_.size() < 2) text_.clear();
            else text_.pop_back();
            return true;
        }
        if (k.size() != 1 || k[0] < '0' || k[0] > '9') return false;
        text_ += k;
        return true;
    }
    const std::string& text() const { return text_; }
    // Nothing for an empty text or one past the largest whole number.
    std::optional<int64_t> result() const { return text_.empty() ? std::nullopt : parseInteger(text_); }

private:
    std::string text_;
};

}  // namespace vorn
