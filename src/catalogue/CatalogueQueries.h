#pragma once
#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CategoryAvailability.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/KioskImages.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/ProductModifierObject.h"
#include "catalogue/ProductObject.h"
#include "catalogue/SizesObject.h"
#include "core/Result.h"
#include "store/Store.h"

namespace vorn {

class Pref;

// The catalogue's rules over the store, one function per data-service operation; each read or write is
// one transaction of its own unless the caller has one open.

// --- data exclusions ---
// The excluded ids of one kind: live exclusions whose type is the kind's name, exactly.
std::vector<int64_t> getExclusions(store::Store& db, exclusionKeys kind);
// Leaves out the items whose `member` an exclusion of `kind` names; no condition when none does.
store::Cond notExcludedIn(store::Store& db, exclusionKeys kind, const store::Column& column);
template <class R, class M>
store::Cond notExcluded(store::Store& db, exclusionKeys kind, M R::*member) {
    return notExcludedIn(db, kind, store::columnOf(member));
}

// --- printer category lists ("[1, 2, 3]") ---
// The ids of a list text: brackets removed, split at commas; none when an entry is no integer.
std::optional<std::vector<int64_t>> parseCategoryList(std::string_view text);
std::string formatCategoryList(const std::vector<int64_t>& ids);
// The changed text, or none when the list stays as it is (empty, unreadable, already holding the id).
std::optional<std::string> categoryListWith(std::string_view text, int64_t catId);
// The changed text, or none when the list does not hold the id (or is unreadable).
std::optional<std::string> categoryListWithout(std::string_view text, int64_t catId);

// What insertCategory needs of the printers: their lists, and a way to store a changed one (marked for
// upload).
class CategoryPrinterLists {
public:
    struct Printer {
        int64_t id = 0;
        bool deleted = false;
        std::optional<std::string> associatedCategory;
    };
    virtual ~CategoryPrinterLists() = default;
    virtual std::vector<Printer> printers() = 0;
    virtual Status storeCategoryList(int64_t printerId, const std::string& text) = 0;
};

// Stores downloaded categories in one write. A category new to this terminal joins the list of every live
// printer that routes by category; one that arrives deleted leaves every list that holds it.
Status insertCategory(store::Store& db, std::vector<CategoryObject>& categories, CategoryPrinterLists* printers);

// --- categories ---
// Live, not excluded categories by position (none last).
std::vector<CategoryObject> getAllCategory(store::Store& db);
// The same for the kiosk menu (`selfkiosk`): also not hidden from it, and only those open `now` by their
// availability windows.
std::vector<CategoryObject> getAllCategory(store::Store& db, bool selfkiosk, const QDateTime& now);
// Whether a window is open at `now` (local time of the terminal's zone).
bool availabilityWindowOpen(const CategoryAvailability& window, const QDateTime& now);
// The live, not excluded sub-categories of a category by position (none first); empty for no category.
std::vector<SubCategoryObject> getSubCategory(store::Store& db, std::optional<int64_t> categoryId);

// --- products (each list without the "PRODUCT" exclusions) ---
std::vector<ProductObject> loadAllProducts(store::Store& db);
// The order screen's grid: a sub-category's products when one is chosen, else the category's; by position.
std::vector<ProductObject> getFoodMenuOfCategoryOrSubcategory(store::Store& db, int64_t categoryId, std::optional<int64_t> subcategoryId);
// Name, short name or code containing the text (ignoring case), or the id the text reads as.
// `limit`: only the first so many, for a list that shows no more.
std::vector<ProductObject> filterProducts(store::Store& db, const std::string& text, std::optional<int64_t> limit = std::nullopt);
std::vector<ProductObject> getAllProductsSortedByCategroy(store::Store& db);
// The kiosk's search: shown products whose name holds the text, of the categories on the kiosk menu `now`;
// the first `limit` of them when one is given.
std::vector<ProductObject> productSearch(store::Store& db, const std::string& text, const QDateTime& now,
                                         std::optional<int64_t> limit = std::nullopt);

// --- modifiers ---
std::vector<ModifiersObject> loadModifiers(store::Store& db);
std::vector<ModifiersObject> getModifiersByCategoryId(store::Store& db, int64_t modicatId);
std::optional<ModifierCategoryObject> getModifierCategoriesByCategoryId(store::Store& db, int64_t modicatId);
std::vector<ProductModifierObject> getProductModifierMapping(store::Store& db, int64_t categoryId);
std::vector<SizeExcludedModifiersObject> getAllExcludedSizeObjectsBySizeId(store::Store& db, int64_t sizeId);

// One modifier group offered for a product: the group, its modifiers, and the forced count of a
// category link.
struct ModifierGroup {
    std::optional<int64_t> count;
    ModifierCategoryObject category;
    std::vector<ModifiersObject> modifier;
};
// The groups offered for a product, from its group links, its category's links and its direct links,
// without what exclusions and the size exclude.
std::vector<ModifierGroup> getModifierGroups(store::Store& db, std::optional<int64_t> categoryId, int64_t productId,
                                             std::optional<int64_t> sizeId, bool forKiosk = false);

// --- sizes ---
// The live sizes of a product, less those named (lower-cased) in the setting "SIZES_TO_HIDE".
std::vector<SizesObject> getSizeByProduct(store::Store& db, const Pref& pref, int64_t productId);

// --- kiosk pictures chosen on this terminal ---
std::vector<SelfKioskImage> getSelfKioskImages(store::Store& db);
Status insertSelfkioskImage(store::Store& db, SelfKioskImage& image);  // a new one gets the next free id
Status updateSelfKiosk(store::Store& db, SelfKioskImage& image);
Status deleteSelfKioskImage(store::Store& db, int64_t id);

}  // namespace vorn
