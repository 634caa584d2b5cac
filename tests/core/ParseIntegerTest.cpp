/*
 * Runs parseInteger over a table of texts and compares each result with the expected number, or
 * with nullopt where the text must be refused.
 */
#include <gtest/gtest.h>

#include "core/ParseInteger.h"

namespace vorn {
namespace {

TEST(ParseInteger, OneRuleForEveryTextThatHoldsANumber) {
    struct Case {
        const char* text;
        // An empty optional keeps refusal apart from zero: "0" must give 0, while "" must give
        // nullopt.
        std::optional<int64_t> value;
    };
    // Outer whitespace is dropped, but one sign may only stand directly before the digits: "  12"
    // gives 12, "+ 1" nothing.
    const Case cases[] = {
        {"12", 12},
        {"-12", -12},
        {"+12", 12},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"  12", 12},
        {"12  ", 12},
        {"\t12\r\n", 12},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},  // out of range
        {"-9223372036854775809", std::nullopt},
        {"12abc", std::nullopt},
        {"abc12", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x1A", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"+ 1", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace vorn
