#include <gtest/gtest.h>

#include "record/JsonParse.h"

using namespace vorn;

// The download parser must read exactly what the general parser reads, and refuse what it refuses.
TEST(JsonParseFast, AgreesWithTheGeneralParser) {
    const std::vector<std::string> texts = {
        R"({"a": 1, "b": -2, "c": 1.0, "d": 1e3, "e": -0.5E-2, "f": 18446744073709551615, "g": 99999999999999999999})",
        R"({"s": "plain", "esc": "q\"b\\s\/n\n\t\r\b\f", "u": "\u00e9\u4e2d\ud83d\ude00", "raw": "Crème brûlée ☕"})",
        R"([true, false, null, [], {}, [[1], {"x": [null]}]])",
        R"({"dup": 1, "dup": 2})",
        R"(  {"spaces" :  [ 1 , 2 ]  }  )",
        "\"just a string\"", "0", "-0", "12",
        // refused
        R"({"a": 01})", R"({"a": 1.})", R"({"a": .5})", R"({"a": +1})", R"({"a": 1,})", R"([1 2])",
        R"({"a" 1})", R"({a: 1})", "{\"a\": \"tab\there\"}", R"({"a": "\x"})", R"({"a": "\ud83d"})",
        R"({"a": "\udc00x"})", "{\"a\": \"\xff\"}", "{\"a\": \"\xc0\xaf\"}", "{\"a\": \"\xed\xa0\x80\"}",
        R"({"a": tru})", R"({"a": nul})", "", "   ", R"({"a": 1} x)", R"({"a": "unterminated)",
    };
    for (const auto& t : texts) {
        Json general = Json::parse(t, nullptr, false);
        std::string why;
        auto fast = rec::parseJsonFast(t, &why);
        if (general.is_discarded()) {
            EXPECT_FALSE(fast.has_value()) << t;
            continue;
        }
        ASSERT_TRUE(fast.has_value()) << t << ": " << why;
        EXPECT_EQ(fast->dump(), general.dump()) << t;
        EXPECT_EQ(fast->type(), general.type()) << t;
        if (fast->is_object()) {
            for (auto it = general.begin(); it != general.end(); ++it)
                EXPECT_EQ((*fast)[it.key()].type(), it.value().type()) << t << " " << it.key();
        }
    }
}

TEST(JsonParseFast, RefusesDeepNesting) {
    std::string deep(600, '[');
    deep += std::string(600, ']');
    EXPECT_FALSE(rec::parseJsonFast(deep).has_value());
    std::string ok(100, '[');
    ok += std::string(100, ']');
    EXPECT_TRUE(rec::parseJsonFast(ok).has_value());
}

TEST(JsonParseText, TheWholeInputMustBeTheValue) {
    using namespace std::string_literals;
    // The library's own parse stops at a NUL byte and would take each of these for the value before it.
    for (const std::string& t : {"{\"status\":true}\0garbage"s, "{\"status\":true}\0"s, "[1]\0[2]"s, "\0{}"s})
        EXPECT_TRUE(rec::parseJsonText(t).is_discarded()) << t.size();
    EXPECT_TRUE(rec::parseJsonText(std::string(600, '[') + std::string(600, ']')).is_discarded());
    EXPECT_EQ(rec::parseJsonText(R"({"status": true, "n": 12.0})").dump(), R"({"status":true,"n":12.0})");
}
