#pragma once
// The settings of every area in one catalogue, for the pages that edit settings of areas above them.
#include "base/SettingsCatalogue.h"

namespace vorn {

const SettingsCatalogue& programSettings();

}  // namespace vorn
