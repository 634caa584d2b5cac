#include <gtest/gtest.h>

#include "core/Clock.h"
#include "record/Codec.h"

using namespace vorn;

namespace {

int64_t gCounter = 0;

struct Stamped {
    std::optional<int64_t> id;
    int64_t at = 0;
    std::string label;
    int64_t terminal = 0;
    int64_t seenAt = 0;

    static const rec::Schema<Stamped>& schema() {
        static const rec::Schema<Stamped> s(
            "Stamped", "id", rec::IdKind::Local,
            {
                VORN_FIELD(Stamped, id).json("id"),
                VORN_FIELD(Stamped, at).json("at").orDefaultFrom([](const rec::DecodeContext&) { return rec::Value{++gCounter}; }),
                VORN_FIELD(Stamped, label).json("label"),
                VORN_FIELD(Stamped, terminal).json("terminal").orDefaultFrom([](const rec::DecodeContext& c) {
                    return rec::Value{c.terminalId};
                }),
                VORN_FIELD(Stamped, seenAt).json("seenAt").orDefaultFrom([](const rec::DecodeContext& c) { return rec::Value{c.nowMs()}; }),
            });
        return s;
    }
};

}  // namespace

// A default computed at decode time is taken for an absent or null member, asked again for each record,
// and never consulted when the member is present, whose type is still checked.
TEST(ComputedDefault, AppliesPerDecodeOnlyWhenMissing) {
    gCounter = 100;
    auto a = rec::fromJson<Stamped>(Json{{"label", "x"}});
    auto b = rec::fromJson<Stamped>(Json{{"label", "y"}, {"at", nullptr}});
    EXPECT_EQ(a.at, 101);
    EXPECT_EQ(b.at, 102);

    auto c = rec::fromJson<Stamped>(Json{{"label", "z"}, {"at", 7}});
    EXPECT_EQ(c.at, 7);
    EXPECT_EQ(gCounter, 102);

    EXPECT_THROW(rec::fromJson<Stamped>(Json{{"label", "z"}, {"at", 7.5}}), rec::DecodeError);
    // The defaulted field is not required; the plain text field still is.
    EXPECT_THROW(rec::fromJson<Stamped>(Json{{"at", 1}}), rec::DecodeError);
}

// What a default takes from the terminal comes from the decode's context, down through a download root.
TEST(ComputedDefault, TerminalAndTimeComeFromTheContext) {
    FakeClock clock(1'700'000'000'000);
    const rec::DecodeContext ctx{42, &clock};
    auto s = rec::fromJson<Stamped>(Json{{"label", "x"}}, ctx);
    EXPECT_EQ(s.terminal, 42);
    EXPECT_EQ(s.seenAt, 1'700'000'000'000);
    EXPECT_EQ(rec::fromJson<Stamped>(Json{{"label", "x"}}).terminal, 0);  // no context: no terminal

    clock.advance(5);
    auto root = rec::decodeRoot<Stamped>(R"({"status": true, "data": [{"label": "a"}], "lastUpdatedTime": "1"})", ctx);
    ASSERT_TRUE(root.ok());
    EXPECT_EQ(root->data[0].terminal, 42);
    EXPECT_EQ(root->data[0].seenAt, 1'700'000'000'005);
}
