#pragma once
#include <string>
#include <string_view>

#include "base/PrefKeys.h"

// The kitchen display's settings in one place: the keys it reads and the defaults of its readers.
namespace vorn::kds {

// The card's own defaults (the settings page's row defaults differ for some; see KdsSettingsState).
inline constexpr const char* kAlertDuration = "10";
inline constexpr const char* kHoldHours = "24";

struct SizeDefault {
    const char* item;
    double size;
};
// The card elements whose size is read, with the card's defaults.
inline constexpr SizeDefault kCardSizes[] = {
    {"shortId", 22.0}, {"tableName", 22.0},    {"customerName", 18.0}, {"product", 20.0},
    {"combo", 20.0},   {"kitchen_note", 16.0}, {"modifier", 14.0},     {"done_button_height_", 55.0},
};

// The code the back office asks for before it lists the categories of the kitchen display. A setting of
// this terminal, so no code is built into the program; its default is the back office's demo code.
inline constexpr TextKey CATEGORY_CODE{"kds_category_code"};
inline constexpr const char* kCategoryCode = "5749";

inline ComposedTextKey sizeKey(std::string_view item) { return key::kdsSize(item); }

}  // namespace vorn::kds
