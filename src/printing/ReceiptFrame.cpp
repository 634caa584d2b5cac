/*
 * Supplies the shared parts of a receipt job. The page is read from the printer's JSON first,
 * begin() turns it into a builder, and the logo, barcode and ending methods then append to that
 * builder in the order the caller chooses. Page settings that cannot be used mostly fall back to
 * the 80 mm defaults, and a logo or barcode that fails is left out, so the job still prints. Only
 * text that is no JSON, or a size code outside the range, comes back as an error.
 */
#include "core/ParseInteger.h"
#include "printing/ReceiptFrame.h"

#include <QDir>
#include <QFileInfo>

#include "base/BaseSettings.h"
#include "printing/PrintingSettings.h"
#include "core/Log.h"
#include "printing/FontSize.h"
#include "venue/PrinterObject.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {
// A printer's page settings, downloaded with the printer.
constexpr size_t kPrinterMetaBytes = 64 * 1024;

const QString kArea = QStringLiteral("print");
constexpr int kLogoWidth = 150;
// Printable widths outside this range are typing errors; they would squeeze rows to nothing.
constexpr int kMinDots = 96, kMaxDots = 2400;

// The range is checked on the wide value before the cast, so a huge number yields nothing instead
// of wrapping round to a plausible small one.
std::optional<int> wholeNumber(const std::string& text) {
    auto v = parseInteger(text);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<int>(*v);
}

}  // namespace

ReceiptFrame::ReceiptFrame(const Pref& pref, RasterCache& rasters, QString dataDir)
    : pref_(pref), rasters_(rasters), dataDir_(std::move(dataDir)) {}

// Absent text, text that is no number and values outside 1 to 255 all give `fullLine`: "32" gives
// 32, while "0" and "300" give the full line.
int ReceiptFrame::parseRuleLength(const std::optional<std::string>& text, int fullLine) {
    if (!text || text->empty()) return fullLine;
    auto n = wholeNumber(*text);
    if (!n || *n < 1 || *n > 255) return fullLine;
    return *n;
}

// The defaults are filled in first and overwritten only by values that pass their checks, so each
// early return hands back a usable page. A printer without meta data is read as an empty object
// and takes the same path.
Result<ReceiptPage> ReceiptFrame::pageSetup(const PrinterObject& printer, bool nullIsBadWidth) const {
    ReceiptPage page;
    page.paperDots = PosPaper::mm80().dots;
    page.ruleLength = PosPaper::mm80().fullLineChars;
    const std::string text = printer.meta_data.value_or("{}");
    Json meta = rec::parseJsonText(text, kPrinterMetaBytes);
    if (meta.is_discarded()) return fail("the printer " + printer.printerName + " has meta data that is no JSON", Error::Code::Decode);
    if (meta.is_null()) {
        if (nullIsBadWidth) Log::debug(kArea, QStringLiteral("printer meta data is null: default paper width"));
        return page;
    }
    if (!meta.is_object()) {
        Log::debug(kArea, QStringLiteral("printer meta data is no object: default paper width"));
        return page;
    }
    if (auto it = meta.find("pw"); it != meta.end()) {
        if (!it->is_string()) {
            Log::debug(kArea, QStringLiteral("printer width \"pw\" is no text: default paper width"));
        } else if (auto dots = wholeNumber(it->get<std::string>())) {
            // Text "576" sets 576 dots; "50" lies below kMinDots, so the default stays and the log
            // says why.
            if (*dots >= kMinDots && *dots <= kMaxDots) page.paperDots = *dots;
            else Log::debug(kArea, QStringLiteral("printer width %1 is out of range: default paper width").arg(*dots));
        }
    }
    if (auto it = meta.find("hr"); it != meta.end()) {
        // page.ruleLength still holds the default here, which makes it the fallback for a bad
        // "hr".
        if (it->is_string()) page.ruleLength = parseRuleLength(it->get<std::string>(), page.ruleLength);
        else Log::debug(kArea, QStringLiteral("rule length \"hr\" is no text: full line"));
    }
    return page;
}

bool ReceiptFrame::containsChinese() const { return pref_.get(key::CONTAINS_CHINEESE); }

EscPosBuilder ReceiptFrame::begin(const ReceiptPage& page, int columnGap) const {
    EscPosBuilder::Options o;
    // Only the dots come from the printer; the characters per line stay those of 80 mm paper. The
    // page's rule length is not stored in the builder, so rule() needs the same page again.
    o.paper = PosPaper{page.paperDots, PosPaper::mm80().fullLineChars};
    o.columnGap = columnGap;
    o.gbk = containsChinese();
    EscPosBuilder b(o);
    b.reset().font(PosFont::A);
    return b;
}

// Both the folder and the file are reduced to canonical paths before they are compared, so ".."
// parts and links are resolved first. canonicalFilePath() is empty for a file that does not exist,
// hence the NotFound check before the comparison. The raster itself comes from the shared cache,
// keeping the canonical path as its file name.
Result<std::shared_ptr<const RasterImage>> ReceiptFrame::logoFile(const QString& path, int width, std::optional<int> height) const {
    if (dataDir_.isEmpty()) return fail("no data folder to read logos from", Error::Code::Refused);
    const QDir data(dataDir_);
    const QString dataCanon = data.canonicalPath();
    const QFileInfo info(QDir::isAbsolutePath(path) ? path : data.filePath(path));
    const QString canon = info.canonicalFilePath();  // symbolic links resolved: they may point anywhere
    if (canon.isEmpty() || dataCanon.isEmpty()) return fail("no logo file at " + path.toStdString(), Error::Code::NotFound);
    // The added slash makes the match end at a folder boundary: with the folder /srv/data, the
    // file /srv/data2/logo.png is refused although its path begins with the same characters.
    if (!canon.startsWith(dataCanon + QLatin1Char('/')))
        return fail("the logo " + path.toStdString() + " lies outside the data folder", Error::Code::Refused);
    return rasters_.fromFile(canon, width, height);
}

void ReceiptFrame::topLogo(EscPosBuilder& b, const PrinterObject& printer) const {
    if (!printer.topLogo || printer.topLogo->empty()) return;
    auto logo = logoFile(QString::fromStdString(*printer.topLogo), kLogoWidth);
    if (!logo) {
        Log::debug(kArea, QStringLiteral("top logo left out: %1").arg(QString::fromStdString(logo.error().message)));
        return;
    }
    b.image(**logo, PosAlign::Center);
}

void ReceiptFrame::bottomLogo(EscPosBuilder& b, const PrinterObject& printer, std::optional<QSize> size) const {
    placeBottomLogo(b, printer, bottomLogoImage(printer, size));
}

// Unlike topLogo(), a failed read is not logged: the caller gets a null pointer, the same as for a
// printer without a bottom logo. A given `size` sets both sides, so the picture's proportions are
// not kept.
std::shared_ptr<const RasterImage> ReceiptFrame::bottomLogoImage(const PrinterObject& printer, std::optional<QSize> size) const {
    if (!printer.bottomLogo || printer.bottomLogo->empty()) return nullptr;
    const int width = size ? size->width() : kLogoWidth;
    std::optional<int> height;
    if (size) height = size->height();
    auto logo = logoFile(QString::fromStdString(*printer.bottomLogo), width, height);
    return logo ? *logo : nullptr;
}

// The centring command depends on the logo's name, not on the image: a printer whose logo could
// not be read still gets ESC a 1, and one without a logo gets no bytes at all.
void ReceiptFrame::placeBottomLogo(EscPosBuilder& b, const PrinterObject& printer, const std::shared_ptr<const RasterImage>& image) {
    if (!printer.bottomLogo || printer.bottomLogo->empty()) return;
    b.raw(QByteArray("\x1b\x61\x01", 3));
    if (image) b.image(*image, PosAlign::Center);
}

void ReceiptFrame::barcode(EscPosBuilder& b, const std::string& ticketId) const {
    // Sent before the barcode is tried, so the alignment is set even when the id is rejected
    // below.
    b.raw(QByteArray("\x1b\x61\x01", 3));
    Status s = b.codabar(QString::fromStdString(ticketId), PosBarcode{80, 5, true, PosAlign::Center});
    if (!s) Log::debug(kArea, QStringLiteral("barcode left out: %1").arg(QString::fromStdString(s.error().message)));
}

// The length is given with each literal, so the bytes are copied by count. The two-line feed leads
// in all three cases, including the venue's own command.
QByteArray ReceiptFrame::cutCommand() const {
    QByteArray out("\x1b\x64\x02", 3);
    const std::string setting = pref_.get(key::PAPER_CUT_COMMAND);
    if (setting.empty()) {
        EscPosBuilder b;
        b.cut(PosCut::Full);
        out.append(b.bytes());
    } else if (setting == "1") {
        out.append("\x1b\x6d", 2);
    } else {
        // The venue's own cut command, one byte per character (characters beyond a byte cannot be meant).
        for (QChar c : QString::fromStdString(setting))
            if (c.unicode() <= 0xff) out.append(static_cast<char>(c.unicode()));
    }
    return out;
}

// The cut comes last so that the feed and the beep belong to this job. The two lines here are in
// addition to the two that cutCommand() feeds, so "NO_FOOTER_SPACING" removes only the first pair.
void ReceiptFrame::end(EscPosBuilder& b, const PrinterObject& printer) const {
    if (!pref_.get(key::NO_FOOTER_SPACING)) b.feed(2);
    if (printer.beep.value_or(false)) b.raw(beepBytes(printer));
    b.raw(cutCommand());
}

// Parses the meta data again by itself, so it needs no ReceiptPage. Text that is no JSON costs
// only the beep here, whereas pageSetup() fails the job for it.
QByteArray ReceiptFrame::beepBytes(const PrinterObject& printer) {
    if (!printer.meta_data || printer.meta_data->empty()) return {};
    Json meta = rec::parseJsonText(*printer.meta_data, kPrinterMetaBytes);
    if (meta.is_discarded()) {
        Log::debug(kArea, QStringLiteral("printer meta data is no JSON: no beep"));
        return {};
    }
    if (!meta.is_object()) return {};
    auto it = meta.find("beep_count");
    if (it == meta.end() || !it->is_number_integer()) return {};
    const int64_t n = it->get<int64_t>();
    if (n < 1) return {};
    EscPosBuilder b;
    // The limit is applied in 64 bits before the cast: a count of 20 gives 9, and one too large
    // for an int gives 9 as well.
    b.beep(static_cast<int>(std::min<int64_t>(n, 9)), 9);
    return b.bytes();
}

Result<PosStyle> ReceiptFrame::sizes(const std::string& heightCode, const std::string& widthCode) {
    auto h = FontSize::getKOTSize(heightCode);
    auto w = FontSize::getKOTSize(widthCode);
    // When both codes are bad, the message names the height code.
    if (!h || !w) return fail("the size code \"" + (!h ? heightCode : widthCode) + "\" is not 1 to 8", Error::Code::Invalid);
    return PosStyle{}.size(*h, *w);
}

QByteArray ReceiptFrame::drawerPulseJob() {
    EscPosBuilder b;
    b.reset().font(PosFont::A).drawerPulse();
    return b.bytes();
}

}  // namespace vorn
