#pragma once
// The printer's product picker: the products of the printer's categories, narrowed by a category, a
// subcategory and the search text, ticked into a copy of the chosen ids that is the page's answer.
#include <QString>
#include <optional>
#include <vector>

#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"

namespace vorn {

class MenuQueries;
class LabelPrintController;

class ProductPickerState {
public:
    ProductPickerState(MenuQueries& menu, LabelPrintController& products, std::vector<int64_t> chosen, std::vector<int64_t> categoryIds);

    void load();
    bool noCategories() const { return categoryIds_.empty(); }
    const std::vector<int64_t>& categoryIds() const { return categoryIds_; }
    // "No Category" when the id names none.
    QString categoryName(int64_t id) const;
    // "Product Removed" when the product is not among the printer's categories' products.
    QString productName(int64_t id) const;

    const std::vector<CategoryObject>& categories() const { return categories_; }
    const std::vector<SubCategoryObject>& subcategories() const { return subcategories_; }
    const std::optional<CategoryObject>& category() const { return category_; }
    const std::optional<SubCategoryObject>& subcategory() const { return subcategory_; }
    void chooseCategory(std::optional<size_t> index);
    void chooseSubcategory(std::optional<size_t> index);
    void setSearch(const QString& text) { search_ = text; }
    const QString& search() const { return search_; }

    // The products offered now: of the chosen category and subcategory (any when none), of the printer's
    // categories always, and matching the search text by name, short name or code.
    std::vector<ProductObject> offered() const;

    bool isChosen(int64_t id) const;
    void setChosen(int64_t id, bool on);
    const std::vector<int64_t>& chosen() const { return chosen_; }

private:
    MenuQueries& menu_;
    LabelPrintController& products_;
    std::vector<int64_t> chosen_, categoryIds_;
    std::vector<ProductObject> all_;
    std::vector<CategoryObject> categories_;
    std::vector<SubCategoryObject> subcategories_;
    std::optional<CategoryObject> category_;
    std::optional<SubCategoryObject> subcategory_;
    QString search_;
};

}  // namespace vorn
