#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace vorn {

// One printed character: its bytes (one, or two for a double-byte GBK character) and the cells it takes
// (a double-byte character is twice as wide as a single-byte one).
struct PosGlyph {
    char bytes[2] = {0, 0};
    uint8_t len = 0;
    bool wide() const { return len == 2; }
    bool isBlank() const { return len == 1 && bytes[0] == ' '; }
    bool isNewline() const { return len == 1 && bytes[0] == '\n'; }
};

// How text becomes printer bytes. Names, notes and addresses come from staff, customers and online shops,
// so no text may smuggle a command in: control characters other than the line feed are removed before
// any other rule applies. Without GBK only plain ASCII leaves (anything else prints as a blank, since the
// printer's code page is not known); with GBK Chinese text goes out as double-byte characters.
class EscPosText {
public:
    // Without C0 and C1 control characters and DEL; the line feed stays.
    static QString stripControls(const QString& text);

    // Single-byte text of a text line (GBK off): see the class comment.
    static QByteArray latin(const QString& text);
    // A text line with GBK on: runs of characters above U+01FF as GBK inside the printer's Chinese mode,
    // the other characters as single bytes (printable ASCII as it is, the rest a blank).
    static QByteArray gbkLine(const QString& text);
    // The characters of a row column, ready to be wrapped. Without GBK a few typographic marks become
    // their ASCII look-alikes first; with GBK every character is sent GBK-encoded.
    static std::vector<PosGlyph> rowGlyphs(const QString& text, bool gbk);

    // Whether this build can encode GBK (Qt takes it from ICU, which not every build has). Without it
    // GBK text degrades to the single-byte rules.
    static bool gbkAvailable();
};

}  // namespace vorn
