#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vorn::printsink {

// The printer's style at the moment a piece of text was printed.
struct DecodedStyle {
    bool bold = false, underline = false, reverse = false;
    int height = 1, width = 1;
    char align = 'L';  // L, C, R
    char font = 'A';
    bool operator==(const DecodedStyle&) const = default;
    QString render(bool withAlign) const;  // "C 2x1 B": alignment, height x width, B(old) U(nderline) R(everse)
};

// Text printed at one place on a line: x is the dot position set before it (-1: where the line stood).
struct DecodedSegment {
    int x = -1;
    DecodedStyle style;
    QString text;
};

// One printed line or one command, in the order the printer met them.
struct DecodedItem {
    enum class Kind { Line, Command };
    Kind kind = Kind::Line;
    std::vector<DecodedSegment> segments;  // a line: its pieces (none: an empty line)
    QString command;                       // a command: "CUT full", "PULSE pin2 on51 off48", "IMAGE C 150x40", ...

    bool isLine() const { return kind == Kind::Line; }
    bool isRow() const;  // a line laid out by dot positions
    // A line's text: its pieces joined by one blank; a command's text.
    QString text() const;
    QString render() const;
};

// Reads an ESC/POS job back into lines and commands, so tests and people can see what a printer would
// print. Knows the commands this program sends; anything else shows as "UNKNOWN" with its bytes.
class EscPosDecoder {
public:
    static std::vector<DecodedItem> decode(const QByteArray& bytes);
    // One item per line, as render() shows them.
    static QString render(const std::vector<DecodedItem>& items);
    static QString render(const QByteArray& bytes) { return render(decode(bytes)); }
    // The texts of the printed lines only (empty lines included).
    static QStringList lines(const std::vector<DecodedItem>& items);
    static QStringList commands(const std::vector<DecodedItem>& items);
};

}  // namespace vorn::printsink
