/*
 * Queries the data service again whenever the search text or the category changes. load lists the
 * first active category's combos without recording it as selected, so a following setSearch passes
 * no category until selectCategory has run.
 */
#include "order/ComboListState.h"

#include "data/DatabaseController.h"

namespace vorn {

void ComboListState::load() {
    categories_ = data_.deals().allComboCategoryGroupingAll();
    const std::vector<ComboCategoryGroupingObject> active = data_.deals().getComboCategoryGrouping();
    // Without an active category combos_ stays as it was, which is empty on a fresh object.
    if (active.empty()) return;
    combos_ = data_.deals().getComboCoreFilteredWithCategory(text_, active.front().id);
}

void ComboListState::setSearch(std::string text) {
    text_ = std::move(text);
    combos_ = data_.deals().getComboCoreFilteredWithCategory(text_, selectedCategoryId_);
}

void ComboListState::selectCategory(int64_t categoryId) {
    selectedCategoryId_ = categoryId;
    combos_ = data_.deals().getComboCoreFilteredWithCategory(text_, selectedCategoryId_);
    categories_ = data_.deals().allComboCategoryGroupingAll();
}

bool ComboListState::showsPicture(const ComboObject& c, bool showImages) {
    if (!showImages || !c.image) return false;
    const std::string& s = *c.image;
    return s.find_first_not_of(" \t\r\n") != std::string::npos && s != "null";
}

bool ComboListState::showsPlaceholder(const ComboObject& c, bool showImages) { return showImages && !c.image; }

}  // namespace vorn
