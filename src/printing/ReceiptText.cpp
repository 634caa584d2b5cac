/*
 * Builds the short strings that receipts are made of, from settings, catalogue records and
 * numbers. The functions are static and keep no state; those that depend on a setting take the
 * Pref and read it on each call. Names pass through printFormat(), so one setting governs their
 * letter case, and numbers are written with fixed decimals or none.
 */
#include "printing/ReceiptText.h"

#include "printing/PrintLetterFormat.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <string_view>

#include "base/Constants.h"
#include "base/BaseSettings.h"
#include "printing/PrintingSettings.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"

namespace vorn {

namespace {

std::string fixed2(double v) { return QString::number(v, 'f', 2).toStdString(); }

// The finite test is needed because infinity equals its own floor and would count as whole.
bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

}  // namespace

std::string ReceiptText::printFormat(const Pref& pref, const std::string& text) {
    const auto format = printLetterFormatNamed(pref.get(key::PRINT_LETTER_FORMAT));
    // A setting that names no known format leaves the text as it is.
    return applyLetterFormat(format.value_or(PrintLetterFormatOptions::NONE), text);
}

std::string ReceiptText::camelCase(const std::string& text) { return camelCaseName(text); }

// Works byte by byte, so each byte of a character outside ASCII is dropped: "Café 2/3" becomes
// "Caf 2/3".
std::string ReceiptText::filterString(const std::optional<std::string>& text) {
    std::string out;
    if (!text) return out;
    out.reserve(text->size());
    for (char c : *text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '\t' ||
                          c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '.' || c == '/';
        if (keep) out += c;
    }
    return out;
}

std::string ReceiptText::firstCharacterUpper(const std::string& text) {
    // Empty pieces are kept by split(), so repeated blanks survive: "a  b" gives "A  B " with the
    // closing blank.
    const QStringList words = QString::fromStdString(text).split(QLatin1Char(' '));
    QString out;
    for (const QString& w : words) out += w.left(1).toUpper() + w.mid(1) + QLatin1Char(' ');
    return out.toStdString();
}

std::string ReceiptText::capitalizeWords(const std::string& text) {
    QStringList words = QString::fromStdString(text).split(QLatin1Char(' '));
    for (QString& w : words) w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' ')).toStdString();
}

// The test is exact, with no tolerance: 2.0 prints "2", but 1.999 is not whole and prints "2.00".
std::string ReceiptText::countText(double count) {
    if (isWhole(count)) return QString::number(count, 'f', 0).toStdString();
    return fixed2(count);
}

std::string ReceiptText::quantityText(const Pref& pref, double count) { return countText(count) + pref.get(key::ITEM_COUNT_CHARACHTER); }

std::string ReceiptText::itemName(const Pref& pref, const ProductObject& product) {
    const bool shortNames = pref.get(key::SHORT_NAME_IN_KITCHENPRINT);
    const std::string& name = shortNames && product.shortName && !product.shortName->empty() ? *product.shortName : product.name;
    return printFormat(pref, name);
}

std::string ReceiptText::modifierSuffix(double quantity) {
    // Written as a negation so that NaN also gives no suffix. The quantity is cut down, not
    // rounded: 2.7 gives " x 2" and 1.5 gives " x 1".
    if (!(quantity > 1)) return {};
    return " x " + QString::number(std::floor(quantity), 'f', 0).toStdString();
}

std::string ReceiptText::subCategoryPart(const std::optional<std::string>& previous, const SubCategoryObject* sub) {
    if (!sub) return {};
    // Compares with the name itself, so the caller must pass the previous heading's sub-category,
    // not the whole heading.
    if (previous && *previous == sub->subName) return {};
    return sub->subName;
}

std::string ReceiptText::moneyText(double amount) { return Constants::CURRENCY().toStdString() + fixed2(amount); }

std::string ReceiptText::totalItemsText(double sum) {
    // Adding a half before the floor sends halves upwards: 2.5 becomes 3, and -2.5 becomes -2.
    return "Total Items " + QString::number(std::floor(sum + 0.5), 'f', 0).toStdString();
}

}  // namespace vorn
