#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"
#include "printing/EscPosBuilder.h"
#include "printing/RasterCache.h"

namespace vorn {

class Pref;
struct PrinterObject;

// What a printer's "meta_data" sets for one job: the printable width and the length of rule lines.
struct ReceiptPage {
    int paperDots = 558;
    int ruleLength = 48;
};

// The frame every receipt shares: page set-up from the printer record, the job's opening, logos, the
// barcode, rule lines and the job's ending. It reads settings at the point of use and keeps no state
// between jobs, so one printer's width or rule length never leaks into another printer's job.
class ReceiptFrame {
public:
    // `dataDir`: the application's data folder, the only place logo files are read from.
    ReceiptFrame(const Pref& pref, RasterCache& rasters, QString dataDir);

    const Pref& pref() const { return pref_; }

    // The page of this printer's job. "meta_data" that is no JSON text fails the job; a "pw" or "hr" of
    // the wrong kind is logged and the default taken. `nullIsBadWidth`: the builders that read "pw" from a
    // JSON null log it as a bad width (the outcome is the same).
    Result<ReceiptPage> pageSetup(const PrinterObject& printer, bool nullIsBadWidth = false) const;
    // A rule length as "hr" or the setting "HR_LENGTH" hold it: a whole number of characters, else the full line.
    static int parseRuleLength(const std::optional<std::string>& text, int fullLine = 48);

    // A new job on that page: reset and font A; texts use GBK when "CONTAINS_CHINEESE" is on.
    EscPosBuilder begin(const ReceiptPage& page, int columnGap = 1) const;
    bool containsChinese() const;

    // The printer's `topLogo` file, 150 dots wide, centred; a failure is logged and the job goes on.
    void topLogo(EscPosBuilder& b, const PrinterObject& printer) const;
    // ESC a 1, then the printer's `bottomLogo` file (150 dots wide, or `size`); failures print nothing.
    void bottomLogo(EscPosBuilder& b, const PrinterObject& printer, std::optional<QSize> size = std::nullopt) const;
    // The same in two steps, for a job that prints the bottom logo many times: the raster (none when the
    // printer has no bottom logo or it cannot be read), then its placing.
    std::shared_ptr<const RasterImage> bottomLogoImage(const PrinterObject& printer, std::optional<QSize> size) const;
    static void placeBottomLogo(EscPosBuilder& b, const PrinterObject& printer, const std::shared_ptr<const RasterImage>& image);
    // A logo file, only from inside the data folder (a relative path is taken within it).
    Result<std::shared_ptr<const RasterImage>> logoFile(const QString& path, int width, std::optional<int> height = std::nullopt) const;
    // ESC a 1, then the ticket id as a centred Codabar barcode with its digits below; an id Codabar
    // cannot carry is logged and prints no barcode.
    void barcode(EscPosBuilder& b, const std::string& ticketId) const;
    void rule(EscPosBuilder& b, const ReceiptPage& page, char ch = '-') const { b.rule(page.ruleLength, ch); }

    // The end of a kitchen job: two lines of feed unless "NO_FOOTER_SPACING", the printer's beep when its
    // `beep` is stored as true, then cutCommand().
    void end(EscPosBuilder& b, const PrinterObject& printer) const;
    // A feed of two lines and the cut "PAPER_CUT_COMMAND" asks for: "" the full cut, "1" ESC m, anything
    // else its characters as bytes (the printer's own cut command).
    QByteArray cutCommand() const;
    // ESC B n 9 for a "beep_count" n of at least 1 in "meta_data" (n at most 9); otherwise nothing.
    static QByteArray beepBytes(const PrinterObject& printer);

    // Print size (height, width) of a pair of size codes; a code outside "1" to "8" fails the job.
    static Result<PosStyle> sizes(const std::string& heightCode, const std::string& widthCode);

    // The whole job that opens a cash drawer on a receipt printer: reset, font A, the pulse (10 bytes).
    static QByteArray drawerPulseJob();

private:
    const Pref& pref_;
    RasterCache& rasters_;
    QString dataDir_;
};

}  // namespace vorn
