/*
 * Collects the typed digits as text and turns them into a number only when count is asked.
 */
#include "shared/GuestKeypad.h"

#include "core/ParseInteger.h"

namespace vorn {

void GuestKeypad::press(const std::string& key) {
    if (key == "Clear") text_.clear();
    else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') text_ += key;
}

int64_t GuestKeypad::count() const { return parseInteger(text_).value_or(1); }

}  // namespace vorn
