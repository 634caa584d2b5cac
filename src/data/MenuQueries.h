#pragma once
#include <QCoroTask>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CatalogueQueries.h"
#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductTagObject.h"
#include "deals/ComboGroupProductObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "venue/CustomerObject.h"

namespace vorn {

class DataContext;
class RecordFetchPort;

// The sales records the re-upload screen offers to send again.
struct SalesSnapshot {
    std::vector<CustomerObject> allCustomers;
    std::vector<TicketsObject> alltickets;
    std::vector<PaymentRecordObject> allPaymentRecords;
    std::vector<OrderModifierObject> allOrderModifier;
    std::vector<OrderObject> allOrderObects;
};

// The read side of the catalogue for the order screen, the kiosk, kitchen and label printing, the combo
// dialogs and online orders, with this terminal's data exclusions and the kiosk's availability windows
// (at the data service's clock) applied; and the few writes of the same family. Searches leave deleted and
// excluded products out.
class MenuQueries {
public:
    explicit MenuQueries(DataContext& ctx) : ctx_(ctx) {}
    // Set late: the back office's single-record fetch lives with the cloud sync.
    void setRecordFetch(RecordFetchPort* fetch) { fetch_ = fetch; }

    std::vector<int64_t> getExclusions(exclusionKeys kind);

    // --- categories ---
    std::vector<CategoryObject> getAllCategory(bool selfkiosk = false);
    // Every named category, deleted ones too, by position (none first).
    std::vector<CategoryObject> getAllCategoryForPrint();
    std::optional<CategoryObject> getCategoryByCategoryId(int64_t catId);
    // The delivery platforms' categories (names ending in "UBER"), deleted ones too.
    std::vector<int64_t> getUberAndHubsterCategory();
    // The categories a ticket type may offer, from its setting; empty: no restriction.
    std::vector<int64_t> filteredCategory(const std::string& ticketType);
    std::vector<SubCategoryObject> getSubCategory(std::optional<int64_t> categoryId);
    std::optional<SubCategoryObject> getSubCategoryById(int64_t subId);
    // Stores the category marked for upload.
    Status setCategory(CategoryObject category);

    // --- products ---
    std::vector<ProductObject> getFoodMenuOfCategoryOrSubcategory(int64_t categoryId, std::optional<int64_t> subcategoryId);
    std::vector<ProductObject> loadAllProducts();
    std::vector<ProductObject> getAllProductsSortedByCategroy();
    // Name, short name or code holding the text (ignoring case), or the id it reads as; a search field
    // that shows the first matches asks for them only.
    std::vector<ProductObject> filterProducts(const std::string& text, std::optional<int64_t> limit = std::nullopt);
    // The kiosk's search, over what the kiosk menu shows now.
    std::vector<ProductObject> productSearch(const std::string& text, std::optional<int64_t> limit = std::nullopt);
    // The product with exactly this code, deleted ones too; none for an empty code.
    std::optional<ProductObject> findProductByCode(const std::string& code);
    std::optional<ProductObject> getFoodById(int64_t id);
    // A product the caller has just read; a missing one is an error.
    Result<ProductObject> productByIdSync(int64_t id);
    // The product, fetched from the back office and stored when this terminal lacks it.
    QCoro::Task<std::optional<ProductObject>> getFoodByIdSync(int64_t id);
    // Stores the product marked for upload.
    Status setProduct(ProductObject product);

    // --- modifiers ---
    // The modifier, fetched from the back office and stored when this terminal lacks it.
    QCoro::Task<std::optional<ModifiersObject>> getModifierObject(int64_t id);
    // The first group with that back-office id, deleted or not.
    std::optional<ModifierCategoryObject> getModifierCategoy(int64_t modicatId);
    std::vector<ModifierGroup> getModifierGroups(std::optional<int64_t> productCategoryId, int64_t productId, std::optional<int64_t> sizeId,
                                                 bool forKiosk = false);
    std::optional<ModifierCategoryObject> getModifierCategoriesByCategoryId(int64_t modicatId);
    std::vector<ModifiersObject> getModifiersByCategoryId(int64_t modicatId);
    std::vector<ProductModifierObject> getProductModifierMapping(int64_t productCategoryId);
    std::vector<SizeExcludedModifiersObject> getAllExcludedSizeObjectsBySizeId(int64_t sizeId);
    std::vector<ModifiersObject> loadModifiers();
    // Stores the modifier marked for upload.
    Status setModifiers(ModifiersObject modifier);

    // --- sizes, price tags, tags, files, notes ---
    std::vector<SizesObject> getSizeByProduct(int64_t productId);
    std::optional<SizesObject> getSizeBySizeId(int64_t id);
    std::optional<PriceTagObject> priceTag(std::optional<int64_t> id);
    std::vector<PriceTagObject> getPriceTags();
    std::vector<ProductPriceTagObject> getProductPriceTagByTagId(int64_t tagId);
    // The product's price under the tag.
    std::optional<ProductPriceTagObject> getProductPriceTagByTagIdAndProductId(int64_t tagId, int64_t productId);
    std::vector<ProductTagObject> getTags(int64_t productId);
    // Every live tag of every product, for a grid that draws many products at once.
    std::vector<ProductTagObject> getAllTags();
    // The kiosk's picture of a modifier: a file record flagged 1.
    std::optional<FilesObject> getFilesObjectById(int64_t id);
    std::vector<QuickNoteRoot> getquickNote();

    // --- combo group products ---
    // The group's live entries whose product is not deleted (an entry whose product is missing stays).
    std::vector<ComboGroupProductObject> groupProductCategoryObjects(int64_t groupId);
    // The same without excluded products and, unless "use_delete_combo_items", without hidden ones.
    std::vector<ComboGroupProductObject> groupProductCategoryObjectsExcludeHidden(int64_t groupId);

    // --- kiosk pictures ---
    std::vector<SelfKioskImage> getSelfKioskImages();
    Status insertSelfkioskImage(SelfKioskImage& image);
    Status updateSelfKiosk(SelfKioskImage& image);
    Status deleteSelfKioskImage(int64_t id);

    // Every record of the five sales kinds, or those changed after `sinceMs`.
    SalesSnapshot getAllData(std::optional<int64_t> sinceMs = std::nullopt);

private:
    std::vector<ComboGroupProductObject> groupProducts(int64_t groupId, bool excludeHidden);
    DataContext& ctx_;
    RecordFetchPort* fetch_ = nullptr;
};

}  // namespace vorn
