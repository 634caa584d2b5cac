#pragma once
// The kiosk product page's state: how many units, which size, which modifiers of the product's groups.
// The selection lives in the product's own kiosk fields (`count`, `selectedSize`, `selectedModifiers`,
// each modifier's `count` covering all units together); the limits of a group scale with the units.
//
//   ProductSetupState page({menu, dialogs, pref}, std::move(product), false, std::nullopt);
//   page.load();
//   page.addMod(sauce, sauces.category);
//   if (auto p = co_await page.confirm()) ...
#include <QCoroTask>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CatalogueQueries.h"
#include "catalogue/ProductObject.h"
#include "kiosk/KioskPorts.h"

namespace vorn {

class Dialogs;
class MenuQueries;
class Pref;

class ProductSetupState {
public:
    struct Services {
        MenuQueries& menu;
        Dialogs& dialogs;
        Pref& pref;
    };
    // `group`: opened for a product of a combo group, whose maximum bounds the units.
    ProductSetupState(Services s, ProductObject product, bool isEdit, std::optional<ComboGroupCart> group);

    // A product without units gets one; a new product takes its first size and the groups' preselection.
    // An edited cart line keeps its own size and selection.
    void load();
    // After another size is picked: the selection starts again for it.
    void selectSize(size_t index);
    // The size's radio mark alone: the price follows, the selection and the groups stay.
    void markSize(size_t index);
    // A group's header: its tiles open or close.
    void toggleGroup(size_t index);
    // "Customise": every group closed, then shown.
    void customise();
    bool customised() const { return customised_; }
    // The tiles of a group are on screen: opened, or mandatory and not yet validated.
    bool tilesShown(const ModifierGroup& g) const;
    // The units of a modifier in the selection.
    int64_t modCount(int64_t modifierId) const;
    bool inComboGroup() const { return group_.has_value(); }

    // One unit more of `m` within its group's limits (a stored maximum of 0 counts as 1), the group's
    // oldest units dropped beyond the maximum.
    void addMod(const ModifiersObject& m, const ModifierCategoryObject& shownIn);
    // One unit less; the entry goes at 0.
    void removeMod(int64_t modifierId);

    // Units up and down, every modifier count following. Refused in a combo group at its maximum.
    void plus();
    void minus();

    // Every mandatory group within its minimum and maximum; the first that is not is named in an alert.
    QCoro::Task<bool> modifierValidation();
    // The validation, then the set-up product; nothing when it did not pass.
    QCoro::Task<std::optional<ProductObject>> confirm();

    // The size's price (else the sale price) times the units, plus every modifier's price times its count.
    double total() const;
    std::string confirmLabel() const { return isEdit_ ? "Update Order" : "Add To Order"; }

    const ProductObject& product() const { return product_; }
    const std::vector<ModifierGroup>& groups() const { return groups_; }
    const std::vector<SizesObject>& sizes() const { return sizes_; }
    bool validated() const { return validated_; }
    // A group shown on this page: a group naming "combo" is left out inside a combo group.
    bool groupShown(const ModifierGroup& g) const;
    // With a size holding "small", gluten-free and thin modifiers are not offered.
    bool modifierShown(const ModifiersObject& m) const;

private:
    void loadModifiers();
    int64_t groupUnits(int64_t modicatId) const;
    std::optional<int64_t> maxOf(int64_t modicatId) const;

    Services s_;
    ProductObject product_;
    bool isEdit_;
    std::optional<ComboGroupCart> group_;
    std::vector<ModifierGroup> groups_;
    std::vector<SizesObject> sizes_;
    bool validated_ = false;
    bool customised_ = false;
};

}  // namespace vorn
