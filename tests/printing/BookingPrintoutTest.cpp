#include <gtest/gtest.h>

#include "EscPosDecoder.h"
#include "base/Pref.h"
#include "printing/BookingPrintout.h"
#include "printing/EscPosText.h"
#include "printing/PrintingSettings.h"

using namespace vorn;
using printsink::EscPosDecoder;

namespace {

std::string render(const QByteArray& bytes) { return EscPosDecoder::render(bytes).toStdString(); }

}  // namespace

// A row of the back office's list and the data of a pushed booking print the same slip: each field under
// the list's key, else the pushed one's; the time reads with its half of the day, and a value missing
// under both leaves its line out.
TEST(BookingPrintout, BothShapesPrintTheSameSlip) {
    std::unique_ptr<Pref> pref = Pref::inMemory();
    const Json row{
        {"reservation_date", "2026-03-29"},   {"reservation_time", "19:30:00"},   {"person_count", 4},     {"customer_name", "Ann Lee"},
        {"customer_email", "ann@example.nz"}, {"customer_phone", "021 555 0199"}, {"notes", "Window seat"}};
    const Json pushed{{"date", "2026-03-29"},     {"time", "19:30:00"},        {"person", 4},
                      {"name", "Ann Lee"},        {"email", "ann@example.nz"}, {"phone", "021 555 0199"},
                      {"comments", "Window seat"}};
    const std::string golden =
        "RESET\nFONT A\n"
        "[C 2x2 B] \"Table Booking\"\n"
        "[L 1x1] \"------------------------------------------------\"\n"
        "[C 2x2 B] \"On : 2026-03-29\"\n"
        "[C 2x2 B] \"@ : 07:30 PM\"\n"
        "[C 2x2 B] \"For 4 people\"\n"
        "[C 2x2 B] \"Ann Lee\"\n"
        "[C 2x2 B] \"ann@example.nz\"\n"
        "[C 2x2 B] \"021 555 0199\"\n"
        "[C 2x2 B] \"Window seat\"\n"
        "FEED 4\n\n\n\n\n\nCUT full";
    EXPECT_EQ(render(BookingPrintout::build(row, *pref)), golden);
    EXPECT_EQ(render(BookingPrintout::build(pushed, *pref)), golden);
    const QByteArray bytes = BookingPrintout::build(row, *pref);
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x1b@\x1bM\x00", 5))) << bytes.left(8).toHex(' ').toStdString();
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x1b\x64\x04\n\n\n\n\n\x1d\x56\x30", 11))) << bytes.right(12).toHex(' ').toStdString();

    Json nulls = row;
    nulls["customer_name"] = nullptr;  // null: the pushed key is read, and it is missing too
    nulls.erase("notes");
    const std::string missing = render(BookingPrintout::build(nulls, *pref));
    EXPECT_EQ(missing.find("null"), std::string::npos) << missing;
    EXPECT_NE(missing.find("[C 2x2 B] \"For 4 people\"\n[C 2x2 B] \"ann@example.nz\""), std::string::npos) << missing;
    EXPECT_NE(missing.find("[C 2x2 B] \"021 555 0199\"\nFEED 4"), std::string::npos) << missing;
}

// With "CONTAINS_CHINEESE" on, a Chinese name prints in the printer's Chinese mode as GBK; with it off the
// same line goes out as single-byte text.
TEST(BookingPrintout, ChineseNamesFollowTheSetting) {
    if (!EscPosText::gbkAvailable()) GTEST_SKIP() << "this Qt build has no GBK codec";
    std::unique_ptr<Pref> pref = Pref::inMemory();
    const Json row{{"customer_name", QString::fromUtf8("王小明").toStdString()}, {"reservation_date", "2026-03-29"}};
    const QByteArray off = BookingPrintout::build(row, *pref);
    EXPECT_FALSE(off.contains("\x1c\x26"));
    ASSERT_TRUE(pref->set(key::CONTAINS_CHINEESE, true).ok());
    const QByteArray on = BookingPrintout::build(row, *pref);
    EXPECT_TRUE(on.contains(QByteArray("\x1c\x26\xcd\xf5\xd0\xa1\xc3\xf7\x1c\x2e", 10))) << on.toHex(' ').toStdString();
    EXPECT_TRUE(EscPosDecoder::lines(EscPosDecoder::decode(on)).contains(QString::fromUtf8("王小明")));
}
