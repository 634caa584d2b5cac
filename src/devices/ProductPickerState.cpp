/*
 * Narrows a printer's products down to the ones offered for ticking and keeps the ticked ids.
 * Loading fills the category list, which the choice by index reads, and the product list, which
 * the name lookup reads, so it comes before both. The offered products are instead asked for anew
 * on each call, using the current category, subcategory and search text.
 */
#include "devices/ProductPickerState.h"

#include <algorithm>

#include "data/MenuQueries.h"
#include "devices/LabelPrintController.h"

namespace vorn {

namespace {
// A product or category without an id matches nothing, even when the list is empty.
bool among(const std::vector<int64_t>& ids, std::optional<int64_t> id) { return id && std::find(ids.begin(), ids.end(), *id) != ids.end(); }
}  // namespace

ProductPickerState::ProductPickerState(MenuQueries& menu, LabelPrintController& products, std::vector<int64_t> chosen,
                                       std::vector<int64_t> categoryIds)
    : menu_(menu), products_(products), chosen_(std::move(chosen)), categoryIds_(std::move(categoryIds)) {}

void ProductPickerState::load() {
    all_.clear();
    for (ProductObject& p : menu_.loadAllProducts())
        if (among(categoryIds_, p.categoryId)) all_.push_back(std::move(p));
    categories_.clear();
    for (CategoryObject& c : menu_.getAllCategory())
        if (among(categoryIds_, c.catId)) categories_.push_back(std::move(c));
}

// Asks the database rather than the loaded list, so it also works before loading.
QString ProductPickerState::categoryName(int64_t id) const {
    auto c = menu_.getCategoryByCategoryId(id);
    return c ? QString::fromStdString(c->catName) : QStringLiteral("No Category");
}

QString ProductPickerState::productName(int64_t id) const {
    auto it = std::find_if(all_.begin(), all_.end(), [id](const ProductObject& p) { return p.id == id; });
    return it == all_.end() ? QStringLiteral("Product Removed") : QString::fromStdString(it->name);
}

void ProductPickerState::chooseCategory(std::optional<size_t> index) {
    // No index, or one past the end, leaves the present choice as it is.
    if (!index || *index >= categories_.size()) return;
    category_ = categories_[*index];
    // The old subcategory belonged to the former category and would narrow the new one wrongly.
    subcategory_.reset();
    subcategories_ = menu_.getSubCategory(category_->catId);
}

void ProductPickerState::chooseSubcategory(std::optional<size_t> index) {
    if (!index || *index >= subcategories_.size()) return;
    subcategory_ = subcategories_[*index];
}

std::vector<ProductObject> ProductPickerState::offered() const {
    std::vector<ProductObject> list = products_.getALlProducts(category_, subcategory_, categoryIds_);
    const QString needle = search_.trimmed();
    if (needle.isEmpty()) return list;
    auto has = [&needle](const std::optional<std::string>& s) {
        return s && QString::fromStdString(*s).contains(needle, Qt::CaseInsensitive);
    };
    // A product goes only when none of the three fields contains the text; a missing field simply
    // does not match.
    std::erase_if(list, [&](const ProductObject& p) { return !has(p.name) && !has(p.shortName) && !has(p.code); });
    return list;
}

bool ProductPickerState::isChosen(int64_t id) const { return among(chosen_, id); }

void ProductPickerState::setChosen(int64_t id, bool on) {
    // Ticking twice adds the id once, and unticking an absent id does nothing. New ids go to the
    // end.
    if (on && !isChosen(id)) chosen_.push_back(id);
    if (!on) std::erase(chosen_, id);
}

}  // namespace vorn
