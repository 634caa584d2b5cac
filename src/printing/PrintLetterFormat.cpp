#include "printing/PrintLetterFormat.h"

#include <QString>

#include "printing/ReceiptText.h"

namespace vorn {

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
            return QString::fromStdString(name).toUpper().toStdString();
        case PrintLetterFormatOptions::CAMEL_CASE:
            return ReceiptText::camelCase(name);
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
    return "";
}

std::string toString(SettingsKey k) { return std::string("SettingsKey.") + nameOf(k); }

}  // namespace vorn
