#pragma once
// The combo list of the order screen, without widgets: the search text, the combo categories as buttons
// and the combos shown as tiles. Before a category is chosen a search runs over every category.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "deals/ComboCategoryGroupingObject.h"
#include "deals/ComboObject.h"

namespace vorn {

class DatabaseController;

class ComboListState {
public:
    explicit ComboListState(DatabaseController& data) : data_(data) {}

    // The first list: the combos of the first active category; none without an active category.
    void load();
    void setSearch(std::string text);
    void selectCategory(int64_t categoryId);

    const std::string& text() const { return text_; }
    std::optional<int64_t> selectedCategoryId() const { return selectedCategoryId_; }
    const std::vector<ComboObject>& combos() const { return combos_; }
    // Every category, active or not, in the data service's order.
    const std::vector<ComboCategoryGroupingObject>& categories() const { return categories_; }

    // Whether the tile shows a picture (pictures on, an address that is not blank and not "null"), and
    // whether a combo without an address shows the placeholder.
    static bool showsPicture(const ComboObject& c, bool showImages);
    static bool showsPlaceholder(const ComboObject& c, bool showImages);

private:
    DatabaseController& data_;
    std::string text_;
    std::optional<int64_t> selectedCategoryId_;
    std::vector<ComboObject> combos_;
    std::vector<ComboCategoryGroupingObject> categories_;
};

}  // namespace vorn
