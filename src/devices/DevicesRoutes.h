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
}  // namespace vorn::routes
