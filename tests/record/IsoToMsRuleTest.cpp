/*
 * Decodes one record per case through a schema whose time field reads ISO text as epoch
 * milliseconds, checking the value, what encoding gives back, and which inputs are refused.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "record/Codec.h"

namespace vorn {
namespace {

struct Dated {
    int64_t id = 0;
    // Optional in the struct, yet `require()` is set on its field, and a null member makes the
    // decode throw.
    std::optional<int64_t> at;
    static const rec::Schema<Dated>& schema() {
        static const rec::Schema<Dated> s(
            "Dated", "id", rec::IdKind::Own,
            {VORN_FIELD(Dated, id).json("id"), VORN_FIELD(Dated, at).json("at").read(rec::ReadRule::IsoToMs).require()});
        return s;
    }
};

TEST(IsoToMsRule, ReadsDateTimeTextAsEpochMilliseconds) {
    // Text without an offset is read in the machine's zone, so this expectation is computed at run
    // time.
    const int64_t localMs = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::LocalTime).toMSecsSinceEpoch();
    struct Case {
        Json at;
        std::optional<int64_t> ms;  // nullopt: the decode fails
    } cases[] = {
        {"2026-03-01T09:30:00Z", int64_t{1772357400000}},
        {"2026-03-01T09:30:00.250+01:00", int64_t{1772353800250}},
        {"2026-03-01T09:30:00", localMs},
        {"yesterday", std::nullopt},
        {1772357400000, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        Json j = {{"id", 1}, {"at", c.at}};
        if (c.ms) {
            EXPECT_EQ(rec::fromJson<Dated>(j).at, c.ms) << c.at.dump();
            // Encoding writes the number, not the text, and the rule refuses a number such as
            // 1772357400000 on decoding.
            EXPECT_EQ(rec::toJson(rec::fromJson<Dated>(j))["at"], Json(*c.ms));
        } else {
            EXPECT_THROW(rec::fromJson<Dated>(j), rec::DecodeError) << c.at.dump();
        }
    }
}

}  // namespace
}  // namespace vorn
