/*
 * Builds small printer jobs in memory and compares what the decoder reads back from their bytes
 * with the expected text, so the expectations speak of lines, columns and commands rather than raw
 * codes. Apart from the UPC-A checks, jobs start from one helper that sends a reset and selects
 * font A before the calls under test. Raw bytes are checked as well where the decoded text would
 * not prove enough, as for lengths, control bytes and double-byte text. Bad sizes and row widths
 * surface only in finish(), while barcodes and images report a refusal from the call itself.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "EscPosDecoder.h"
#include "printing/EscPosBuilder.h"
#include "printing/EscPosText.h"

using namespace vorn;
using printsink::EscPosDecoder;

namespace {

QString render(const EscPosBuilder& b) { return EscPosDecoder::render(b.bytes()); }

// The reset and the font come first in each job, so a full rendering opens with RESET and FONT A,
// and a test that looks at the body alone has to skip them. The defaults, 558 dots and a gap of
// one dot, are behind most of the worked positions below.
EscPosBuilder job(int dots = 558, int gap = 1, bool gbk = false) {
    EscPosBuilder::Options o;
    o.paper = PosPaper{dots, 48};
    o.columnGap = gap;
    o.gbk = gbk;
    EscPosBuilder b(o);
    b.reset().font(PosFont::A);
    return b;
}

}  // namespace

TEST(EscPosBuilder, TextLinesCarryTheirOwnStyleAndNothingLeaksToTheNext) {
    EscPosBuilder b = job();
    // Sizes give the height first and the width second: size(2, 1) is twice as high and renders as
    // 2x1, while size(1, 2) widens a font A character from 12 to 24 dots.
    b.text("Vorn Bistro", PosStyle::centred().b().size(2, 1));
    b.text("TAKEOUT", PosStyle::centred().b().size(3, 2).ul());
    // No style is passed here, so the line has to come out left-aligned, 1x1 and plain even though
    // the line before it was centred, enlarged, bold and underlined.
    b.text("Invoice No : 17");
    b.text("VOID", PosStyle{}.rev().at(PosAlign::Right).size(8, 8));
    b.emptyLines(1).feed(2);
    EXPECT_EQ(render(b).toStdString(),
              "RESET\n"
              "FONT A\n"
              "[C 2x1 B] \"Vorn Bistro\"\n"
              "[C 3x2 B U] \"TAKEOUT\"\n"
              "[L 1x1] \"Invoice No : 17\"\n"
              "[R 8x8 R] \"VOID\"\n"
              "\n"
              "FEED 2");
    // A repeated style costs no bytes: only the text and its line feed.
    EscPosBuilder c = job();
    c.text("a", PosStyle{}.b());
    // Taken after the first bold line, so the difference counts only what the second one adds.
    const qsizetype before = c.bytes().size();
    c.text("b", PosStyle{}.b());
    EXPECT_EQ(c.bytes().size() - before, 2);
}

// The faulty call does not report anything itself. The builder remembers the fault and finish()
// returns it, which is why each case is judged only at the end.
TEST(EscPosBuilder, BadSizesAndRowWidthsSpoilTheJob) {
    struct Case {
        const char* what;
        std::function<void(EscPosBuilder&)> op;
    };
    // Sizes run from 1 to 8: 8x8 prints in the test above, 0 and 9 fail here. Row widths have to
    // add up to exactly 12 and no column may be 0 wide, so 5 + 6 = 11 and 7 + 6 = 13 are refused,
    // and 0 + 12 is refused although its sum is right. The last case hides the bad size in a
    // column's style instead of a text line.
    const std::vector<Case> cases = {
        {"size 9", [](EscPosBuilder& b) { b.text("x", PosStyle{}.size(9, 1)); }},
        {"size 0", [](EscPosBuilder& b) { b.text("x", PosStyle{}.size(1, 0)); }},
        {"row of 11",
         [](EscPosBuilder& b) {
             b.row({{"a", 5, {}}, {"b", 6, {}}});
         }},
        {"row of 13",
         [](EscPosBuilder& b) {
             b.row({{"a", 7, {}}, {"b", 6, {}}});
         }},
        {"column of 0",
         [](EscPosBuilder& b) {
             b.row({{"a", 0, {}}, {"b", 12, {}}});
         }},
        {"row column size",
         [](EscPosBuilder& b) {
             b.row({{"a", 12, PosStyle{}.size(1, 9)}});
         }},
    };
    for (const auto& c : cases) {
        EscPosBuilder b = job();
        c.op(b);
        b.text("after");  // later operations do not mend it
        auto r = b.finish();
        EXPECT_FALSE(r.ok()) << c.what;
    }
    EscPosBuilder ok = job();
    // The counterpart of the rows above: 5 + 7 = 12, so the same kind of row passes.
    ok.row({{"a", 5, {}}, {"b", 7, {}}});
    EXPECT_TRUE(ok.finish().ok());
}

TEST(EscPosBuilder, RowsPlaceColumnsByDotAndWrapWithinTheirColumn) {
    struct Case {
        const char* what;
        int dots, gap;
        std::vector<PosColumn> row;
        const char* expected;
    };
    const PosStyle item = PosStyle{}.size(2, 1);
    // A column starts at the twelfths before it: after a column of 2 that is 558 * 2 / 12 = 93
    // dots, or 96 on 576 dots. An aligned text adds its offset inside the column, so "mid" lands
    // at 186 + 74 = 260 and "9.50" at 372 + 137 = 509. The gap is taken off the usable width of a
    // column, not added to its start. Empty columns print nothing, but they still count towards
    // the 12.
    const std::vector<Case> cases = {
        {"kitchen item row at 558 dots",
         558,
         1,
         {{"2X", 2, item}, {"Burger", 9, item}, {"", 1, PosStyle(item).at(PosAlign::Right)}},
         "[row] @0 2x1 \"2X\" | @93 2x1 \"Burger\""},
        {"the same row at 576 dots moves the name",
         576,
         1,
         {{"2X", 2, item}, {"Burger", 9, item}, {"", 1, item}},
         "[row] @0 2x1 \"2X\" | @96 2x1 \"Burger\""},
        {"right and centre inside their parts less the gap",
         558,
         1,
         {{"Qty", 4, {}}, {"mid", 4, PosStyle{}.at(PosAlign::Center)}, {"9.50", 4, PosStyle{}.at(PosAlign::Right)}},
         // parts of 186 dots; less the gap 185; "mid" 36 dots -> (185-36)/2 = 74; "9.50" 48 dots -> 185-48 = 137
         "[row] @0 1x1 \"Qty\" | @260 1x1 \"mid\" | @509 1x1 \"9.50\""},
        {"a bill gap of 5 shifts right-aligned text",
         558,
         5,
         {{"Total", 6, {}}, {"$12.00", 6, PosStyle{}.at(PosAlign::Right).size(1, 2)}},
         // 279 + (279 - 5 - 6*24)
         "[row] @0 1x1 \"Total\" | @409 1x2 \"$12.00\""},
        {"long text wraps at a blank and stays in its column",
         558,
         1,
         {{"1X", 2, {}}, {"Chicken Parmigiana with extra sauce on the side please", 9, {}}, {"", 1, {}}},
         // 9 twelfths: 93..511, 417 dots usable, 34 characters of 12 dots
         "[row] @0 1x1 \"1X\" | @93 1x1 \"Chicken Parmigiana with extra\"\n"
         "[row] @93 1x1 \"sauce on the side please\""},
        {"a word longer than the column is cut",
         558,
         1,
         {{"", 2, {}}, {"Supercalifragilisticexpialidocious", 4, PosStyle{}.size(1, 2)}, {"", 6, {}}},
         // 4 twelfths = 186 dots, 185 usable, 7 characters of 24 dots
         "[row] @93 1x2 \"Superca\"\n[row] @93 1x2 \"lifragi\"\n[row] @93 1x2 \"listice\"\n"
         "[row] @93 1x2 \"xpialid\"\n[row] @93 1x2 \"ocious\""},
        {"a line feed in a column breaks the line",
         558,
         1,
         {{"a\nb", 6, {}}, {"c", 6, {}}},
         "[row] @0 1x1 \"a\" | @279 1x1 \"c\"\n[row] @0 1x1 \"b\""},
        {"an all-empty row is one empty line", 558, 1, {{"", 6, {}}, {"", 6, {}}}, ""},
    };
    for (const auto& c : cases) {
        EscPosBuilder b = job(c.dots, c.gap);
        b.row(c.row);
        ASSERT_TRUE(b.finish().ok()) << c.what;
        auto items = EscPosDecoder::decode(b.bytes());
        // The expected strings describe the row alone, and the job's two opening commands would
        // otherwise stand before it.
        items.erase(items.begin(), items.begin() + 2);  // reset, font
        EXPECT_EQ(EscPosDecoder::render(items).toStdString(), c.expected) << c.what;
    }
}

TEST(EscPosBuilder, FontBFitsMoreCharactersInAColumn) {
    EscPosBuilder b = job();
    // Replaces the font A that the helper selected. It has to come before the row, because
    // wrapping counts characters by the width of the font in force: the 26 letters split into 20
    // and 6 here.
    b.font(PosFont::B);
    // 4 twelfths of 558 dots less the gap: 185 dots, 20 characters of 9 dots (15 in font A).
    b.row({{"abcdefghijklmnopqrstuvwxyz", 4, {}}, {"", 8, {}}});
    auto lines = EscPosDecoder::lines(EscPosDecoder::decode(b.bytes()));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toStdString(), "abcdefghijklmnopqrst");
    EXPECT_TRUE(render(b).contains("FONT B"));
}

TEST(EscPosBuilder, LatinTextKeepsPlainAsciiAndBlanksTheRest) {
    struct Case {
        QString in;
        const char* line;  // as a text line
        const char* row;   // as a row column
    };
    // Text lines and row columns replace characters differently. A text line turns a curly
    // apostrophe, a closing guillemet and a bullet into blanks, while a row prints them as ', "
    // and a full stop; the opening guillemet is a blank in both. Square brackets and the backslash
    // are blanked too, although they are ASCII. The emoji takes two UTF-16 units in a QString but
    // must leave a single blank.
    const std::vector<Case> cases = {
        {"Fish & Chips (large) 50% off!", "Fish & Chips (large) 50% off!", "Fish & Chips (large) 50% off!"},
        {"a[b]c\\d", "a b c d", "a b c d"},
        {QString::fromUtf8("Crème brûlée"), "Cr me br l e", "Cr me br l e"},
        {QString::fromUtf8("Chef’s «special» • now"), "Chef s  special    now", "Chef's  special\" . now"},
        {QString::fromUtf8("x\u00a0y\u00b4z"), "x y z", "x y'z"},
        {QString::fromUtf8("Pizza 🍕!"), "Pizza  !", "Pizza  !"},  // one blank for one character
    };
    for (const auto& c : cases) {
        EscPosBuilder b = job();
        b.text(c.in).row({{c.in, 12, {}}});
        auto lines = EscPosDecoder::lines(EscPosDecoder::decode(b.bytes()));
        ASSERT_EQ(lines.size(), 2) << c.line;
        EXPECT_EQ(lines[0].toStdString(), c.line);
        EXPECT_EQ(lines[1].toStdString(), c.row);
    }
}

TEST(EscPosBuilder, ControlBytesNeverReachThePrinterFromText) {
    // A name that tries to cut the paper, open the drawer, reset the printer and beep; tab, CR, CSI.
    const QString hostile = QString::fromLatin1(
                                "Soup\x1d"
                                "V0\x1bp03\x1b@\x07\tend\r\x9b"
                                "2J") +
                            QString(QChar(0x85)) + QStringLiteral("!");
    for (bool gbk : {false, true}) {
        EscPosBuilder b = job(558, 1, gbk);
        // The job's own reset is ESC @, one of the sequences searched for below, so only the bytes
        // written after this point are examined.
        const qsizetype start = b.bytes().size();
        b.text(hostile).row({{hostile, 6, {}}, {hostile, 6, PosStyle{}.at(PosAlign::Right)}});
        const QByteArray body = b.bytes().mid(start);
        auto items = EscPosDecoder::decode(body);
        // Text and rows decode to printed lines, so a single entry in this list would mean that
        // part of the name had been taken as a command.
        EXPECT_TRUE(EscPosDecoder::commands(items).isEmpty()) << EscPosDecoder::render(items).toStdString();
        const QStringList lines = EscPosDecoder::lines(items);
        ASSERT_EQ(lines.size(), 2);
        // Only the control characters go; the letters and digits that followed them stay as
        // harmless print. ESC p03 leaves "p03" and the C1 code 0x9b leaves "2J".
        EXPECT_EQ(lines[0].toStdString(), "SoupV0p03@end2J!");
        EXPECT_EQ(lines[1].toStdString(), "SoupV0p03@end2J! SoupV0p03@end2J!");
        // The only control bytes left are the builder's own commands and line feeds.
        for (char ch : body) EXPECT_NE(ch, '\x07');
        // These checks search the raw bytes, so they hold even if the decoder were to skip a code
        // without listing it.
        EXPECT_FALSE(body.contains('\x09'));
        EXPECT_FALSE(body.contains('\x0d'));
        EXPECT_FALSE(body.contains("\x1dV"));
        EXPECT_FALSE(body.contains("\x1bp"));
        EXPECT_FALSE(body.contains("\x1b@"));
    }
    // The line feed survives because it breaks lines inside text and columns; ESC and DEL are
    // dropped.
    EXPECT_EQ(EscPosText::stripControls(QStringLiteral("a\nb\x1b"
                                                       "c\x7f"))
                  .toStdString(),
              "a\nbc");
}

TEST(EscPosBuilder, GbkSendsChineseAsDoubleByteTextOnlyWhenAsked) {
    if (!EscPosText::gbkAvailable()) GTEST_SKIP() << "this Qt build has no GBK codec";
    const QString dish = QString::fromUtf8("宫保鸡丁 Kung Pao");
    EscPosBuilder off = job(558, 1, false);
    // Without GBK each of the four Chinese characters becomes one blank, and the space already in
    // the name makes the fifth.
    off.text(dish);
    EXPECT_EQ(EscPosDecoder::lines(EscPosDecoder::decode(off.bytes())).value(0).toStdString(), "     Kung Pao");

    EscPosBuilder on = job(558, 1, true);
    on.text(dish).row({{"1X", 2, {}}, {dish, 10, {}}});
    const QByteArray bytes = on.bytes();
    // Four characters at two bytes each, with a two-byte switch before and after them: 2 + 8 + 2 =
    // 12. The Latin part of the name follows outside the switched stretch.
    EXPECT_TRUE(bytes.contains(QByteArray("\x1c\x26\xb9\xac\xb1\xa3\xbc\xa6\xb6\xa1\x1c\x2e", 12)));  // FS & … FS .
    auto lines = EscPosDecoder::lines(EscPosDecoder::decode(bytes));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], dish);
    EXPECT_EQ(lines[1], QStringLiteral("1X ") + dish);
    // One call may opt out of the job's encoding (the discount reason of a bill does).
    EscPosBuilder mixed = job(558, 1, true);
    // The encoding argument of a single call wins over the job's gbk option, so the switch into
    // double-byte mode must not appear at all.
    mixed.text(dish, {}, PosEncoding::Latin);
    EXPECT_FALSE(mixed.bytes().contains("\x1c\x26"));
}

TEST(EscPosBuilder, WideCharactersWrapByTheirWidth) {
    if (!EscPosText::gbkAvailable()) GTEST_SKIP() << "this Qt build has no GBK codec";
    // 2 twelfths of 558 dots less the gap: 92 dots, three double-width characters of 24 dots.
    EscPosBuilder b = job(558, 1, true);
    // Three characters take 72 dots and a fourth would need 96, more than the 92 there are, so the
    // five characters break into three and two.
    b.row({{QString::fromUtf8("红烧牛肉面"), 2, {}}, {"", 10, {}}});
    auto lines = EscPosDecoder::lines(EscPosDecoder::decode(b.bytes()));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString::fromUtf8("红烧牛"));
    EXPECT_EQ(lines[1], QString::fromUtf8("肉面"));
}

TEST(EscPosBuilder, CutsBeepsPulsesAndBarcodes) {
    EscPosBuilder b = job();
    // Each cut first sends five line feeds, which show as five empty lines before it in the
    // rendering. The beep count is held to 9, so beep(12) comes out as BEEP 9x9.
    b.cut(PosCut::Full).cut(PosCut::Partial).beep(3).beep(12).drawerPulse();
    // Data without start and stop letters gets an A at both ends before it is sent.
    ASSERT_TRUE(b.codabar("1700000000123").ok());
    EXPECT_EQ(render(b).toStdString(),
              "RESET\nFONT A\n\n\n\n\n\nCUT full\n\n\n\n\n\nCUT partial\nBEEP 3x9\nBEEP 9x9\nPULSE pin2 on51 off48\n"
              "BARCODE C codabar \"A1700000000123A\" w80 h5 text-below");
    EXPECT_TRUE(b.bytes().contains(QByteArray("\x1d\x56\x30", 3)));
    // ESC p followed by the pin and the two times: 0x33 is the 51 and 0x30 the 48 of the PULSE
    // line above.
    EXPECT_TRUE(b.bytes().contains(QByteArray("\x1b\x70\x30\x33\x30", 5)));
    // Unlike a bad size, a refused barcode writes no bytes and leaves the job usable, so a caller
    // can go on without it.
    for (const char* bad : {"17-AB", "kiosk12", "", "12E4"}) {
        EscPosBuilder c = job();
        const qsizetype before = c.bytes().size();
        EXPECT_FALSE(c.codabar(QString::fromLatin1(bad)).ok()) << bad;
        EXPECT_EQ(c.bytes().size(), before) << bad;
        EXPECT_TRUE(c.finish().ok()) << "a refused barcode does not spoil the job";
    }
    EscPosBuilder framed = job();
    // This code brings its own start and stop letters, B and D, and is sent unchanged.
    ASSERT_TRUE(framed.codabar("B40.5:2$D").ok());
    EXPECT_TRUE(render(framed).contains("\"B40.5:2$D\""));
}

// The decoder reads UPC-A data as a printer would, so a job whose check digit is wrong shows as such
// whoever built it; the builder itself only sends codes a printer takes.
TEST(EscPosBuilder, UpcABarcodesCarryTheirCheckDigit) {
    // Writes the barcode command by hand, with the length byte before the digits, to show the
    // decoder codes that the builder would refuse. Nothing sets a size or alignment here, so the
    // decoder reports L, w3 and h162.
    auto raw = [](const QByteArray& digits) {
        return EscPosDecoder::render(QByteArray("\x1d\x6b\x41", 3) + char(digits.size()) + digits).toStdString();
    };
    EXPECT_EQ(raw("03600029145"), "BARCODE L upc-a \"03600029145\" w3 h162 check 2 added");
    EXPECT_EQ(raw("036000291452"), "BARCODE L upc-a \"036000291452\" w3 h162 check-ok");
    EXPECT_EQ(raw("036000291453"), "BARCODE L upc-a \"036000291453\" w3 h162 check-wrong");
    EXPECT_EQ(raw("0360002914"), "BARCODE L upc-a \"0360002914\" w3 h162 not-printable");

    // Eleven digits get a check digit and twelve must already carry the right one. For 03600029145
    // the digits in odd places add up to 14 and the others to 16; 3 * 14 + 16 = 58, and 2 more
    // reach a multiple of ten, so 2 is appended. The row of zeros covers a sum that needs nothing
    // added.
    const std::vector<std::pair<const char*, const char*>> built = {{"03600029145", "036000291452"},
                                                                    {"036000291452", "036000291452"},
                                                                    {"00000000000", "000000000000"},
                                                                    {"12345678901", "123456789012"},
                                                                    {"40000000017", "400000000176"}};
    for (const auto& [digits, sent] : built) {
        EscPosBuilder b;
        ASSERT_TRUE(b.upcA(QString::fromLatin1(digits), PosBarcode{5, 255, true, PosAlign::Center}).ok()) << digits;
        EXPECT_EQ(EscPosDecoder::render(b.bytes()).toStdString(),
                  std::string("BARCODE C upc-a \"") + sent + "\" w5 h255 text-below check-ok")
            << digits;
    }
    // A wrong check digit, ten digits, thirteen digits, a letter, nothing, and eleven Arabic-Indic
    // digits, which Unicode classes as digits but which are not the ASCII ones a printer takes.
    for (const char* bad : {"036000291453", "0360002914", "0360002914500", "0360002914a", "", "٠٣٦٠٠٠٢٩١٤٥"}) {
        EscPosBuilder b;
        EXPECT_FALSE(b.upcA(QString::fromUtf8(bad)).ok()) << bad;
        EXPECT_TRUE(b.bytes().isEmpty()) << bad;
    }
}

TEST(EscPosBuilder, ImagesBecomeRasterCommands) {
    QImage logo(300, 100, QImage::Format_ARGB32);
    logo.fill(Qt::black);
    // Only the width is given, so the height follows the picture's proportions: 100 * 150 / 300 =
    // 50.
    auto raster = RasterImage::fromImage(logo, 150);
    ASSERT_TRUE(raster.ok());
    EXPECT_EQ(raster->width, 150);
    EXPECT_EQ(raster->height, 50);
    // 150 dots need 19 whole bytes, and 19 * 8 = 152 is the width that the IMAGE line reports. The
    // text after the image has to be left-aligned again although the image is centred.
    EXPECT_EQ(raster->bytesPerRow(), 19);
    EscPosBuilder b = job();
    b.image(*raster).text("after");
    EXPECT_EQ(render(b).toStdString(), "RESET\nFONT A\nIMAGE C 152x50\n[L 1x1] \"after\"");
    // Black is all dots; transparent is paper; grey is dithered to about half.
    auto count = [](const RasterImage& r) {
        int n = 0;
        // The cast matters where char is signed: a byte such as 0xff would widen to a negative int
        // and count 32 set bits instead of 8.
        for (char c : r.bits) n += __builtin_popcount(static_cast<unsigned char>(c));
        return n;
    };
    QImage clear(64, 64, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QImage grey(64, 64, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    // With both sides given the picture fills them without keeping its proportions; otherwise a
    // 3:1 logo could not blacken all 4096 dots.
    auto black = RasterImage::fromImage(logo, 64, 64);
    EXPECT_EQ(count(*black), 64 * 64);
    EXPECT_EQ(count(*RasterImage::fromImage(clear, 64)), 0);
    // Dithering does not promise an exact count, so the test accepts anything strictly between
    // 1638 and 2457 of the 4096 dots.
    const int half = count(*RasterImage::fromImage(grey, 64));
    EXPECT_GT(half, 64 * 64 * 4 / 10);
    EXPECT_LT(half, 64 * 64 * 6 / 10);
    EXPECT_FALSE(RasterImage::fromImage(QImage(), 150).ok());
}
