/*
 * Turns print calls into one growing ESC/POS byte buffer. Text, rules and rows pass through
 * applyStyle(), which compares the wanted style with the one last sent and appends the commands
 * that differ; raw() marks that state unknown, so the next style goes out in full. Rows are
 * measured in glyphs, cut by wrap() and placed at absolute dot positions, so font() has to come
 * before the rows it should affect. Bad sizes, row widths, images or paper record an error that
 * finish() answers, while the barcode methods answer their own Status and leave the job usable.
 */
#include "printing/EscPosBuilder.h"

#include <algorithm>

#include "printing/EscPosText.h"

namespace vorn {

namespace {

constexpr char ESC = 0x1b, GS = 0x1d, FS = 0x1c, LF = 0x0a;

// Cuts a column's characters into the lines it prints on: at line feeds, and where the next character
// would not fit, at the last blank of the line when there is one (the blank itself is dropped).
struct Span {
    // A half-open range of glyphs, end not included. A wide glyph takes two cells, so cells can be
    // larger than end - begin.
    size_t begin, end;
    int cells;
};

// With cap 4, "ab cd" overflows at the d: the line "ab" (0 to 2, 2 cells) is stored and the next
// one starts at the c, giving "cd" (3 to 5, 2 cells).
void wrap(const std::vector<PosGlyph>& g, int cap, std::vector<Span>& lines) {
    lines.clear();
    size_t s = 0;
    int cells = 0;
    size_t lastBlank = SIZE_MAX;
    int cellsAtBlank = 0;
    for (size_t j = 0; j < g.size(); ++j) {
        if (g[j].isNewline()) {
            lines.push_back({s, j, cells});
            s = j + 1;
            cells = 0;
            lastBlank = SIZE_MAX;
            continue;
        }
        const int w = g[j].wide() ? 2 : 1;
        // The test j > s lets a line take its first glyph even when that is wider than cap, so a
        // wide glyph in a one-cell column still prints.
        if (cells + w > cap && j > s) {
            // A blank at the very start of the line is no place to cut, as that would store an
            // empty line.
            if (lastBlank != SIZE_MAX && lastBlank > s) {
                lines.push_back({s, lastBlank, cellsAtBlank});
                // The glyphs after the blank are already counted, so the cells before it and the
                // blank's own cell come off.
                cells -= cellsAtBlank + 1;
                s = lastBlank + 1;
            } else {
                lines.push_back({s, j, cells});
                s = j;
                cells = 0;
            }
            lastBlank = SIZE_MAX;
        }
        if (g[j].isBlank()) {
            lastBlank = j;
            cellsAtBlank = cells;
        }
        cells += w;
    }
    // Empty text still gives one empty line, while a line feed at the end of the text adds no
    // extra one.
    if (s < g.size() || lines.empty()) lines.push_back({s, g.size(), cells});
}

}  // namespace

EscPosBuilder::EscPosBuilder(Options options) : opt_(options) {
    out_.reserve(4096);
    // From 48 dots up, each twelfth of the line is at least 4 dots wide.
    if (opt_.paper.dots < 48) setError("the paper must be at least 48 dots wide");
    if (opt_.columnGap < 0) opt_.columnGap = 0;
}

void EscPosBuilder::setError(std::string message) {
    // The first error stays; later calls may go on appending bytes, but finish() no longer hands
    // them out.
    if (!error_) error_ = Error{Error::Code::Invalid, std::move(message)};
}

Result<QByteArray> EscPosBuilder::finish() const {
    if (error_) return *error_;
    return out_;
}

EscPosBuilder& EscPosBuilder::reset() {
    // The command is added to the job; bytes and an error from before stay. As the printer's
    // defaults are known afterwards, a plain left-aligned text that follows needs no style
    // commands.
    out_.append(ESC).append('@');
    st_ = State{};
    st_.styleKnown = st_.alignKnown = true;
    font_ = PosFont::A;
    return *this;
}

EscPosBuilder& EscPosBuilder::font(PosFont f) {
    out_.append(ESC).append('M').append(f == PosFont::B ? '\1' : '\0');
    // row() measures its columns with this font through charDots(), so it must match what the
    // printer was told.
    font_ = f;
    return *this;
}

bool EscPosBuilder::checkStyle(const PosStyle& s) {
    if (s.height < 1 || s.height > 8 || s.width < 1 || s.width > 8) {
        setError("a print size must be 1 to 8, not " + std::to_string(s.height) + " by " + std::to_string(s.width));
        return false;
    }
    return true;
}

void EscPosBuilder::align(PosAlign a) {
    if (st_.alignKnown && st_.align == a) return;
    out_.append(ESC).append('a').append(static_cast<char>(a == PosAlign::Left ? 0 : a == PosAlign::Center ? 1 : 2));
    st_.align = a;
    st_.alignKnown = true;
}

void EscPosBuilder::applyStyle(const PosStyle& s, bool withAlign) {
    // With the state unknown, each attribute is sent even if it equals the remembered value, which
    // may no longer be what the printer has.
    const bool all = !st_.styleKnown;
    if (withAlign) align(s.align);
    if (all || st_.bold != s.bold) out_.append(ESC).append('E').append(s.bold ? '\1' : '\0');
    if (all || st_.underline != s.underline) out_.append(ESC).append('-').append(s.underline ? '\1' : '\0');
    if (all || st_.reverse != s.reverse) out_.append(GS).append('B').append(s.reverse ? '\1' : '\0');
    if (all || st_.height != s.height || st_.width != s.width)
        out_.append(GS).append('!').append(static_cast<char>(((s.width - 1) << 4) | (s.height - 1)));
    st_.bold = s.bold;
    st_.underline = s.underline;
    st_.reverse = s.reverse;
    st_.height = s.height;
    st_.width = s.width;
    st_.styleKnown = true;
}

EscPosBuilder& EscPosBuilder::text(const QString& text, const PosStyle& style, PosEncoding enc) {
    if (!checkStyle(style)) return *this;
    applyStyle(style, true);
    out_.append(useGbk(enc) ? EscPosText::gbkLine(text) : EscPosText::latin(text));
    out_.append(LF);
    return *this;
}

EscPosBuilder& EscPosBuilder::row(const std::vector<PosColumn>& columns, PosEncoding enc) {
    int total = 0;
    for (const auto& c : columns) {
        // All columns are checked before the first byte is appended, so a refused row leaves no
        // half-printed line in the buffer.
        if (c.width < 1 || c.width > 12) {
            setError("a row column must be 1 to 12 twelfths wide, not " + std::to_string(c.width));
            return *this;
        }
        if (!checkStyle(c.style)) return *this;
        total += c.width;
    }
    if (total != 12) {
        setError("the columns of a row must add up to 12 twelfths, not " + std::to_string(total));
        return *this;
    }
    const bool gbk = useGbk(enc);
    const int W = opt_.paper.dots;

    struct Laid {
        std::vector<PosGlyph> glyphs;
        std::vector<Span> lines;
        int start, avail, cellDots;
    };
    // Rows are the bulk of every job; the buffers live across calls.
    thread_local std::vector<Laid> laid;
    // Entries left from an earlier row are overwritten below before they are read.
    laid.resize(columns.size());
    size_t maxLines = 1;
    int tw = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& c = columns[i];
        Laid& l = laid[i];
        // Both edges come from the running total of twelfths, so rounding does not add up and the
        // last column ends exactly at W. On 558 dots, widths 8 and 4 give 0 to 372 and 372 to 558;
        // with a gap of 1 that leaves 371 and 185 dots, or 30 and 15 cells of 12 dots.
        l.start = W * tw / 12;
        const int end = W * (tw + c.width) / 12;
        tw += c.width;
        // At least one dot and one cell remain even when the gap or a large print size uses up the
        // column; wrap() then sets one glyph per line.
        l.avail = std::max(1, end - l.start - opt_.columnGap);
        l.cellDots = charDots() * c.style.width;
        l.glyphs = EscPosText::rowGlyphs(c.text, gbk);
        wrap(l.glyphs, std::max(1, l.avail / l.cellDots), l.lines);
        // Trailing blanks print nothing but would push centred or right-aligned text off its place.
        if (c.style.align != PosAlign::Left)
            for (Span& sp : l.lines)
                while (sp.end > sp.begin && l.glyphs[sp.end - 1].isBlank()) {
                    --sp.end;
                    --sp.cells;
                }
        maxLines = std::max(maxLines, l.lines.size());
    }
    // Positions are absolute, so the line itself must be left-aligned.
    align(PosAlign::Left);
    for (size_t line = 0; line < maxLines; ++line) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const Laid& l = laid[i];
            // Shorter columns simply have nothing on the later lines; the absolute positions keep
            // their neighbours in place.
            if (line >= l.lines.size()) continue;
            const Span sp = l.lines[line];
            if (sp.begin == sp.end) continue;
            const auto& c = columns[i];
            const int textDots = sp.cells * l.cellDots;
            int x = l.start;
            // Text is aligned within avail, so the gap stays free: 5 cells of 12 dots in the
            // column at 372 with 185 dots start at 372 + 125 = 497. The max keeps text wider than
            // the column from starting left of it.
            if (c.style.align == PosAlign::Right) x = l.start + std::max(0, l.avail - textDots);
            if (c.style.align == PosAlign::Center) x = l.start + std::max(0, (l.avail - textDots) / 2);
            // The position goes out low byte first: 372 is 0x74, 0x01.
            out_.append(ESC).append('$').append(static_cast<char>(x & 0xff)).append(static_cast<char>(x >> 8));
            // The column's alignment is already part of x, so it must not be sent; the line has to
            // stay left-aligned.
            applyStyle(c.style, false);
            bool chinese = false;
            for (size_t j = sp.begin; j < sp.end; ++j) {
                const PosGlyph& g = l.glyphs[j];
                // Double-byte glyphs print only in the printer's Chinese mode, so the mode is
                // switched where the glyph width changes.
                if (g.wide() != chinese) {
                    out_.append(FS).append(g.wide() ? '&' : '.');
                    chinese = g.wide();
                }
                out_.append(g.bytes, g.len);
            }
            // The mode is closed with each piece of text, since the next one starts out assuming
            // single-byte mode.
            if (chinese) out_.append(FS).append('.');
        }
        out_.append(LF);
    }
    return *this;
}

EscPosBuilder& EscPosBuilder::rule(int count, char ch) {
    // The full-line count is meant for font A at single width; the plain style sent next provides
    // the width, but the font stays as it is.
    if (count <= 0) count = opt_.paper.fullLineChars;
    applyStyle(PosStyle{}, true);
    // A character outside printable ASCII becomes a dash, so a control byte cannot be repeated
    // into the job.
    out_.append(QByteArray(count, ch < 0x20 || ch > 0x7e ? '-' : ch));
    out_.append(LF);
    return *this;
}

EscPosBuilder& EscPosBuilder::emptyLines(int n) {
    for (int i = 0; i < n; ++i) out_.append(LF);
    return *this;
}

EscPosBuilder& EscPosBuilder::feed(int lines) {
    // The count travels in one byte, so larger values are cut to 255 and negative ones to 0.
    lines = std::clamp(lines, 0, 255);
    out_.append(ESC).append('d').append(static_cast<char>(lines));
    return *this;
}

EscPosBuilder& EscPosBuilder::raw(const QByteArray& bytes) {
    out_.append(bytes);
    // The font is not forgotten: charDots() goes on using the one last set by font() or reset().
    st_.styleKnown = st_.alignKnown = false;
    return *this;
}

EscPosBuilder& EscPosBuilder::image(const RasterImage& image, PosAlign a) {
    // The size must match exactly: the printer takes as many data bytes as the header announces
    // and would read a shortfall from the commands that follow.
    if (image.width < 1 || image.height < 1 || image.bits.size() != image.bytesPerRow() * image.height) {
        setError("the raster image is malformed");
        return *this;
    }
    align(a);
    const int x = image.bytesPerRow();
    // The command carries at most 2303 rows; taller pictures go out in bands.
    for (int y0 = 0; y0 < image.height; y0 += 2303) {
        // A picture of 3000 rows goes out as bands of 2303 and 697, each with its own header.
        const int rows = std::min(2303, image.height - y0);
        out_.append(GS).append('v').append('0').append('\0');
        out_.append(static_cast<char>(x & 0xff)).append(static_cast<char>(x >> 8));
        out_.append(static_cast<char>(rows & 0xff)).append(static_cast<char>(rows >> 8));
        out_.append(image.bits.constData() + static_cast<qsizetype>(y0) * x, static_cast<qsizetype>(rows) * x);
    }
    return *this;
}

Status EscPosBuilder::codabar(const QString& data, const PosBarcode& how) {
    if (how.width < 0 || how.width > 255) return fail("a barcode width must be 0 to 255", Error::Code::Invalid);
    if (how.height < 1 || how.height > 255) return fail("a barcode height must be 1 to 255", Error::Code::Invalid);
    QByteArray d = data.toLatin1();
    // With the two frame characters added below, 250 characters become 252, which still fits the
    // one-byte length.
    if (d.isEmpty() || data.size() > 250) return fail("a Codabar barcode needs 1 to 250 characters", Error::Code::Invalid);
    auto isStartStop = [](char c) { return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd'); };
    auto isData = [](char c) { return (c >= '0' && c <= '9') || std::string_view("$+-./:").find(c) != std::string_view::npos; };
    // toLatin1() replaces what it cannot hold, so the text is converted back and compared to
    // notice a changed character.
    if (QString::fromLatin1(d) != data) return fail("Codabar carries only digits, A to D and $ + - . / :", Error::Code::Invalid);
    // The letters A to D are accepted only as a pair around the data: "A12B" is kept, "12" becomes
    // "A12A", and "A12" is refused.
    const bool framed = d.size() >= 2 && isStartStop(d.front()) && isStartStop(d.back());
    for (qsizetype i = framed ? 1 : 0; i < (framed ? d.size() - 1 : d.size()); ++i)
        if (!isData(d[i])) return fail("Codabar carries only digits, A to D and $ + - . / :", Error::Code::Invalid);
    if (!framed) d = "A" + d + "A";  // the start and stop characters the symbology needs
    align(how.align);
    // Text position, height and width are not part of the remembered state, so they are sent with
    // every barcode.
    out_.append(GS).append('H').append(how.textBelow ? '\2' : '\0');
    out_.append(GS).append('h').append(static_cast<char>(how.height));
    out_.append(GS).append('w').append(static_cast<char>(how.width));
    out_.append(GS).append('k').append(static_cast<char>(71)).append(static_cast<char>(d.size())).append(d);
    return {};
}

std::optional<std::string> EscPosBuilder::codabarNulRefusal(const QString& data) {
    if (data.size() < 2) return "a Codabar code needs at least 2 characters";
    if (data.size() > 250) return "a Codabar code holds at most 250 characters";
    auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('D'); };
    auto lower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('d'); };
    // isDigit() also accepts digits of other scripts, hence the extra limit to ASCII.
    for (QChar c : data)
        if (!(c.isDigit() && c.unicode() < 0x80) && !upper(c) && !lower(c) && !QStringLiteral("$+-./:").contains(c))
            return "Codabar carries only digits, A to D and $ + - . / :";
    const QChar first = data.front(), last = data.back();
    // "A12B" and "a12b" pass, "A12b" does not.
    if ((upper(first) && !upper(last)) || (lower(first) && !lower(last)))
        return "a Codabar code that starts with A to D must end with one of them, in the same case";
    return std::nullopt;
}

Status EscPosBuilder::codabarNul(const QString& data) {
    if (std::optional<std::string> why = codabarNulRefusal(data)) return fail(*why, Error::Code::Invalid);
    // This form has no length byte: the NUL ends the data, and the check above guarantees there is
    // none inside it.
    out_.append(GS).append('k').append('\6').append(data.toLatin1()).append('\0');
    return {};
}

int EscPosBuilder::upcCheckDigit(const QByteArray& d) {
    int sum = 0;
    // Digits at even indexes count three times: 12345678901 gives 26 * 3 + 20 = 98, so the check
    // digit is 2. A 12th digit is ignored, which lets upcA() pass its input in either length.
    for (qsizetype i = 0; i < 11 && i < d.size(); ++i) sum += (d[i] - '0') * (i % 2 == 0 ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum ends in 0.
    return (10 - sum % 10) % 10;
}

Status EscPosBuilder::upcA(const QString& digits, const PosBarcode& how) {
    if (how.width < 0 || how.width > 255) return fail("a barcode width must be 0 to 255", Error::Code::Invalid);
    if (how.height < 1 || how.height > 255) return fail("a barcode height must be 1 to 255", Error::Code::Invalid);
    QByteArray d = digits.toLatin1();
    const bool allDigits = QString::fromLatin1(d) == digits && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!allDigits || (d.size() != 11 && d.size() != 12))
        return fail("a UPC-A barcode needs 11 or 12 decimal digits", Error::Code::Invalid);
    // The arithmetic relies on the digit test above.
    const char check = static_cast<char>('0' + upcCheckDigit(d));
    if (d.size() == 12 && d[11] != check) return fail("the 12th digit is not the UPC-A check digit", Error::Code::Invalid);
    if (d.size() == 11) d.append(check);
    align(how.align);
    out_.append(GS).append('H').append(how.textBelow ? '\2' : '\0');
    out_.append(GS).append('h').append(static_cast<char>(how.height));
    out_.append(GS).append('w').append(static_cast<char>(how.width));
    out_.append(GS).append('k').append(static_cast<char>(65)).append(static_cast<char>(d.size())).append(d);
    return {};
}

EscPosBuilder& EscPosBuilder::cut(PosCut mode) {
    // The paper moves on first, so the last printed lines are past the blade when it cuts.
    emptyLines(5);
    out_.append(GS).append('V').append(mode == PosCut::Partial ? '1' : '0');
    return *this;
}

EscPosBuilder& EscPosBuilder::beep(int times, int duration) {
    // Values out of range are adjusted and do not spoil the job: beep(20, 0) sends 9 and 1.
    out_.append(ESC).append('B').append(static_cast<char>(std::clamp(times, 1, 9))).append(static_cast<char>(std::clamp(duration, 1, 9)));
    return *this;
}

EscPosBuilder& EscPosBuilder::drawerPulse() {
    // These are the characters, not the numbers: '3' is 51 and '0' is 48, in units of 2 ms.
    out_.append(ESC).append('p').append('0').append('3').append('0');
    return *this;
}

}  // namespace vorn
