#pragma once
#include <optional>
#include <vector>

#include "catalogue/CategoryAvailability.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductModifierObject.h"
#include "catalogue/ProductObject.h"
#include "catalogue/ProductTagObject.h"
#include "catalogue/SizesObject.h"
#include "core/Result.h"
#include "deals/ComboCategoryGroupingObject.h"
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
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentTypeObject.h"
#include "sales/TicketsObject.h"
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

namespace vorn {

class DataContext;
class KitchenDisplayPort;

// Stores what the cloud sync downloads, one operation per record kind, each in one transaction: a failure
// leaves the kind as it was, so the caller keeps the kind's last-sync time and asks again. Writes nothing
// but records: no settings, no relays.
//
// Master data owned by the back office is written over the local copy. Records that terminals make too are
// merged by their key, and a local copy that still waits for upload survives an incoming one that is not
// newer; a ticket paid anywhere stays paid, unless this terminal has voided or refunded it and not yet sent
// that.
class DownloadIngest {
public:
    explicit DownloadIngest(DataContext& ctx) : ctx_(ctx) {}
    // Set late: the kitchen display lives above the data service.
    void setKitchenDisplay(KitchenDisplayPort* display) { kitchenDisplay_ = display; }

    // --- catalogue ---
    Status insertProducts(std::vector<ProductObject> list);
    // New categories join the printers' category lists, deleted ones leave them (see the .cpp).
    Status insertCategory(std::vector<CategoryObject> list);
    Status insertSubCategory(std::vector<SubCategoryObject> list);
    Status insertOrUpdateSize(std::vector<SizesObject> list);
    Status insertOrUpdatePriceTag(std::vector<PriceTagObject> list);
    Status insertOrUpdateProductPriceTAg(std::vector<ProductPriceTagObject> list);
    Status insertOrUpdateModifier(std::vector<ModifiersObject> list);
    // A group already stored under its `modicatId` keeps its database id, its panel open.
    Status insertOrUpdateModifierCategory(std::vector<ModifierCategoryObject> list);
    Status insertOrUpdateProductModifier(std::vector<ProductModifierObject> list);
    Status insertOrUpdateProductModifierDirectMapping(std::vector<ProductModifierDirectMappingObject> list);
    Status insertOrUpdateModCatNew(std::vector<ProModiCatObject> list);
    Status insertExcludedModifiers(std::vector<SizeExcludedModifiersObject> list);
    Status insertDataExclusionObjects(std::vector<DataExlusionObject> list);
    Status productTags(std::vector<ProductTagObject> list);
    Status insertOrUpdateFiles(std::vector<FilesObject> list);
    Status insertquickNote(std::vector<QuickNoteRoot> list);
    // The download replaces every stored window: one it no longer holds is gone, an empty one leaves none.
    Status insertCategoryAvalability(std::vector<CategoryAvailability> list);

    // --- deals ---
    Status insertOrUpdateCombo(std::vector<ComboObject> list);
    Status insertOrUpdateComboGroup(std::vector<ComboGroupObject> list);
    Status insertOrUpdateComboGroupProducts(std::vector<ComboGroupProductObject> list);
    Status insertComboCategoryGrouping(std::vector<ComboCategoryGroupingObject> list);
    Status insertOrUpdateComboProductsMapping(std::vector<ProductsComboObject> list);
    Status insertOrUpdateComboProduct(std::vector<ComboProductMappingObject> list);
    Status insertPromotions(std::vector<PromotionsObject> list);
    Status insertPromotionRules(std::vector<PromotionRulesObject> list);
    // A download without a list stores nothing.
    Status insertCustomerPromotions(std::optional<std::vector<CustomerPromotions>> list);
    Status insertSurcharge(std::optional<std::vector<SurchargeObject>> list);

    // --- venue ---
    Status insertOrUpdatePaymentType(std::vector<PaymentTypeObject> list);
    Status insertOrUpdateRole(std::vector<RolesObject> list);
    Status insertOrUpdateDiscounts(std::vector<DiscountObject> list);
    Status insertOrUpdateStaff(std::vector<StaffObject> list);
    Status insertOrUpdateTable(std::vector<TableModelObject> list);
    Status insertOrUpdateTableGroup(std::vector<TableGroupObject> list);
    Status insertOrUpdateVoidReason(std::vector<VoidReasonObject> list);
    Status insertTableBookings(std::vector<TableBookingObject> list);
    Status insertWalletPoints(std::vector<WalletPoint> list);
    // Printers as the back office has them, marked as uploaded.
    Status insetAllPrinter(std::vector<PrinterObject> list);

    // --- records terminals make too: merged by key ---
    // Then the table views reload.
    Status insetAllTickets(std::vector<TicketsObject> list);
    // A stored line is replaced only by a newer one; what is taken is marked as uploaded. Then the kitchen
    // display reloads, also when nothing changed.
    Status insetAllOrders(std::vector<OrderObject> list);
    Status insetAllOrderModifiers(std::vector<OrderModifierObject> list);
    Status insetAllCustomers(std::vector<CustomerObject> list);
    Status insertOrUpdatePaymentRecord(std::vector<PaymentRecordObject> list);
    Status insertOrUpdateAttendance(std::vector<AttendanceObject> list);

    // Whether an incoming ticket replaces the stored one with the same ticket id.
    static bool ticketTakesOver(const TicketsObject& stored, const TicketsObject& incoming);

private:
    template <class R>
    Status putAllInOne(std::vector<R>& list);

    DataContext& ctx_;
    KitchenDisplayPort* kitchenDisplay_ = nullptr;
};

}  // namespace vorn
