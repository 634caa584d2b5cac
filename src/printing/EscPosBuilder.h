#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "printing/RasterImage.h"

namespace vorn {

enum class PosAlign { Left, Center, Right };
enum class PosFont { A, B };
enum class PosCut { Full, Partial };
// Which text encoding a text or row uses: the job's (the builder's option) or one named for this call.
enum class PosEncoding { Job, Latin, Gbk };

// How one text or column prints. Height and width are multipliers 1 to 8.
struct PosStyle {
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    PosAlign align = PosAlign::Left;
    int height = 1;
    int width = 1;

    PosStyle& b(bool on = true) {
        bold = on;
        return *this;
    }
    PosStyle& rev(bool on = true) {
        reverse = on;
        return *this;
    }
    PosStyle& ul(bool on = true) {
        underline = on;
        return *this;
    }
    PosStyle& at(PosAlign a) {
        align = a;
        return *this;
    }
    PosStyle& size(int h, int w) {
        height = h;
        width = w;
        return *this;
    }
    static PosStyle centred() { return PosStyle{}.at(PosAlign::Center); }
};

// One column of a row: its width in twelfths of the printable line, its text and its style.
struct PosColumn {
    QString text;
    int width = 12;
    PosStyle style;
};

// The paper: printable dots per line and the characters of a full rule (font A).
struct PosPaper {
    int dots = 558;
    int fullLineChars = 48;
    static PosPaper mm80() { return {558, 48}; }
    static PosPaper mm58() { return {372, 32}; }
};

struct PosBarcode {
    int width = 80;  // module width as the printer reads it (sent unchanged, 0..255)
    int height = 5;  // dots, 1..255
    bool textBelow = true;
    PosAlign align = PosAlign::Center;
};

// Builds one ESC/POS job. Style commands go out only when the style changes; rows are laid out by dot
// position so columns line up in any font size. An operation given bad input (a size outside 1 to 8,
// row widths that do not add up to 12) spoils the job: finish() then answers that error instead of bytes
// that would print something else than asked.
class EscPosBuilder {
public:
    struct Options {
        PosPaper paper = PosPaper::mm80();
        int columnGap = 1;  // dots kept free at the right of each row column
        bool gbk = false;   // the job's text encoding (PosEncoding::Job)
    };
    EscPosBuilder() : EscPosBuilder(Options{}) {}
    explicit EscPosBuilder(Options options);

    const Options& options() const { return opt_; }

    EscPosBuilder& reset();          // ESC @: the printer's defaults
    EscPosBuilder& font(PosFont f);  // ESC M n: the font of everything that follows
    // One text line (a line feed follows); a text with line feeds prints as several lines.
    EscPosBuilder& text(const QString& text, const PosStyle& style = {}, PosEncoding enc = PosEncoding::Job);
    // One row: widths must add up to 12; text too long for its column wraps within the column.
    EscPosBuilder& row(const std::vector<PosColumn>& columns, PosEncoding enc = PosEncoding::Job);
    // `count` times `ch` on a line of its own; 0 or less: the paper's full line.
    EscPosBuilder& rule(int count = 0, char ch = '-');
    EscPosBuilder& emptyLines(int n = 1);  // n line feeds
    EscPosBuilder& feed(int lines);        // ESC d n
    // Bytes as they are; the builder forgets what it knew of the printer's state.
    EscPosBuilder& raw(const QByteArray& bytes);
    EscPosBuilder& image(const RasterImage& image, PosAlign align = PosAlign::Center);  // GS v 0
    // A Codabar barcode (GS k 71). Data the symbology cannot carry prints nothing and answers why.
    Status codabar(const QString& data, const PosBarcode& how = {});
    // The older Codabar form, GS k 6 with the data ended by NUL, for labels whose code carries its own
    // start and stop characters (or none): nothing but GS k 6, the data and NUL goes out, so the caller
    // sets alignment and text position first. Data this form cannot carry prints nothing and answers why.
    Status codabarNul(const QString& data);
    // Why `data` cannot be a Codabar code of that form, or nothing when it can: at least two characters,
    // only digits, A to D (either case) and $ + - . / :, and a code that starts with A to D ends with one
    // of them in the same case.
    static std::optional<std::string> codabarNulRefusal(const QString& data);
    // A UPC-A barcode (GS k 65) of 11 digits, or of 12 whose last is their check digit. It always goes
    // out as 12 digits with the check digit, so what prints does not hang on the printer working it out.
    // Anything else prints nothing and answers why (without the digits: they may be a voucher's secret).
    Status upcA(const QString& digits, const PosBarcode& how = {});
    // The UPC-A check digit of 11 digits.
    static int upcCheckDigit(const QByteArray& elevenDigits);
    EscPosBuilder& cut(PosCut mode = PosCut::Full);    // five empty lines, then GS V
    EscPosBuilder& beep(int times, int duration = 9);  // ESC B n t (times 1..9, duration in 50 ms units)
    EscPosBuilder& drawerPulse();                      // ESC p 0 3 0: pin 2, 102 ms on, 96 ms off

    bool failed() const { return error_.has_value(); }
    const QByteArray& bytes() const { return out_; }
    // The job, or the first error met while building it.
    Result<QByteArray> finish() const;

    // Dot width of one single-byte character of the current font at width multiplier 1.
    int charDots() const { return font_ == PosFont::B ? 9 : 12; }

private:
    struct State {
        bool styleKnown = false, alignKnown = false;
        bool bold = false, reverse = false, underline = false;
        PosAlign align = PosAlign::Left;
        int height = 1, width = 1;
    };
    bool checkStyle(const PosStyle& s);
    void applyStyle(const PosStyle& s, bool withAlign);
    void align(PosAlign a);
    void setError(std::string message);
    bool useGbk(PosEncoding enc) const { return enc == PosEncoding::Gbk || (enc == PosEncoding::Job && opt_.gbk); }

    Options opt_;
    QByteArray out_;
    State st_;
    PosFont font_ = PosFont::A;
    std::optional<Error> error_;
};

}  // namespace vorn
