#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "record/JsonParse.h"

using namespace vorn;

namespace {

void expectSameAsGeneral(const std::string& t) {
    Json general = Json::parse(t, nullptr, false);
    std::string why;
    auto fast = rec::parseJsonFast(t, &why);
    if (general.is_discarded()) {
        EXPECT_FALSE(fast.has_value()) << t;
        return;
    }
    ASSERT_TRUE(fast.has_value()) << t << ": " << why;
    EXPECT_EQ(fast->dump(), general.dump()) << t;
    EXPECT_EQ(fast->type(), general.type()) << t;
    if (fast->is_object()) {
        for (auto it = general.begin(); it != general.end(); ++it)
            EXPECT_EQ((*fast)[it.key()].type(), it.value().type()) << t << " " << it.key();
    }
}

}  // namespace

// The download parser must read exactly what the general parser reads, and refuse what it refuses.
TEST(JsonParseFast, AgreesWithTheGeneralParser) {
    const std::vector<std::string> texts = {
        R"({"a": 1, "b": -2, "c": 1.0, "d": 1e3, "e": -0.5E-2, "f": 18446744073709551615, "g": 99999999999999999999})",
        R"({"s": "plain", "esc": "q\"b\\s\/n\n\t\r\b\f", "u": "\u00e9\u4e2d\ud83d\ude00", "raw": "Crème brûlée ☕"})",
        R"([true, false, null, [], {}, [[1], {"x": [null]}]])",
        R"(  {"spaces" :  [ 1 , 2 ]  }  )",
        // Names read against the ones in their places in the object before: one that only had an escape
        // there, whose bytes then run into the next member, a shorter one, a longer one, an empty one.
        R"([{"a\":1,\"b": 0}, {"a":1,"b":2}])",
        R"([{"ab": 1, "c": 2}, {"a": 1, "c": 2}, {"abc": 1, "c": 2}, {"": 1, "c": 2}, {"": 1, "c": 2}])",
        // Whole numbers about the 18, 19 and 20 digits where a signed, an unsigned and no 64-bit integer holds them.
        R"([999999999999999999, -999999999999999999, 9223372036854775807, -9223372036854775808, 9223372036854775808])",
        R"([9999999999999999999, -9999999999999999999, 18446744073709551616, -0, 0, 10, 1e5, 12345678901234567890e-5])",
        "\"just a string\"",
        "0",
        "-0",
        "12",
        // refused
        R"({"a": 01})",
        R"({"a": 1.})",
        R"({"a": .5})",
        R"({"a": +1})",
        R"({"a": 1,})",
        R"([1 2])",
        R"({"a" 1})",
        R"({a: 1})",
        "{\"a\": \"tab\there\"}",
        R"({"a": "\x"})",
        R"({"a": "\ud83d"})",
        R"({"a": "\udc00x"})",
        "{\"a\": \"\xff\"}",
        "{\"a\": \"\xc0\xaf\"}",
        "{\"a\": \"\xed\xa0\x80\"}",
        R"({"a": tru})",
        R"({"a": nul})",
        "",
        "   ",
        R"({"a": 1} x)",
        R"({"a": "unterminated)",
    };
    for (const auto& t : texts) expectSameAsGeneral(t);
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

// Texts where a reader that indexes the input first and walks it lazily could part from the general
// parser: closers and roots beyond the value, mismatched brackets, numbers at the edges of 64 bits (also
// as the whole document), bytes that are not allowed in names.
TEST(JsonParseFast, AgreesAtTheEdgesOfTheInput) {
    const std::vector<std::string> texts = {
        R"({}})",
        R"([]])",
        R"({"a": 1}})",
        R"({"a": [1, 2})",
        R"({"a": {"b": 1]})",
        R"([1, 2)",
        R"({"a": 1)",
        R"({"a": 1}{"b": 2})",
        R"([1][2])",
        R"("x" "y")",
        "1 2",
        "[",
        "]",
        "{",
        "}",
        ",",
        ":",
        "[,]",
        R"({,})",
        R"({"a": 1, "b"})",
        R"({"a": [1, , 2]})",
        R"([true false])",
        "truex",
        "[nullx]",
        "[tru]",
        "[-]",
        "-",
        R"([-01, 1e, 1e+, 2., -.5])",
        "[1e400]",
        "[1.5e308, -2.2250738585072014e-308, 5e-324, 0.1, 1E2]",
        "[0.12345678901234567890123, 1234567890123456789012.5, 3.14159265358979323846264338327950288]",
        "[9223372036854775807, 9223372036854775808, -9223372036854775808, -9223372036854775809]",
        "[18446744073709551616, -123456789012345678901234567890, 123456789012345678901234567890.5]",
        "99999999999999999999",
        "  -99999999999999999999 \n",
        "99999999999999999999 x",
        "099999999999999999999",
        "[99999999999999999999x]",
        "[999999999999999999990.]",
        R"({"big": 99999999999999999999, "after": 1})",
        "true",
        "null",
        " false ",
        "-0.0",
        "\n{\"a\":1}\r\n",
        R"({"a\u0000b": 1, "\u00e9": 2, "\"": 3, "": 4})",
        R"(["\u0000", "\/", "\uDBFF\uDFFF"])",
        "{\"k\x01\": 1}",
        "{\"\xff\": 1}",
        "[\"\xf4\x90\x80\x80\"]",
        "[\"\xed\xbf\xbf\"]",
        "[\"\xef\xbf\xbf\xf4\x8f\xbf\xbf\"]",
        R"(["ab"x])",
        R"(["a""b"])",
        R"({"a"x: 1})",
        R"({"a""b": 1})",
        R"(["a\\"])",
        R"(["a\\\""])",
        R"(["\""])",
        R"({"\ud800": 1})",
        R"({"a": "\uD83D\u0041"})",
        R"(["\u12"])",
        R"(["\u12G4"])",
    };
    for (const auto& t : texts) expectSameAsGeneral(t);
}

namespace {

// Writes down what the streamed read hands over, one line per call.
class Transcript : public rec::RootSink {
public:
    std::string text;
    void header(std::string_view key, Json&& value) override { line("header " + std::string(key), value); }
    void dataList() override { text += "list\n"; }
    void beginRecord() override { text += "record\n"; }
    void member(std::string_view key, Json&& value) override { line("  " + std::string(key), value); }
    void endRecord() override { text += "end\n"; }
    void element(Json&& value) override { line("element", value); }

private:
    void line(const std::string& what, const Json& value) { text += what + " " + value.dump() + "\n"; }
};

// An object of n members named m0, m1, ... in that order.
std::string manyMembers(int n, const std::string& last = {}) {
    std::string t = "{";
    for (int i = 0; i < n; ++i) t += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
    if (!last.empty()) t += "," + last;
    return t + "}";
}

std::string nestedArrays(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

std::string nestedObjects(int depth) {
    std::string t;
    for (int i = 0; i < depth; ++i) t += "{\"a\":";
    t += "1";
    return t + std::string(static_cast<size_t>(depth), '}');
}

}  // namespace

TEST(JsonParseFast, StreamedReadHandsOverMembersInOrder) {
    Transcript sink;
    ASSERT_TRUE(rec::streamRoot(
        R"({"status": true, "data": [{"b": 1, "a": {"y": [2], "x": null}}, 7, {}], "lastUpdatedTime": "t", "z": 1.5})", sink));
    EXPECT_EQ(sink.text,
              "header status true\nlist\nrecord\n  b 1\n  a {\"y\":[2],\"x\":null}\nend\nelement 7\nrecord\nend\n"
              "header lastUpdatedTime \"t\"\nheader z 1.5\n");
    Transcript notList;
    ASSERT_TRUE(rec::streamRoot(R"({"data": {"b": 1}})", notList));
    EXPECT_EQ(notList.text, "header data {\"b\":1}\n");
}

// A repeated name is an error wherever it stands, found in time linear in the object's size; the same name
// in different objects is not a repeat.
TEST(JsonParseFast, RefusesARepeatedMemberInLinearTime) {
    const std::string big = manyMembers(60000);
    struct Case {
        std::string text;
        bool repeated;
    };
    const std::vector<Case> cases = {
        {R"({"dup": 1, "dup": 2})", true},
        {R"({"a": 1, "\u0061": 2})", true},  // the same name once escaped
        {R"({"x": {"y": 1}, "x": 2})", true},
        {R"({"x": [{"k": 1, "k": 2}]})", true},
        {manyMembers(100, R"("m3": 0)"), true},  // found after the table has grown
        {manyMembers(40, R"("m39": 0)"), true},  // a small object, its names compared
        // out of the order of the object before, then a name in its place there that repeats one before it
        {R"({"l": [{"a": 1, "b": 2}, {"b": 1, "b": 2}]})", true},
        {R"({"l": [{"a": 1, "b": 2, "c": 3}, {"c": 1, "b": 2, "c": 3}]})", true},
        // objects at one level that begin in the order of the one before, then repeat a name
        {R"({"data": [{"a": 1, "b": 2, "c": 3}, {"a": 1, "b": 2, "a": 3}]})", true},
        {R"({"data": [{"a": 1, "b": 2}, {"a": 1, "b": 2, "b": 3}]})", true},
        {R"({"l": [{"a": 1, "b": 2}, {"b": 1, "a": 2, "b": 3}]})", true},
        {R"({"data": [{"a": 1, "b": 2}, {"a": 1, "b": 2, "c": 3}, {"a": 1, "b": 2}, {"b": 1, "a": 2}]})", false},
        {manyMembers(60000, R"("m0": 0)"), true},
        {manyMembers(60000, R"("m59999": 0)"), true},
        {manyMembers(60000, R"("m60000": 0)"), false},
        {R"({"a": {"a": 1}, "b": [{"a": 1}, {"a": 2}], "c": {"b": 1}})", false},
        {R"({"l": [{"k": 1, "m": 2}, {"k": 1}, {"m": 1, "k": 2}]})", false},  // later objects at one depth
        {R"({"x": {"y": 1}, "y": 2})", false},                                // an inner name does not reach out
        {R"({"a": 1, "A": 2, "a ": 3, "": 4})", false},
        // names of a record's length, in the order of the one before, differing in one byte inside
        {R"({"data": [{"product_id": 1, "kitchen_note": 2}, {"product_id": 1, "kitchen_note": 2, "kitchen_note": 3}]})", true},
        {R"({"data": [{"abcdefghij": 1, "b": 2}, {"abcdeXghij": 1, "abcdefghij": 2}]})", false},
        {R"({"data": [{"customer_address_line": 1}, {"customer_address_line": 1, "customer_address_line": 2}]})", true},
    };
    for (const auto& c : cases) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string why;
        auto j = rec::parseJsonFast(c.text, &why);
        Transcript sink;
        std::string streamWhy;
        const bool streamed = rec::streamRoot(c.text, sink, &streamWhy);
        const auto spent = std::chrono::steady_clock::now() - t0;
        const std::string label = c.text.substr(0, 60);
        EXPECT_EQ(j.has_value(), !c.repeated) << label;
        EXPECT_EQ(streamed, !c.repeated) << label;
        if (c.repeated) {
            EXPECT_NE(why.find("repeated member"), std::string::npos) << label << ": " << why;
            EXPECT_EQ(streamWhy, why) << label;
        }
        // Linear work takes well under a second even in a debug build; a quadratic check took a minute. The
        // margin is for a machine busy with other builds.
        EXPECT_LT(spent, std::chrono::seconds(5)) << label;
    }
    auto j = rec::parseJsonFast(big);
    ASSERT_TRUE(j.has_value());
    ASSERT_EQ(j->size(), 60000u);
    EXPECT_EQ(j->begin().key(), "m0");
    auto last = j->end();
    --last;
    EXPECT_EQ(last.key(), "m59999");
    EXPECT_EQ((*j)["m31337"], 31337u);
}

// Names are compared in words for the common lengths: every length, and a difference at every place, must
// compare as the bytes do.
TEST(JsonParseFast, NamesCompareAsTheirBytesAtEveryLength) {
    for (size_t n = 0; n <= 40; ++n) {
        std::string a;
        for (size_t i = 0; i < n; ++i) a += static_cast<char>('a' + i % 26);
        const std::string same = a;  // another buffer
        EXPECT_TRUE(rec::detail::sameName(a, same)) << n;
        EXPECT_FALSE(rec::detail::sameName(a, same + "x")) << n;
        if (n) {
            EXPECT_FALSE(rec::detail::sameName(a, same.substr(0, n - 1))) << n;
        }
        for (size_t at = 0; at < n; ++at) {
            std::string other = a;
            other[at] = static_cast<char>(other[at] ^ 0x20);
            EXPECT_FALSE(rec::detail::sameName(a, other)) << n << " at " << at;
        }
    }
}

TEST(JsonParseFast, NestingLimitIs512Levels) {
    // Inside a streamed root, the root object, the "data" list and a record are the first three levels.
    auto inRecord = [](const std::string& v) { return R"({"data": [{"v": )" + v + "}]}"; };
    auto inHeader = [](const std::string& v) { return R"({"h": )" + v + "}"; };
    struct Case {
        std::string text;
        bool fits;
    };
    const std::vector<Case> documents = {
        {nestedArrays(512), true},
        {nestedArrays(513), false},
        {nestedObjects(512), true},
        {nestedObjects(513), false},
        {nestedArrays(5000), false},
        {"[" + nestedObjects(511) + "]", true},
        {"[" + nestedObjects(512) + "]", false},
    };
    for (const auto& c : documents) {
        EXPECT_EQ(rec::parseJsonFast(c.text).has_value(), c.fits) << c.text.size();
        EXPECT_EQ(rec::parseJsonText(c.text).is_discarded(), !c.fits) << c.text.size();
    }
    const std::vector<Case> streamed = {
        {inRecord(nestedArrays(509)), true},   {inRecord(nestedArrays(510)), false}, {inRecord(nestedObjects(509)), true},
        {inRecord(nestedObjects(510)), false}, {inHeader(nestedArrays(511)), true},  {inHeader(nestedArrays(512)), false},
    };
    for (const auto& c : streamed) {
        Transcript sink;
        std::string why;
        EXPECT_EQ(rec::streamRoot(c.text, sink, &why), c.fits) << c.text.size();
        if (!c.fits) {
            EXPECT_NE(why.find("nesting too deep"), std::string::npos) << why;
        }
    }
}

// Texts that are not JSON must not read as a shorter value: a string followed by a colon where a value
// ends, a literal running into more letters. Each is an error that says where the text went wrong, by
// every entry point.
TEST(JsonParseText, TextAfterAValueIsAnErrorWithItsOffset) {
    const std::vector<std::string> texts = {
        R"(["":}])", R"({"a":"b":1}})", R"({"a":"b":"c"})", R"(["x":1])", R"({"a":["b":2]})", R"({"a":"b" "c"})", "nullf ", "falsey",
        "truex ",    "nullf",           "[nullf]",          "null x",     "\"s\":1",          "\"s\" 1",
    };
    for (const auto& t : texts) {
        std::string why;
        auto fast = rec::parseJsonFast(t, &why);
        EXPECT_FALSE(fast.has_value()) << t << " read as " << fast->dump();
        EXPECT_NE(why.find("offset"), std::string::npos) << t << ": " << why;
        EXPECT_TRUE(rec::parseJsonText(t).is_discarded()) << t;
        EXPECT_TRUE(Json::parse(t, nullptr, false).is_discarded()) << t;  // the general parser agrees
    }
    // A record of a download that hides a second value behind its name is no record at all.
    const std::string download = R"({"status": true, "data": [{"productId": "p1", "name": "Espresso":"hidden"}, {"productId": "p2"}]})";
    Transcript sink;
    std::string why;
    EXPECT_FALSE(rec::streamRoot(download, sink, &why)) << sink.text;
    EXPECT_NE(why.find("offset"), std::string::npos) << why;
}

// A download read as it arrives in pieces shows the sink exactly what the read of the whole text shows, and
// refuses what that read refuses, wherever the pieces happen to end: one byte at a time, a few bytes, or
// pieces longer than the text; a list longer than one run of elements is read in several runs.
TEST(JsonParseFast, ReadInPiecesReadsAsTheWholeText) {
    std::string longList = R"({"status": true, "data": [)";
    for (int i = 0; i < 3000; ++i)
        longList += (i ? "," : "") + std::string(R"( {"id": )") + std::to_string(i) + R"(, "name": "Product \")" + std::to_string(i) +
                    R"(\"", "tags": [1, {"x": null}], "price": 3.25, "text": ")" + std::string(120, 'p') + "\"}";
    longList += R"(], "lastUpdatedTime": "1700000000000"})";
    std::string repeatedLate = longList;
    repeatedLate.insert(repeatedLate.size() - 1, R"(, "status": false)");
    std::string cutInARecord = longList.substr(0, longList.size() / 2);
    std::string badLateRecord = longList;
    badLateRecord.replace(badLateRecord.rfind("3.25"), 4, "3.25.5");
    const std::vector<std::string> texts = {
        R"({"status": true, "data": [{"b": 1, "a": {"y": [2], "x": null}}, 7, {}], "lastUpdatedTime": "t", "z": 1.5})",
        R"({"data": {"b": 1}})",
        R"({"data": []})",
        R"(  {"data" : [ ] , "lastUpdatedTime" : null }  )",
        R"({})",
        R"({"d\u0061ta": [{"a": 1}]})",
        longList,
        // refused
        repeatedLate,
        cutInARecord,
        badLateRecord,
        R"({"data": [{"a": 1}, {"a": 1, "a": 2}]})",
        R"({"data": [{"a": 1},]})",
        R"({"data": [{"a": 1} {"b": 2}]})",
        R"({"data": [{"a": [1}]})",
        R"({"data": [{"a": 1}]} x)",
        R"({"data": [{"a": 1}])",
        R"({"data": [{"a": "unterminated}]})",
        R"({"a": 1, "a": 2})",
        R"({"a" 1})",
        R"({"a": tru})",
        R"({"a": "b":1})",
        R"([{"a": 1}])",
        R"("data")",
        "",
        "{\"data\": [{\"a\": \"\xff\"}]}",
        "{\"\xff\": 1}",
        R"({"data": [{"productId": "p1", "name": "Espresso":"hidden"}, {"productId": "p2"}]})",
        R"({"data": [{"v": )" + nestedArrays(510) + "}]}",
        R"({"h": )" + nestedArrays(512) + "}",
    };
    for (const std::string& t : texts) {
        Transcript whole;
        std::string wholeWhy;
        const bool wholeRead = rec::streamRoot(t, whole, &wholeWhy);
        for (size_t piece : {size_t{1}, size_t{7}, size_t{1} << 20}) {
            if (piece == 1 && t.size() > 100000) continue;  // one byte at a time is for the short texts
            Transcript pieces;
            std::string why;
            const bool read = rec::streamRootPieces(rec::piecesOf(t, piece), pieces, &why);
            const std::string label = t.substr(0, 60) + " in pieces of " + std::to_string(piece);
            EXPECT_EQ(read, wholeRead) << label << ": " << why;
            if (wholeRead) {
                EXPECT_EQ(pieces.text, whole.text) << label;
            } else {
                EXPECT_NE(why.find("offset"), std::string::npos) << label << ": " << why;
                for (const char* cause : {"repeated member", "nesting too deep"}) {
                    if (wholeWhy.find(cause) != std::string::npos) {
                        EXPECT_NE(why.find(cause), std::string::npos) << label << ": " << why;
                    }
                }
            }
        }
    }
}

namespace {

// The value rebuilt by hand from what the reader hands over, member by member and element by element.
Json rebuilt(rec::ValueReader& v) {
    switch (v.kind()) {
        case rec::ValueReader::Kind::Scalar:
            return v.scalar().toJson();
        case rec::ValueReader::Kind::Object: {
            Json out = Json::object();
            v.members([&](std::string_view key, rec::ValueReader& m) { out[std::string(key)] = rebuilt(m); });
            return out;
        }
        case rec::ValueReader::Kind::List: {
            Json out = Json::array();
            v.elements([&](rec::ValueReader& e) { out.push_back(rebuilt(e)); });
            return out;
        }
    }
    return Json();
}

// Only the first member of each object and the first element of each list, the rest left to the reader.
void firstOnly(rec::ValueReader& v) {
    bool first = true;
    auto one = [&](rec::ValueReader& x) {
        if (first) firstOnly(x);
        first = false;
    };
    if (v.kind() == rec::ValueReader::Kind::Object) v.members([&](std::string_view, rec::ValueReader& m) { one(m); });
    if (v.kind() == rec::ValueReader::Kind::List) v.elements(one);
}

}  // namespace

// A text read as it comes is held to the same rules as its document, whatever the reader reads of it: read
// whole, rebuilt by hand, read in part, as a record or not at all, it is JSON exactly when parseJsonText reads
// it, and what is read is what the document holds.
TEST(JsonParseText, ReadAsItComesHoldsTheSameRules) {
    std::vector<std::string> texts = {
        R"({"a": 1, "b": -2, "c": 1.0, "d": 1e3, "f": 18446744073709551615, "g": 99999999999999999999})",
        R"({"s": "plain", "esc": "q\"b\\s\/n\n\t\r\b\f", "u": "\u00e9\u4e2d\ud83d\ude00", "raw": "Crème brûlée ☕"})",
        R"([true, false, null, [], {}, [[1], {"x": [null]}]])",
        R"(  {"spaces" :  [ 1 , 2 ]  }  )",
        // Names read against the ones in their places in the object before: one that only had an escape
        // there, whose bytes then run into the next member, a shorter one, a longer one, an empty one.
        R"([{"a\":1,\"b": 0}, {"a":1,"b":2}])",
        R"([{"ab": 1, "c": 2}, {"a": 1, "c": 2}, {"abc": 1, "c": 2}, {"": 1, "c": 2}, {"": 1, "c": 2}])",
        // Whole numbers about the 18, 19 and 20 digits where a signed, an unsigned and no 64-bit integer holds them.
        R"([999999999999999999, -999999999999999999, 9223372036854775807, -9223372036854775808, 9223372036854775808])",
        R"([9999999999999999999, -9999999999999999999, 18446744073709551616, -0, 0, 10, 1e5, 12345678901234567890e-5])",
        R"({"data": [{"id": 1, "lines": [{"n": "a"}, {"n": "b", "m": [{"k": 1}]}]}, {"id": 2}], "status": true})",
        "\"just a string\"",
        "0",
        "-0",
        "true",
        // refused, in a part a reader may leave unread as much as in the first member
        R"({"a": 1, "b": {"c": 1, "c": 2}})",
        R"({"a": 1, "a": 2})",
        R"({"a": 1, "b": [1, {"x": 1, "x": 2}]})",
        R"({"a": 1, "b": [1, 2,]})",
        R"({"a": 1, "b": tru})",
        R"({"a": 1, "b": "\ud83d"})",
        "{\"a\": 1, \"b\": \"\xff\"}",
        R"({"a": 1, "b": 01})",
        R"({"a": 1, "b": [1e]})",
        R"({"a": 1} x)",
        R"({"a": 1}})",
        R"({"a": [1, 2})",
        R"({"a": 1, "b": {"c": 1]})",
        R"(["":}])",
        R"({"a":"b":1}})",
        "nullf ",
        "falsey",
        "[nullf]",
        "99999999999999999999 x",
        "",
        "{",
    };
    texts.push_back("{\"a\": 1, \"deep\": " + std::string(600, '[') + std::string(600, ']') + "}");
    texts.push_back(std::string(512, '[') + std::string(512, ']'));
    texts.push_back(std::string(513, '[') + std::string(513, ']'));
    for (const auto& t : texts) {
        const Json document = rec::parseJsonText(t);
        const bool json = !document.is_discarded();
        EXPECT_EQ(rec::readJsonText(t, [](rec::ValueReader&) {}), json) << t;
        EXPECT_EQ(rec::readJsonText(t, [](rec::ValueReader& root) { firstOnly(root); }), json) << t;
        Json whole, byHand;
        EXPECT_EQ(rec::readJsonText(t, [&](rec::ValueReader& root) { whole = root.json(); }), json) << t;
        EXPECT_EQ(rec::readJsonText(t, [&](rec::ValueReader& root) { byHand = rebuilt(root); }), json) << t;
        // An object read as one record: the members a download's element hands over
        Transcript asRecord;
        EXPECT_EQ(rec::readJsonText(t, [&](rec::ValueReader& root) { root.record(asRecord); }), json) << t;
        if (!json) continue;
        EXPECT_EQ(whole.dump(), document.dump()) << t;
        EXPECT_EQ(byHand.dump(), document.dump()) << t;
        EXPECT_EQ(byHand.type(), document.type()) << t;
        if (document.is_object()) {
            Transcript element;
            ASSERT_TRUE(rec::streamRoot("{\"data\":[" + t + "]}", element)) << t;
            EXPECT_EQ("list\n" + asRecord.text, element.text) << t;
        } else {
            EXPECT_EQ(asRecord.text, "") << t;
        }
    }
}

// A name or a text without an escape is taken from the input as it stands: one with an escape at any place,
// of any length, and one without, read as the general parser reads them, the string anywhere in the text
// (its end too, where what follows the string is the input's padding).
TEST(JsonParseFast, NamesAndTextsWithAnEscapeAnywhereReadAsTheGeneralParser) {
    for (size_t n = 0; n <= 20; ++n) {
        std::vector<std::string> units;  // whole characters, one or two bytes each
        for (size_t i = 0; i < n; ++i) units.push_back(i % 3 == 2 ? "\xc3\xa9" : std::string(1, static_cast<char>('a' + i % 26)));
        std::vector<std::string> strings = {""};
        for (const auto& u : units) strings.front() += u;
        for (size_t at = 0; at <= n; ++at)
            for (const char* escape : {R"(\")", R"(\\)", R"(\n)", R"(\u00e9)"}) {
                std::string withEscape;
                for (size_t i = 0; i < n; ++i) withEscape += (i == at ? escape : "") + units[i];
                strings.push_back(withEscape + (at == n ? escape : ""));
            }
        for (const auto& str : strings) {
            const std::string q = "\"" + str + "\"";
            for (const std::string& t : {"{" + q + ": " + q + ", \"x\": [" + q + "]}", "{" + q + ":1}", "[" + q + "]"}) {
                expectSameAsGeneral(t);
                Json byHand;
                ASSERT_TRUE(rec::readJsonText(t, [&](rec::ValueReader& root) { byHand = rebuilt(root); })) << t;
                EXPECT_EQ(byHand.dump(), Json::parse(t).dump()) << t;
            }
        }
    }
}

// The readers are kept and used again on each thread: a text read after another must be held to every rule
// as if it were the first (a name the text before had in that place is no proof that this text's names
// differ), and a reader's caller may read another text while its own read is under way.
namespace {
// An object of the members given after a text member of 100 kB.
std::string padded(const std::string& members) { return R"({"pad":")" + std::string(100 * 1024, 'x') + R"(",)" + members + "}"; }
}  // namespace

TEST(JsonParseText, AReaderUsedAgainKeepsNothingOfTheTextBefore) {
    struct Case {
        std::string before, after;
    };
    // Each pair has its names where the text before had different ones, at the same offsets and lengths.
    const std::vector<Case> cases = {
        {R"({"ab":1,"cd":2})", R"({"ab":1,"ab":2})"},
        {R"({"l":[{"ab":1,"cd":2}]})", R"({"l":[{"ab":1,"ab":2}]})"},
        {R"({"data":[{"a":1,"b":2},{"a":1,"b":2}]})", R"({"data":[{"a":1,"a":2},{"b":1,"b":2}]})"},
        {manyMembers(80), manyMembers(80, R"("m7":0)")},
        // a longer text after a short one: the names before are gone with the room they stood in
        {R"({"a":1,"b":2})", R"({"a":1,"b":2,"cc":3,"dd":4,"a":5})"},
        // the larger reader a thread keeps for long texts, after a long text and after a short one
        {padded(R"("ab":1,"cd":2)"), padded(R"("ab":1,"ab":2)")},
        {R"({"ab":1,"cd":2})", padded(R"("ab":1,"ab":2)")},
        {padded(R"("ab":1,"cd":2)"), R"({"ab":1,"ab":2})"},
    };
    for (const auto& c : cases) {
        auto readsAfter = [&](const std::function<bool(const std::string&)>& read) {
            EXPECT_TRUE(read(c.before)) << c.before;
            return read(c.after);
        };
        EXPECT_FALSE(readsAfter([](const std::string& t) { return rec::parseJsonFast(t).has_value(); })) << c.after;
        EXPECT_FALSE(readsAfter([](const std::string& t) { return rec::checkJsonObject(t, {}); })) << c.after;
        EXPECT_FALSE(readsAfter([](const std::string& t) { return rec::checkJsonText(t); })) << c.after;
        EXPECT_FALSE(readsAfter([](const std::string& t) {
            Transcript sink;
            return rec::streamRoot(t, sink);
        })) << c.after;
        EXPECT_FALSE(readsAfter([](const std::string& t) { return rec::readJsonText(t, [](rec::ValueReader&) {}); })) << c.after;
        // and a text that is refused leaves nothing behind for the next
        EXPECT_TRUE(rec::parseJsonFast(c.before).has_value()) << c.before;
    }
}

TEST(JsonParseText, ACallerMayReadAnotherTextDuringARead) {
    const std::string outer = R"({"name":"outer","inner":{"x":[1,2]},"n":3})";
    const std::string inner = R"({"n":"inner","deep":{"x":{"y":[true]}},"z":null})";
    const std::string innerRepeated = R"({"name":1,"name":2})";
    const Json innerJson = Json::parse(inner);

    // checkJsonObject: each member of the outer text seen, in order, with an inner check and parse in between
    std::string seen;
    std::string why;
    ASSERT_TRUE(rec::checkJsonObject(
        outer,
        [&](std::string_view key, const rec::Scalar* value) {
            EXPECT_TRUE(rec::checkJsonObject(inner, {}));
            EXPECT_FALSE(rec::checkJsonObject(innerRepeated, {}));
            auto j = rec::parseJsonFast(inner);
            ASSERT_TRUE(j.has_value());
            EXPECT_EQ(*j, innerJson);
            seen += std::string(key) + "=" + (value ? value->toJson().dump() : "-") + ";";
        },
        &why))
        << why;
    EXPECT_EQ(seen, "name=\"outer\";inner=-;n=3;");
    // the outer read still finds its own repeated name after an inner read
    EXPECT_FALSE(rec::checkJsonObject(R"({"a":1,"b":2,"a":3})", [&](std::string_view, const rec::Scalar*) {
        EXPECT_TRUE(rec::checkJsonObject(R"({"a":1,"b":2})", {}));
    }));

    // readJsonText: the outer text's views stay valid across an inner read of its own
    std::string name;
    Json innerRead, rest;
    ASSERT_TRUE(rec::readJsonText(outer, [&](rec::ValueReader& root) {
        root.members([&](std::string_view key, rec::ValueReader& v) {
            if (key == "name") {
                const std::string_view text = v.scalar().text;
                EXPECT_TRUE(rec::readJsonText(inner, [&](rec::ValueReader& r) { innerRead = r.json(); }));
                name = std::string(text);
            } else {
                rest[std::string(key)] = v.json();
            }
        });
    }));
    EXPECT_EQ(name, "outer");
    EXPECT_EQ(innerRead, innerJson);
    EXPECT_EQ(rest.dump(), R"({"inner":{"x":[1,2]},"n":3})");

    // streamRoot: a sink that reads another download while its own is read
    struct Nested : Transcript {
        std::string innerText;
        void member(std::string_view key, Json&& value) override {
            Transcript other;
            EXPECT_TRUE(rec::streamRoot(R"({"data":[{"q":[1]}],"status":true})", other));
            innerText += other.text;
            Transcript::member(key, std::move(value));
        }
    } sink;
    ASSERT_TRUE(rec::streamRoot(R"({"data":[{"a":[1],"b":{"c":2}}],"status":false})", sink));
    EXPECT_EQ(sink.text, "list\nrecord\n  a [1]\n  b {\"c\":2}\nend\nheader status false\n");
    const std::string once = "list\nrecord\n  q [1]\nend\nheader status true\n";
    EXPECT_EQ(sink.innerText, once + once);
}

// A fraction is the double nearest its text, to the last bit, however many digits it has and wherever its
// point stands: the short ones that prices and amounts are, and the long ones past them.
TEST(JsonParseFast, FractionsReadAsTheNearestDouble) {
    std::vector<std::string> texts = {"0.1",
                                      "0.3",
                                      "-0.0",
                                      "0.0",
                                      "4.50",
                                      "1.005",
                                      "123456789.012345",
                                      "0.000000000000001",
                                      "999999999999999.9",
                                      "99999999999999.99",
                                      "9007199254740993.0",
                                      "0.30000000000000004",
                                      "-2.5",
                                      "100000000000000.0",
                                      "0.123456789012345",
                                      "0.1234567890123456",
                                      "5e-1",
                                      "1.5E3"};
    // Digits drawn at random, the point put anywhere among them.
    uint64_t seed = 88172645463325252u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        const int count = 1 + static_cast<int>(next() % 18);
        std::string digits;
        for (int d = 0; d < count; ++d) digits += static_cast<char>('0' + next() % 10);
        const size_t point = 1 + next() % static_cast<uint64_t>(count);
        std::string t = (next() % 4 == 0 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
        if (t.ends_with('.')) t += "0";
        // A JSON number has no leading zero before other digits.
        const size_t first = t[0] == '-' ? 1 : 0;
        while (t[first] == '0' && t[first + 1] != '.') t.erase(first, 1);
        texts.push_back(t);
    }
    for (const auto& t : texts) {
        auto fast = rec::parseJsonFast("[" + t + "]");
        ASSERT_TRUE(fast.has_value()) << t;
        ASSERT_TRUE((*fast)[0].is_number_float()) << t;
        const double want = std::strtod(t.c_str(), nullptr);
        const double got = (*fast)[0].get<double>();
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << ": " << got << " for " << want;
    }
}
