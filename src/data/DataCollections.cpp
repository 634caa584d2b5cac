/*
 * Builds the fixed list of table schemas and makes the open store hold a table for each.
 * Registration walks that list first, then the record kinds, so a kind whose table the list lacks
 * is still given one. Both passes hand the schema to the store's ensureTable and stop at the first
 * failure, which becomes the result. The store must already be open, as nothing here opens it.
 */
#include "data/DataCollections.h"

#include <algorithm>

#include "data/RecordKinds.h"

#include "catalogue/CategoryAvailability.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/KioskImages.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductModifierObject.h"
#include "catalogue/ProductObject.h"
#include "catalogue/ProductTagObject.h"
#include "catalogue/SizesObject.h"
#include "deals/ComboCategoryGroupingObject.h"
#include "deals/ComboCategoryObject.h"
#include "deals/ComboGroupObject.h"
#include "deals/ComboGroupProductObject.h"
#include "deals/ComboObject.h"
#include "deals/ComboProductMappingObject.h"
#include "deals/CustomerPromotions.h"
#include "deals/ProductsComboObject.h"
#include "deals/PromotionRulesObject.h"
#include "deals/PromotionsObject.h"
#include "deals/SurchargeObject.h"
#include "sales/AttendanceObject.h"
#include "sales/CashInRecordObject.h"
#include "sales/DrawerObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentSplitModel.h"
#include "sales/PaymentTypeObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "venue/CustomerObject.h"
#include "venue/DiscountObject.h"
#include "venue/PrinterObject.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"
#include "venue/TableBookingObject.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"
#include "venue/VoidReasonObject.h"
#include "venue/WalletPoint.h"

namespace vorn::data {

// Gives the same vector on every call. Tables that registration finds only through the record
// kinds are not added to it, so code that walks this list does not see them.
const std::vector<const rec::TableInfo*>& allCollections() {
    // Filled once, on the first call. The entries are addresses, so each schema() must return a
    // reference to an object that lives as long as the program.
    static const std::vector<const rec::TableInfo*> all = {
        &SurchargeObject::schema(),
        &CustomerPromotions::schema(),
        &ProductObject::schema(),
        &CategoryObject::schema(),
        &DrawerObject::schema(),
        &StaffObject::schema(),
        &RolesObject::schema(),
        &DiscountObject::schema(),
        &FilesObject::schema(),
        &QuickNoteRoot::schema(),
        &CashInRecordObject::schema(),
        &SelfKioskImage::schema(),
        &CustomerObject::schema(),
        &PaymentTypeObject::schema(),
        &TicketsObject::schema(),
        &SubCategoryObject::schema(),
        &TableModelObject::schema(),
        &TableGroupObject::schema(),
        &VoidReasonObject::schema(),
        &OrderObject::schema(),
        &SizesObject::schema(),
        &PriceTagObject::schema(),
        &ProductTagObject::schema(),
        &PrinterObject::schema(),
        &PaymentRecordObject::schema(),
        &ModifiersObject::schema(),
        &DataExlusionObject::schema(),
        &AttendanceObject::schema(),
        &ProductPriceTagObject::schema(),
        &ModifierCategoryObject::schema(),
        &ProModiCatObject::schema(),
        &SizeExcludedModifiersObject::schema(),
        &ProductsComboObject::schema(),
        &ProductModifierObject::schema(),
        &ProductModifierDirectMappingObject::schema(),
        &CategoryAvailability::schema(),
        &OrderModifierObject::schema(),
        &PromotionsObject::schema(),
        &ComboObject::schema(),
        &PromotionRulesObject::schema(),
        &ComboGroupProductObject::schema(),
        &ComboCategoryObject::schema(),
        &ComboProductMappingObject::schema(),
        &ComboCategoryGroupingObject::schema(),
        &ComboGroupObject::schema(),
        &PaymentSplitModel::schema(),
        &TableBookingObject::schema(),
        &WalletPoint::schema(),
    };
    return all;
}

// Returns the first error unchanged and leaves the remaining tables untried, so after a failure
// the database may hold only some of its collections.
Status registerAllCollections(store::Store& db) {
    for (const rec::TableInfo* t : allCollections())
        if (Status st = db.ensureTable(*t); !st) return st;
    // A kind that arrived after this list (a table added to the record kinds) has its collection too.
    const auto& listed = allCollections();
    // A kind without a table is skipped before its pointer is used. The search compares addresses,
    // not table names: a kind pointing at ProductObject::schema() is found in the list and passed
    // over, while an equal schema held in a second object would go to ensureTable again.
    for (const store::Kind* k : recordKinds())
        if (k->table && std::find(listed.begin(), listed.end(), k->table) == listed.end())
            if (Status st = db.ensureTable(*k->table); !st) return st;
    // An empty Status means success, reached only when no ensureTable call failed.
    return {};
}

}  // namespace vorn::data
