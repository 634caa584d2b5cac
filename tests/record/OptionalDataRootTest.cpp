/*
 * Decodes reply texts whose record list may be missing, using a small record type with its own
 * schema. One test compares the decoded list and the text written back from it, another gathers
 * replies that must fail as a whole, and the last checks which field a copy may replace.
 */
#include <gtest/gtest.h>

#include "record/Codec.h"

namespace vorn {
namespace {

struct Note {
    int64_t id = 0;
    std::optional<std::string> text;
    int64_t isSync = 0;

    static const rec::Schema<Note>& schema() {
        static const rec::Schema<Note> s = [] {
            rec::Schema<Note> s("Note", "id", rec::IdKind::Own,
                                {
                                    VORN_FIELD(Note, id).json("id"),
                                    VORN_FIELD(Note, text).json("text"),
                                    VORN_FIELD(Note, isSync).json("is_sync"),
                                },
                                {}, rec::EnvelopeRules{.status = rec::Presence::Optional, .lastUpdated = rec::TimeRule::OptionalText});
            // With this rule a copy that changes any other field throws std::logic_error, as the
            // last test expects for text.
            s.onlyCopyReplaces(&Note::isSync);
            return s;
        }();
        return s;
    }
};

TEST(OptionalDataRoot, TellsAbsentDataFromEmptyData) {
    struct Case {
        const char* text;
        bool hasList;
        size_t size;
        const char* written;
    };
    // A null list reads like a missing one: has_value() is false and "data" is left out when
    // written, while an absent time is written as null. An empty list is kept and written as [].
    const Case cases[] = {
        {R"({"status": true, "lastUpdatedTime": "5"})", false, 0, R"({"status":true,"lastUpdatedTime":"5"})"},
        {R"({"status": true, "data": null})", false, 0, R"({"status":true,"lastUpdatedTime":null})"},
        {R"({"data": []})", true, 0, R"({"status":null,"data":[],"lastUpdatedTime":null})"},
        {R"({"data": [{"id": 3, "is_sync": 1}]})", true, 1,
         R"({"status":null,"data":[{"id":3,"text":null,"is_sync":1}],"lastUpdatedTime":null})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto root = rec::decodeOptionalDataRoot<Note>(c.text);
        ASSERT_TRUE(root.ok());
        EXPECT_EQ(root->data.has_value(), c.hasList);
        if (root->data) {
            EXPECT_EQ(root->data->size(), c.size);
        }
        EXPECT_EQ(root->toJson().dump(), c.written);
    }
}

TEST(OptionalDataRoot, OneBadRecordFailsTheBatch) {
    // The first record is good, but 1.5 does not fit the integer id of the second, so no partial
    // list comes back.
    EXPECT_FALSE(rec::decodeOptionalDataRoot<Note>(R"({"data": [{"id": 1}, {"id": 1.5}]})").ok());
    EXPECT_FALSE(rec::decodeOptionalDataRoot<Note>(R"({"data": {"id": 1}})").ok());
    EXPECT_FALSE(rec::decodeOptionalDataRoot<Note>(R"([1])").ok());
}

TEST(OnlyCopyReplaces, OtherFieldsAreCarriedOver) {
    Note n{4, "a", 0};
    Note c = rec::copyWithChanges(n, rec::change(&Note::isSync, 1));
    EXPECT_EQ(c.isSync, 1);
    EXPECT_EQ(c.text, "a");
    EXPECT_THROW(rec::copyWithChanges(n, rec::change(&Note::text, "b")), std::logic_error);
}

}  // namespace
}  // namespace vorn
