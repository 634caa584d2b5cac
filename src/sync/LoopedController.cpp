/*
 * Walks three paginated lists of the back office one after another and hands the rows of each page
 * to the database's ingest. One coroutine drives it: it awaits a page, checks its counts, stores
 * it, updates the progress fields and announces the change, then follows the next-page address or
 * moves on to the next list. A missing page, a failed store or a foreign host ends the walk
 * through one common exit that records the reason. A preference is set once the last list is done.
 */
#include "sync/LoopedController.h"

#include "base/Config.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "data/DownloadIngest.h"
#include "record/Codec.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sync/GroupSyncModel.h"
#include "sync/SyncController.h"
#include "sync/SyncSettings.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("sync");

// The stages in their order: the list each one walks.
struct Stage {
    const char* name;
    const char* firstPage;
};
// The order here is the order of the walk. `totalProgress()` and `storePage()` compare these names
// by text, so a renamed or added stage needs a change there too.
constexpr Stage kStages[] = {
    {"ORDERS", "orderPaginated"}, {"PAYMENT", "PaymentRecordPaginated"}, {"ORDERMODIFIER", "orderModifierPaginated"}};

template <class R>
Result<std::vector<R>> recordsOf(const std::vector<Json>& data, const rec::DecodeContext& ctx) {
    std::vector<R> out;
    out.reserve(data.size());
    try {
        for (const Json& j : data) out.push_back(rec::fromJson<R>(j, ctx));
    } catch (const rec::DecodeError& e) {
        return rec::logDecodeFailure(e);
    }
    return out;
}

template <class R>
Status storeAs(DatabaseController& data, const std::vector<Json>& page, const rec::DecodeContext& ctx) {
    Result<std::vector<R>> records = recordsOf<R>(page, ctx);
    if (!records) return records.error();
    return data.ingest().take<R>(std::move(*records));
}

}  // namespace

LoopedController::LoopedController(Services services, QObject* parent)
    : QObject(parent), s_(services), alive_(std::make_shared<bool>(true)) {}

LoopedController::~LoopedController() { *alive_ = false; }

double LoopedController::totalProgress() const {
    // Fixed shares, one per stage and not per page: the value stays at 0.5 through the whole
    // orders list, and is 0 both before and after a walk.
    if (stage_ == QLatin1String("ORDERS")) return 0.5;
    if (stage_ == QLatin1String("PAYMENT")) return 0.75;
    if (stage_ == QLatin1String("ORDERMODIFIER")) return 0.8;
    return 0;
}

bool LoopedController::sameHost(const QUrl& base, const QUrl& next) {
    if (!next.isValid() || next.scheme().isEmpty()) return false;
    // A port that is not written counts as the scheme's own: an https address without a port
    // equals the same one with 443, while 8443 differs.
    auto defaultPort = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return next.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0 && next.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(next) == defaultPort(base);
}

void LoopedController::start() {
    if (running_) return;  // the walk that runs carries on; a second one would only write the same rows twice
    running_ = true;
    stage_ = QString::fromLatin1(kStages[0].name);
    percent_ = 0;
    stageStartedAt_ = 0;
    eta_ = 0;
    stopReason_.clear();
    note_.clear();
    Q_EMIT changed();
    walk();
}

// Leaves `stage_` and `percent_` as they stand, so they still tell where the walk broke off, and
// clears `running_` so that `start()` works again. The walk must return right after this call.
void LoopedController::stop(QString why) {
    Log::warning(kArea, QStringLiteral("sales history download stopped in %1: %2").arg(stage_, why));
    stopReason_ = std::move(why);
    running_ = false;
    Q_EMIT changed();
}

Status LoopedController::storePage(const QString& stage, PaginatedClass& page) {
    const rec::DecodeContext ctx = decodeContextOf(s_.pref, s_.clock);
    const std::vector<Json>& rows = *page.data;
    if (stage == QLatin1String("ORDERS")) return storeAs<OrderObject>(s_.data, rows, ctx);
    if (stage == QLatin1String("PAYMENT")) return storeAs<PaymentRecordObject>(s_.data, rows, ctx);
    return storeAs<OrderModifierObject>(s_.data, rows, ctx);
}

QCoro::Task<void> LoopedController::walk() {
    std::shared_ptr<bool> alive = alive_;
    SyncController& controller = s_.controller;
    const QUrl base(Config::endPoint());
    size_t stage = 0;
    QString address = Config::endPoint() + QString::fromLatin1(kStages[0].firstPage);
    for (;;) {
        if (stageStartedAt_ == 0) stageStartedAt_ = s_.clock.nowMs();
        std::optional<PaginatedClass> page = co_await controller.paginatedCall(address);
        if (!*alive) co_return;
        if (!page || !page->data) {
            stop(QStringLiteral("the back office gave no page; start again to retry"));
            co_return;
        }
        // `lastPage` is needed only for the estimate, which is made once per stage from its first
        // page, so later pages may come without it.
        if (!page->perPage || !page->currentPage || !page->total || (eta_ == 0 && !page->lastPage)) {
            stop(QStringLiteral("a page came without its counts"));
            co_return;
        }
        // Stored before the next page is asked for: one page in memory at a time, whatever the history.
        PaginatedClass current = std::move(*page);
        page.reset();
        if (Status st = storePage(stage_, current); !st) {
            stop(QStringLiteral("a page could not be stored: %1").arg(QString::fromStdString(st.error().message)));
            co_return;
        }
        ++pagesStored_;
        current.data.reset();
        const int64_t now = s_.clock.nowMs();
        if (*current.total <= 0) {
            // Nothing of this kind to fetch: it counts as done, and the walk goes on with the next kind.
            percent_ = 100;
            note_ = QStringLiteral("Nothing to download");
        } else {
            // Multiplying before dividing keeps the integer result exact: 50 per page, page 3 and
            // a total of 600 give 15000 / 600 = 25.
            percent_ = static_cast<int>(*current.perPage * *current.currentPage * 100 / *current.total);
            note_.clear();
        }
        // The first page's duration, request and storing included, stands for every page: 2000 ms
        // and 30 pages put the end 60000 ms from now.
        if (eta_ == 0) eta_ = now + (now - stageStartedAt_) * std::max<int64_t>(1, current.lastPage.value_or(1));
        if (stage == 0) {
            currentPage_ = *current.currentPage;
            total_ = *current.total;
        }
        Q_EMIT changed();
        const std::string next = current.nextPageUrl.value_or(std::string());
        if (next.empty()) {
            ++stage;
            // Zero marks both as unset, so the next pass takes a new start time and makes a new
            // estimate for the new list.
            stageStartedAt_ = 0;
            eta_ = 0;
            if (stage == std::size(kStages)) {
                stage_ = QStringLiteral("COMPLETED");
                percent_ = 0;
                running_ = false;
                s_.pref.set(key::COMPLETE_DATA_DOWNSYNC, true);
                Q_EMIT changed();
                co_return;
            }
            stage_ = QString::fromLatin1(kStages[stage].name);
            address = Config::endPoint() + QString::fromLatin1(kStages[stage].firstPage);
            continue;
        }
        // The bearer token goes with every page: a next page on any other host would hand it over.
        const QUrl nextUrl = base.resolved(QUrl(QString::fromStdString(next)));
        // A relative next address has taken its scheme, host and port from `base` by now, so a
        // plain path passes this check.
        if (!sameHost(base, nextUrl)) {
            stop(QStringLiteral("the next page points at another host (%1); it was not followed").arg(nextUrl.host()));
            co_return;
        }
        address = nextUrl.toString();
    }
}

}  // namespace vorn
