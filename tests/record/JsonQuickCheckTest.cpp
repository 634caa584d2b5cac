/*
 * Checks rec::quickCheckObject from two sides: which texts it must accept or refuse, and that an
 * accepted text also reads as an object through rec::parseJsonText. The first side is a table of
 * small texts with a fixed answer each; the second runs on the same rows and then on thousands of
 * randomly damaged copies of one frame. Refusing is the harmless answer here, so a refused text is
 * not compared with the full reader. The remaining tests look at the callback: what it is handed,
 * and whether a check started inside it disturbs the outer one.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "record/JsonParse.h"
#include "record/JsonQuickCheck.h"

using namespace vorn;

namespace {

// Drops the members handed to the callback, so only the yes or no of the check is left to test.
bool vouches(std::string_view text) {
    return rec::quickCheckObject(text, [](std::string_view, std::string_view) {});
}

// What the quick check vouches for, the full reader reads as an object.
void expectSound(const std::string& text) {
    // A refusal ends here because it promises nothing: {"a":1e5} is refused by the quick check and
    // is valid JSON all the same.
    if (!vouches(text)) return;
    // Unreadable text is expected back as a discarded value, which is why that is tested before
    // the kind of the root.
    const Json read = rec::parseJsonText(text);
    EXPECT_FALSE(read.is_discarded()) << "vouched for, but not JSON: " << text;
    EXPECT_TRUE(read.is_object()) << text;
}

// The outer object counts as the first level, so the loops add one list fewer than asked for:
// nested(3) gives {"a":[[1]]}, and nested(64) has 63 lists inside the object.
std::string nested(int levels) {
    std::string s = "{\"a\":";
    for (int i = 1; i < levels; ++i) s += '[';
    s += '1';
    for (int i = 1; i < levels; ++i) s += ']';
    return s + '}';
}

// The names differ by their number, so only the count can get such an object refused: membersOf(2)
// gives {"m0":0,"m1":1}.
std::string membersOf(int n) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) s += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
    return s + '}';
}

// Most frames are vouched for; what it does not vouch for is left to the full reader, whether valid or not.
TEST(JsonQuickCheck, VouchesOnlyForWhatItCanTellIsReadable) {
    struct Case {
        const char* what;
        std::string text;
        bool vouched;
    };
    // Limits come in pairs, the last accepted size beside the first refused one: 24 and 25
    // characters for a number, 64 and 65 members, 64 and 65 levels. Moving a limit in the check
    // means moving both rows. The row with a NUL passes its length of 3, since a string built from
    // the bare literal would end at the NUL and test {} again.
    const Case cases[] = {
        {"a frame", R"({"mac":"ab12","event":"TICKET","data":{"id":812,"note":null,"paid":false,"lines":[1,2.5,-3]},"seq":7})", true},
        {"blanks between tokens", " {\r\n\t\"a\" : [ 1 , { } , [ ] ] , \"b\" : true }\n ", true},
        {"empty", "{}", true},
        {"one-character escapes", R"({"note":"say \"hi\" \\ \/ \b\f\n\r\t"})", true},
        {"a \\u escape", R"({"note":"\u0041"})", false},
        {"an escape in a name", R"({"n\"ote":1})", false},
        {"an unknown escape", R"({"note":"\x41"})", false},
        {"letters beyond ASCII", "{\"note\":\"Zo\xc3\xab \xe4\xb8\xad \xf0\x9f\x8d\x95\"}", true},
        {"a lone continuation byte", "{\"note\":\"\x80\"}", false},
        {"an overlong form", "{\"note\":\"\xc0\xaf\"}", false},
        {"an overlong three-byte form", "{\"note\":\"\xe0\x80\xaf\"}", false},
        {"a surrogate in UTF-8", "{\"note\":\"\xed\xa0\x80\"}", false},
        {"past U+10FFFF", "{\"note\":\"\xf4\x90\x80\x80\"}", false},
        {"a byte that never starts a character", "{\"note\":\"\xf5\x80\x80\x80\"}", false},
        {"a character cut short", "{\"note\":\"\xe4\xb8\"}", false},
        {"a character cut by the end", "{\"note\":\"\xe4", false},
        {"a control character", "{\"note\":\"a\x01\"}", false},
        {"a raw new line in a text", "{\"note\":\"a\nb\"}", false},
        {"integers", R"({"a":0,"b":-0,"c":123456789012345678901234})", true},
        {"fractions", R"({"a":12.5,"b":-3.25,"c":0.000000000000000000001})", true},
        {"an exponent", R"({"a":1e5})", false},
        {"a number past 24 characters", R"({"a":1234567890123456789012345})", false},
        {"a leading zero", R"({"a":01})", false},
        {"a point without digits", R"({"a":1.})", false},
        {"a point first", R"({"a":.5})", false},
        {"a sign alone", R"({"a":-})", false},
        {"a plus sign", R"({"a":+1})", false},
        {"a broken literal", R"({"a":tru})", false},
        {"a literal run on", R"({"a":truex})", false},
        {"null written short", R"({"a":nul})", false},
        {"a name twice", R"({"a":1,"b":2,"a":3})", false},
        {"a name twice in a nested object", R"({"a":{"x":1,"x":2}})", false},
        {"the same name in two objects", R"({"a":{"x":1},"b":{"x":2},"x":3})", true},
        {"names that differ by a blank", R"({"a":1,"a ":2})", true},
        // Objects of one kind in a row are checked against the one before, in its order.
        {"lines in one order", R"({"l":[{"a":1,"b":2},{"a":1,"b":2},{"a":3,"b":4}]})", true},
        {"a line that names a member twice where the one before went on", R"({"l":[{"a":1,"b":2},{"a":1,"a":2}]})", false},
        {"a line longer than the one before, a name twice", R"({"l":[{"a":1,"b":2},{"a":1,"b":2,"a":3}]})", false},
        {"after a shorter line, a name twice", R"({"l":[{"a":1,"b":2,"c":3},{"a":1,"b":2},{"a":1,"b":2,"b":4}]})", false},
        {"lines in other orders", R"({"l":[{"a":1,"b":2},{"b":1,"a":2},{"c":1,"a":2,"b":3}]})", true},
        {"64 members twice in a row", "{\"l\":[" + membersOf(64) + "," + membersOf(64) + "]}", true},
        {"64 members, then 65", "{\"l\":[" + membersOf(64) + "," + membersOf(65) + "]}", false},
        {"64 members", membersOf(64), true},
        {"65 members", membersOf(65), false},
        {"64 levels", nested(64), true},
        {"65 levels", nested(65), false},
        {"text after the object", "{} x", false},
        {"a NUL after the object", std::string("{}\0", 3), false},
        {"a second value", "{}{}", false},
        {"a comma after the last member", R"({"a":1,})", false},
        {"a comma after the last element", R"({"a":[1,]})", false},
        {"no colon", R"({"a" 1})", false},
        {"a text not closed", R"({"a":"b})", false},
        {"not closed", R"({"a":1)", false},
        {"a list at the root", "[1]", false},
        {"a scalar at the root", "1", false},
        {"nothing", "", false},
        {"a byte order mark", "\xef\xbb\xbf{}", false},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, including one raised inside expectSound.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vouches(c.text), c.vouched);
        // Runs for refused rows too, where it returns at once, so a row wrongly marked as accepted
        // still has to pass the full reader.
        expectSound(c.text);
    }
}

TEST(JsonQuickCheck, HandsOverTheRootMembersAsTheyStand) {
    // Holds copies as strings, so the comparison at the end does not depend on the views given to
    // the callback.
    std::vector<std::pair<std::string, std::string>> seen;
    const std::string text = R"({"event" : "TICKET" ,"data":{"id":1,"x":[1, 2]},"n":-2.5,"flag":null})";
    ASSERT_TRUE(rec::quickCheckObject(text, [&](std::string_view k, std::string_view v) { seen.emplace_back(k, v); }));
    // Values are the raw slices of the text: "TICKET" keeps its quotes and the list keeps the
    // blank in [1, 2], while blanks around the colon and comma of the root are left out. The
    // members id and x of data are not reported on their own, because only the root's members are
    // handed over.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"event", "\"TICKET\""}, {"data", R"({"id":1,"x":[1, 2]})"}, {"n", "-2.5"}, {"flag", "null"}};
    EXPECT_EQ(seen, want);
}

// The check keeps its name tables from one text to the next; one made while another runs has its own, so
// neither lets the other's repeated name through.
TEST(JsonQuickCheck, ACheckDuringACheckKeepsBothApart) {
    // Combined with && below, so one refused inner check stays visible even if a later call for
    // the same key would succeed.
    bool inner = true;
    // The outer text must be refused for its second "a". The inner text uses that name too, once
    // at its root and once inside c, which is allowed because they are different objects; it would
    // be refused if names of the outer text leaked into it.
    const bool outer = rec::quickCheckObject(R"({"a":1,"b":2,"a":3})", [&](std::string_view key, std::string_view) {
        if (key == "a") inner = inner && vouches(R"({"a":1,"c":{"a":2}})");
    });
    EXPECT_FALSE(outer);
    EXPECT_TRUE(inner);
    // Two more checks after the nested ones: a repeat is still caught, and the x of the refused
    // text must not count as already seen in the next.
    EXPECT_FALSE(vouches(R"({"x":1,"x":1})"));
    EXPECT_TRUE(vouches(R"({"x":1,"y":1})"));
}

// Texts near a frame, changed a byte at a time: whatever the quick check vouches for, the full reader reads.
TEST(JsonQuickCheck, NothingItVouchesForIsRefusedByTheFullReader) {
    // Mixes the things a change can break: escapes, a two-byte character, nested objects and
    // lists, a negative fraction and a literal.
    const std::string frame =
        "{\"mac\":\"" + std::string(64, 'a') +
        R"(","event":"TICKET","data":{"ticket_id":"31762000000123","table_id":12,"subtotal":84.5,"note":"say \"x\"","ok":true,)"
        "\"name\":\"caf\xc3\xa9\",\"lines\":[{\"n\":1,\"m\":null},[],-0.25]},\"seq\":123456}";
    // Bytes that matter to a JSON reader: punctuation, letters of the literals, digits, a control
    // character, and lead and continuation bytes of UTF-8 that are mostly wrong where they land.
    const std::string alphabet = "{}[]:,\" \\/tfnrule0123456789.-+Ebx\x01\x7f\x80\xbf\xc3\xe4\xed\xf0\xf4\xff";
    // The fixed seed repeats the same texts on each run. The generator's output is set by the C++
    // standard, and taking remainders directly avoids the distributions, whose results differ
    // between libraries.
    std::mt19937 rng(20261219);
    int vouched = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = frame;
        const int changes = 1 + static_cast<int>(rng() % 3);
        for (int c = 0; c < changes; ++c) {
            // One position past the end is allowed so that an insertion can append. Overwriting
            // and erasing skip that position, so a round may leave the text as it was.
            const size_t at = rng() % (text.size() + 1);
            const char ch = alphabet[rng() % alphabet.size()];
            switch (rng() % 3) {
                case 0:
                    if (at < text.size()) text[at] = ch;
                    break;
                case 1:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), ch);
                    break;
                default:
                    if (at < text.size()) text.erase(at, 1);
            }
        }
        if (vouches(text)) ++vouched;
        expectSound(text);
        // Stops at the first bad text, which expectSound has already printed, instead of reporting
        // thousands.
        if (HasFailure()) return;
    }
    // The changes that keep the text valid (inside a text, a digit for a digit) are still vouched for.
    EXPECT_GT(vouched, 1000);
}

}  // namespace
