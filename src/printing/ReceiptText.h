#pragma once
#include <optional>
#include <string>

namespace vorn {

class Pref;
struct ProductObject;
struct SubCategoryObject;

// The small texts every receipt writes the same way: letter case, counts, names, money, free text.
class ReceiptText {
public:
    // "PRINT_LETTER_FORMAT" (default "NONE"): "ALL_CAPS" upper case, "CAMEL_CASE" camelCase(), anything else
    // as it is.
    static std::string printFormat(const Pref& pref, const std::string& text);
    // The pieces between separators (white space, _ " ` @ ! # < > ? : ~ ; [ ] \ | = + ) ( * & ^ % -) each
    // capitalised and joined, the very first letter then lower case: "Fish & Chips" gives "fishChips".
    // Leading, trailing and repeated separators make no empty pieces; a text of separators only gives "".
    static std::string camelCase(const std::string& text);
    // Only ASCII letters, digits, white space, "." and "/" are kept.
    static std::string filterString(const std::optional<std::string>& text);
    // Each blank-separated word with its first letter upper case (the rest as it was), each followed by a
    // blank, the last one included.
    static std::string firstCharacterUpper(const std::string& text);
    // Each blank-separated word with its first letter upper case and the rest lower case.
    static std::string capitalizeWords(const std::string& text);

    // A line's count: no decimals when whole, else two ("2", "1.50").
    static std::string countText(double count);
    // The kitchen quantity: countText and "ITEM_COUNT_CHARACHTER" (default "X"), e.g. "2X".
    static std::string quantityText(const Pref& pref, double count);
    // The product's short name under "SHORT_NAME_IN_KITCHENPRINT" (when it has one), else its name, cased.
    static std::string itemName(const Pref& pref, const ProductObject& product);
    // A modifier row's count suffix: "" up to 1, else " x " and the quantity.
    static std::string modifierSuffix(double quantity);
    // The sub-category part of a category heading: "" when it repeats the previous heading's, else the
    // sub-category's name ("" without one).
    static std::string subCategoryPart(const std::optional<std::string>& previous, const SubCategoryObject* sub);
    // The currency symbol and the amount with two decimals; a minus sign follows the symbol.
    static std::string moneyText(double amount);
    // "Total Items " and the counts' sum rounded to a whole number (halves up).
    static std::string totalItemsText(double sum);
};

}  // namespace vorn
