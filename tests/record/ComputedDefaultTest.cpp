#include <gtest/gtest.h>

#include "record/Codec.h"

using namespace vorn;

namespace {

int64_t gCounter = 0;

struct Stamped {
    std::optional<int64_t> id;
    int64_t at = 0;
    std::string label;

    static const rec::Schema<Stamped>& schema() {
        static const rec::Schema<Stamped> s(
            "Stamped", "id", rec::IdKind::Local,
            {
                VORN_FIELD(Stamped, id).json("id"),
                VORN_FIELD(Stamped, at).json("at").orDefaultFrom([] { return rec::Value{++gCounter}; }),
                VORN_FIELD(Stamped, label).json("label"),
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
