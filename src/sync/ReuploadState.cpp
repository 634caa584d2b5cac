/*
 * Reads a snapshot of stored sales records and sends it to the back office slice by slice, kind
 * after kind. Loading fills the snapshot and the counts together, so the counts describe what an
 * upload started then would send. The upload awaits each request before it makes the next and ends
 * with a summary dialog. A refused slice is counted and does not stop the rest; the destruction of
 * this object does.
 */
#include "sync/ReuploadState.h"

#include <QDateTime>
#include <QTimeZone>

#include "base/Dialogs.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "sync/SyncController.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("sync");

template <class R>
std::vector<R> sliceOf(const std::vector<R>& all, size_t from) {
    // The last slice is cut at the end of the list: of 120 records, `from` 100 gives 100 up to
    // 120. `from` must not lie past the end, which the loop in `upload()` ensures.
    const size_t to = std::min(all.size(), from + ReuploadState::kSlice);
    return std::vector<R>(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to));
}
}  // namespace

ReuploadState::ReuploadState(Services services, QObject* parent) : QObject(parent), s_(services), alive_(std::make_shared<bool>(true)) {}

ReuploadState::~ReuploadState() { *alive_ = false; }

QString ReuploadState::dayText() const {
    if (!day_) return QStringLiteral("Select date");
    return day_->toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000");
}

void ReuploadState::chooseDay(std::optional<QDate> day) {
    day_ = day;
    load();
}

void ReuploadState::load() {
    std::optional<int64_t> since;
    // Midnight is taken in the clock's time zone and turned into epoch milliseconds; without a day
    // `since` stays empty.
    if (day_) since = QDateTime(*day_, QTime(0, 0), s_.clock.timeZone()).toMSecsSinceEpoch();
    snapshot_ = s_.data.menu().getAllData(since);
    counts_ = {snapshot_.allCustomers.size(), snapshot_.alltickets.size(), snapshot_.allPaymentRecords.size(),
               snapshot_.allOrderModifier.size(), snapshot_.allOrderObects.size()};
    Q_EMIT changed();
}

QCoro::Task<void> ReuploadState::upload() {
    if (busy_) co_return;
    busy_ = true;
    sent_ = failed_ = 0;
    Q_EMIT changed();
    std::shared_ptr<bool> alive = alive_;
    SyncController& controller = s_.controller;
    Dialogs* dialogs = s_.dialogs;
    // Another day may be chosen while a request is awaited, and that replaces `snapshot_`; sizes
    // and offsets must keep fitting one and the same list.
    const SalesSnapshot snap = snapshot_;  // the lists as they were when the upload began
    auto each = [&](const char* label, size_t size, auto send) -> QCoro::Task<bool> {
        // 120 records give the offsets 0, 50 and 100; an empty list sends nothing. The alert names
        // the full range, so the last one reads 100 -- 150.
        for (size_t from = 0; from < size; from += kSlice) {
            DialogForm f =
                Dialogs::formFor("showAlert", std::string(label) + std::to_string(from) + " -- " + std::to_string(from + kSlice), "Alert");
            f.dismissible = false;
            const int shown = dialogs ? dialogs->show(std::move(f)) : 0;
            Status st = co_await send(from);
            // Closed before the alive check: the alert is not dismissible, so leaving early would
            // keep it on the screen.
            if (dialogs && shown) dialogs->navigator().close(shown);
            if (!*alive) co_return false;
            if (st) ++sent_;
            else {
                ++failed_;
                Log::warning(kArea, QStringLiteral("re-upload slice %1 of %2 failed: %3")
                                        .arg(from)
                                        .arg(QLatin1String(label), QString::fromStdString(st.error().message)));
            }
            Q_EMIT changed();
        }
        co_return true;
    };
    auto customers = [&](size_t from) { return controller.customerUpSync(sliceOf(snap.allCustomers, from)); };
    auto tickets = [&](size_t from) { return controller.ticketUpSync(sliceOf(snap.alltickets, from)); };
    auto payments = [&](size_t from) { return controller.paymentRecordUpSync(sliceOf(snap.allPaymentRecords, from)); };
    auto modifiers = [&](size_t from) { return controller.orderModifierUpSync(sliceOf(snap.allOrderModifier, from)); };
    auto lines = [&](size_t from) { return controller.orderUpSync(sliceOf(snap.allOrderObects, from)); };
    const char* customerLabel = "Uploading customers ";
    const char* ticketLabel = "Uploading Tickets ";
    const char* paymentLabel = "Uploading Payment Records ";
    const char* modifierLabel = "Uploading Order Modifier Records ";
    const char* lineLabel = "Uploading Order Lines ";
    bool on = co_await each(customerLabel, snap.allCustomers.size(), customers);
    // A false result means that this object is gone, not that a slice failed; then no later kind
    // is sent and no member is touched.
    if (on) on = co_await each(ticketLabel, snap.alltickets.size(), tickets);
    if (on) on = co_await each(paymentLabel, snap.allPaymentRecords.size(), payments);
    if (on) on = co_await each(modifierLabel, snap.allOrderModifier.size(), modifiers);
    if (on) on = co_await each(lineLabel, snap.allOrderObects.size(), lines);
    if (!on) co_return;
    busy_ = false;
    Q_EMIT changed();
    // A refused slice must not pass for a finished upload: say how many went through.
    if (dialogs) {
        std::string text =
            failed_ ? "Upload finished: " + std::to_string(sent_) + " of " + std::to_string(sent_ + failed_) +
                          " parts were accepted; the others were refused or got no answer. Try again once the back office answers."
                    : "Upload finished: all " + std::to_string(sent_) + " parts were accepted.";
        dialogs->show(Dialogs::formFor("showAlert", text, "Alert"));
    }
}

}  // namespace vorn
