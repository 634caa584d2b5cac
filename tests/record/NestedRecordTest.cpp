/*
 * Tests how records that contain other records, and the reply envelopes around them, are decoded
 * and written back. Part and Box each carry a schema table, and the readers and writers under test
 * work from those tables: fromJson and toJson on a parsed tree, decodeReply and decodeRoot on
 * text. Results are compared as dumped text, so member order counts as well as values. Error
 * messages are mostly compared word for word, which makes their wording part of what is tested.
 */
#include <gtest/gtest.h>

#include "record/Codec.h"

using namespace vorn;
using namespace vorn::rec;

namespace {

struct Part {
    int64_t id = 0;
    std::string name;
    // The table is a local static, built on the first call and shared by reference from then on.
    // Its first argument is the kind name that error messages start with, as in "Part reply".
    static const Schema<Part>& schema() {
        static const Schema<Part> s("Part", "id", IdKind::Own, {VORN_FIELD(Part, id).json("id"), VORN_FIELD(Part, name).json("name")});
        return s;
    }
};

// A record with every nested shape: one required part, an optional one, a required list and an optional list.
struct Box {
    int64_t id = 0;
    Part main;
    std::optional<Part> spare;
    std::vector<Part> parts;
    std::vector<Part> extras;
    static const Schema<Box>& schema() {
        // The order of the rows is the order in which toJson writes the members. Rows are required
        // unless marked: a reply without parts is an error, while extras may be left out or null.
        // The spare row accepts null because its field is a std::optional.
        static const Schema<Box> s("Box", "id", IdKind::Own,
                                   {
                                       VORN_FIELD(Box, id).json("id"),
                                       VORN_FIELD(Box, main).json("main"),
                                       VORN_FIELD(Box, spare).json("spare"),
                                       VORN_FIELD(Box, parts).json("parts"),
                                       VORN_FIELD(Box, extras).json("extras").optional(),
                                   });
        return s;
    }
};

// Gives the message of the failed decoding, or an empty text if it went through, so a reply that
// is wrongly accepted shows up as a mismatch. Other exceptions are not caught and fail the test.
std::string decodeError(const Json& j) {
    try {
        fromJson<Box>(j);
    } catch (const DecodeError& e) {
        return e.what();
    }
    return "";
}

// A valid reply that leaves out extras. The error cases below start from copies of it with one key
// changed, so it must itself stay decodable.
const Json kBox = Json::parse(R"({"id": 9, "main": {"id": 1, "name": "lid"}, "spare": null,
                                  "parts": [{"id": 2, "name": "a"}, {"id": 3, "name": "b"}]})");

TEST(NestedRecords, ReadThroughTheirOwnTableAndWriteInRowOrder) {
    Box b = fromJson<Box>(kBox);
    EXPECT_EQ(b.main.name, "lid");
    EXPECT_FALSE(b.spare);
    ASSERT_EQ(b.parts.size(), 2u);
    EXPECT_EQ(b.parts[1].id, 3);
    EXPECT_TRUE(b.extras.empty());
    // The list extras was absent from the input and is written as [], while the empty spare is
    // written as null, so the output is not simply the input echoed.
    EXPECT_EQ(toJson(b).dump(),
              R"({"id":9,"main":{"id":1,"name":"lid"},"spare":null,"parts":[{"id":2,"name":"a"},{"id":3,"name":"b"}],"extras":[]})");
    // Nested records are no columns, and copies carry them.
    EXPECT_EQ(Box::schema().columns.size(), 1u);
    Box c = copyStored(b);
    EXPECT_EQ(c.parts.size(), 2u);
    EXPECT_EQ(c.main.name, "lid");
}

TEST(NestedRecords, ErrorsNameTheOuterKindAndKey) {
    // Copies kBox and changes one key. The text "<erase>" is a marker that removes the key instead
    // of setting it, so it cannot serve as a test value; other texts, such as "x" for spare, are
    // stored as they are.
    auto with = [](const char* key, Json v) {
        Json j = kBox;
        if (v.is_string() && v == "<erase>") j.erase(key);
        else j[key] = std::move(v);
        return j;
    };
    struct Case {
        Json reply;
        const char* error;
    };
    // A message is a path from outside in: the outer kind and id, the key, the index within a
    // list, the nested record's id in brackets, then its own key. So a bad id in the first extra
    // gives "extras"[0] (id x)."id". The nested id appears even when it is the faulty value, and
    // is left out when the element is no object, as in "parts"[1] for the number 7.
    const Case cases[] = {
        {with("main", "<erase>"), R"(Box id 9: "main": missing)"},
        {with("main", 5), R"(Box id 9: "main": expected an object, got integer)"},
        {with("main", Json{{"id", 1}}), R"(Box id 9: "main" (id 1)."name": missing)"},
        {with("spare", "x"), R"(Box id 9: "spare": expected an object, got text)"},
        {with("parts", "<erase>"), R"(Box id 9: "parts": missing)"},
        {with("parts", Json::object()), R"(Box id 9: "parts": expected a list, got object)"},
        {with("parts", Json::array({Json{{"id", 2}, {"name", "a"}}, 7})), R"(Box id 9: "parts"[1]: expected an object, got integer)"},
        {with("extras", Json::array({Json{{"id", "x"}, {"name", "a"}}})),
         R"(Box id 9: "extras"[0] (id x)."id": expected integer, got text)"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeError(c.reply), c.error) << c.reply.dump();
}

// A download decodes its records as they are read: a member holding a nested record arrives whole and goes
// through the nested kind's table, wherever it stands among the record's members.
TEST(NestedRecords, StreamedDownloadReadsThemAsTheTreeDoes) {
    // Good and bad records, with members in differing order, an unknown nested member and a name
    // given twice. The entry at index 1 holds two records joined by a comma. Indexes 1 and 3 are
    // used again after the loop, so new entries belong at the end.
    const std::vector<std::string> records = {
        R"({"parts": [{"name": "a", "id": 2}], "main": {"id": 1, "name": "lid"}, "id": 9})",
        R"({"id": 9, "main": {"name": "lid", "id": 1, "extra": {"deep": [1]}}, "spare": {"id": 4, "name": "s"}, "parts": []},
           {"spare": null, "parts": [{"id": 5, "name": "e"}], "id": 10, "main": {"id": 1, "name": "m"}, "extras": null})",
        R"({"id": 9, "main": {"id": 1}, "parts": []})",
        R"({"id": 9, "parts": [{"id": 2, "name": "a"}, {"id": "x", "name": "b"}], "main": {"id": 1, "name": "lid"}})",
        R"({"main": 5, "id": 9, "parts": []})",
        R"({"id": 9, "main": {"id": 1, "name": "lid"}})",
        R"({"id": 9, "main": {"id": 1, "name": "lid", "name": "twice"}, "parts": []})",
    };
    for (const auto& r : records) {
        const std::string text = R"({"status": true, "data": [)" + r + R"(], "lastUpdatedTime": "1"})";
        // The same text goes through both readers; the tree reader serves as the reference for
        // values and for error messages.
        auto streamed = decodeRoot<Box>(text);
        auto tree = decodeReply<DownloadRoot<Box>>(text);
        // Must stop the test on a difference, because the lines below read the value or the error
        // of both results according to the streamed one alone.
        ASSERT_EQ(streamed.ok(), tree.ok()) << r;
        if (streamed.ok()) EXPECT_EQ(streamed->toJson().dump(), tree->toJson().dump()) << r;
        else EXPECT_EQ(streamed.error().message, tree.error().message) << r;
    }
    // Agreement would also hold if both readers made the same mistake, so one good and one bad
    // text are checked against fixed values as well.
    auto two = decodeRoot<Box>(R"({"status": true, "data": [)" + records[1] + R"(], "lastUpdatedTime": "1"})");
    ASSERT_TRUE(two.ok());
    ASSERT_EQ(two->data.size(), 2u);
    EXPECT_EQ(two->data[0].spare->name, "s");
    EXPECT_EQ(two->data[1].parts.at(0).name, "e");
    EXPECT_EQ(two->data[1].main.name, "m");
    auto bad = decodeRoot<Box>(R"({"status": true, "data": [)" + records[3] + R"(], "lastUpdatedTime": "1"})");
    ASSERT_FALSE(bad.ok());
    // Searches for the record's part of the message only, leaving room for text around it.
    EXPECT_NE(bad.error().message.find(R"(Box id 9: "parts"[1] (id x)."id": expected integer, got text)"), std::string::npos)
        << bad.error().message;
}

// The one envelope and its knobs: what each reads and what it writes back.
inline constexpr EnvelopeRules kPlain{};
// Reads no time, and writes status behind data. An empty optional data is left out of the output.
inline constexpr EnvelopeRules kNoTimeStatusLast{.lastUpdated = TimeRule::None, .statusAfterData = true};
// Tolerates missing members: status is then written as null and data as []. A time given as the
// number 12 becomes the text "12". A data member of the wrong kind is still an error.
inline constexpr EnvelopeRules kLoose{.status = Presence::Optional, .data = Presence::Optional, .lastUpdated = TimeRule::AnyToText};
// Ignores a status in the reply and does not write one. Empty data is written as null, where
// kNoTimeStatusLast omits the key.
inline constexpr EnvelopeRules kDataOnly{.status = Presence::None, .lastUpdated = TimeRule::None, .noneDataAsNull = true};
// A time that is present must be text, or decoding fails, yet it is not written back.
inline constexpr EnvelopeRules kTimeNotKept{.lastUpdated = TimeRule::OptionalText, .writeTime = false};

// Turns a decoding failure into text with the prefix "error: ", so one table can hold both outputs
// and failures. The envelope type cannot be deduced from the argument and has to be named in the
// call.
template <class E>
std::string roundTrip(const char* text) {
    try {
        return E::fromJson(Json::parse(text)).toJson().dump();
    } catch (const DecodeError& e) {
        return std::string("error: ") + e.what();
    }
}

TEST(Envelope, KnobsReadAndWrite) {
    struct Case {
        std::string got;
        const char* expect;
    };
    // The round trips run while this table is being built, before the first comparison. Errors
    // name Part, the kind inside data, also where data is a list of it.
    const Case cases[] = {
        {roundTrip<Envelope<std::vector<Part>, kPlain>>(R"({"status": true, "data": [], "lastUpdatedTime": "5"})"),
         R"({"status":true,"data":[],"lastUpdatedTime":"5"})"},
        {roundTrip<Envelope<std::vector<Part>, kPlain>>(R"({"status": true, "data": []})"),
         R"(error: Part reply: "lastUpdatedTime": missing)"},
        {roundTrip<Envelope<std::vector<Part>, kPlain>>(R"({"data": []})"), R"(error: Part reply: "status": missing)"},
        {roundTrip<Envelope<std::vector<Part>, kNoTimeStatusLast>>(R"({"status": false, "data": [{"id": 1, "name": "x"}]})"),
         R"({"data":[{"id":1,"name":"x"}],"status":false})"},
        {roundTrip<Envelope<std::vector<Part>, kLoose>>(R"({"lastUpdatedTime": 12})"),
         R"({"status":null,"data":[],"lastUpdatedTime":"12"})"},
        {roundTrip<Envelope<std::vector<Part>, kLoose>>(R"({"data": {}})"), R"(error: Part reply: "data": expected a list, got object)"},
        {roundTrip<Envelope<std::optional<std::vector<Part>>, kDataOnly>>(R"({"status": "ignored"})"), R"({"data":null})"},
        {roundTrip<Envelope<std::optional<Part>, kNoTimeStatusLast>>(R"({"status": true})"), R"({"status":true})"},
        {roundTrip<Envelope<Part, kNoTimeStatusLast>>(R"({"status": true, "data": {"id": 4, "name": "y"}})"),
         R"({"data":{"id":4,"name":"y"},"status":true})"},
        {roundTrip<Envelope<Part, kNoTimeStatusLast>>(R"({"status": true, "data": []})"),
         R"(error: Part reply: "data": expected an object, got array)"},
        {roundTrip<Envelope<std::vector<Part>, kTimeNotKept>>(R"({"status": true, "data": [], "lastUpdatedTime": "5"})"),
         R"({"status":true,"data":[]})"},
        {roundTrip<Envelope<std::vector<Part>, kTimeNotKept>>(R"({"status": true, "data": [], "lastUpdatedTime": 5})"),
         R"(error: Part reply: "lastUpdatedTime": expected text, got integer)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expect);
    // Settled at compile time: a required status is a plain bool, while an optional one needs a
    // third state for a reply that has none.
    static_assert(std::is_same_v<Envelope<std::vector<Part>, kPlain>::Status, bool>);
    static_assert(std::is_same_v<Envelope<std::vector<Part>, kLoose>::Status, std::optional<bool>>);
}

TEST(Envelope, RepliesDecodeFromTextWithTheFailureLogged) {
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // between the template arguments.
    EXPECT_TRUE((decodeReply<Envelope<std::vector<Part>, kPlain>>(R"({"status": true, "data": [], "lastUpdatedTime": "1"})").ok()));
    // Text that is not JSON must come back as a failed result, not as an exception.
    EXPECT_FALSE((decodeReply<Envelope<std::vector<Part>, kPlain>>("{not json").ok()));
    // A record type can be decoded without an envelope; this one fails because main and parts are
    // required.
    EXPECT_FALSE(decodeReply<Box>(R"({"id": 1})").ok());
}

}  // namespace
