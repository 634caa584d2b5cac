#pragma once
// The two enumerations that carry print settings by their value names.
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// The letter case of item names on kitchen tickets, stored by name under "PRINT_LETTER_FORMAT".
enum class PrintLetterFormatOptions { NONE, ALL_CAPS, CAMEL_CASE };

inline constexpr PrintLetterFormatOptions kPrintLetterFormats[] = {PrintLetterFormatOptions::NONE, PrintLetterFormatOptions::ALL_CAPS,
                                                                   PrintLetterFormatOptions::CAMEL_CASE};

const char* nameOf(PrintLetterFormatOptions o);
// "PrintLetterFormatOptions.CAMEL_CASE"
std::string toString(PrintLetterFormatOptions o);
// The first value whose name equals the text; none for any other text.
std::optional<PrintLetterFormatOptions> printLetterFormatNamed(std::string_view name);
// The pieces between separators (white space, _ " ` @ ! # < > ? : ~ ; [ ] \ | = + ) ( * & ^ % -) each
// capitalised and joined, the very first letter then lower case: "chicken BURGER" gives "chickenBurger".
std::string camelCaseName(const std::string& text);
// The name in that letter case (NONE: as it is).
std::string applyLetterFormat(PrintLetterFormatOptions o, const std::string& name);

// Settings the kitchen-ticket and bill builders read by the value's name, which is the key.
enum class SettingsKey {
    SUB_CATEGORY_PRINT,
    KITCHEN_PRINT_IN_CATEGORY_ORDER,
    DoNotPrintVoidOrderInReceipt,
    Line_Below_Category_Print,
    DEPARTMENT_NAME_IN_BOTTOM,
    ShowTotalNoOfItemsInKitchenPrint,
};

const char* nameOf(SettingsKey k);
// "SettingsKey.SUB_CATEGORY_PRINT"
std::string toString(SettingsKey k);

}  // namespace vorn
