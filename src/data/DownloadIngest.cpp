#include "data/DownloadIngest.h"

#include "catalogue/CatalogueQueries.h"
#include "core/Log.h"
#include "data/DataContext.h"
#include "data/KitchenDisplayPort.h"
#include "data/StorePrinterCategoryLists.h"
#include "store/Store.h"
#include "venue/VenueQueries.h"

namespace vorn {

namespace q = store::q;

namespace {

const QString kArea = QStringLiteral("data");

int64_t ms(int64_t v) { return v; }
int64_t ms(const std::optional<int64_t>& v) { return v.value_or(0); }

// A local copy that still waits for upload holds changes the back office has not seen: it stays unless the
// incoming copy is newer by the kind's time.
template <class R, class T>
bool unsyncedLocalStays(const R& stored, const R& incoming, T R::*when) {
    return stored.isSync == 0 && ms(incoming.*when) <= ms(stored.*when);
}

// Each incoming record replaces the stored one with its key in place, or is stored as new, unless the
// stored one is an unsynced local copy that is not older.
template <class R, class T, class Find>
Status mergeByKey(store::Store& db, std::vector<R>& list, T R::*when, Find find) {
    return db.write([&]() -> Status {
        for (auto& in : list) {
            if (auto stored = find(in); stored && unsyncedLocalStays(*stored, in, when)) continue;
            if (Status st = db.putReceived(in); !st) return st;
        }
        return {};
    });
}

bool isOpen(const std::string& status) { return status == "UNPAID" || status == "HOLD" || status == "LATER"; }

}  // namespace

template <class R>
Status DownloadIngest::putAllInOne(std::vector<R>& list) {
    if (list.empty()) return {};
    auto& db = ctx_.db();
    return db.write([&]() -> Status { return db.putAll(list); });
}

// --- catalogue ---

Status DownloadIngest::insertProducts(std::vector<ProductObject> list) { return putAllInOne(list); }

Status DownloadIngest::insertCategory(std::vector<CategoryObject> list) {
    auto& db = ctx_.db();
    // The first download after an install or a reset brings categories that are new to this terminal, not
    // to the venue: the printers' lists, downloaded before or after them, already say which they print.
    auto known = db.query<CategoryObject>().tryCount();
    if (!known) return known.error();
    StorePrinterCategoryLists printers(db);
    return vorn::insertCategory(db, list, *known > 0 ? &printers : nullptr);
}

Status DownloadIngest::insertSubCategory(std::vector<SubCategoryObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateSize(std::vector<SizesObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdatePriceTag(std::vector<PriceTagObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateProductPriceTAg(std::vector<ProductPriceTagObject> list) {
    return putAllInOne(list);
}
Status DownloadIngest::insertOrUpdateModifier(std::vector<ModifiersObject> list) { return putAllInOne(list); }

Status DownloadIngest::insertOrUpdateModifierCategory(std::vector<ModifierCategoryObject> list) {
    if (list.empty()) return {};
    auto& db = ctx_.db();
    return db.write([&]() -> Status {
        for (auto& in : list) {
            auto stored = db.query<ModifierCategoryObject>()
                              .where(q::eq(&ModifierCategoryObject::modicatId, in.modicatId))
                              .findFirst();
            ModifierCategoryObject row = stored ? in.copyWith(stored->id) : in;
            if (Status st = db.put(row); !st) return st;
        }
        return {};
    });
}

Status DownloadIngest::insertOrUpdateProductModifier(std::vector<ProductModifierObject> list) {
    return putAllInOne(list);
}
Status DownloadIngest::insertOrUpdateProductModifierDirectMapping(std::vector<ProductModifierDirectMappingObject> list) {
    return putAllInOne(list);
}
Status DownloadIngest::insertOrUpdateModCatNew(std::vector<ProModiCatObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertExcludedModifiers(std::vector<SizeExcludedModifiersObject> list) {
    return putAllInOne(list);
}
Status DownloadIngest::insertDataExclusionObjects(std::vector<DataExlusionObject> list) { return putAllInOne(list); }
Status DownloadIngest::productTags(std::vector<ProductTagObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateFiles(std::vector<FilesObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertquickNote(std::vector<QuickNoteRoot> list) { return putAllInOne(list); }

Status DownloadIngest::insertCategoryAvalability(std::vector<CategoryAvailability> list) {
    auto& db = ctx_.db();
    return db.write([&]() -> Status {
        if (Status st = db.clear<CategoryAvailability>(); !st) return st;
        return db.putAll(list);
    });
}

// --- deals ---

Status DownloadIngest::insertOrUpdateCombo(std::vector<ComboObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateComboGroup(std::vector<ComboGroupObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateComboGroupProducts(std::vector<ComboGroupProductObject> list) {
    return putAllInOne(list);
}
Status DownloadIngest::insertComboCategoryGrouping(std::vector<ComboCategoryGroupingObject> list) {
    return putAllInOne(list);
}
Status DownloadIngest::insertOrUpdateComboProductsMapping(std::vector<ProductsComboObject> list) {
    return putAllInOne(list);
}
Status DownloadIngest::insertOrUpdateComboProduct(std::vector<ComboProductMappingObject> list) {
    return putAllInOne(list);
}
Status DownloadIngest::insertPromotions(std::vector<PromotionsObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertPromotionRules(std::vector<PromotionRulesObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertCustomerPromotions(std::optional<std::vector<CustomerPromotions>> list) {
    return list ? putAllInOne(*list) : Status{};
}
Status DownloadIngest::insertSurcharge(std::optional<std::vector<SurchargeObject>> list) {
    return list ? putAllInOne(*list) : Status{};
}

// --- venue ---

Status DownloadIngest::insertOrUpdatePaymentType(std::vector<PaymentTypeObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateRole(std::vector<RolesObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateDiscounts(std::vector<DiscountObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateStaff(std::vector<StaffObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateTable(std::vector<TableModelObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateTableGroup(std::vector<TableGroupObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertOrUpdateVoidReason(std::vector<VoidReasonObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertTableBookings(std::vector<TableBookingObject> list) { return putAllInOne(list); }
Status DownloadIngest::insertWalletPoints(std::vector<WalletPoint> list) { return putAllInOne(list); }

Status DownloadIngest::insetAllPrinter(std::vector<PrinterObject> list) {
    for (auto& p : list) p.isSync = 1;
    return putAllInOne(list);
}

// --- merges ---

bool DownloadIngest::ticketTakesOver(const TicketsObject& stored, const TicketsObject& incoming) {
    const std::string was = stored.ticketStatus.value_or(""), now = incoming.ticketStatus.value_or("");
    // A ticket paid anywhere stays paid: an older open copy cannot reopen it, and payment settles an open
    // ticket whatever its time says.
    if (was == "PAID" && (now == "UNPAID" || now == "HOLD")) return false;
    if (now == "PAID" && isOpen(was)) return true;
    // A void or refund made here and not yet sent is money handed back; a paid copy from elsewhere must
    // not erase it before the back office has seen it.
    if (now == "PAID" && (was == "VOID" || was == "REFUND") && stored.isSync == int64_t{0}) return false;
    return incoming.updateAt > stored.updateAt;
}

Status DownloadIngest::insetAllTickets(std::vector<TicketsObject> list) {
    auto& db = ctx_.db();
    Status st = db.write([&]() -> Status {
        for (auto& in : list) {
            auto stored = TicketsObjectByIndex::getByTicketIdSync(db, in.ticketId);
            if (!stored) {
                if (Status s = db.putReceived(in); !s) return s;
                continue;
            }
            if (!ticketTakesOver(*stored, in)) {
                Log::debug(kArea, QStringLiteral("no result"));
                continue;
            }
            // The kitchen displays that completed the ticket are this terminal's knowledge, not the sender's.
            in.id = stored->id;
            in.writeKds = stored->writeKds;
            in.isSync = 1;
            if (Status s = db.putLocal(in); !s) return s;
        }
        return {};
    });
    if (!st) return st;
    ctx_.reloadTables();
    return {};
}

Status DownloadIngest::insetAllOrders(std::vector<OrderObject> list) {
    auto& db = ctx_.db();
    Status st = db.write([&]() -> Status {
        for (auto& in : list) {
            auto stored = OrderObjectByIndex::getByOrderIdSync(db, in.orderId);
            if (stored && stored->updateAt >= in.updateAt) continue;
            in.isSync = 1;
            if (Status s = db.putReceived(in); !s) return s;
        }
        return {};
    });
    if (!st) return st;
    if (kitchenDisplay_) kitchenDisplay_->loadData();
    return {};
}

Status DownloadIngest::insetAllOrderModifiers(std::vector<OrderModifierObject> list) {
    auto& db = ctx_.db();
    return mergeByKey(db, list, &OrderModifierObject::createAt, [&](const OrderModifierObject& in) {
        return OrderModifierObjectByIndex::getByOrdermodifierIdSync(db, in.ordermodifierId);
    });
}

// A customer changed here and not yet uploaded (a credit change above all) keeps its balance until the
// back office has it; its `updateAt` is the time it was made, so a download replaces it only once uploaded.
Status DownloadIngest::insetAllCustomers(std::vector<CustomerObject> list) {
    auto& db = ctx_.db();
    return mergeByKey(db, list, &CustomerObject::updateAt,
                      [&](const CustomerObject& in) { return venue::getByCustomerIdSync(db, in.customerId); });
}

Status DownloadIngest::insertOrUpdatePaymentRecord(std::vector<PaymentRecordObject> list) {
    auto& db = ctx_.db();
    return mergeByKey(db, list, &PaymentRecordObject::date, [&](const PaymentRecordObject& in) {
        return PaymentRecordObjectByIndex::getByRecordIdSync(db, in.recordId);
    });
}

Status DownloadIngest::insertOrUpdateAttendance(std::vector<AttendanceObject> list) {
    auto& db = ctx_.db();
    return mergeByKey(db, list, &AttendanceObject::updateAt, [&](const AttendanceObject& in) {
        return AttendanceObjectByIndex::getByAttendanceIdSync(db, in.attendanceId);
    });
}

}  // namespace vorn
