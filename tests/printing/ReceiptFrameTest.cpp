/*
 * Checks the bytes ReceiptFrame puts around a print job: page width and rule length from the
 * printer's meta data, the opening, the ending with beep and cut, and the logos and barcode. A
 * test sets an in-memory Pref and a PrinterObject, lets the frame write into an EscPosBuilder,
 * then compares raw bytes or the command list that EscPosDecoder reads back. One frame lasts a
 * whole test, so a setting changed between two calls has to show in the second call, and the
 * raster cache carries over from call to call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "EscPosDecoder.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "printing/PrintingSettings.h"
#include "printing/ReceiptFrame.h"
#include "support/TestSupport.h"
#include "venue/PrinterObject.h"

using namespace vorn;
using printsink::EscPosDecoder;

namespace {

PrinterObject printer(std::optional<std::string> meta = std::nullopt) {
    PrinterObject p;
    p.printerName = "Kitchen";
    p.meta_data = std::move(meta);
    return p;
}

class ReceiptFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        pref_ = Pref::inMemory();
        // The frame works with this very Pref and cache, which is why tests can change settings
        // later and read cache_.decodes(). Members are destroyed in reverse order, so frame_ goes
        // before the objects it was built from.
        frame_ = std::make_unique<ReceiptFrame>(*pref_, cache_, data_.path());
    }
    QString writeLogo(const QString& path, QColor colour = Qt::black) {
        QImage img(300, 60, QImage::Format_RGB32);
        img.fill(colour);
        // Saving does not create folders, so the parent is made first; "logos" does not exist in a
        // fresh data folder.
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    }
    QStringList commands(const EscPosBuilder& b) { return EscPosDecoder::commands(EscPosDecoder::decode(b.bytes())); }

    QTemporaryDir data_;
    std::unique_ptr<Pref> pref_;
    RasterCache cache_;
    std::unique_ptr<ReceiptFrame> frame_;
};

}  // namespace

TEST_F(ReceiptFrameTest, PageSetUpReadsWidthAndRuleFromTheJobsOwnPrinter) {
    struct Case {
        std::optional<std::string> meta;
        int dots, rule;
    };
    // Each key falls back on its own: a usable "pw" stands beside a bad "hr". Valid JSON of the
    // wrong shape, such as null or a list, gives both defaults, 558 dots and 48 characters.
    const std::vector<Case> cases = {
        {std::nullopt, 558, 48},
        {"null", 558, 48},
        {"{}", 558, 48},
        {R"({"pw":"576","hr":""})", 576, 48},
        {R"({"pw":"","hr":"32"})", 558, 32},
        {R"({"hr":"32"})", 558, 32},
        {R"({"pw":576,"hr":32})", 558, 48},  // numbers where texts belong are skipped
        {R"({"pw":"wide","hr":"long"})", 558, 48},
        {R"({"pw":"0","hr":"-3"})", 558, 48},  // nonsense widths would squeeze rows to nothing
        {R"([1,2])", 558, 48},
    };
    for (const auto& c : cases) {
        auto page = frame_->pageSetup(printer(c.meta));
        ASSERT_TRUE(page.ok()) << c.meta.value_or("(none)");
        EXPECT_EQ(page->paperDots, c.dots) << c.meta.value_or("(none)");
        EXPECT_EQ(page->ruleLength, c.rule) << c.meta.value_or("(none)");
    }
    // Text that is not JSON at all is an error, not a reason to use the defaults.
    EXPECT_FALSE(frame_->pageSetup(printer("{pw:")).ok());
    // A wide printer's job leaves the next printer's job at its own width.
    ASSERT_EQ(frame_->pageSetup(printer(R"({"pw":"576"})"))->paperDots, 576);
    EXPECT_EQ(frame_->pageSetup(printer("{}"))->paperDots, 558);

    EXPECT_EQ(ReceiptFrame::parseRuleLength(std::string("null")), 48);
    EXPECT_EQ(ReceiptFrame::parseRuleLength(std::string("40")), 40);
}

TEST_F(ReceiptFrameTest, AJobBeginsWithResetAndFontAndEncodesAsTheSettingSays) {
    auto page = frame_->pageSetup(printer(R"({"pw":"576","hr":"20"})"));
    EscPosBuilder b = frame_->begin(*page);
    // The length is given because the last byte is zero; without it QByteArray would stop there
    // and the check would miss the font number.
    EXPECT_TRUE(b.bytes().startsWith(QByteArray("\x1b\x40\x1b\x4d\x00", 5)));
    EXPECT_EQ(b.options().paper.dots, 576);
    EXPECT_FALSE(b.options().gbk);
    frame_->rule(b, *page);
    EXPECT_EQ(EscPosDecoder::lines(EscPosDecoder::decode(b.bytes())).value(0), QString(20, '-'));
    ASSERT_TRUE(pref_->set(key::CONTAINS_CHINEESE, true).ok());
    // The encoding is read when a job begins, so the change applies to the next builder without a
    // new frame.
    EXPECT_TRUE(frame_->begin(*page).options().gbk);
}

TEST_F(ReceiptFrameTest, JobEndingAndCutVariants) {
    struct Case {
        const char* cut;
        bool noFooterSpacing;
        std::optional<bool> beep;
        const char* meta;
        const char* commands;
    };
    // The first FEED 2 is the footer spacing and drops out with noFooterSpacing; the second
    // belongs to the cut command. The beep sits between them and needs beep set to true as well as
    // a count above zero: a count of 3 with beep unset stays silent, and 12 is held at 9.
    const std::vector<Case> cases = {
        {"", false, std::nullopt, R"({"beep_count":3})", "FEED 2|FEED 2|CUT full"},
        {"", true, std::nullopt, "{}", "FEED 2|CUT full"},
        {"1", false, false, R"({"beep_count":3})", "FEED 2|FEED 2|CUT partial (ESC m)"},
        {"1", false, true, R"({"beep_count":3})", "FEED 2|BEEP 3x9|FEED 2|CUT partial (ESC m)"},
        {"", false, true, R"({"beep_count":12})", "FEED 2|BEEP 9x9|FEED 2|CUT full"},
        {"", false, true, R"({"beep_count":0})", "FEED 2|FEED 2|CUT full"},
        {"\x1dVA\x03", false, std::nullopt, "{}", "FEED 2|FEED 2|CUT full"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(pref_->set(key::PAPER_CUT_COMMAND, c.cut).ok());
        ASSERT_TRUE(pref_->set(key::NO_FOOTER_SPACING, c.noFooterSpacing).ok());
        PrinterObject p = printer(c.meta);
        p.beep = c.beep;
        // No begin() here, so the builder holds the ending alone.
        EscPosBuilder b;
        frame_->end(b, p);
        EXPECT_EQ(commands(b).join('|').toStdString(), c.commands) << c.cut;
    }
    // The venue's own cut goes out byte for byte, after the feed.
    ASSERT_TRUE(pref_->set(key::PAPER_CUT_COMMAND, "\x1dVA\x03").ok());
    EXPECT_EQ(frame_->cutCommand(), QByteArray("\x1b\x64\x02\x1d\x56\x41\x03", 7));
    ASSERT_TRUE(pref_->set(key::PAPER_CUT_COMMAND, "").ok());
    // With no cut of its own the venue gets the feed (3 bytes), five line feeds and a full cut (3
    // bytes), 11 in all. The command lists above do not show the bare line feeds.
    EXPECT_EQ(frame_->cutCommand(), QByteArray("\x1b\x64\x02\n\n\n\n\n\x1d\x56\x30", 11));
}

TEST_F(ReceiptFrameTest, BeepBytesFromMetaData) {
    struct Case {
        std::optional<std::string> meta;
        QByteArray bytes;
    };
    // The count is the third byte, capped at 9, and must be a JSON number: the text "3" gives
    // nothing. Broken JSON also gives no bytes here, whereas pageSetup fails on it.
    const std::vector<Case> cases = {
        {R"({"beep_count":3})", QByteArray("\x1b\x42\x03\x09", 4)},
        {R"({"beep_count":12})", QByteArray("\x1b\x42\x09\x09", 4)},
        {R"({"beep_count":0})", {}},
        {R"({"beep_count":"3"})", {}},
        {"", {}},
        {std::nullopt, {}},
        {"null", {}},
        {"not json", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReceiptFrame::beepBytes(printer(c.meta)), c.bytes) << c.meta.value_or("-");
}

TEST_F(ReceiptFrameTest, DrawerPulseJobIsTenBytes) {
    // Reset (2 bytes), font (3) and the pulse (5) make a complete job that needs no begin() or
    // end().
    EXPECT_EQ(ReceiptFrame::drawerPulseJob(), QByteArray("\x1b\x40\x1b\x4d\x00\x1b\x70\x30\x33\x30", 10));
}

TEST_F(ReceiptFrameTest, SizeCodesFailTheJobOutsideOneToEight) {
    // Height comes first, width second.
    auto ok = ReceiptFrame::sizes("2", "1");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok->height, 2);
    EXPECT_EQ(ok->width, 1);
    EXPECT_FALSE(ReceiptFrame::sizes("9", "1").ok());
    EXPECT_FALSE(ReceiptFrame::sizes("1", "").ok());
}

TEST_F(ReceiptFrameTest, LogosComeOnlyFromTheDataFolderAndAreDecodedOnce) {
    const QString inside = writeLogo(data_.filePath("logos/top.png"));
    QTemporaryDir elsewhere;
    const QString outside = writeLogo(elsewhere.filePath("top.png"));
    // The link needs the logos folder, which writing the inside logo has just created.
    ASSERT_TRUE(QFile::link(outside, data_.filePath("logos/link.png")));

    struct Case {
        QString path;
        bool prints;
    };
    // A path is judged by where it ends up, not by how it is spelled. The fourth one starts inside
    // the data folder, climbs two levels out of it and goes down into the other temporary folder.
    const std::vector<Case> cases = {
        {inside, true},
        {"logos/top.png", true},  // relative to the data folder
        {outside, false},
        {data_.filePath("logos/../../") + QFileInfo(elsewhere.path()).fileName() + "/top.png", false},
        {data_.filePath("logos/link.png"), false},  // a link pointing out of the folder
        {data_.filePath("logos/missing.png"), false},
        {"/etc/passwd", false},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        PrinterObject p = printer();
        p.topLogo = c.path.toStdString();
        EscPosBuilder b;
        frame_->topLogo(b, p);
        // The 300x60 logo shrinks to 150x30, and 150 dots take 19 whole bytes, hence 152.
        EXPECT_EQ(commands(b).join('|').toStdString(), c.prints ? "IMAGE C 152x30" : "") << c.path.toStdString();
        if (!c.prints) {
            EXPECT_TRUE(log.contains("top logo left out")) << c.path.toStdString();
        }
    }
    // The absolute and the relative path name one file and share one cache entry; the refused
    // paths add no decode.
    EXPECT_EQ(cache_.decodes(), 1) << "the same file at the same width is decoded once";

    // A logo replaced on disk is read again.
    test::spin(20);
    QFile::remove(inside);
    // Twice as wide at the same height, this image comes out 15 dots high at 150 wide, so a stale
    // copy would show as 30.
    QImage bigger(600, 60, QImage::Format_RGB32);
    bigger.fill(Qt::black);
    ASSERT_TRUE(bigger.save(inside, "PNG"));
    PrinterObject p = printer();
    p.topLogo = inside.toStdString();
    EscPosBuilder b;
    frame_->topLogo(b, p);
    EXPECT_EQ(commands(b).join('|').toStdString(), "IMAGE C 152x15");
}

TEST_F(ReceiptFrameTest, BottomLogoAndBarcodeKeepTheirAlignmentBytesWhenTheyFail) {
    PrinterObject p = printer();
    p.bottomLogo = "nowhere.png";
    EscPosBuilder b;
    frame_->bottomLogo(b, p);
    // Only the centring command is left: a missing logo does not fail the job.
    EXPECT_EQ(b.bytes(), QByteArray("\x1b\x61\x01", 3));
    writeLogo(data_.filePath("bottom.png"));
    p.bottomLogo = "bottom.png";
    EscPosBuilder sized;
    // An explicit size overrides the image's own proportions, which would have given a height of
    // 30.
    frame_->bottomLogo(sized, p, QSize(150, 25));
    EXPECT_EQ(commands(sized).join('|').toStdString(), "IMAGE C 152x25");

    EscPosBuilder code;
    frame_->barcode(code, "1700000000123");
    // The code is wrapped in A, a Codabar start and stop character.
    EXPECT_EQ(commands(code).join('|').toStdString(), "BARCODE C codabar \"A1700000000123A\" w80 h5 text-below");
    test::LogCapture log;
    EscPosBuilder none;
    // Codabar has no letters such as k or s for its data, so this code cannot be drawn and only
    // the centring bytes remain.
    frame_->barcode(none, "kiosk-17");
    EXPECT_EQ(none.bytes(), QByteArray("\x1b\x61\x01", 3));
    EXPECT_TRUE(log.contains("barcode left out"));
}
