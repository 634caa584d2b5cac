#pragma once
#include <QString>

// The route names of the label and scale screens. The product list itself is the settings home's
// "Products" page; opened with {"picker": true} it answers the tapped product ({"id", "name"}) instead of
// opening its label dialog.
namespace vorn::routes {
inline const QString kCategoryListing = QStringLiteral("/devices/categories");
inline const QString kModifierListing = QStringLiteral("/devices/modifiers");
// args {"productId": int}
inline const QString kProductLabel = QStringLiteral("/devices/label");
// The printers of this terminal by type, and the way to add or edit one.
inline const QString kPrinterListing = QStringLiteral("/devices/printers");
// args {"printerId": int or null, "type": text or null}
inline const QString kPrinterSetting = QStringLiteral("/devices/printer");
// args {"chosen": [ids], "categories": [ids]}; answers {"ids": [ids]}, nothing when left without an answer
inline const QString kPrinterProducts = QStringLiteral("/devices/printer/products");
inline const QString kDrawerSettings = QStringLiteral("/devices/drawer");
}  // namespace vorn::routes
