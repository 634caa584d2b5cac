/*
 * Applies a letter format to a name and converts the format options and settings keys to their
 * text names. The bare names from nameOf are the base: toString puts the type's name in front, and
 * printLetterFormatNamed searches by them to get back from text to an option.
 */
#include "printing/PrintLetterFormat.h"

#include <QString>
#include <string_view>

namespace vorn {

namespace {

bool isCamelSeparator(QChar c) {
    // Characters outside this set, such as a comma, a full stop or an apostrophe, stay inside
    // their word.
    if (c.isSpace()) return true;
    static constexpr std::u16string_view kSeparators = u"_\"`@!#<>?:~;[]\\|=+)(*&^%-";
    return kSeparators.find(c.unicode()) != std::u16string_view::npos;
}

}  // namespace

// Splits at runs of separators, capitalises each word and lowers its remainder, then lowers the
// very first letter: "BBQ_ribs (large)" becomes "bbqRibsLarge". Text made only of separators gives
// an empty string.
std::string camelCaseName(const std::string& text) {
    const QString s = QString::fromStdString(text);
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
        while (i < s.size() && isCamelSeparator(s[i])) ++i;
        qsizetype j = i;
        while (j < s.size() && !isCamelSeparator(s[j])) ++j;
        if (j > i) out += s.mid(i, 1).toUpper() + s.mid(i + 1, j - i - 1).toLower();
        i = j;
    }
    if (!out.isEmpty()) out = out.left(1).toLower() + out.mid(1);
    return out.toStdString();
}

const char* nameOf(PrintLetterFormatOptions o) {
    switch (o) {
        case PrintLetterFormatOptions::NONE:
            return "NONE";
        case PrintLetterFormatOptions::ALL_CAPS:
            return "ALL_CAPS";
        case PrintLetterFormatOptions::CAMEL_CASE:
            return "CAMEL_CASE";
    }
    return "NONE";
}

std::string toString(PrintLetterFormatOptions o) { return std::string("PrintLetterFormatOptions.") + nameOf(o); }

// The match is exact and case-sensitive against the bare name, so "ALL_CAPS" can be found but
// toString's "PrintLetterFormatOptions.ALL_CAPS" gives nullopt.
std::optional<PrintLetterFormatOptions> printLetterFormatNamed(std::string_view name) {
    for (PrintLetterFormatOptions o : kPrintLetterFormats)
        if (name == nameOf(o)) return o;
    return std::nullopt;
}

std::string applyLetterFormat(PrintLetterFormatOptions o, const std::string& name) {
    switch (o) {
        case PrintLetterFormatOptions::NONE:
            return name;
        case PrintLetterFormatOptions::ALL_CAPS:
            // Going through QString changes case by Unicode character, so accented letters in
            // UTF-8 names are raised too.
            return QString::fromStdString(name).toUpper().toStdString();
        case PrintLetterFormatOptions::CAMEL_CASE:
            return camelCaseName(name);
    }
    return name;
}

const char* nameOf(SettingsKey k) {
    switch (k) {
        case SettingsKey::SUB_CATEGORY_PRINT:
            return "SUB_CATEGORY_PRINT";
        case SettingsKey::KITCHEN_PRINT_IN_CATEGORY_ORDER:
            return "KITCHEN_PRINT_IN_CATEGORY_ORDER";
        case SettingsKey::DoNotPrintVoidOrderInReceipt:
            return "DoNotPrintVoidOrderInReceipt";
        case SettingsKey::Line_Below_Category_Print:
            return "Line_Below_Category_Print";
        case SettingsKey::DEPARTMENT_NAME_IN_BOTTOM:
            return "DEPARTMENT_NAME_IN_BOTTOM";
        case SettingsKey::ShowTotalNoOfItemsInKitchenPrint:
            return "ShowTotalNoOfItemsInKitchenPrint";
    }
    // Reached only by a value outside the enumerators; toString then yields just "SettingsKey.".
    return "";
}

std::string toString(SettingsKey k) { return std::string("SettingsKey.") + nameOf(k); }

}  // namespace vorn
