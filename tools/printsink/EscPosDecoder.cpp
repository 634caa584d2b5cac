/*
 * Turns the bytes of an ESC/POS job into a list of printed lines and commands, then renders that
 * list as text. Reader walks the bytes once: step() looks at the current byte and passes it to
 * put() as text, to endLine(), or to the handler for its lead byte. Style commands change only the
 * state that later text copies, while feeds, cuts, pictures, barcodes and the like become items of
 * their own through command(), which first closes any open line. The render functions work on the
 * finished items alone and need no reader state.
 */
#include "EscPosDecoder.h"

#include <QStringDecoder>
#include <algorithm>

namespace vorn::printsink {

namespace {

constexpr unsigned char ESC = 0x1b, GS = 0x1d, FS = 0x1c, LF = 0x0a;

QString hex(const QByteArray& b) { return QString::fromLatin1(b.toHex(' ')); }

// Decodes one two-byte character. The decoder is made once and kept; being stateless, it carries
// nothing from a bad pair into the next. Where Qt offers no GBK codec, each pair shows as a single
// "?".
QString gbkChar(char a, char b) {
    static QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
    if (!dec.isValid()) return QStringLiteral("?");
    const char pair[2] = {a, b};
    QString s = dec.decode(QByteArrayView(pair, 2));
    return s.isEmpty() ? QStringLiteral("?") : s;
}

// Decodes one job in a single pass. run() moves the items out, so a Reader serves for one run
// only.
class Reader {
public:
    explicit Reader(const QByteArray& b) : b_(b) {}

    // Each step() moves i_ forward by at least one byte, which is what ends the loop; a new branch
    // must keep to that. Text left without a closing line feed still becomes a line.
    std::vector<DecodedItem> run() {
        while (i_ < b_.size()) step();
        if (!line_.empty()) endLine();
        return std::move(items_);
    }

private:
    // Counts from the current byte, that byte included: has(3) means lead byte, op and one
    // parameter are there. at() takes an absolute index and casts, so bytes from 0x80 up don't
    // turn negative.
    bool has(qsizetype n) const { return i_ + n <= b_.size(); }
    unsigned char at(qsizetype k) const { return static_cast<unsigned char>(b_[k]); }

    // Handlers that only change style or position don't come through here, which is why bold in
    // mid-line splits the line into segments but doesn't end it.
    void command(QString c) {
        if (!line_.empty()) endLine();  // text waiting for its line feed prints before the command
        DecodedItem it;
        it.kind = DecodedItem::Kind::Command;
        it.command = std::move(c);
        items_.push_back(std::move(it));
    }
    // Reports up to n bytes in hex and skips them. Whatever parameters follow an unrecognised op
    // are then read as ordinary input and may show up as text.
    void unknown(qsizetype n) {
        // A job can be cut off inside a command, so the count is held to the bytes left.
        n = std::min<qsizetype>(n, b_.size() - i_);
        command(QStringLiteral("UNKNOWN ") + hex(b_.mid(i_, n)));
        i_ += n;
    }
    // With no segments waiting this still adds an item: that is how a bare line feed becomes an
    // empty line.
    void endLine() {
        DecodedItem it;
        it.segments = std::move(line_);
        line_.clear();
        items_.push_back(std::move(it));
        // A dot position that no text followed is dropped with its line and doesn't move the next
        // one.
        nextX_ = -1;
    }
    // Starts a new segment when the line is empty, a dot position is waiting or the style has
    // changed; otherwise it lengthens the last one. So "A", ESC E 1, "B" gives two segments, while
    // "AB" in one style gives one, though it arrives character by character.
    void put(const QString& s) {
        if (line_.empty() || nextX_ >= 0 || !(line_.back().style == st_)) {
            DecodedSegment seg;
            seg.x = nextX_;
            seg.style = st_;
            line_.push_back(seg);
            // The position belongs to this segment alone; left set, it would start a new segment
            // for each further character.
            nextX_ = -1;
        }
        line_.back().text += s;
    }
    QString alignName() const { return QString(QChar::fromLatin1(st_.align)); }

    // The order of the tests matters: control lead bytes go to their handlers first, and Chinese
    // pairs are tried before the plain high-byte case, which would otherwise take their first
    // byte.
    void step() {
        const unsigned char c = at(i_);
        if (c == LF) {
            endLine();
            ++i_;
        } else if (c == ESC) {
            escape();
        } else if (c == GS) {
            group();
        } else if (c == FS) {
            fs();
        } else if (chinese_ && c >= 0x81 && has(2)) {
            // The second byte is taken whatever it is, since in GBK it may equal an ASCII
            // character such as '@' (0x40).
            put(gbkChar(b_[i_], b_[i_ + 1]));
            i_ += 2;
        } else if (c < 0x20 || c == 0x7f) {
            put(QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0')));
            ++i_;
        } else if (c >= 0x80) {
            // Reached outside Chinese mode, or for a lead byte that ends the job. A code page
            // chosen with ESC t is only reported, not applied, so the raw value is shown.
            put(QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0')));
            ++i_;
        } else {
            put(QString(QChar::fromLatin1(static_cast<char>(c))));
            ++i_;
        }
    }

    // Each case checks that its full length is there before it reads parameters, and reports a
    // cut-off command as unknown.
    void escape() {
        if (!has(2)) return unknown(1);
        const unsigned char op = at(i_ + 1);
        // arg(1) is the first byte after the op. It reads relative to i_, so a case must take its
        // values before it moves i_ on; that is why some build their text or copy n first.
        auto arg = [&](int k) { return at(i_ + 1 + k); };
        switch (op) {
            case '@':
                st_ = DecodedStyle{};
                chinese_ = false;
                i_ += 2;
                return command(QStringLiteral("RESET"));
            case 'M':
                if (!has(3)) return unknown(2);
                // The parameter may be the number 1 or the digit '1'; anything else selects font
                // A.
                st_.font = (arg(1) == 1 || arg(1) == '1') ? 'B' : 'A';
                i_ += 3;
                return command(QStringLiteral("FONT %1").arg(QChar::fromLatin1(st_.font)));
            case 'E':
                if (!has(3)) return unknown(2);
                st_.bold = arg(1) & 1;
                i_ += 3;
                return;
            case '-':
                if (!has(3)) return unknown(2);
                st_.underline = (arg(1) == 1 || arg(1) == 2 || arg(1) == '1' || arg(1) == '2');
                i_ += 3;
                return;
            case 'a':
                if (!has(3)) return unknown(2);
                // The low four bits make 1 and '1' (0x31) both mean centre; % 3 keeps the index
                // within "LCR".
                st_.align = "LCR"[(arg(1) & 0x0f) % 3];
                i_ += 3;
                return;
            case '$':
                if (!has(4)) return unknown(2);
                // Low byte first: 0x2c 0x01 is 44 + 256 = dot 300. It waits in nextX_ for the next
                // text.
                nextX_ = arg(1) | (arg(2) << 8);
                i_ += 4;
                return;
            case 'd':
                if (!has(3)) return unknown(2);
                {
                    const int n = arg(1);
                    i_ += 3;
                    return command(QStringLiteral("FEED %1").arg(n));
                }
            case 'p':
                if (!has(5)) return unknown(2);
                {
                    // Parameters 0, 51, 48 give "PULSE pin2 on51 off48"; an odd first one means
                    // pin 5.
                    const QString c = QStringLiteral("PULSE pin%1 on%2 off%3").arg((arg(1) & 1) ? 5 : 2).arg(arg(2)).arg(arg(3));
                    i_ += 5;
                    return command(c);
                }
            case 'B':
                if (!has(4)) return unknown(2);
                {
                    const QString c = QStringLiteral("BEEP %1x%2").arg(arg(1)).arg(arg(2));
                    i_ += 4;
                    return command(c);
                }
            case 'm':
                i_ += 2;
                return command(QStringLiteral("CUT partial (ESC m)"));
            case 'i':
                i_ += 2;
                return command(QStringLiteral("CUT full (ESC i)"));
            case 't':
                if (!has(3)) return unknown(2);
                {
                    const int n = arg(1);
                    i_ += 3;
                    return command(QStringLiteral("CODEPAGE %1").arg(n));
                }
            default:
                return unknown(2);
        }
    }

    void group() {
        if (!has(2)) return unknown(1);
        const unsigned char op = at(i_ + 1);
        auto arg = [&](int k) { return at(i_ + 1 + k); };
        switch (op) {
            case '!':
                if (!has(3)) return unknown(2);
                // One byte holds both sizes less one, width in the high half and height in the
                // low: 0x10 is double width at normal height, 0x11 is double both ways.
                st_.width = ((arg(1) >> 4) & 7) + 1;
                st_.height = (arg(1) & 7) + 1;
                i_ += 3;
                return;
            case 'B':
                if (!has(3)) return unknown(2);
                st_.reverse = arg(1) & 1;
                i_ += 3;
                return;
            case 'H':
                if (!has(3)) return unknown(2);
                hri_ = arg(1) & 3;
                i_ += 3;
                return;
            case 'h':
                if (!has(3)) return unknown(2);
                barHeight_ = arg(1);
                i_ += 3;
                return;
            case 'w':
                if (!has(3)) return unknown(2);
                barWidth_ = arg(1);
                i_ += 3;
                return;
            case 'V': {
                if (!has(3)) return unknown(2);
                const unsigned char m = arg(1);
                // These two forms carry one more byte, the feed before the cut. It must be
                // skipped, or it would be read as text; its value isn't shown.
                const bool withFeed = m == 65 || m == 66;
                if (withFeed && !has(4)) return unknown(3);
                i_ += withFeed ? 4 : 3;
                const bool partial = m == 1 || m == 49 || m == 66;
                return command(partial ? QStringLiteral("CUT partial") : QStringLiteral("CUT full"));
            }
            case 'v': {
                // The header is eight bytes: GS, 'v', '0', a mode, then width and height, each low
                // byte first.
                if (!has(8) || arg(1) != '0') return unknown(2);
                const int x = arg(3) | (arg(4) << 8);
                const int y = arg(5) | (arg(6) << 8);
                // The width counts bytes of eight dots, so 19 by 40 means 760 data bytes and a
                // picture 152 dots wide. The cast comes before the product because two 16-bit
                // sizes can overflow an int.
                const qsizetype n = static_cast<qsizetype>(x) * y;
                // Only the header is skipped here, so the data of a cut-off picture goes on
                // through step() as ordinary input.
                if (!has(8 + n)) return unknown(8);
                i_ += 8 + n;
                // Tall pictures arrive in bands; they are one picture.
                if (!items_.empty() && !items_.back().isLine() && lastImageWidth_ == x * 8 && line_.empty() &&
                    lastImageEnd_ == items_.size()) {
                    // Reached only when the picture is still the last item, no text is waiting and
                    // the width is the same. Two bands of 24 rows thus end as one item of height
                    // 48.
                    lastImageHeight_ += y;
                    items_.back().command = QStringLiteral("IMAGE %1 %2x%3").arg(alignName()).arg(x * 8).arg(lastImageHeight_);
                    return;
                }
                command(QStringLiteral("IMAGE %1 %2x%3").arg(alignName()).arg(x * 8).arg(y));
                lastImageWidth_ = x * 8;
                lastImageHeight_ = y;
                // Taken after command() has added the picture (and perhaps a line before it), so
                // equality later means that nothing came since.
                lastImageEnd_ = items_.size();
                return;
            }
            case 'k': {
                if (!has(3)) return unknown(2);
                const unsigned char m = arg(1);
                QByteArray data;
                // Two layouts: from 65 up a length byte precedes the data; below that the data
                // runs to a zero byte.
                if (m >= 65) {
                    // The length byte may be read only once the first check has shown it is there.
                    if (!has(4) || !has(4 + arg(2))) return unknown(3);
                    data = b_.mid(i_ + 4, arg(2));
                    i_ += 4 + arg(2);
                } else {
                    qsizetype end = b_.indexOf('\0', i_ + 3);
                    if (end < 0) return unknown(3);
                    data = b_.mid(i_ + 3, end - i_ - 3);
                    i_ = end + 1;
                }
                static const char* kinds[] = {"upc-a", "upc-e", "ean13", "ean8", "code39", "itf", "codabar", "code93", "code128"};
                // Both numberings lead to one table: 2 and 67 are each "ean13". Types beyond the
                // table, such as 74, show as "type74".
                const int k = m >= 65 ? m - 65 : m;
                const QString kind = k >= 0 && k <= 8 ? QString::fromLatin1(kinds[k]) : QStringLiteral("type%1").arg(m);
                return command(QStringLiteral("BARCODE %1 %2 \"%3\" w%4 h%5%6%7")
                                   .arg(alignName(), kind, QString::fromLatin1(data))
                                   .arg(barWidth_)
                                   .arg(barHeight_)
                                   .arg(hri_ == 2   ? QStringLiteral(" text-below")
                                        : hri_ == 1 ? QStringLiteral(" text-above")
                                                    : QString())
                                   .arg(k == 0 ? upcVerdict(data) : QString()));
            }
            default:
                return unknown(2);
        }
    }

    // What a printer makes of UPC-A data: 11 digits get their check digit added, 12 must end in it.
    static QString upcVerdict(const QByteArray& d) {
        // Past this check there are at least 11 characters, all digits, which the indexing and
        // sums below rely on.
        if ((d.size() != 11 && d.size() != 12) || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return QStringLiteral(" not-printable");
        int sum = 0;
        for (int i = 0; i < 11; ++i) sum += (d[i] - '0') * (i % 2 == 0 ? 3 : 1);
        // Digits in 1st, 3rd, 5th place and so on count three times. For 03600029145 that is 14 *
        // 3 + 16 = 58, so the check digit is 2. The outer % 10 turns a 10 into 0 when the sum
        // already ends in 0.
        const char check = static_cast<char>('0' + (10 - sum % 10) % 10);
        if (d.size() == 11) return QStringLiteral(" check %1 added").arg(QChar::fromLatin1(check));
        return d[11] == check ? QStringLiteral(" check-ok") : QStringLiteral(" check-wrong");
    }

    // Switches two-byte reading on (&) or off (.) without adding an item, so Chinese and Latin
    // text of one style stay in one segment.
    void fs() {
        if (!has(2)) return unknown(1);
        const unsigned char op = at(i_ + 1);
        if (op == '&') {
            chinese_ = true;
            i_ += 2;
        } else if (op == '.') {
            chinese_ = false;
            i_ += 2;
        } else {
            unknown(2);
        }
    }

    // Only a reference: the job's bytes must outlive the Reader.
    const QByteArray& b_;
    qsizetype i_ = 0;
    DecodedStyle st_;
    bool chinese_ = false;
    // -1 means that no position is waiting; 0 is a real one, the left edge.
    int nextX_ = -1;
    // Barcode settings stay in force from one barcode to the next until GS H, h or w changes them.
    int hri_ = 0, barHeight_ = 162, barWidth_ = 3;
    int lastImageWidth_ = 0, lastImageHeight_ = 0;
    size_t lastImageEnd_ = 0;
    std::vector<DecodedSegment> line_;
    std::vector<DecodedItem> items_;
};

}  // namespace

// Height comes before width, so GS ! 0x10 shows as "1x2". Font A is left out.
QString DecodedStyle::render(bool withAlign) const {
    QStringList parts;
    if (withAlign) parts << QString(QChar::fromLatin1(align));
    parts << QStringLiteral("%1x%2").arg(height).arg(width);
    if (bold) parts << QStringLiteral("B");
    if (underline) parts << QStringLiteral("U");
    if (reverse) parts << QStringLiteral("R");
    if (font != 'A') parts << QStringLiteral("font%1").arg(QChar::fromLatin1(font));
    return parts.join(QLatin1Char(' '));
}

// One positioned piece is enough. A command has no segments and so is never a row.
bool DecodedItem::isRow() const {
    for (const auto& s : segments)
        if (s.x >= 0) return true;
    return false;
}

QString DecodedItem::text() const {
    if (!isLine()) return command;
    QStringList parts;
    for (const auto& s : segments) parts << s.text;
    return parts.join(QLatin1Char(' '));
}

// An empty line gives an empty string. Rows leave out the alignment and show dot positions
// instead, as in [row] @0 1x1 "Tea" | @300 1x1 "2.50"; a piece printed without a position shows
// @-1.
QString DecodedItem::render() const {
    if (!isLine()) return command;
    if (segments.empty()) return {};
    if (!isRow()) {
        QString out;
        for (const auto& s : segments) out += QStringLiteral("[%1] \"%2\"").arg(s.style.render(true), s.text);
        return out;
    }
    QStringList parts;
    for (const auto& s : segments) parts << QStringLiteral("@%1 %2 \"%3\"").arg(s.x).arg(s.style.render(false), s.text);
    return QStringLiteral("[row] ") + parts.join(QStringLiteral(" | "));
}

std::vector<DecodedItem> EscPosDecoder::decode(const QByteArray& bytes) { return Reader(bytes).run(); }

QString EscPosDecoder::render(const std::vector<DecodedItem>& items) {
    QStringList out;
    for (const auto& it : items) out << it.render();
    return out.join(QLatin1Char('\n'));
}

QStringList EscPosDecoder::lines(const std::vector<DecodedItem>& items) {
    QStringList out;
    for (const auto& it : items)
        if (it.isLine()) out << it.text();
    return out;
}

// "UNKNOWN" entries are commands too, so a test comparing this list also notices bytes that
// weren't understood.
QStringList EscPosDecoder::commands(const std::vector<DecodedItem>& items) {
    QStringList out;
    for (const auto& it : items)
        if (!it.isLine()) out << it.command;
    return out;
}

}  // namespace vorn::printsink
