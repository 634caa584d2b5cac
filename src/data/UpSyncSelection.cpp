#include "data/UpSyncSelection.h"

#include "core/Log.h"
#include "data/DataContext.h"
#include "store/Store.h"

namespace vorn {

namespace q = store::q;

namespace {

const QString kArea = QStringLiteral("data");

template <class R, class M>
Result<std::vector<R>> unsynced(store::Store& db, M R::*flag) {
    auto waiting = db.query<R>().where(q::eq(flag, int64_t{0}));
    // Counted through the partial index alone (no row is read), so the list is made at its size. The training
    // test below is left out of the count: it reads every waiting row, which doubled a selection of rows
    // scattered over the year; a training record only leaves its room in the list unused.
    auto n = waiting.tryCount();
    if (!n) return n.error();
    // Training records never wait for upload: they are never sent.
    if constexpr (requires(const R& r) { r.trainingMode; }) waiting.where(q::ne(&R::trainingMode, true));
    return waiting.expecting(static_cast<size_t>(*n)).tryFindAll();
}

// The completions use the aggregate up-sync's own marks: one checked update per row, so a row changed since
// it was selected (or gone) is left for the next upload.
template <class R, class M>
Result<int64_t> markUnchanged(store::Store& db, const std::vector<R>& uploaded, M R::*flag) {
    return store::detail::markUnchangedRows(db, uploaded, R::schema().columnOf(flag));
}

// Marks the rows of the sent batch whose transaction id the answer accepted and that still carry it: a
// row changed after it was selected carries a new id and waits for the next upload, and a row outside the
// batch is never marked by an id it happens to share.
template <class R>
Result<int64_t> markByTransIds(store::Store& db, const std::vector<R>& sent, const std::vector<std::string>& ids) {
    return store::detail::markAcceptedRows(db, sent, R::schema().columnOf(&R::isSync), ids);
}

}  // namespace

Result<std::vector<std::string>> UpSyncSelection::transIdTexts(const Json& transIds) {
    if (!transIds.is_array()) return fail("the accepted transaction ids are not a list", Error::Code::Invalid);
    std::vector<std::string> out;
    out.reserve(transIds.size());
    for (const Json& v : transIds) {
        if (v.is_string()) out.push_back(v.get<std::string>());
        else if (v.is_number_unsigned()) out.push_back(std::to_string(v.get<uint64_t>()));
        else if (v.is_number_integer()) out.push_back(std::to_string(v.get<int64_t>()));
    }
    return out;
}

Result<std::unique_ptr<store::UploadRows>> UpSyncSelection::waiting(const store::Kind& kind, const store::Waiting& which) {
    if (!kind.upload || !kind.waiting) return fail(kind.name + " is not uploaded", Error::Code::Invalid);
    return kind.waiting(kind, ctx_.db(), which);
}

Result<int64_t> UpSyncSelection::countWaiting(const store::Kind& kind) {
    if (!kind.upload || !kind.countWaiting) return fail(kind.name + " is not uploaded", Error::Code::Invalid);
    return kind.countWaiting(kind, ctx_.db());
}

Result<int64_t> UpSyncSelection::complete(const store::Kind& kind, const store::UploadRows& sent, const Json& reply) {
    if (!kind.upload) return fail(kind.name + " is not uploaded", Error::Code::Invalid);
    const store::Upload& up = *kind.upload;
    Result<int64_t> marked = int64_t{0};
    if (!up.confirmedBy.empty()) {
        auto ids = reply.is_object() ? reply.find(up.confirmedBy) : reply.end();
        if (!reply.is_object() || ids == reply.end() || ids->is_null()) return int64_t{0};
        auto texts = transIdTexts(*ids);
        if (!texts) return texts.error();
        marked = sent.markAccepted(ctx_.db(), up.flag, *texts);
    } else {
        if (sent.size() == 0) return int64_t{0};
        marked = sent.markUnchanged(ctx_.db(), up.flag);
    }
    if (!marked) return marked;
    if (up.redrawsTables) ctx_.reloadTables();
    return marked;
}

Result<std::vector<TicketsObject>> UpSyncSelection::getUnSyncTickets() { return unsynced(ctx_.db(), &TicketsObject::isSync); }
Result<std::vector<OrderObject>> UpSyncSelection::getUnSyncOrders() { return unsynced(ctx_.db(), &OrderObject::isSync); }
Result<std::vector<OrderModifierObject>> UpSyncSelection::getUnSyncOrderModifiers() {
    return unsynced(ctx_.db(), &OrderModifierObject::isSync);
}
Result<std::vector<PaymentRecordObject>> UpSyncSelection::getUnSyncPaymentRecords() {
    return unsynced(ctx_.db(), &PaymentRecordObject::isSync);
}
Result<std::vector<AttendanceObject>> UpSyncSelection::getUnSyncAttendance() { return unsynced(ctx_.db(), &AttendanceObject::isSync); }
Result<std::vector<DrawerObject>> UpSyncSelection::getUnSyncDrawers() { return unsynced(ctx_.db(), &DrawerObject::isSync); }
Result<std::vector<PrinterObject>> UpSyncSelection::getUnSyncPrinters() { return unsynced(ctx_.db(), &PrinterObject::isSync); }
Result<std::vector<CustomerObject>> UpSyncSelection::getUnSyncCustomers() { return unsynced(ctx_.db(), &CustomerObject::isSync); }
Result<std::vector<TableBookingObject>> UpSyncSelection::getUnSyncTableBookings() {
    return unsynced(ctx_.db(), &TableBookingObject::isSync);
}
Result<std::vector<ProductObject>> UpSyncSelection::unSyncProducts() { return unsynced(ctx_.db(), &ProductObject::is_sync); }
Result<std::vector<CategoryObject>> UpSyncSelection::unSyncCategory() { return unsynced(ctx_.db(), &CategoryObject::is_sync); }
Result<std::vector<ModifiersObject>> UpSyncSelection::unSyncModifiers() { return unsynced(ctx_.db(), &ModifiersObject::is_sync); }

Result<int64_t> UpSyncSelection::completeTicketSync(const std::vector<TicketsObject>& sent, const Json& transIds) {
    auto ids = transIdTexts(transIds);
    if (!ids) return ids.error();
    auto marked = markByTransIds(ctx_.db(), sent, *ids);
    if (!marked) return marked;
    ctx_.reloadTables();
    auto left = ctx_.db().query<TicketsObject>().where(q::eq(&TicketsObject::isSync, int64_t{0})).tryCount();
    if (left) Log::debug(kArea, QStringLiteral("tickets waiting for upload: %1").arg(*left));
    return marked;
}

Result<int64_t> UpSyncSelection::completeOrderSync(const std::vector<OrderObject>& sent, const Json& transIds) {
    auto ids = transIdTexts(transIds);
    if (!ids) return ids.error();
    return markByTransIds(ctx_.db(), sent, *ids);
}

Result<int64_t> UpSyncSelection::completeOrderModifierSync(const std::vector<OrderModifierObject>& uploaded) {
    return markUnchanged(ctx_.db(), uploaded, &OrderModifierObject::isSync);
}
Result<int64_t> UpSyncSelection::completePaymentRecordSync(const std::vector<PaymentRecordObject>& uploaded) {
    return markUnchanged(ctx_.db(), uploaded, &PaymentRecordObject::isSync);
}
Result<int64_t> UpSyncSelection::completeAttendanceSync(const std::vector<AttendanceObject>& uploaded) {
    return markUnchanged(ctx_.db(), uploaded, &AttendanceObject::isSync);
}
Result<int64_t> UpSyncSelection::completeDrawerSync(const std::vector<DrawerObject>& uploaded) {
    return markUnchanged(ctx_.db(), uploaded, &DrawerObject::isSync);
}
Result<int64_t> UpSyncSelection::completePrinterSync(const std::vector<PrinterObject>& uploaded) {
    return markUnchanged(ctx_.db(), uploaded, &PrinterObject::isSync);
}
Result<int64_t> UpSyncSelection::completeCustomerSync(const std::vector<CustomerObject>& uploaded) {
    return markUnchanged(ctx_.db(), uploaded, &CustomerObject::isSync);
}
Result<int64_t> UpSyncSelection::completeTableBookingSync(const std::vector<TableBookingObject>& uploaded) {
    return markUnchanged(ctx_.db(), uploaded, &TableBookingObject::isSync);
}
Result<int64_t> UpSyncSelection::completeProductUpSync(const std::vector<ProductObject>& uploaded) {
    return markUnchanged(ctx_.db(), uploaded, &ProductObject::is_sync);
}
Result<int64_t> UpSyncSelection::completeCategoryUpSync(const std::vector<CategoryObject>& uploaded) {
    return markUnchanged(ctx_.db(), uploaded, &CategoryObject::is_sync);
}
Result<int64_t> UpSyncSelection::completeModifierUpSync(const std::vector<ModifiersObject>& uploaded) {
    return markUnchanged(ctx_.db(), uploaded, &ModifiersObject::is_sync);
}

Result<int64_t> UpSyncSelection::updatePrinter(PrinterObject printer) {
    printer.isSync = 0;
    auto& db = ctx_.db();
    if (Status st = db.write([&]() { return db.put(printer); }); !st) return st.error();
    return printer.printerId.value_or(0);
}

}  // namespace vorn
