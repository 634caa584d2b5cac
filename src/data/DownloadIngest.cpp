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

bool isOpen(const std::string& status) { return status == "UNPAID" || status == "HOLD" || status == "LATER"; }

}  // namespace

DownloadIngest::DownloadIngest(DataContext& ctx) : ctx_(ctx) {
    addMerge<CategoryObject>("categories", [this](auto& l) { return mergeCategories(l); });
    addMerge<ModifierCategoryObject>("modifier groups", [this](auto& l) { return mergeModifierGroups(l); });
    addMerge<CategoryAvailability>("every window", [this](auto& l) { return replaceWindows(l); });
    addMerge<PrinterObject>("printers", [this](auto& l) { return takePrinters(l); });
    addMerge<TicketsObject>("tickets", [this](auto& l) { return mergeTickets(l); });
    addMerge<OrderObject>("lines", [this](auto& l) { return mergeLines(l); });
}

store::Store& DownloadIngest::db() { return ctx_.db(); }

Status DownloadIngest::mergeCategories(std::vector<CategoryObject>& list) {
    auto& db = ctx_.db();
    // The first download after an install or a reset brings categories that are new to this terminal, not
    // to the venue: the printers' lists, downloaded before or after them, already say which they print.
    auto known = db.query<CategoryObject>().tryCount();
    if (!known) return known.error();
    StorePrinterCategoryLists printers(db);
    return vorn::insertCategory(db, list, *known > 0 ? &printers : nullptr);
}

Status DownloadIngest::mergeModifierGroups(std::vector<ModifierCategoryObject>& list) {
    if (list.empty()) return {};
    auto& db = ctx_.db();
    return db.write([&]() -> Status {
        for (auto& in : list) {
            auto stored = db.query<ModifierCategoryObject>().where(q::eq(&ModifierCategoryObject::modicatId, in.modicatId)).findFirst();
            ModifierCategoryObject row = stored ? in.copyWith(stored->id) : in;
            if (Status st = db.put(row); !st) return st;
        }
        return {};
    });
}

Status DownloadIngest::replaceWindows(std::vector<CategoryAvailability>& list) {
    auto& db = ctx_.db();
    return db.write([&]() -> Status {
        if (Status st = db.clear<CategoryAvailability>(); !st) return st;
        return db.putAll(list);
    });
}

Status DownloadIngest::takePrinters(std::vector<PrinterObject>& list) {
    if (list.empty()) return {};
    for (auto& p : list) p.isSync = 1;
    auto& db = ctx_.db();
    return db.write([&]() -> Status { return db.putAll(list); });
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

Status DownloadIngest::mergeTickets(std::vector<TicketsObject>& list) {
    auto& db = ctx_.db();
    // The stored ticket is read only for what the rule compares and what the merged copy keeps of it.
    using T = TicketsObject;
    const auto& schema = T::schema();
    std::vector<int> kept, keptFields;
    for (const std::string& c :
         {schema.columnOf(&T::ticketStatus), schema.columnOf(&T::isSync), schema.columnOf(&T::updateAt), schema.columnOf(&T::writeKds)}) {
        kept.push_back(schema.columnIndex(c));
        keptFields.push_back(schema.fieldIndex(c));
    }
    const std::function<bool(const store::RowCursor*, T&)> takes = [&](const store::RowCursor* found, T& in) {
        if (!found) return true;
        T stored;
        for (size_t i = 0; i < kept.size(); ++i) schema.fields[static_cast<size_t>(keptFields[i])].set(stored, found->value(i));
        if (!ticketTakesOver(stored, in)) {
            Log::debug(kArea, QStringLiteral("no result"));
            return false;
        }
        // The kitchen displays that completed the ticket are this terminal's knowledge, not the sender's.
        in.writeKds = stored.writeKds;
        in.isSync = 1;
        return true;
    };
    Status st = db.write([&]() -> Status {
        for (auto& in : list)
            if (auto merged = db.mergeReceived(in, kept, takes); !merged) return merged.error();
        return {};
    });
    if (!st) return st;
    ctx_.reloadTables();
    return {};
}

Status DownloadIngest::mergeLines(std::vector<OrderObject>& list) {
    auto& db = ctx_.db();
    // Only the stored line's time takes part in the rule.
    const std::vector<int> compared{OrderObject::schema().columnIndex(OrderObject::schema().columnOf(&OrderObject::updateAt))};
    const std::function<bool(const store::RowCursor*, OrderObject&)> takes = [](const store::RowCursor* stored, OrderObject& in) {
        if (stored) {
            // A line stored without a time reads as the field's default, as the whole-row read gave it.
            int64_t storedAt = 0;
            rec::fromValue(storedAt, stored->value(0));
            if (storedAt >= in.updateAt) return false;
        }
        in.isSync = 1;
        return true;
    };
    Status st = db.write([&]() -> Status {
        for (auto& in : list)
            if (auto merged = db.mergeReceived(in, compared, takes); !merged) return merged.error();
        return {};
    });
    if (!st) return st;
    if (kitchenDisplay_) kitchenDisplay_->loadData();
    return {};
}

}  // namespace vorn
