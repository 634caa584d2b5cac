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
    static const std::vector<store::Kind> kinds = {
        downloadedKind<ProductObject>("product"),
        downloadedKind<CategoryObject>("category"),
        downloadedKind<SubCategoryObject>("subcategory"),
        downloadedKind<CategoryAvailability>("cat_availability"),
        downloadedKind<DataExlusionObject>("dataexclusions"),
        downloadedKind<ModifiersObject>("modifiers"),
        downloadedKind<ModifierCategoryObject>("modifierscategory"),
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

Status registerCatalogueCollections(store::Store& db) { return store::registerKinds(db, catalogueKinds()); }

}  // namespace vorn
