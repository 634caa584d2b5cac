/*
 * Holds the table that ties each catalogue record type to its download name and, for some, to how
 * it is merged and uploaded. catalogueKinds hands out this table, and registerCatalogueCollections
 * passes the same table to the store, so a kind added to it reaches registration with no second
 * list to keep up.
 */
#include "catalogue/CatalogueKinds.h"

#include "catalogue/CategoryAvailability.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/KioskImages.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductModifierObject.h"
#include "catalogue/ProductObject.h"
#include "catalogue/ProductTagObject.h"
#include "catalogue/SizesObject.h"

namespace vorn {

using store::downloadedKind;

const std::vector<store::Kind>& catalogueKinds() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const std::vector<store::Kind> kinds = {
        // Products, categories and modifiers made on the terminal go up when they are saved.
        downloadedKind<ProductObject>("product").uploaded({.path = "product_insert", .flag = "is_sync", .pending = false}),
        downloadedKind<CategoryObject>("category")
            .mergedBy("categories")
            .uploaded({.path = "category_insert", .flag = "is_sync", .pending = false}),
        downloadedKind<SubCategoryObject>("subcategory"),
        downloadedKind<CategoryAvailability>("cat_availability").mergedBy("every window"),
        downloadedKind<DataExlusionObject>("dataexclusions"),
        downloadedKind<ModifiersObject>("modifiers").uploaded({.path = "modifiers_insert", .flag = "is_sync", .pending = false}),
        downloadedKind<ModifierCategoryObject>("modifierscategory").mergedBy("modifier groups"),
        downloadedKind<ProModiCatObject>("ProductModcatMappings"),
        downloadedKind<ProductModifierObject>("productmodifiersmapping"),
        downloadedKind<ProductModifierDirectMappingObject>("modifier_map_to_products_getapp"),
        downloadedKind<SizesObject>("productsize"),
        downloadedKind<SizeExcludedModifiersObject>("get_productsize_excluded"),
        downloadedKind<ProductTagObject>("product_tags_mobile"),
        downloadedKind<QuickNoteRoot>("quicknote"),
        downloadedKind<FilesObject>("files_get"),
        downloadedKind<PriceTagObject>("pricetag"),
        downloadedKind<ProductPriceTagObject>("productpricetags"),
        // The kiosk's carousel: fetched whole and cached in the settings, never stored.
        downloadedKind<KioskImage, KioskImages>("kiosk_images", false),
        store::localKind<SelfKioskImage>(),
    };
    return kinds;
}

// Kinds made only on this terminal go through here as well, since SelfKioskImage is read and
// written through the same store as the downloaded records. The status of registerKinds is passed
// on as it is; nothing is logged here.
Status registerCatalogueCollections(store::Store& db) { return store::registerKinds(db, catalogueKinds()); }

}  // namespace vorn
