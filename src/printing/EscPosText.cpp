/*
 * Converts Unicode text to printer bytes, one code point at a time, dropping control characters
 * before anything else is decided. Text lines come back as finished bytes, with the Chinese mode
 * switches included when GBK is on. Row text comes back as separate glyphs without those switches,
 * so that the row layout can measure and cut it and add them itself. Both GBK paths share one
 * encoder and fall back to the single-byte rules when it is not available.
 */
#include "printing/EscPosText.h"

#include <QStringEncoder>

#include "core/Log.h"

namespace vorn {

namespace {

// These arrays have no closing NUL, so they must be appended with their length of 2.
constexpr char kFsChineseOn[] = {0x1c, 0x26};   // FS &
constexpr char kFsChineseOff[] = {0x1c, 0x2e};  // FS .

bool isControl(char32_t c) { return (c < 0x20 && c != '\n') || c == 0x7f || (c >= 0x80 && c <= 0x9f); }

// The ASCII a text line may carry without GBK: square brackets and the backslash print as blanks, as the
// printers' national character sets put other glyphs there.
bool latinAllowed(char32_t c) {
    if (c == '\n' || c == ' ') return true;
    if (c < 0x21 || c > 0x7e) return false;
    return c != '[' && c != ']' && c != '\\';
}

// Typographic marks that rows print as their plain look-alikes.
char32_t rowLookAlike(char32_t c) {
    switch (c) {
        case 0x2019:
            return '\'';  // right single quotation mark (typographic apostrophe)
        case 0x00b4:
            return '\'';  // acute accent
        case 0x00bb:
            return '"';  // right-pointing double angle quotation mark
        case 0x00a0:
            return ' ';  // no-break space
        case 0x2022:
            return '.';  // bullet
        default:
            return c;
    }
}

template <class F>
void forEachCodePoint(const QString& text, F&& f) {
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i].unicode();
        // A surrogate pair counts as one character, so an emoji without a printable form leaves
        // one blank and not two. A lone surrogate is passed on as it is and ends as a blank in
        // latin().
        if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(p[i], p[i + 1]);
            ++i;
        }
        f(c);
    }
}

QStringEncoder& gbkEncoder() {
    static QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    return enc;
}

// The two GBK bytes of one character, or false when GBK has none for it.
bool gbkPair(char32_t c, char out[2]) {
    QStringEncoder& enc = gbkEncoder();
    if (!enc.isValid()) return false;
    char16_t units[2];
    qsizetype n = 1;
    if (c > 0xffff) {
        units[0] = QChar::highSurrogate(c);
        units[1] = QChar::lowSurrogate(c);
        n = 2;
    } else {
        units[0] = static_cast<char16_t>(c);
    }
    QByteArray b = enc.encode(QStringView(units, n));
    // The error would stick to the shared encoder and make later characters fail too, so it is
    // reset here.
    if (enc.hasError()) {
        enc.resetState();
        return false;
    }
    // Only a true double-byte character counts: substitutes such as "?" or SUB would print as something else.
    if (b.size() != 2 || static_cast<unsigned char>(b[0]) < 0x81 || static_cast<unsigned char>(b[1]) < 0x40) return false;
    out[0] = b[0];
    out[1] = b[1];
    return true;
}

void warnNoGbkOnce() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::warning(QStringLiteral("print"), QStringLiteral("this build has no GBK encoder; Chinese text prints as blanks"));
}

}  // namespace

bool EscPosText::gbkAvailable() { return gbkEncoder().isValid(); }

QString EscPosText::stripControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    const QChar* p = text.constData();
    // Working on single UTF-16 units is enough: no control character lies in the surrogate range,
    // so pairs stay whole.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!isControl(p[i].unicode())) out.append(p[i]);
    return out;
}

QByteArray EscPosText::latin(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) {
        if (isControl(c)) return;
        // A character that is not allowed leaves a blank, whereas a control character leaves
        // nothing.
        out.append(latinAllowed(c) ? static_cast<char>(c) : ' ');
    });
    return out;
}

QByteArray EscPosText::gbkLine(const QString& text) {
    if (!gbkAvailable()) {
        warnNoGbkOnce();
        return latin(text);
    }
    QByteArray out;
    out.reserve(text.size() * 2);
    bool inChinese = false;
    forEachCodePoint(text, [&](char32_t c) {
        if (isControl(c)) return;
        // Characters up to U+01FF are not tried in GBK here, so an accented Latin letter becomes a
        // blank; rowGlyphs() tries GBK from U+0080 on.
        if (c > 0x1ff) {
            char pair[2];
            if (gbkPair(c, pair)) {
                // The switch goes out only where a run starts: one Chinese character between A and
                // B gives A, FS &, two bytes, FS ., B.
                if (!inChinese) out.append(kFsChineseOn, 2);
                inChinese = true;
                out.append(pair, 2);
                return;
            }
        }
        // A line feed or a character GBK lacks also ends the run, so the single byte is not read
        // as half of a pair.
        if (inChinese) out.append(kFsChineseOff, 2);
        inChinese = false;
        out.append(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : (c == '\n' ? '\n' : ' '));
    });
    // Text ending in Chinese must still switch the mode off, or the bytes after this line would be
    // read as pairs.
    if (inChinese) out.append(kFsChineseOff, 2);
    return out;
}

std::vector<PosGlyph> EscPosText::rowGlyphs(const QString& text, bool gbk) {
    std::vector<PosGlyph> out;
    out.reserve(text.size());
    if (gbk && !gbkAvailable()) {
        warnNoGbkOnce();
        gbk = false;
    }
    forEachCodePoint(text, [&](char32_t c) {
        if (isControl(c)) return;
        PosGlyph g;
        g.len = 1;
        if (gbk) {
            // The line feed stays a glyph of its own, which the row layout uses as a forced line
            // break.
            if (c < 0x80) {
                g.bytes[0] = static_cast<char>(c);
            } else if (gbkPair(c, g.bytes)) {
                g.len = 2;
            } else {
                g.bytes[0] = ' ';
            }
        } else {
            // The look-alike comes before the ASCII test; otherwise a typographic apostrophe would
            // become a blank.
            c = rowLookAlike(c);
            g.bytes[0] = latinAllowed(c) ? static_cast<char>(c) : ' ';
        }
        out.push_back(g);
    });
    return out;
}

}  // namespace vorn
