/*
 * Turns a label's content into one ESC/POS byte string. build() refuses an unprintable code first,
 * then resets the printer and lets one Writer add the text lines and the barcode's style, followed
 * by the barcode, the feeds and the cut. The Writer remembers the style last sent, so its calls
 * must come in the order in which the printer gets the bytes. Label text is converted to ASCII or
 * GBK on its way in, while the venue's own cut text goes in as raw bytes.
 */
#include "devices/LabelJob.h"

#include <QStringEncoder>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "devices/DevicesSettings.h"
#include "printing/EscPosBuilder.h"
#include "printing/PrintingSettings.h"

namespace vorn {
namespace {

constexpr char ESC = 0x1b, GS = 0x1d, FS = 0x1c, LF = 0x0a;

// The single-byte form of label text: a few typographic marks become their ASCII look-alikes, anything
// else outside printable ASCII (control characters included) a blank, so no text can carry a command.
QByteArray labelLatin(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Each UTF-16 unit gives exactly one byte, so "Chef’s" keeps its length as "Chef's" and
        // "Café" becomes "Caf ". A newline passes through and breaks the line.
        if (u == 0x2019 || u == 0x00B4) out.append('\'');
        else if (u == 0x00BB) out.append('"');
        else if (u == 0x2022) out.append('.');
        else if (u == '\n' || (u >= 0x20 && u < 0x7f)) out.append(static_cast<char>(u));
        else out.append(' ');
    }
    return out;
}

QByteArray gbk(const QString& run) {
    QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    // GBK takes two bytes for a Chinese character, so without the codec two blanks per unit keep
    // the text's width.
    if (!enc.isValid()) return QByteArray(run.size() * 2, ' ');
    return enc.encode(run);
}

struct Style {
    bool centre = false, bold = false;
    int width = 1, height = 1;
};

class Writer {
public:
    explicit Writer(bool chinese) : chinese_(chinese) {}
    QByteArray out;

    void line(const QString& text, int width, int height) {
        out.append(ESC).append('$').append('\0').append('\0');
        if (!st_.centre) out.append(ESC).append('a').append('1');
        if (!st_.bold) out.append(ESC).append('E').append('\1');
        // GS ! takes width - 1 in the high four bits and height - 1 in the low four: 2 by 2 gives
        // 16 * 1 + 1 = 17, 1 by 2 gives 1.
        if (st_.width != width || st_.height != height)
            out.append(GS).append('!').append(static_cast<char>(16 * (width - 1) + (height - 1)));
        // Must match what the printer now has; a second line of the same size then sends no
        // alignment, bold or size command.
        st_ = {true, true, width, height};
        if (!chinese_) {
            out.append(FS).append('.').append(labelLatin(text));
        } else {
            // Runs of Chinese (above U+01FF) and other characters, each in its own mode.
            qsizetype i = 0;
            while (i < text.size()) {
                // 511 is 0x1FF. Both halves of a surrogate pair lie above it, so a pair is never
                // split between two runs.
                const bool han = text[i].unicode() > 511;
                qsizetype j = i;
                while (j < text.size() && (text[j].unicode() > 511) == han) ++j;
                const QString run = text.mid(i, j - i);
                if (han) out.append(FS).append('&').append(gbk(run));
                else out.append(FS).append('.').append(labelLatin(run));
                i = j;
            }
        }
        out.append(LF);
    }
    // With no text line before it, only the centring is sent of the three style commands, since
    // bold is off and the size is 1 by 1 already. GS H 2 prints the code's characters under the
    // bars.
    void barcodeStyle() {
        if (!st_.centre) out.append(ESC).append('a').append('1');
        if (st_.bold) out.append(ESC).append('E').append('\0');
        if (st_.width != 1 || st_.height != 1) out.append(GS).append('!').append('\0');
        st_ = {true, false, 1, 1};
        out.append(FS).append('.');
        out.append(GS).append('H').append('\2');
    }

private:
    bool chinese_;
    // Starts as left-aligned, not bold and 1 by 1, the state ESC @ leaves; build() must therefore
    // send ESC @ before the first line.
    Style st_;
};

}  // namespace

LabelJob::Options LabelJob::optionsFrom(const Pref& pref) {
    Options o;
    o.size = QString::fromStdString(pref.get(key::LABEL_PRINT_SIZE));
    o.chinese = pref.get(key::CONTAINS_CHINEESE);
    o.cut = QString::fromStdString(pref.get(key::PAPER_CUT_COMMAND));
    o.currency = QString::fromStdString(Config::currency());
    return o;
}

// Width by height: Small gives 1 by 1, Medium 1 by 2, and Large, NONE or an unknown value 2 by 2.
int LabelJob::sizeWidth(const QString& size) { return size == QLatin1String("Medium") || size == QLatin1String("Small") ? 1 : 2; }
int LabelJob::sizeHeight(const QString& size) { return size == QLatin1String("Small") ? 1 : 2; }

QString LabelJob::priceLine(double price, const QString& unit, const QString& currency) {
    return currency + QString::number(price, 'f', 2) + QLatin1Char('/') + unit;
}

Result<QByteArray> LabelJob::build(const Content& content, const Options& options) {
    if (content.code) {
        if (std::optional<std::string> why = EscPosBuilder::codabarNulRefusal(*content.code)) return fail(*why, Error::Code::Invalid);
    }
    const int w = sizeWidth(options.size), h = sizeHeight(options.size);
    Writer wr(options.chinese);
    wr.out.append(ESC).append('@');
    wr.out.append(ESC).append('M').append('\0');
    if (content.name) wr.line(*content.name, w, h);
    if (content.price) wr.line(priceLine(*content.price, content.unit, options.currency), w, h);
    if (content.code) {
        wr.barcodeStyle();
        EscPosBuilder b;
        Status s = b.codabarNul(*content.code);
        if (!s) return s.error();
        wr.out.append(b.bytes());
    }
    wr.out.append(ESC).append('d').append('\4');
    // The venue's cut: a two-line feed, then the full cut, ESC m ("1"), or the venue's own bytes.
    wr.out.append(ESC).append('d').append('\2');
    if (options.cut.isEmpty()) {
        EscPosBuilder b;
        b.cut(PosCut::Full);
        wr.out.append(b.bytes());
    } else if (options.cut == QLatin1String("1")) {
        wr.out.append(ESC).append('m');
    } else {
        // One byte per character up to U+00FF, so a stored U+001B goes out as ESC; higher
        // characters are dropped.
        for (QChar c : options.cut)
            if (c.unicode() <= 0xff) wr.out.append(static_cast<char>(c.unicode()));
    }
    return wr.out;
}

}  // namespace vorn
