/*
 * Pins down how records pass between JSON text and C++ structs: which values a field accepts, what
 * stands in for absent or null ones, how a failure is worded and in which order members are
 * written. Sample and Rules carry schemas that map their fields to keys and read rules, and the
 * decoders work through those schemas. Much of the checking is by comparison: one text goes
 * through a parsed document and through the streaming reader, and both outcomes, record or error,
 * become strings that must be equal. Date texts and the checks made when a schema is built are
 * tested beside them.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <stdlib.h>
#include <time.h>

#include "record/Codec.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace vorn::rec;

namespace {

// One row per read rule the wire formats need.
struct Sample {
    int64_t id = 0;
    std::optional<int64_t> count;
    double amount = 0;
    std::string title;
    std::optional<std::string> note;
    std::optional<std::string> tag;
    bool flag = false;
    bool done = false;
    TextList parts;
    // Holds a JSON value as compact text: it is read from any nested value and written back as
    // JSON, not as a quoted string.
    std::optional<std::string> meta;
    // Starts at 0 while the schema's default is 1, so a decoded 1 shows that the default was
    // applied and not the initial value.
    int64_t level = 0;
    std::optional<DateTime> at;
    int64_t memo = 0;  // memory only

    // Built once on the first call and shared afterwards. The order of the fields here is also the
    // order in which toJson writes the members, so moving a line changes the output.
    static const Schema<Sample>& schema() {
        static const Schema<Sample> s(
            "Sample", "id", IdKind::Own,
            {
                VORN_FIELD(Sample, id).json("id"),
                VORN_FIELD(Sample, title).json("title"),
                VORN_FIELD(Sample, count).json("count"),
                VORN_FIELD(Sample, amount).json("amount"),
                VORN_FIELD(Sample, note).json("note").fallback("note-old"),
                VORN_FIELD(Sample, tag).json("tag").read(ReadRule::AnyToText),
                VORN_FIELD(Sample, flag).json("flag").orDefault(false),
                VORN_FIELD(Sample, done).json("done").read(ReadRule::IntOrBool),
                VORN_FIELD(Sample, parts).json("parts").read(ReadRule::SplitComma).writeRule(WriteRule::JoinComma),
                VORN_FIELD(Sample, meta).json("meta").read(ReadRule::JsonToText).writeRule(WriteRule::TextAsJson),
                VORN_FIELD(Sample, level).json("level").orDefault(int64_t{1}).fixed(),
                VORN_FIELD(Sample, at).json("at"),
                VORN_FIELD(Sample, memo).memoryOnly(),
            });
        return s;
    }
};

// The text must be valid JSON, since Json::parse throws its own error otherwise; what a field
// rejects comes out of fromJson as a DecodeError.
Sample decode(const char* text) { return fromJson<Sample>(Json::parse(text)); }

TEST(Codec, ReadRules) {
    Sample s = decode(R"({"id": 4, "title": "t", "amount": 5, "note-old": "n", "tag": 12, "done": 1,
                          "parts": "a,b", "meta": {"x": [1, 2]}})");
    EXPECT_EQ(s.id, 4);
    EXPECT_FALSE(s.count.has_value());
    EXPECT_DOUBLE_EQ(s.amount, 5.0);  // an integer for a double
    EXPECT_EQ(s.note, "n");           // fallback key when the first is absent
    EXPECT_EQ(s.tag, "12");           // text form of a number
    EXPECT_FALSE(s.flag);             // default
    EXPECT_TRUE(s.done);
    EXPECT_EQ(s.parts, (TextList{"a", "b"}));
    // The spaces of the source text are gone because the value is stored as dumped again, not as a
    // copy of the original characters.
    EXPECT_EQ(s.meta, R"({"x":[1,2]})");
    EXPECT_EQ(s.level, 1);

    struct Case {
        const char* json;
        bool done;
        TextList parts;
        std::optional<std::string> note;
    };
    // Of these values only true and 1 give a true "done"; 2 and the text "true" read as false
    // without failing. For "parts", an empty text splits into one empty entry, a missing or null
    // member becomes the single entry "null", and the number 7 becomes "7". A null "note" falls
    // back to "note-old", but a present one wins over it.
    const std::vector<Case> cases = {
        {R"({"done": true, "parts": "", "note": "a", "note-old": "b"})", true, {""}, "a"},
        {R"({"done": 2})", false, {"null"}, std::nullopt},
        {R"({"done": "true", "parts": null})", false, {"null"}, std::nullopt},
        {R"({"done": 0, "parts": 7, "note": null, "note-old": "old"})", false, {"7"}, "old"},
    };
    for (const auto& c : cases) {
        Json j = Json::parse(c.json);
        // The three members a Sample cannot be read without are added here, so that the cases list
        // just the members they vary.
        j["id"] = 1;
        j["title"] = "x";
        j["amount"] = 1.5;
        Sample r = fromJson<Sample>(j);
        EXPECT_EQ(r.done, c.done) << c.json;
        EXPECT_EQ(r.parts, c.parts) << c.json;
        EXPECT_EQ(r.note, c.note) << c.json;
    }
}

TEST(Codec, TypeFailuresNameKindIdAndKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    // Each row spoils a single member and leaves the others readable, so the expected words can
    // come from that member alone. An integer field refuses 12.0 although its value is whole,
    // while a double field accepts an integer. The lowest 64-bit value fits the type and is still
    // refused as an id, because it is reserved as a mark.
    const std::vector<Case> cases = {
        {R"({"id": 9, "amount": 1})", "\"title\": missing"},
        {R"({"id": 9, "title": null, "amount": 1})", "\"title\": null"},
        {R"({"id": 9, "title": 5, "amount": 1})", "\"title\": expected text"},
        {R"({"id": 9, "title": "t", "amount": "1"})", "\"amount\": expected number"},
        {R"({"id": 9, "title": "t", "amount": 1, "count": 12.0})", "\"count\": expected integer"},
        {R"({"id": 9, "title": "t", "amount": 1, "count": "3"})", "\"count\": expected integer"},
        {R"({"id": 9, "title": "t", "amount": 1, "flag": 1})", "\"flag\": expected boolean"},
        {R"({"id": 9, "title": "t", "amount": 1, "at": "yesterday"})", "\"at\": not an ISO-8601"},
        {R"({"id": 9.5, "title": "t", "amount": 1})", "\"id\": expected integer"},
        // Beyond the signed range: never read as a wrapped value (2^64-1 was -1, 2^63 the "no id" mark).
        {R"({"id": 18446744073709551615, "title": "t", "amount": 1})", "\"id\": integer out of range"},
        {R"({"id": 9223372036854775808, "title": "t", "amount": 1})", "\"id\": integer out of range"},
        {R"({"id": -9223372036854775808, "title": "t", "amount": 1})", "\"id\": integer out of range"},
        {R"({"id": 9, "title": "t", "amount": 1, "count": 9223372036854775808})", "\"count\": integer out of range"},
    };
    for (const auto& c : cases) {
        // Caught by hand because the contents of the exception are checked, not just its type; the
        // failure line is reached when decoding did not throw.
        try {
            decode(c.json);
            ADD_FAILURE() << "decoded: " << c.json;
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.kind, "Sample");
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
}

TEST(Codec, ADamagedStoredTextIsSentWithReplacementAndNamed) {
    Sample s = decode(R"({"id": 41, "title": "t", "amount": 1})");
    // \xc3 opens a two-byte UTF-8 sequence that is never completed, and \xff cannot occur in UTF-8
    // at all. The "e" stands in a literal of its own because it is a hex digit and would otherwise
    // be taken into the escape before it.
    s.title = std::string("Caf\xc3") + "\xff" + "e";   // as a damaged row reads back
    EXPECT_THROW(toJson(s).dump(), Json::type_error);  // what would have stopped an upload
    // Must exist before toJsonText runs, or the line naming the damaged record would be logged
    // before anything captures it.
    test::LogCapture log;
    std::string text;
    ASSERT_NO_THROW(text = toJsonText(s));
    // These three bytes are U+FFFD, the replacement character, in UTF-8.
    EXPECT_NE(text.find("\xef\xbf\xbd"), std::string::npos);
    EXPECT_TRUE(log.contains("Sample id 41")) << log.all().toStdString();
    // For undamaged text the tolerant writer must give exactly what a plain dump gives, so the
    // repair cannot alter ordinary records.
    EXPECT_EQ(toJsonText(decode(R"({"id": 2, "title": "ok", "amount": 1})")),
              toJson(decode(R"({"id": 2, "title": "ok", "amount": 1})")).dump());
}

TEST(Codec, WriterOrderNullsAndRoundTrip) {
    Sample s = decode(R"({"id": 4, "title": "t", "amount": 2.5, "parts": "x,y", "meta": {"k": true}})");
    Json j = toJson(s);
    std::vector<std::string> order;
    for (auto it = j.begin(); it != j.end(); ++it) order.push_back(it.key());
    // This is the schema's order, not the alphabetical one, and not the order of the input, which
    // had "amount" right after "title". The memory-only field is left out.
    EXPECT_EQ(order,
              (std::vector<std::string>{"id", "title", "count", "amount", "note", "tag", "flag", "done", "parts", "meta", "level", "at"}));
    // An empty optional is written as an explicit null rather than dropped, so the member list is
    // the same whatever the record holds.
    EXPECT_TRUE(j["count"].is_null());
    EXPECT_EQ(j["parts"], "x,y");
    EXPECT_EQ(j["meta"], Json::parse(R"({"k": true})"));
    EXPECT_EQ(Json(1.0).dump(), "1.0");  // a double stays a double on the wire
    // Reading back what was written must give an equal record, which ties each write rule to its
    // read rule: "x,y" splits and joins again, and "meta" goes from JSON to text and back.
    EXPECT_TRUE(storedEqual(s, fromJson<Sample>(j)));
}

TEST(Codec, CopyWithKeepsOnNullAndResetsMemoryOnlyFields) {
    Sample s = decode(R"({"id": 4, "title": "t", "amount": 2.5, "note": "keep"})");
    s.memo = 42;
    // A change to nullopt means "leave as it is", so this call cannot be used to clear the note.
    Sample c = copyWithChanges(s, change(&Sample::title, "new"), change(&Sample::note, std::nullopt));
    EXPECT_EQ(c.title, "new");
    EXPECT_EQ(c.note, "keep");
    EXPECT_EQ(c.id, 4);
    // The copy starts with a fresh memory-only field: 42 in the source, 0 here.
    EXPECT_EQ(c.memo, 0);
    EXPECT_EQ(s.title, "t");
    // The schema marks this field as fixed, so trying to change it is reported as a programming
    // error and not as a decode failure.
    EXPECT_THROW(copyWithChanges(s, change(&Sample::level, 3)), std::logic_error);
}

TEST(Codec, DownloadRootRules) {
    const char* good = R"({"status": true, "data": [{"id": 1, "title": "a", "amount": 1}], "lastUpdatedTime": "77"})";
    auto r = decodeRoot<Sample>(good);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->data.size(), 1u);
    EXPECT_EQ(r->lastUpdatedTime, "77");
    // One unreadable record fails the whole download: in the first text the first record is fine,
    // but the second lacks its title and amount. The others spoil the envelope (wrong type,
    // missing list, text cut short, a list as the root) or hold an id beyond the signed range.
    // Failure is returned as a value here, where fromJson throws.
    const std::vector<const char*> bad = {
        R"({"status": true, "data": [{"id": 1, "title": "a", "amount": 1}, {"id": 2}], "lastUpdatedTime": "1"})",
        R"({"status": true, "data": {}, "lastUpdatedTime": "1"})",
        R"({"status": true, "lastUpdatedTime": "1"})",
        R"({"status": "yes", "data": [], "lastUpdatedTime": "1"})",
        R"({"status": true, "data": [], "lastUpdatedTime": 5})",
        R"({"status": true, "data": [], )",
        R"([1, 2])",
        R"({"status": true, "data": [{"id": 18446744073709551615, "title": "a", "amount": 1}], "lastUpdatedTime": "1"})",
        R"({"status": true, "data": [{"id": 9223372036854775808, "title": "a", "amount": 1}], "lastUpdatedTime": "1"})",
    };
    for (const char* b : bad) EXPECT_FALSE(decodeRoot<Sample>(b).ok()) << b;
}

// The streamed decoder and the tree decoder over a parsed text must agree on a repeated member: the streamed
// one once merged two "data" lists into one batch while the tree kept the last list only.
TEST(Codec, RepeatedMemberFailsBothDecodersAlike) {
    // The repeats stand at different depths: a list and a scalar of the envelope, a member of a
    // record, and a member inside a nested value that the record keeps as text.
    const std::vector<std::string> texts = {
        R"({"status": true, "data": [{"id": 1, "title": "a", "amount": 1}], "data": [{"id": 2, "title": "b", "amount": 2}], "lastUpdatedTime": "1"})",
        R"({"status": true, "data": [], "lastUpdatedTime": "1", "status": false})",
        R"({"status": true, "data": [{"id": 1, "title": "a", "amount": 1, "title": "b"}], "lastUpdatedTime": "1"})",
        R"({"status": true, "data": [{"id": 1, "title": "a", "amount": 1, "meta": {"x": 1, "x": 2}}], "lastUpdatedTime": "1"})",
    };
    for (const auto& t : texts) {
        auto streamed = decodeRoot<Sample>(t);
        auto parsed = parseJson(t);
        // The text after the assertion is built only when it fails, which is when the result does
        // hold data, so reading it there is valid.
        ASSERT_FALSE(streamed.ok()) << t << ": decoded " << streamed->data.size() << " records";
        ASSERT_FALSE(parsed.ok()) << t << ": the tree decoder would read " << parsed->dump();
        EXPECT_EQ(streamed.error().code, Error::Code::Decode);
        // Agreeing that the text is bad is not enough; both ways must report it in the same words.
        EXPECT_EQ(streamed.error().message, parsed.error().message);
        EXPECT_NE(streamed.error().message.find("repeated member"), std::string::npos) << streamed.error().message;
    }
    // The same names in different records are no repeat.
    const char* two =
        R"({"status": true, "data": [{"id": 1, "title": "a", "amount": 1}, {"id": 2, "title": "b", "amount": 2}], "lastUpdatedTime": "1"})";
    auto streamed = decodeRoot<Sample>(two);
    ASSERT_TRUE(streamed.ok());
    auto parsed = parseJson(two);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(streamed->data.size(), 2u);
    EXPECT_EQ(DownloadRoot<Sample>::fromJson(*parsed).data.size(), 2u);
}

// A download's records are decoded as the parser reads them, without the tree; every text must read as the
// tree decoder reads it, or fail with the same words.
std::string streamed(const std::string& t) {
    // Reads the records while the text is being parsed. Success and failure both end as one
    // string, so a single comparison with viaTree covers the record contents and the wording of
    // errors.
    auto r = decodeRoot<Sample>(t);
    return r.ok() ? r->toJson().dump() : "error: " + r.error().message;
}
std::string viaTree(const std::string& t) {
    // Same outcome format as streamed(), but the whole text becomes a document first and the
    // records are read from that.
    auto r = decodeReply<DownloadRoot<Sample>>(t);
    return r.ok() ? r->toJson().dump() : "error: " + r.error().message;
}
// Wraps a comma-separated run of record texts, without brackets, in a valid envelope, so a failure
// can only stem from the records.
std::string download(const std::string& records) { return R"({"status": true, "data": [)" + records + R"(], "lastUpdatedTime": "1"})"; }

TEST(Codec, StreamedRecordsReadAsTheTreeReadsThem) {
    // Repeats 1 to 9, so it never starts with a zero, which JSON forbids in a number of several
    // digits. As an integer it is far beyond 64 bits and also beyond a double, whose largest value
    // is about 1.8e308.
    const std::string digits400 = [] {
        std::string d;
        for (int i = 0; i < 400; ++i) d += static_cast<char>('1' + i % 9);
        return d;
    }();
    struct Case {
        std::string records;
        bool ok;
    };
    // Rows 0, 6 and 9 are looked up by position further down, so a row added or moved before them
    // means changing those indexes. The row with 300 digits before the point is near 1.2e299 and
    // still fits a double, which is why it reads while the 400-digit integers fail.
    const std::vector<Case> cases = {
        // members in another order from one record to the next, fallbacks before their first key
        {R"({"id": 1, "title": "a", "amount": 1, "note": "n"}, {"note": "m", "amount": 2.5, "title": "b", "id": 2},
            {"note-old": "old", "id": 3, "note": null, "amount": 3, "title": "c"}, {"amount": 4, "id": 4, "title": "d", "note-old": "o", "note": "new"})",
         true},
        // a record with fewer, then more members than the one before
        {R"({"id": 1, "title": "a", "amount": 1, "count": 5, "flag": true}, {"id": 2, "title": "b", "amount": 1},
            {"id": 3, "title": "c", "amount": 1, "count": -7, "flag": false, "done": true, "tag": [1], "at": "2024-03-01T09:00:00.000Z"})",
         true},
        // unknown members of every shape are read and left
        {R"({"id": 1, "x": {"y": [1, {"z": null}]}, "title": "a", "w": [], "amount": 1, "v": "\u00e9", "u": 1e5})", true},
        // escaped names and texts
        {R"({"i\u0064": 1, "title": "q\"\\\u00e9", "amount": 1, "not\u0065": "\ud83d\ude00"})", true},
        // a member holding a nested value where a field keeps it as text, or reads it as a list of texts
        {R"({"id": 1, "title": "a", "amount": 1, "meta": {"k": [1, 2.0, "x"]}, "parts": "a,b"})", true},
        {R"({"id": 1, "title": "a", "amount": 1, "meta": [], "parts": ["a"]})", true},
        // numbers of 400 digits: a fraction reads from its text, an integer is beyond any field
        {R"({"id": 1, "title": "a", "amount": 0.)" + digits400 + "}", true},
        {R"({"id": 1, "title": "a", "amount": )" + digits400.substr(0, 300) + "." + digits400.substr(0, 100) + "}", true},
        {R"({"id": 1, "title": "a", "amount": 1, "count": )" + digits400 + "}", false},
        {R"({"id": )" + digits400 + R"(, "title": "a", "amount": 1})", false},
        // failures: each names the record and the key, whichever order the members came in
        {R"({"id": 1, "title": "a", "amount": 1}, {"amount": 1, "title": 5, "id": 2})", false},
        {R"({"title": "a", "amount": 1, "id": 18446744073709551615})", false},
        {R"({"amount": 1, "count": 9223372036854775808, "id": 7, "title": "a"})", false},
        {R"({"amount": 1, "count": 12.0, "title": "a", "id": 7})", false},
        {R"({"id": 7, "title": "a", "amount": "1"})", false},
        {R"({"id": 7, "title": "a", "amount": {}})", false},
        {R"({"id": 7, "title": "a", "amount": 1, "at": "yesterday"})", false},
        {R"({"id": [7], "title": "a", "amount": 1, "at": 5})", false},
        {R"({"id": 7, "amount": 1})", false},
        {R"({"id": 7, "title": "a", "amount": 1, "title": "b"})", false},
        {R"({"id": 7, "title": "a", "amount": 1}, 5)", false},
    };
    for (const auto& c : cases) {
        const std::string text = download(c.records);
        const std::string got = streamed(text);
        EXPECT_EQ(got, viaTree(text)) << c.records;
        // Without this check two decoders that wrongly refused the same text would still count as
        // agreeing.
        EXPECT_EQ(got.starts_with("error: "), !c.ok) << c.records << ": " << got;
    }
    // What the reordered records hold, field by field.
    auto r = decodeRoot<Sample>(download(cases[0].records));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->data.size(), 4u);
    EXPECT_EQ(r->data[1].title, "b");
    EXPECT_DOUBLE_EQ(r->data[1].amount, 2.5);
    EXPECT_EQ(r->data[2].note, "old");  // the first key is null: its fallback is read
    EXPECT_EQ(r->data[3].note, "new");  // the first key wins, wherever it stands
    auto big = decodeRoot<Sample>(download(cases[6].records));
    ASSERT_TRUE(big.ok());
    // Compared exactly, not within a tolerance: strtod gets the same digits, so a reader that cut
    // the text short or rounded in steps would show up here.
    EXPECT_EQ(big->data[0].amount, std::strtod(("0." + digits400).c_str(), nullptr));
    auto wide = decodeRoot<Sample>(download(cases[9].records));
    ASSERT_FALSE(wide.ok());
    EXPECT_NE(wide.error().message.find("number out of range"), std::string::npos) << wide.error().message;
}

// Sets the process's time zone for as long as the object lives and puts the earlier state back
// afterwards, even when an assertion leaves the test early. The environment is shared by the whole
// process, so nothing else should read or change TZ meanwhile.
struct TzGuard {
    explicit TzGuard(const char* tz) {
        const char* old = getenv("TZ");
        had = old != nullptr;
        // Copied before setenv, because the pointer from getenv may no longer be valid once the
        // variable is changed.
        if (had) saved = old;
        setenv("TZ", tz, 1);
        // The C library keeps its own zone data, and tzset makes it read the new variable.
        tzset();
    }
    ~TzGuard() {
        // A variable that was not set is removed again, not left as an empty text, which the C
        // library treats differently.
        if (had) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    bool had = false;
    std::string saved;
};

TEST(DateTimeText, ParseAndWrite) {
    // Must come before the first parse, since the last check converts to local time and would
    // otherwise depend on the machine's zone.
    TzGuard tz("Europe/Berlin");
    struct Case {
        const char* in;
        const char* out;  // as written back; nullptr: must not parse
    };
    // An offset is converted to UTC: 10:30 at +02:00 is written as 08:30Z. Fractions are written
    // with three digits, or six when microseconds are present. A day that does not exist, such as
    // 30 February, is refused rather than carried over into March, and so is any text after a
    // complete date.
    const std::vector<Case> cases = {
        {"2024-01-15T10:30:00Z", "2024-01-15T10:30:00.000Z"},
        {"2024-01-15T10:30:00.123456Z", "2024-01-15T10:30:00.123456Z"},
        {"2024-01-15T10:30:00+02:00", "2024-01-15T08:30:00.000Z"},
        {"2024-01-15 10:30:00", "2024-01-15T10:30:00.000"},  // no zone: local wall-clock time
        {"2024-07-15T10:30:00", "2024-07-15T10:30:00.000"},  // summer time
        {"2024-01-15", "2024-01-15T00:00:00.000"},
        {"20240115T103000Z", "2024-01-15T10:30:00.000Z"},
        {"2024-02-30T10:00:00Z", nullptr},
        {"2024-01-15T25:00:00Z", nullptr},
        {"15/01/2024", nullptr},
        {"", nullptr},
        {"2024-01-15T10:30:00Zjunk", nullptr},
    };
    for (const auto& c : cases) {
        auto d = DateTime::parseIso(c.in);
        if (!c.out) {
            EXPECT_FALSE(d.has_value()) << c.in;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toIso(), c.out) << c.in;
    }
    // A UTC value read back from the database is local: 10:30Z is 11:30 in Berlin in winter.
    EXPECT_EQ(DateTime::parseIso("2024-01-15T10:30:00Z")->toLocal().toIso(), "2024-01-15T11:30:00.000");
}

}  // namespace

namespace vorn::rec {
namespace {

// A small record without a schema of its own: the test builds schemas for it, some of them wrong
// on purpose.
struct Indexed {
    int64_t id = 0;
    std::string code;
    int64_t memo = 0;
};

TEST(Schema, IndexAndIdColumnsMustBeStoredFields) {
    // Builds a new schema on each call, because the column checks run in the constructor; a static
    // one as in Sample would be checked a single time.
    auto make = [](std::string idColumn, std::vector<std::string> indexColumns) {
        return Schema<Indexed>(
            "Indexed", std::move(idColumn), IdKind::Own,
            {VORN_FIELD(Indexed, id).json("id"), VORN_FIELD(Indexed, code).json("code"), VORN_FIELD(Indexed, memo).memoryOnly()},
            {uniqueIndex(std::move(indexColumns), true)});
    };
    struct Case {
        const char* what;
        const char* id;
        std::vector<std::string> index;
        bool fails;
    };
    // The good row shows that the constructor accepts this layout, so the three failures come from
    // the one column changed in each. A memory-only field exists in the struct but has no stored
    // column, so it counts as unknown for an index.
    const Case cases[] = {
        {"stored fields", "id", {"code"}, false},
        {"a misspelt index column", "id", {"cdoe"}, true},
        {"a memory-only index column", "id", {"memo"}, true},
        {"a misspelt id", "ident", {"code"}, true},
    };
    for (const auto& c : cases) {
        if (c.fails) EXPECT_THROW(make(c.id, c.index), std::logic_error) << c.what;
        else EXPECT_NO_THROW(make(c.id, c.index)) << c.what;
    }
}

}  // namespace
}  // namespace vorn::rec

namespace {

// Every read rule, for every kind of member value: a record read from its text as the text is read (alone,
// within a list of records whose members come in other orders, and as a download's element) is the record
// its document reads as, or fails with the same words.
struct Rules {
    int64_t id = 0;
    // Also accepts digits in a text, with spaces around them: " 12 " reads as 12, while "12a" is
    // an error and not an empty value.
    std::optional<int64_t> whole;
    int64_t need = 0;
    std::optional<std::string> text;
    std::string echo;
    std::optional<DateTime> when;
    bool flag = false;
    std::optional<bool> on;
    double amount = 0;
    // Neither optional nor given a default, so a record needs this member or its fallback "n";
    // that is why the test objects carry a count.
    int64_t count = 0;
    std::string note;
    std::optional<std::string> label;
    std::optional<double> rate;
    std::string kept = "kept";
    // Filled by a custom rule whose answer reveals which kind of scalar it was handed.
    double scaled = 0;

    static const Schema<Rules>& schema() {
        // The custom rule sees the member's JSON value as the document holds it.
        auto echoed = [](const Json* m) -> Value { return m ? jsonTypeName(*m) + " " + m->dump() : std::string("absent"); };
        // The custom scalar rule tells every kind of scalar apart, and gets none for anything else.
        auto scaledRead = [](const Scalar* m) -> Value {
            // Absent, null and list members all arrive here as a null pointer. The integer -1 is
            // converted for the double field and appears as -1.0 in the output.
            if (!m) return int64_t{-1};  // an integer, as a rule may answer for a double member
            // Each kind gets its own factor or offset, so the result tells the kind as well as the
            // value: -3 is Int and gives -6, 7 is Unsigned and gives 21, 1.5 gives 6, false gives
            // 200, and the four characters of "4.50" give 1004.
            switch (m->kind) {
                case Scalar::Kind::Int:
                    return static_cast<double>(m->i) * 2;
                case Scalar::Kind::Unsigned:
                    return static_cast<double>(m->u) * 3;
                case Scalar::Kind::Double:
                    return m->d * 4;
                case Scalar::Kind::Bool:
                    return m->flag ? 100.0 : 200.0;
                case Scalar::Kind::Text:
                    return 1000.0 + static_cast<double>(m->text.size());
                default:
                    return 300.0;
            }
        };
        static const Schema<Rules> s("Rules", "id", IdKind::Own,
                                     {
                                         VORN_FIELD(Rules, id).json("id"),
                                         VORN_FIELD(Rules, whole).json("whole").read(ReadRule::TextToInt),
                                         VORN_FIELD(Rules, need).json("need").read(ReadRule::TextToInt).require(),
                                         VORN_FIELD(Rules, text).json("text").read(ReadRule::AnyToText),
                                         VORN_FIELD(Rules, echo).json("echo").readWith(echoed),
                                         VORN_FIELD(Rules, when).json("when"),
                                         VORN_FIELD(Rules, flag).json("flag").read(ReadRule::IntOrBool),
                                         VORN_FIELD(Rules, on).json("on").read(ReadRule::IntAsBool),
                                         VORN_FIELD(Rules, amount).json("amount").fallback("amt").orDefault(0.0),
                                         VORN_FIELD(Rules, count).json("count").fallback("n"),
                                         VORN_FIELD(Rules, note).json("note").orDefault(std::string("-")),
                                         VORN_FIELD(Rules, label).json("label"),
                                         VORN_FIELD(Rules, rate).json("rate"),
                                         VORN_FIELD(Rules, kept).json("kept").read(ReadRule::AnyToText).orDefault(std::string("kept")),
                                         VORN_FIELD(Rules, scaled).json("scaled").readScalarWith(scaledRead),
                                     });
        return s;
    }
};

// Turns a read into text either way, so outcomes can be compared as strings. Just DecodeError is
// caught; any other exception escapes and fails the test.
std::string readOutcome(const std::function<Rules()>& read) {
    try {
        return toJson(read()).dump();
    } catch (const DecodeError& e) {
        return std::string("error: ") + e.what();
    }
}

TEST(Codec, EveryReadRuleReadsAlikeFromTheTextAndTheDocument) {
    // Each key is combined with each value below: 17 keys and 29 values make 493 objects, and the
    // nine fallback pairs bring the total to 502.
    const std::vector<std::string> keys = {"whole", "need", "text", "echo",  "when", "flag", "on",     "amount", "amt",
                                           "count", "n",    "note", "label", "rate", "kept", "scaled", "id"};
    const std::vector<std::string> values = {
        "",  // absent
        "null",
        "0",
        "1",
        "7",
        "-3",
        "18446744073709551615",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "1.5",
        "12.0",
        "1e3",
        R"("12")",
        R"(" 12 ")",
        R"("+12")",
        R"("12a")",
        R"("")",
        R"("4.50")",
        R"("-9223372036854775808")",
        R"("2024-03-01T09:00:00.000Z")",
        R"("2024-03-01T09:00:00")",
        R"("yesterday")",
        "true",
        "false",
        "[1, \"a\"]",
        R"({"a": [1]})",
        R"("q\"\u00e9\\")",
        R"("Crème")",
    };
    std::vector<std::string> objects;
    for (const auto& key : keys)
        for (const auto& value : values) {
            // Members in another order for every key, the member under test first or last.
            std::string members = key == "id" ? "" : R"("id": 5, )";
            if (key != "need") members += R"("need": 1, )";
            // For the key "whole" and the value 7 the object becomes {"id": 5, "need": 1, "whole":
            // 7, "count": 2}; an empty value leaves the member out.
            if (!value.empty()) members += "\"" + key + "\": " + value + ", ";
            members += R"("count": 2)";
            // These two keys need an object of their own: a second "count" would be refused as a
            // repeated member, and beside a readable "count" the fallback "n" would not be used.
            // An empty value becomes null here, because the key is already written and needs
            // something after it.
            if (key == "count" || key == "n") members = R"("id": 5, "need": 1, ")" + key + "\": " + (value.empty() ? "null" : value);
            objects.push_back("{" + members + "}");
        }
    // Fallback keys beside their first key, in either order and either null.
    for (const char* both :
         {R"("amount": 2, "amt": 3, "count": 1)", R"("amt": 3, "amount": 2, "count": 1)", R"("amount": null, "amt": 3, "count": 1)",
          R"("amt": 3, "amount": null, "count": 1)", R"("amt": null, "amount": 2, "count": 1)", R"("count": null, "n": 4)",
          R"("n": 4, "count": 6)", R"("n": "4", "count": 6)", R"("n": 4, "count": "6")"})
        objects.push_back(std::string(R"({"id": 5, "need": 1, )") + both + "}");

    // The reference outcomes, in the same order as the objects; the later checks pair the two
    // lists by index.
    std::vector<std::string> fromDocument;
    for (const auto& o : objects) {
        auto j = parseJson(o);
        // Each built text has to be valid JSON, so that the differences looked for lie in reading
        // fields and not in parsing.
        ASSERT_TRUE(j.ok()) << o;
        fromDocument.push_back(readOutcome([&] { return fromJson<Rules>(*j); }));
    }
    // Each object read alone from its text, and as the only record of a download.
    for (size_t i = 0; i < objects.size(); ++i) {
        std::string alone;
        // The outcome is taken inside the callback, while the reader stands on the value. A decode
        // error thus becomes text there, and the true result still says that the JSON itself was
        // read.
        ASSERT_TRUE(readJsonText(objects[i], [&](ValueReader& root) { alone = readOutcome([&] { return fromReader<Rules>(root); }); }));
        EXPECT_EQ(alone, fromDocument[i]) << objects[i];
        auto r = decodeRoot<Rules>(R"({"status": true, "data": [)" + objects[i] + R"(], "lastUpdatedTime": "1"})");
        // The download's error must equal the bare record error, so the envelope may not add words
        // of its own.
        EXPECT_EQ(r.ok() ? toJson(r->data.at(0)).dump() : "error: " + r.error().message, fromDocument[i]) << objects[i];
    }
    // All of them as one list, each record after one whose members came in another order.
    std::string list = "[";
    for (size_t i = 0; i < objects.size(); ++i) list += (i ? "," : "") + objects[i];
    list += "]";
    std::vector<std::string> inList;
    ASSERT_TRUE(readJsonText(list, [&](ValueReader& root) {
        // Errors are caught per element, so a record that fails halfway must not disturb the ones
        // after it: the reader has to go on at the next element and not inside the failed one.
        root.elements([&](ValueReader& e) { inList.push_back(readOutcome([&] { return fromReader<Rules>(e); })); });
    }));
    // Stops the test if records were lost or added, since the loop below pairs both lists by
    // index.
    ASSERT_EQ(inList.size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(inList[i], fromDocument[i]) << objects[i];
    // The rows that read: what the rules made of them.
    auto outcomeOf = [&](const std::string& o) {
        // The text passed in must match a built object to the character, spaces included, because
        // it is found by comparison and its position picks the outcome.
        return fromDocument[static_cast<size_t>(std::find(objects.begin(), objects.end(), o) - objects.begin())];
    };
    EXPECT_NE(outcomeOf(R"({"id": 5, "need": 1, "whole": " 12 ", "count": 2})").find(R"("whole":12)"), std::string::npos);
    // The custom rule returns the type name followed by the dumped value, and writing that text as
    // JSON escapes its quotes. The digits stay "4.50", so the value was not turned into a number
    // on the way.
    EXPECT_NE(outcomeOf(R"({"id": 5, "need": 1, "echo": "4.50", "count": 2})").find(R"("echo":"text \"4.50\"")"), std::string::npos);
    EXPECT_NE(outcomeOf(R"({"id": 5, "need": 1, "count": 2})").find(R"("echo":"absent")"), std::string::npos);
    // Comparing the two ways cannot show that a rule is right, just that both agree, so the
    // expected numbers are spelled out here. The member texts end in a comma and a space to fit
    // between "need" and "count", and the empty one tests an absent member.
    for (const auto& [member, scaled] : std::vector<std::pair<std::string, std::string>>{{R"("scaled": "4.50", )", "1004.0"},
                                                                                         {R"("scaled": -3, )", "-6.0"},
                                                                                         {R"("scaled": 7, )", "21.0"},
                                                                                         {R"("scaled": 1.5, )", "6.0"},
                                                                                         {R"("scaled": false, )", "200.0"},
                                                                                         {R"("scaled": null, )", "-1.0"},
                                                                                         {R"("scaled": [1, "a"], )", "-1.0"},
                                                                                         {"", "-1.0"}})
        EXPECT_NE(outcomeOf(R"({"id": 5, "need": 1, )" + member + R"("count": 2})").find(R"("scaled":)" + scaled), std::string::npos)
            << member;
    // Fixes the exact wording once, with record kind, id, key, expected type and found type; the
    // comparisons above would also pass if both ways changed their words together.
    EXPECT_EQ(outcomeOf(R"({"id": 5, "need": 1, "whole": "12a", "count": 2})"),
              R"(error: Rules id 5: "whole": expected integer, got text)");
}

}  // namespace
