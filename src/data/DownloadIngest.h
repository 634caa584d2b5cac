#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
#include "data/RecordKinds.h"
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

// Stores what the cloud sync downloads, each download in one transaction: a failure leaves the kind as it
// was, so the caller keeps the kind's last-sync time and asks again. Writes nothing but records: no
// settings, no relays. How a kind is stored is its table entry's ingest policy (store/Kinds.h); the merges
// of their own that kinds name are here.
//
// Master data owned by the back office is written over the local copy. Records that terminals make too are
// merged by their key, and a local copy that still waits for upload survives an incoming one that is not
// newer; a ticket paid anywhere stays paid, unless this terminal has voided or refunded it and not yet sent
// that.
class DownloadIngest {
public:
    explicit DownloadIngest(DataContext& ctx);
    // Set late: the kitchen display lives above the data service.
    void setKitchenDisplay(KitchenDisplayPort* display) { kitchenDisplay_ = display; }

    // Stores a download of R's kind by the kind's policy.
    template <class R>
    Status take(std::vector<R> list) {
        const store::Kind* k = data::kindOf<R>();
        if (!k) return fail(R::schema().kind + " is not a stored record kind", Error::Code::Invalid);
        return k->store(db(), std::move(list), merges_);
    }
    // A download's text read and stored by the kind's policy (store::Kind::readAndStore).
    Result<store::Downloaded> takeText(const store::Kind& kind, std::string_view text, const rec::DecodeContext& ctx) {
        return kind.readAndStore(db(), text, ctx, merges_);
    }
    // The same of a plain download kept by the replace policy, its text read in pieces as it is stored.
    Result<store::Downloaded> takePieces(const store::Kind& kind, const rec::TextPieces& pieces, const rec::DecodeContext& ctx) {
        if (kind.ingest != store::IngestPolicy::Replace || !kind.streamReplacing)
            return fail(kind.name + " is not stored as it is read", Error::Code::Invalid);
        return kind.streamReplacing(pieces, ctx, db());
    }
    // A download without a list stores nothing.
    template <class R>
    Status takeIfAny(std::optional<std::vector<R>> list) {
        return list ? take<R>(std::move(*list)) : Status{};
    }

    // A merge of its own for the kinds that name it; each runs in one transaction.
    template <class R>
    void addMerge(const std::string& name, std::function<Status(std::vector<R>&)> merge) {
        merges_[name] = [merge = std::move(merge), name](std::any& held) -> Status {
            auto* list = std::any_cast<std::vector<R>>(&held);
            if (!list) return fail("the merge " + name + " takes " + R::schema().kind + " records", Error::Code::Invalid);
            return merge(*list);
        };
    }

    // Whether an incoming ticket replaces the stored one with the same ticket id.
    static bool ticketTakesOver(const TicketsObject& stored, const TicketsObject& incoming);

private:
    store::Store& db();

    // New categories join the printers' category lists, deleted ones leave them (see the .cpp).
    Status mergeCategories(std::vector<CategoryObject>& list);
    // A group already stored under its `modicatId` keeps its database id, its panel open.
    Status mergeModifierGroups(std::vector<ModifierCategoryObject>& list);
    // The download replaces every stored window: one it no longer holds is gone, an empty one leaves none.
    Status replaceWindows(std::vector<CategoryAvailability>& list);
    // Printers as the back office has them, marked as uploaded.
    Status takePrinters(std::vector<PrinterObject>& list);
    // Then the table views reload.
    Status mergeTickets(std::vector<TicketsObject>& list);
    // A stored line is replaced only by a newer one; what is taken is marked as uploaded. Then the kitchen
    // display reloads, also when nothing changed.
    Status mergeLines(std::vector<OrderObject>& list);

    DataContext& ctx_;
    KitchenDisplayPort* kitchenDisplay_ = nullptr;
    store::Merges merges_;
};

}  // namespace vorn
