#pragma once
#include <QString>

// The route names of the settings screens. A settings page that lists rows takes the argument
// {"searchTitle": text}: the title of the search result it was opened for, which it puts into its own
// search box when one of its rows carries that title.
namespace vorn::routes {
inline const QString kSettings = QStringLiteral("/settings");
inline const QString kGeneralSettings = QStringLiteral("/settings/general");
inline const QString kSettingsSearch = QStringLiteral("/settings/search");
// The access-code dialog in front of the administration tools; args {"searchTitle": text} are handed on.
inline const QString kAdminCode = QStringLiteral("/settings/admin-code");
inline const QString kAdminTools = QStringLiteral("/settings/admin-tools");
inline const QString kDiagnosis = QStringLiteral("/settings/diagnosis");
inline const QString kClusterHead = QStringLiteral("/settings/cluster-head");
// The option pages the settings home opens.
inline const QString kOrderSettings = QStringLiteral("/settings/order");
inline const QString kScreenOptions = QStringLiteral("/settings/screen");
inline const QString kDineInTable = QStringLiteral("/settings/dine-in");
inline const QString kShiftOptions = QStringLiteral("/settings/shift");
inline const QString kCategoryGrouping = QStringLiteral("/settings/category-grouping");
inline const QString kPriceTag = QStringLiteral("/settings/price-tag");
inline const QString kAddOnFeatures = QStringLiteral("/settings/add-on");
inline const QString kPrintOptions = QStringLiteral("/settings/print-options");
inline const QString kProducts = QStringLiteral("/settings/products");
inline const QString kKioskSettings = QStringLiteral("/settings/kiosk");
// The customer display's pictures; args {"displayId": text}, the display new pictures are registered for.
inline const QString kDisplayPictures = QStringLiteral("/settings/display-pictures");
// The kiosk's second and third settings pages, opened from "Kiosk Settings"; no args.
inline const QString kSelfKioskSettings = QStringLiteral("/settings/kiosk/self");
inline const QString kKioskCarousel = QStringLiteral("/settings/kiosk/carousel");
inline const QString kOnlineOptions = QStringLiteral("/settings/online");
inline const QString kSyncInfo = QStringLiteral("/settings/sync-info");
inline const QString kReupload = QStringLiteral("/settings/reupload");
inline const QString kDataDownload = QStringLiteral("/settings/data-download");
}  // namespace vorn::routes
