/*
 * Checks how pressed keys become a guest count: leading zeros drop out, Clear starts over and an
 * unknown key is skipped. Twenty nines exceed int64_t, so they read as 1, just like no input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/GuestKeypad.h"

using namespace vorn;

namespace {

TEST(GuestKeypad, ReadsTheCountAndOneWhenNothingReadable) {
    struct Case {
        std::vector<std::string> keys;
        int64_t count;
    };
    const std::vector<Case> cases = {
        {{}, 1},
        {{"0"}, 0},
        {{"1", "2", "Clear", "4"}, 4},
        {{"0", "0", "7"}, 7},
        {std::vector<std::string>(20, "9"), 1},
        {std::vector<std::string>(25, "9"), 1},
        {{"1", "x", "2"}, 12},
    };
    for (const auto& c : cases) {
        GuestKeypad k;
        for (const auto& key : c.keys) k.press(key);
        EXPECT_EQ(k.count(), c.count) << k.text();
    }
}

}  // namespace
