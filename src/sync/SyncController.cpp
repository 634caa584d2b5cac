/*
 * Moves records, settings and single requests between the local database and the back office.
 * Uploads take waiting rows from the database, post them and mark them only after an accepting
 * reply, so a refused or lost request leaves them waiting for a later run. Downloads fetch, decode
 * and store, and move their last-sync time forward only once storing has succeeded, so a failure
 * repeats the same span. The methods are coroutines that may still be waiting when the controller
 * is destroyed; those that use its members after a wait first learn from the shared alive_ flag,
 * directly or through a failed inner call, that it still exists.
 */
#include "sync/SyncController.h"

#include <algorithm>

#include <map>

#include <functional>
#include <type_traits>
#include <unordered_map>

#include <QFuture>
#include <QPromise>
#include <QTemporaryFile>
#include <QUrl>
#include <qcoro/qcorofuture.h>
#include <QUrlQuery>

#include "base/Constants.h"
#include "base/ErrorReport.h"
#include "base/BaseSettings.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "sync/SyncSettings.h"
#include "sync/SyncSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "data/RecordKinds.h"
#include "record/Codec.h"
#include "base/NetworkUtil.h"
#include "deals/CouponClient.h"
#include "sales/VoucherApi.h"
#include "sync/BackOffice.h"
#include "sync/SyncEventBus.h"
#include "sync/SyncTimes.h"
#include "sync/UploadBatches.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("sync");

QString text(const std::string& s) { return QString::fromStdString(s); }

// Silent on success. A failure is only logged here and changes nothing about the rows, so a caller
// that must stop on it has to test the result itself.
void logMarked(const char* what, const Result<int64_t>& marked) {
    if (!marked) Log::error(kArea, QStringLiteral("marking the uploaded %1 failed: %2").arg(what, text(marked.error().message)));
}

// The text form of a stored setting, as the checksum reads it.
std::string settingText(const Pref::Stored& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    // What is neither text nor bool has to be a double: std::get throws on any other alternative,
    // so a new stored type needs its own branch here and in settingJson.
    return Json(std::get<double>(v)).dump();
}

// Keeps the stored type, so a bool travels as JSON true and not as the text "true" that
// settingText makes of it for the checksum.
Json settingJson(const Pref::Stored& v) {
    if (auto s = std::get_if<std::string>(&v)) return Json(*s);
    if (auto b = std::get_if<bool>(&v)) return Json(*b);
    return Json(std::get<double>(v));
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

SyncController::SyncController(Pref& pref, const Clock& clock, DatabaseController& data, Options options)
    : pref_(pref), clock_(clock), data_(data), opt_(options), fetch_(pref), alive_(std::make_shared<bool>(true)) {
    // A limit of 0 is raised to 1, so the batches built from it are asked for at least one record
    // each.
    if (opt_.maxRecordsPerUpload == 0) opt_.maxRecordsPerUpload = 1;
}

// A coroutine still waiting for a reply holds its own copy of the shared pointer. It can therefore
// read false here after the controller is gone, and return without touching a member.
SyncController::~SyncController() { *alive_ = false; }

// --- up-sync ---

std::vector<const store::Kind*> SyncController::aggregateKinds() {
    // The order of this list is a contract: list k of a batch belongs to kinds[k], both where
    // bodies are written and where rows are marked. allUpsync therefore builds it once and uses
    // the same list for the whole run.
    std::vector<const store::Kind*> out;
    for (const store::Kind* k : data::recordKinds())
        if (k->upload && !k->upload->member.empty() && k->noRows) out.push_back(k);  // only stored kinds wait for upload
    return out;
}

// Marks all kinds of one batch from the same reply. A kind whose marking fails is logged and the
// loop goes on, so one failure does not keep the rows of the other kinds from being marked.
void SyncController::markAccepted(const std::vector<const store::Kind*>& kinds, const UploadBatch& b, const Json& reply) {
    for (size_t k = 0; k < kinds.size(); ++k) {
        Result<int64_t> marked = data_.upSync().complete(*kinds[k], *b.lists[k], reply);
        if (!marked) logMarked(kinds[k]->name.c_str(), marked);
    }
}

// Sends the waiting records as a chain of aggregate requests, with the kinds that have their own
// path beside it. The result is true as soon as one aggregate request was accepted, even if a
// later one failed; how the uploads beside it ended does not change it. The reason for a break in
// the chain is kept in uploadProblem_.
QCoro::Task<bool> SyncController::allUpsync() {
    std::shared_ptr<bool> alive = alive_;
    Log::debug(kArea, QStringLiteral("upsync API Called"));
    const std::vector<const store::Kind*> kinds = aggregateKinds();
    auto readFailed = [](const Error& e) {
        Log::error(kArea, QStringLiteral("the records waiting for upload could not be read: %1").arg(text(e.message)));
        return false;
    };
    // Kinds sent on their own path beside the aggregate request (the bookings).
    std::vector<std::pair<const store::Kind*, std::unique_ptr<store::UploadRows>>> beside;
    bool any = false;
    for (const store::Kind* k : data::recordKinds()) {
        // Leaves the kinds that have an upload, no member in the aggregate body, and the flag to
        // go alongside. Kinds that fail the last test are not sent by this method at all.
        if (!k->upload || !k->upload->member.empty() || !k->upload->alongside) continue;
        auto rows = data_.upSync().waiting(*k);
        if (!rows) co_return readFailed(rows.error());
        any = any || (*rows)->size() > 0;
        beside.emplace_back(k, std::move(*rows));
    }
    // The aggregate requests are read one at a time: the next is read and written while the one before
    // is on its way.
    UploadBatches requests(data_.upSync(), kinds, opt_.maxRecordsPerUpload);
    // The first batch is read before any request starts, so when the database cannot be read the
    // method ends with nothing sent.
    Result<UploadBatch> current = requests.next();
    if (!current) co_return readFailed(current.error());
    // Both sides must be empty to stop here. With one waiting booking and no aggregate rows the
    // method goes on, and the aggregate request is posted although its batch has no rows. When
    // nothing waits, no remembered damage can apply any more, so that list is emptied too.
    if (!any && current->size() == 0) {
        damaged_.clear();
        co_return false;
    }

    // The kinds of their own path go alongside.
    std::vector<QCoro::Task<Status>> besideUploads;
    // A QCoro task starts running when it is called, so these posts are under way before the first
    // aggregate request is made. Each task owns its rows; the results are collected after the
    // chain has ended.
    for (auto& [k, rows] : beside) besideUploads.push_back(uploadRows(*k, std::move(rows)));

    const QString url = BackOffice::address("up-sync");
    // A damaged row stays out, named once in the log, and waits as it is: an altered copy would stand for
    // the record at the back office.
    std::vector<DamagedRecord> damagedBefore = std::move(damaged_);
    damaged_.clear();
    // Writes the body of a batch and takes the damaged rows out of the batch itself. This has to
    // happen before the batch reaches markAccepted, which would otherwise mark rows that were
    // never in the body.
    auto bodyOf = [&kinds, &damagedBefore, this](UploadBatch& b) {
        std::vector<std::pair<size_t, size_t>> damaged;
        QByteArray body = b.body(kinds, damaged);
        for (const auto& [k, i] : damaged) {
            const store::UploadRows& rows = *b.lists[k];
            // Finds a name for the record in the log. A text key "A12" is used as it is and a
            // number 12 becomes "12"; with an absent, null or empty key the row id is taken, and
            // "?" when there is none.
            const Json key = rows.json(i).value(kinds[k]->recordKey, Json());
            std::string id = key.is_string() ? key.get<std::string>() : rec::dumpJson(key);
            if (id.empty() || id == "null") id = rows.id(i) ? std::to_string(*rows.id(i)) : std::string("?");
            DamagedRecord d{kinds[k]->name, id};
            // Compares with the list of the previous run, so a record that stays damaged is logged
            // once and not at every run. The list is rebuilt each time: a record that is missing
            // from one run's list is logged again when it turns up later.
            const bool known = std::any_of(damagedBefore.begin(), damagedBefore.end(),
                                           [&](const DamagedRecord& o) { return o.kind == d.kind && o.id == d.id; });
            if (!known)
                Log::error(kArea,
                           QStringLiteral("%1 %2 holds text that is not valid UTF-8: it is not uploaded and waits until it is mended")
                               .arg(text(d.kind), text(d.id)));
            damaged_.push_back(std::move(d));
        }
        // Dropped after the loop, because the loop still looks rows up by the positions that
        // body() reported.
        b.drop(damaged);
        return body;
    };
    bool anyAccepted = false;
    BackOffice office(pref_);
    // The program's own work (marking, reading, writing) waits until the body in flight has been handed to
    // the connection: the hand-over runs through this thread's event loop, so work done meanwhile would hold
    // the upload up. It is done while the back office works on the request instead.
    auto post = [&](QByteArray body, QFuture<void>& away) {
        // A QPromise can be moved but not copied, so the callback shares it through a pointer.
        // `away` finishes when postText calls back that the body was handed over, which comes
        // before the reply itself.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        away = promise->future();
        // Counts requests when they are sent, whatever becomes of them.
        ++uploadRequests_;
        return office.postText(url, std::move(body), [promise]() { promise->finish(); });
    };
    QFuture<void> away;
    QCoro::Task<Result<Json>> inFlight = post(bodyOf(*current), away);
    // One turn handles the request in flight and prepares the one after it. With three batches A,
    // B and C: A is posted, B is read and written, A's reply arrives, B is posted, A is marked;
    // then C is read, B's reply arrives, C is posted, B is marked; then the next read is empty,
    // C's reply arrives, C is marked and the loop ends.
    for (;;) {
        co_await away;
        if (!*alive) co_return false;
        // A failed read is not acted on yet. The request in flight may still be accepted, and its
        // rows have to be marked before the loop stops for the error.
        Result<UploadBatch> following = requests.next();
        const bool more = following && following->size() > 0;
        QByteArray followingBody;
        if (more) followingBody = bodyOf(*following);
        Result<Json> reply = co_await std::move(inFlight);
        if (!*alive) co_return false;
        // The prepared following batch is given up unsent. Its rows were not marked, so they are
        // read again at a later run together with those of this batch.
        if (!reply) {
            Log::warning(kArea, QStringLiteral("up-sync failed: %1").arg(text(reply.error().message)));
            uploadProblem_ = reply.error().message;
            break;
        }
        if (!BackOffice::accepted(*reply)) {
            Log::warning(kArea, QStringLiteral("up-sync refused by the back office; the records stay waiting"));
            uploadProblem_ = BackOffice::refusal(*reply);
            break;
        }
        anyAccepted = true;
        // The next request leaves before this one's rows are marked (its rows are others); they are marked
        // once its body is away.
        if (more) {
            inFlight = post(std::move(followingBody), away);
            co_await away;
            if (!*alive) co_return false;  // unmarked rows go again: the back office keeps records by their key
        }
        markAccepted(kinds, *current, *reply);
        // The batch just accepted is already marked at this point, so the read error costs only
        // the rows that come after it.
        if (!following) {
            readFailed(following.error());
            uploadProblem_ = following.error().message;
            break;
        }
        // The problem text is cleared only when the chain has run to its end. After a broken run
        // it stays readable until a later run gets everything through.
        if (!more) {
            uploadProblem_.clear();
            break;
        }
        // From here `current`, `inFlight` and `away` describe the same request again, which the
        // top of the loop relies on.
        current = std::move(following);
    }
    // Every break in the loop leads here, so the uploads beside the chain are waited for even when
    // the aggregate request failed.
    for (auto& upload : besideUploads) {
        Status done = co_await std::move(upload);
        (void)done;  // logged by itself
    }
    co_return anyAccepted;
}

// Posts the rows as {"data": [...]} to the path of their kind and marks them from the reply.
// Nothing is marked unless the reply is an accepting one. The coroutine owns `rows`, so the very
// rows that were sent are still there to be marked after the wait.
QCoro::Task<Status> SyncController::uploadRows(const store::Kind& kind, std::unique_ptr<store::UploadRows> rows) {
    std::shared_ptr<bool> alive = alive_;
    DatabaseController& data = data_;
    const std::string path = kind.upload->path;
    BackOffice office(pref_);
    Json list = Json::array();
    for (size_t i = 0; i < rows->size(); ++i) list.push_back(rows->json(i));
    Json body = Json::object();
    body["data"] = std::move(list);
    const QString url = BackOffice::address(path);
    Result<Json> reply = co_await office.post(url, std::move(body));
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    const QString where = QString::fromStdString(path);
    if (!reply) {
        Log::warning(kArea, QStringLiteral("upload to %1 failed: %2").arg(where, text(reply.error().message)));
        co_return reply.error();
    }
    if (!BackOffice::accepted(*reply)) {
        Log::warning(kArea, QStringLiteral("upload to %1 refused; the records stay waiting").arg(where));
        co_return fail("the back office refused the upload to " + path, Error::Code::Refused);
    }
    // The whole reply is passed on with the rows, as in markAccepted. If marking fails the method
    // reports an error although the back office has accepted the records.
    Result<int64_t> marked = data.upSync().complete(kind, *rows, *reply);
    if (!marked) {
        Log::error(kArea, QStringLiteral("marking the upload to %1 failed: %2").arg(where, text(marked.error().message)));
        co_return marked.error();
    }
    co_return Status{};
}

// Puts typed records behind the same row interface that database reads use, so uploadRows serves
// both. A type without an upload path fails as Invalid before any request. An empty list is not
// filtered out here: it is posted as {"data": []}.
template <class R>
QCoro::Task<Status> SyncController::uploadList(std::vector<R> records) {
    const store::Kind* kind = data::kindOf<R>();
    if (!kind || !kind->upload || kind->upload->path.empty())
        co_return fail(R::schema().kind + " has no upload path", Error::Code::Invalid);
    auto rows = std::make_unique<store::detail::TypedUploadRows<R>>();
    rows->rows = std::move(records);
    co_return co_await uploadRows(*kind, std::move(rows));
}

// Posts the records and checks the reply, but marks nothing, since the callers mark in different
// ways. `records` is a reference that is read before the wait; the copy made here goes into the
// body, so the caller's own list stays whole for marking afterwards. A refusal carries the back
// office's own words in the error.
template <class R>
QCoro::Task<Result<Json>> SyncController::postRecords(std::string path, const std::vector<R>& records) {
    std::shared_ptr<bool> alive = alive_;
    store::detail::TypedUploadRows<R> rows;
    rows.rows = records;
    Json list = Json::array();
    for (size_t i = 0; i < rows.size(); ++i) list.push_back(rows.json(i));
    Json body = Json::object();
    body["data"] = std::move(list);
    BackOffice office(pref_);
    const QString url = BackOffice::address(path);
    Result<Json> reply = co_await office.post(url, std::move(body));
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    const QString where = QString::fromStdString(path);
    if (!reply) {
        Log::warning(kArea, QStringLiteral("upload to %1 failed: %2").arg(where, text(reply.error().message)));
        co_return reply.error();
    }
    if (!BackOffice::accepted(*reply)) {
        Log::warning(kArea, QStringLiteral("upload to %1 refused; the records stay waiting").arg(where));
        co_return fail(BackOffice::refusal(*reply), Error::Code::Refused);
    }
    co_return reply;
}

namespace {
// Training sales are practice: whatever tool hands them in, they never reach the back office's sales.
template <class R>
void keepTrainingHome(std::vector<R>& records, const std::string& path) {
    // Compiled only for record types that have a trainingMode member. For any other type the
    // function does nothing, so calling it for such a type gives no protection and no error.
    if constexpr (requires(const R& r) { r.trainingMode; }) {
        const size_t before = records.size();
        std::erase_if(records, [](const R& r) { return r.trainingMode; });
        if (records.size() != before)
            Log::info(kArea, QStringLiteral("upload to %1: %2 training records stay on this terminal")
                                 .arg(QString::fromStdString(path))
                                 .arg(before - records.size()));
    }
}
}  // namespace

// Sends tickets or orders and marks them by the "trans_ids" of the reply. Training records are
// removed first, and a list that is empty then counts as success without a request. The list that
// was sent, without the training records, is also the one handed to marking.
template <class R>
QCoro::Task<Status> SyncController::uploadByTransIds(std::string path, std::vector<R> records) {
    keepTrainingHome(records, path);
    if (records.empty()) co_return Status{};
    Result<Json> reply = co_await postRecords(path, records);
    if (!reply) co_return reply.error();
    auto ids = reply->find("trans_ids");
    // Without the array nothing tells which records were taken. None is marked then, although the
    // reply was an accepting one, and the caller gets a Decode error.
    if (ids == reply->end() || !ids->is_array()) {
        Log::warning(kArea, QStringLiteral("upload to %1: the reply names no \"trans_ids\"; nothing is marked").arg(text(path)));
        co_return fail("the back office's reply names no accepted records", Error::Code::Decode);
    }
    Result<int64_t> marked = [&] {
        // The branch is chosen at compile time: tickets go to completeTicketSync, and any other
        // type is treated as orders. A third record type would need a branch of its own here.
        if constexpr (std::is_same_v<R, TicketsObject>) return data_.upSync().completeTicketSync(records, *ids);
        else return data_.upSync().completeOrderSync(records, *ids);
    }();
    if (!marked) {
        logMarked(path.c_str(), marked);
        co_return marked.error();
    }
    co_return Status{};
}

QCoro::Task<Status> SyncController::ticketUpSync(std::vector<TicketsObject> tickets) {
    std::string path = "ticket";
    co_return co_await uploadByTransIds(std::move(path), std::move(tickets));
}

// Takes the same way as ticketUpSync with a list of one, but posts to its own path. A training
// ticket ends as success with nothing sent.
QCoro::Task<Status> SyncController::ticketUpSyncOne(TicketsObject ticket) {
    std::vector<TicketsObject> one{std::move(ticket)};
    std::string path = "ticket_one";
    co_return co_await uploadByTransIds(std::move(path), std::move(one));
}

QCoro::Task<Status> SyncController::orderUpSync(std::vector<OrderObject> orders) {
    std::string path = "orders";
    co_return co_await uploadByTransIds(std::move(path), std::move(orders));
}

// The reply only has to be an accepting one: the complete list is handed to marking, without ids
// from the reply. If the controller is gone after the wait, postRecords has returned an error, so
// data_ is not reached.
QCoro::Task<Status> SyncController::customerUpSync(std::vector<CustomerObject> customers) {
    if (customers.empty()) co_return Status{};
    std::string path = "customers";
    Result<Json> reply = co_await postRecords(std::move(path), customers);
    if (!reply) co_return reply.error();
    Result<int64_t> marked = data_.upSync().completeCustomerSync(customers);
    if (!marked) co_return marked.error();
    co_return Status{};
}

// Training lines are taken out before the post, and the shortened list is used for both sending
// and marking. Otherwise a practice line could be marked as uploaded without having been sent. As
// with customers, no ids are read from the reply.
QCoro::Task<Status> SyncController::orderModifierUpSync(std::vector<OrderModifierObject> modifiers) {
    std::string path = "ordermodifier";
    keepTrainingHome(modifiers, path);
    if (modifiers.empty()) co_return Status{};
    Result<Json> reply = co_await postRecords(std::move(path), modifiers);
    if (!reply) co_return reply.error();
    Result<int64_t> marked = data_.upSync().completeOrderModifierSync(modifiers);
    if (!marked) co_return marked.error();
    co_return Status{};
}

// Follows the same steps as orderModifierUpSync: filter, post, then mark the filtered list as a
// whole.
QCoro::Task<Status> SyncController::paymentRecordUpSync(std::vector<PaymentRecordObject> records) {
    std::string path = "paymentrecord";
    keepTrainingHome(records, path);
    if (records.empty()) co_return Status{};
    Result<Json> reply = co_await postRecords(std::move(path), records);
    if (!reply) co_return reply.error();
    Result<int64_t> marked = data_.upSync().completePaymentRecordSync(records);
    if (!marked) co_return marked.error();
    co_return Status{};
}

// This method and the four below it take their path from the record kind and not from a name
// written here, so changing where they go means changing the kind's upload entry.
QCoro::Task<Status> SyncController::tableBookingUpsync(std::vector<TableBookingObject> bookings) {
    co_return co_await uploadList(std::move(bookings));
}

QCoro::Task<Status> SyncController::printerUpSync(std::vector<PrinterObject> printers) {
    co_return co_await uploadList(std::move(printers));
}

QCoro::Task<Status> SyncController::productUpSync(std::vector<ProductObject> products) {
    co_return co_await uploadList(std::move(products));
}

QCoro::Task<Status> SyncController::CategoryUpSync(std::vector<CategoryObject> categories) {
    co_return co_await uploadList(std::move(categories));
}

QCoro::Task<Status> SyncController::ModifiersUpsync(std::vector<ModifiersObject> modifiers) {
    co_return co_await uploadList(std::move(modifiers));
}

// Adds up the waiting rows of the kinds flagged as pending. If one count fails the whole call
// fails, because a partial sum would pass for a smaller but valid number of waiting records.
Result<int64_t> SyncController::pendingSales() {
    int64_t n = 0;
    for (const store::Kind* k : data::recordKinds()) {
        if (!k->upload || !k->upload->pending) continue;
        auto waiting = data_.upSync().countWaiting(*k);
        if (!waiting) return waiting.error();
        n += *waiting;
    }
    return n;
}

// Lists what waits for upload, with the unnamed pending kinds added up into one entry at the
// front. If two such kinds have 3 and 2 rows waiting and ProductObject has 1, the result is "sales
// record" 5, then "product edit" 1. Kinds with nothing waiting are left out, so an empty list
// means that nothing waits.
Result<std::vector<SyncController::Waiting>> SyncController::pendingUploads() {
    // What a person recognises of each kind edited on this terminal.
    static const std::map<std::string, std::string> named = {{"ProductObject", "product edit"},
                                                             {"CategoryObject", "category edit"},
                                                             {"ModifiersObject", "modifier edit"},
                                                             {"PrinterObject", "printer edit"}};
    std::vector<Waiting> out;
    int64_t sales = 0;
    for (const store::Kind* k : data::recordKinds()) {
        if (!k->upload) continue;
        auto waiting = data_.upSync().countWaiting(*k);
        if (!waiting) return waiting.error();
        if (*waiting == 0) continue;
        auto name = named.find(k->name);
        // A kind in the table above keeps its own entry even when it is flagged as pending. A kind
        // that is neither flagged nor in the table appears under its raw kind name.
        if (k->upload->pending && name == named.end()) sales += *waiting;
        else out.push_back({name == named.end() ? k->name : name->second, *waiting});
    }
    if (sales > 0) out.insert(out.begin(), Waiting{"sales record", sales});
    return out;
}

// --- down-sync ---

std::string SyncController::getLastSyncTime(const std::string& key) const { return SyncTimes::getLastSyncTime(pref_, key); }

Status SyncController::setLastSyncedTime(const std::string& key, const Json& value) {
    return SyncTimes::setLastSyncedTime(pref_, key, value);
}

// Asks for everything since the stored aggregate time, stores the lists one after the other, and
// moves the time last. Any failure on the way leaves the time as it was, so the next call asks for
// the same span again and may bring lists that were already stored.
QCoro::Task<Status> SyncController::totalDownSync() {
    std::shared_ptr<bool> alive = alive_;
    Log::debug(kArea, QStringLiteral("DownSync API Called"));
    const QString url = BackOffice::address("down-sync") + QStringLiteral("?timestamp=") +
                        BackOffice::queryValue(getLastSyncTime(key::ALL_DOWN_SYNC_TIME.key)) + QStringLiteral("&terminal_id=") +
                        BackOffice::queryValue(pref_.get(key::TERMINAL_ID));
    BackOffice office(pref_);
    Result<std::string> reply = co_await office.getText(url);
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    auto failed = [](const Error& e) -> Status {
        Log::warning(kArea, QStringLiteral("down-sync failed: %1").arg(text(e.message)));
        return e;
    };
    if (!reply) co_return failed(reply.error());
    Result<GroupSyncModel> model = groupSyncModelFromJson(*reply, decodeContextOf(pref_, clock_));
    if (!model) co_return failed(model.error());
    if (!model->status) co_return failed(fail("the back office answered the down-sync without success", Error::Code::Refused));
    GroupSyncModel::Data& d = model->data;
    // In this order, each only after the one before it stored: lines after their tickets.
    const std::function<Status()> stores[] = {
        [&] { return data_.ingest().take(std::move(d.ticket)); },        [&] { return data_.ingest().take(std::move(d.orders)); },
        [&] { return data_.ingest().take(std::move(d.ordermodifier)); }, [&] { return data_.ingest().take(std::move(d.customer)); },
        [&] { return data_.ingest().take(std::move(d.paymentRecord)); }, [&] { return data_.ingest().take(std::move(d.attendance)); },
        [&] { return data_.ingest().take(std::move(d.printer)); },
    };
    for (const auto& store : stores)
        if (Status st = store(); !st) co_return failed(st.error());
    if (Status st = setLastSyncedTime(key::ALL_DOWN_SYNC_TIME.key, Json(model->lastUpdatedTime)); !st) co_return failed(st.error());
    co_return Status{};
}

// Hands the error back unchanged, so a caller can log and return in one step. The kind decides
// whether the failure goes to the error report or only into the log as a warning.
Status SyncController::kindFailed(const KindDownload& k, const Error& e) const {
    const QString line = QStringLiteral("%1 failed: %2").arg(text(k.member), text(e.message));
    if (k.reportsErrors) ErrorReport::report(line, {{QStringLiteral("method"), text(k.member)}});
    else Log::warning(kArea, line);
    return e;
}

QCoro::Task<Status> SyncController::downSync(std::string member) {
    const KindDownload* k = kindDownload(member);
    if (!k) co_return fail("no download is named " + member, Error::Code::NotFound);
    co_return co_await downSync(*k);
}

// Fetches one kind and stores its records, either from one text in memory or, for kinds with
// storePieces, through a temporary file. It leaves the last-sync time, the done flag and the
// events to downSync, which handles them only after this has succeeded.
QCoro::Task<Result<KindStored>> SyncController::fetchAndStore(const KindDownload& k, QString url) {
    std::shared_ptr<bool> alive = alive_;
    BackOffice office(pref_);
    if (!k.storePieces) {
        Result<std::string> reply = co_await office.getText(url);
        if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
        if (!reply) co_return reply.error();
        co_return k.store(*reply, data_, decodeContextOf(pref_, clock_));
    }
    // A catalogue's reply is tens of megabytes: it is kept in a file of its own as it arrives and then read
    // from there in pieces while its records are stored, so its size never shows in memory.
    auto kept = std::make_shared<QTemporaryFile>();
    // A QTemporaryFile removes its file when it is destroyed, so each return below cleans up by
    // itself. `kept` stays in this coroutine's frame during the download, which keeps the bare
    // pointer given to getInto valid.
    if (!kept->open()) co_return fail("no room to keep the download: " + kept->errorString().toStdString(), Error::Code::Failed);
    QIODevice* keep = kept.get();
    Status fetched = co_await office.getInto(url, keep);
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    if (!fetched) co_return fetched.error();
    if (k.member == "modifierDownSync") Log::debug(kArea, QStringLiteral("modifiers reply of %1 bytes").arg(kept->size()));
    // Writing the download left the position at the end of the file. Without going back to the
    // start the first read would return nothing and the store would see an empty text.
    if (!kept->seek(0)) co_return fail("the kept download cannot be read: " + kept->errorString().toStdString(), Error::Code::Failed);
    // Read on the download's worker thread only, while this thread stores and touches the file no more.
    std::vector<char> piece(64 * 1024);
    // Set while the pieces are being read and looked at only after storePieces has returned.
    bool unread = false;
    // Every call overwrites the same buffer, so a returned view holds only until the next call. An
    // empty view means the end of the text. A file of 150000 bytes comes as 65536, 65536 and 18928
    // bytes, then empty. A failed read gives an empty view too, which is why it is noted
    // separately.
    const rec::TextPieces pieces = [&]() -> std::string_view {
        const qint64 n = kept->read(piece.data(), static_cast<qint64>(piece.size()));
        if (n < 0) unread = true;
        return n > 0 ? std::string_view(piece.data(), static_cast<size_t>(n)) : std::string_view();
    };
    Result<KindStored> stored = k.storePieces(pieces, data_, decodeContextOf(pref_, clock_));
    // A read that failed midway ends the text early, which the reader takes for a cut-off reply; the cause is told.
    if (unread) co_return fail("the kept download cannot be read: " + kept->errorString().toStdString(), Error::Code::Failed);
    co_return stored;
}

// Runs one download from its skip rules to its follow-up work. The order matters: records are
// stored first, then the time, then the done flag, then the events. A failure at any step returns
// at once, so a later step is not recorded for work that did not finish.
QCoro::Task<Status> SyncController::downSync(const KindDownload& k) {
    std::shared_ptr<bool> alive = alive_;
    // On a terminal of the local link such a kind is downloaded only while its last-sync time
    // reads "0". Any other value means an earlier download has left a time, and the call succeeds
    // without a request.
    if (k.onceOnLocalLink && pref_.get(key::LOCAL_SYNC) && getLastSyncTime(k.timeKey) != "0") co_return Status{};
    if (k.doneFlag && pref_.get(*k.doneFlag)) co_return Status{};
    if (k.announce && bus_) bus_->publish(*k.announce);
    const QString url = k.address(pref_);
    Result<KindStored> stored = co_await fetchAndStore(k, url);
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    if (!stored) co_return kindFailed(k, stored.error());

    // Succeeds, but leaves the time, the done flag, the events and the reply mark untouched, so
    // the next download starts from the same time.
    if (!stored->hadData && k.noData == WhenNoData::KeyKept) co_return Status{};
    if (!k.timeKey.empty()) {
        const std::optional<std::string>& t = stored->lastUpdatedTime;
        // "null" is how a reply that may carry any value reads one that carried none.
        const bool noTime = !t || *t == "null";
        // The records are already stored at this point. Failing here only keeps the old time, so
        // the next run downloads the same span once more.
        if (noTime && k.noTime == WhenNoTime::Fails)
            co_return kindFailed(k, fail("the reply carries no lastUpdatedTime; the last-sync time stays", Error::Code::Decode));
        // For a kind that tolerates a missing time, "0" replaces the stored one. That also makes a
        // once-only kind on the local link eligible for download again.
        if (Status st = setLastSyncedTime(k.timeKey, Json(noTime ? std::string("0") : *t)); !st) co_return kindFailed(k, st.error());
    }
    // Set after the time, because the flag makes later calls return early. Set sooner, it would
    // hide a last-sync time that could not be stored.
    if (k.doneFlag) {
        if (Status st = pref_.set(*k.doneFlag, true); !st) co_return kindFailed(k, st.error());
    }
    // A reply without records fires no event, so listeners are not woken for an unchanged
    // database.
    if (stored->records > 0) {
        if (k.after == AfterStore::TablesChanged) data_.databaseEvents().fire(TableChangedEvent{});
        else if (k.after == AfterStore::TicketsChanged) data_.databaseEvents().fire(UIUPDATEEVENT{});
    }
    // Kept per download apart from the last-sync time, and also for kinds that have no time key. A
    // reply without a time leaves the earlier mark in place.
    if (stored->lastUpdatedTime && *stored->lastUpdatedTime != "null") replyMarks_[k.member] = *stored->lastUpdatedTime;
    co_return Status{};
}

// Has no value until a download of that name has succeeded and brought a time during the life of
// this controller.
std::optional<std::string> SyncController::replyMark(const std::string& member) const {
    auto it = replyMarks_.find(member);
    if (it == replyMarks_.end()) return std::nullopt;
    return it->second;
}

// --- settings and tokens ---

std::string SyncController::checksum(const std::string& s) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits: stable across runs and builds
    // The bytes are taken as unsigned. With a signed char, a byte such as 0xE9 would enter as -23
    // and set all the upper bits of the hash, and the sum would depend on the platform.
    for (unsigned char c : s) {
        h ^= c;
        // The product may overflow; for an unsigned 64-bit number that wraps around by definition,
        // which the hash counts on.
        h *= 1099511628211ull;
    }
    return std::to_string(h);
}

// Uploads the synced settings when their checksum differs from that of the last accepted upload.
// It does nothing until PREFDOWN is stored, which prefDownSync does as its last step, so this
// terminal's values are not sent before the downloaded ones have been taken over.
QCoro::Task<Status> SyncController::prefUpSync() {
    std::shared_ptr<bool> alive = alive_;
    const std::vector<std::string> keys = pref_.getPreferenceValues();
    if (!pref_.contains(key::PREFDOWN.key)) co_return Status{};
    if (prefUploading_) co_return Status{};  // the upload in flight carries what this one would
    Json prefdata = Json::object();
    std::string running;
    for (const std::string& k : keys) {
        if (!key::isSynced(k)) continue;
        // Matched anywhere in the key name. These entries stay out of the checksum as well as the
        // body, so a last-sync time that moves at each run does not cause an upload. A new setting
        // with "TIME" in its name would silently not be uploaded.
        if (contains(k, "TIME") || contains(k, "TOKEN") || contains(k, "USER_DATA") || contains(k, "TERMINAL_DATA")) continue;
        std::optional<Pref::Stored> v = pref_.raw(k);
        if (!v) continue;
        const std::string form = settingText(*v);
        if (contains(form, "instance of")) continue;
        prefdata[k] = settingJson(*v);
        // The checksum covers exactly the settings that went into the body. It depends on their
        // order, so the same settings listed in another order can count as a change and be
        // uploaded again.
        running += form;
    }
    const std::string sum = checksum(running);
    if (sum == pref_.get(key::prefCheckSum_TIME)) co_return Status{};
    Json body = Json::object();
    body["prefdata"] = std::move(prefdata);
    body["terminal_id"] = pref_.get(key::TERMINAL_ID);
    // Set right before the only wait and cleared right after it, before the reply is judged, so a
    // failed upload does not block the next one. When the controller is gone the flag is left
    // alone, since it went with it.
    prefUploading_ = true;
    BackOffice office(pref_);
    const QString url = BackOffice::address("pref");
    Result<Json> reply = co_await office.post(url, std::move(body));
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    prefUploading_ = false;
    if (!reply) {
        Log::warning(kArea, QStringLiteral("settings upload failed: %1").arg(text(reply.error().message)));
        co_return reply.error();
    }
    if (!BackOffice::accepted(*reply)) {
        Log::warning(kArea, QStringLiteral("settings upload refused; it is tried again at the next up-sync"));
        co_return fail("the back office refused the settings", Error::Code::Refused);
    }
    // Stored only now: a refused or lost upload is tried again.
    co_return pref_.set(key::prefCheckSum_TIME, sum);
}

// Takes over the settings that the back office sends for the time since the last settings
// download. They are written one by one: if one fails, those before it stay written, but the time
// does not move and the next call asks for the same span again.
QCoro::Task<Status> SyncController::prefDownSync() {
    std::shared_ptr<bool> alive = alive_;
    const QString url = BackOffice::address("pref") + QStringLiteral("?timestamp=") +
                        BackOffice::queryValue(getLastSyncTime(key::PREF_TIME.key)) + QStringLiteral("&terminalId=") +
                        BackOffice::queryValue(pref_.get(key::TERMINAL_ID));
    BackOffice office(pref_);
    Result<Json> reply = co_await office.getJson(url);
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    auto failed = [](const Error& e) -> Status {
        Log::warning(kArea, QStringLiteral("settings download failed: %1").arg(text(e.message)));
        return e;
    };
    if (!reply) co_return failed(reply.error());
    const Json* prefdata = nullptr;
    if (reply->is_object())
        if (auto d = reply->find("data"); d != reply->end() && d->is_object())
            if (auto p = d->find("prefdata"); p != d->end() && p->is_object()) prefdata = &*p;
    if (!prefdata) co_return failed(fail("the reply holds no \"data\".\"prefdata\" object", Error::Code::Decode));
    int skipped = 0;
    for (auto it = prefdata->begin(); it != prefdata->end(); ++it) {
        const std::string& k = it.key();
        // This setting keeps its local value even if the reply carries one, and it is not counted
        // among the skipped keys.
        if (k == key::MAIN_TERMINAL.key) continue;
        if (!key::isSynced(k)) {
            ++skipped;
            continue;
        }
        Status st;
        // Only texts and booleans are taken over. A number, null, list or object in the reply
        // leaves the local setting as it is, without an error.
        if (it->is_string()) st = pref_.setPref(k, it->get<std::string>());
        else if (it->is_boolean()) st = pref_.setPrefBool(k, it->get<bool>());
        else continue;
        if (!st) co_return failed(st.error());
    }
    if (skipped) Log::info(kArea, QStringLiteral("settings download: %1 keys of this terminal's own left as they are").arg(skipped));
    auto lu = reply->find("lastUpdatedTime");
    // A reply without a time is passed on as JSON null, so what is stored in that case is decided
    // in SyncTimes.
    if (Status st = setLastSyncedTime(key::PREF_TIME.key, lu == reply->end() ? Json(nullptr) : *lu); !st) co_return failed(st.error());
    // Comes last because this flag is what lets prefUpSync start uploading.
    co_return pref_.set(key::PREFDOWN, true);
}

// Returns the first reply whether or not the new token was taken, so a value does not mean that
// the token was replaced. There is no value when no reply could be read or when the controller is
// gone.
QCoro::Task<std::optional<Json>> SyncController::reInintToken() {
    std::shared_ptr<bool> alive = alive_;
    const QString url = BackOffice::address("store_token") + QStringLiteral("?user_id=") + BackOffice::queryValue(pref_.get(key::USER_ID));
    BackOffice office(pref_);
    Result<Json> reply = co_await office.getJson(url);
    if (!*alive) co_return std::nullopt;
    if (!reply) {
        Log::warning(kArea, QStringLiteral("token renewal failed: %1").arg(text(reply.error().message)));
        co_return std::nullopt;
    }
    const Json* token = nullptr;
    if (BackOffice::accepted(*reply))
        if (auto d = reply->find("data"); d != reply->end() && d->is_string() && !d->get<std::string>().empty()) token = &*d;
    if (!token) {
        Log::warning(kArea, QStringLiteral("token renewal refused; the old token is kept"));
        co_return std::move(*reply);
    }
    // The new token is tried before it replaces the old one: a token the back office does not take would
    // lock every later request out.
    std::unique_ptr<Pref> probe = Pref::inMemory();
    probe->set(key::TOKEN, token->get<std::string>());
    // This client works with the probe's settings, so the check is made with the new token while
    // pref_ still holds the old one for every other request.
    BackOffice check(*probe);
    const QString verifyUrl = BackOffice::address("verify_token");
    Result<Json> verified = co_await check.getJson(verifyUrl);
    if (!*alive) co_return std::nullopt;
    if (!verified || !BackOffice::accepted(*verified)) {
        Log::warning(kArea, QStringLiteral("the renewed token was not accepted by verify_token; the old token is kept"));
        co_return std::move(*reply);
    }
    // `token` points into the reply, so it has to be read before the reply is moved out below. If
    // it cannot be stored, the error is logged and the reply is still returned.
    if (Status st = pref_.set(key::TOKEN, token->get<std::string>()); !st)
        Log::error(kArea, QStringLiteral("the renewed token could not be stored: %1").arg(text(st.error().message)));
    co_return std::move(*reply);
}

// Posts an empty push token for the current terminal. No value means that the request failed or
// the reply could not be read. Whether the back office agreed is not checked here, so a caller who
// needs to know must look into the returned page.
QCoro::Task<std::optional<PaginatedClass>> SyncController::tokenUpdate() {
    std::shared_ptr<bool> alive = alive_;
    Json body = Json::object();
    body["terminal_id"] = getCurrentTerminal(pref_);
    body["fcm_token"] = "";
    BackOffice office(pref_);
    const QString url = BackOffice::address("token_update");
    Result<Json> reply = co_await office.post(url, std::move(body));
    if (!*alive) co_return std::nullopt;
    if (!reply) {
        Log::warning(kArea, QStringLiteral("push token clearing failed: %1").arg(text(reply.error().message)));
        co_return std::nullopt;
    }
    Result<PaginatedClass> page = PaginatedClass::fromJson(*reply);
    if (!page) {
        Log::warning(kArea, QStringLiteral("push token clearing: %1").arg(text(page.error().message)));
        co_return std::nullopt;
    }
    co_return std::move(*page);
}

// --- other back-office calls ---

namespace {
// A GET whose reply is handed on decoded; none (logged) on any failure.
QCoro::Task<std::optional<Json>> getLogged(const Pref& pref, QString url, const char* what) {
    // BackOffice::accepted is not asked here, so a refusal that arrives as readable JSON is handed
    // on like any other reply. `what` is used after the wait; the callers pass a string literal,
    // which outlives it.
    BackOffice office(pref);
    Result<Json> reply = co_await office.getJson(url);
    if (!reply) {
        Log::warning(kArea, QStringLiteral("%1 failed: %2").arg(QLatin1String(what), text(reply.error().message)));
        co_return std::nullopt;
    }
    co_return std::move(*reply);
}

// Appends the question mark itself, so the address must not have a query yet. The item ticket_id
// with the value "T 7" becomes "?ticket_id=T%207".
QString withQuery(QString url, std::initializer_list<std::pair<const char*, std::string>> items) {
    QUrlQuery q;
    for (const auto& [k, v] : items) q.addQueryItem(QString::fromLatin1(k), QString::fromStdString(v));
    return url + QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
}
}  // namespace

// Expects the complete address of a page, query included. The log lines take only the path of that
// address, so the query values do not end up in the log.
QCoro::Task<std::optional<PaginatedClass>> SyncController::paginatedCall(QString url) {
    std::shared_ptr<bool> alive = alive_;
    BackOffice office(pref_);
    Json nothing = nullptr;  // the page request's body is the JSON literal null
    Result<Json> reply = co_await office.post(url, std::move(nothing));
    if (!*alive) co_return std::nullopt;
    if (!reply) {
        Log::warning(kArea, QStringLiteral("page %1 failed: %2").arg(QUrl(url).path(), text(reply.error().message)));
        co_return std::nullopt;
    }
    Result<PaginatedClass> page = PaginatedClass::fromJson(*reply);
    if (!page) {
        Log::warning(kArea, QStringLiteral("page %1 could not be read: %2").arg(QUrl(url).path(), text(page.error().message)));
        co_return std::nullopt;
    }
    co_return std::move(*page);
}

// Fetches one ticket with all that belongs to it and stores it through the same ingest as
// totalDownSync, but leaves the last-sync times alone. Attendance and printers are not taken from
// this reply. Storing stops at the first list that fails, and nothing here takes back the lists
// before it.
QCoro::Task<Status> SyncController::getSingleTicket(std::string ticketId) {
    std::shared_ptr<bool> alive = alive_;
    const QString url = withQuery(BackOffice::address("ticket_one"), {{"ticket_id", ticketId}});
    BackOffice office(pref_);
    Result<std::string> body = co_await office.getText(url);
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    if (!body) co_return fail("The ticket could not be fetched: " + body.error().message, body.error().code);
    Result<GroupSyncModel> model = groupSyncModelFromJson(*body, decodeContextOf(pref_, clock_));
    if (!model) co_return fail("The ticket could not be read: " + model.error().message, Error::Code::Decode);
    if (!model->status) co_return fail("The back office did not find ticket " + ticketId, Error::Code::Refused);
    GroupSyncModel::Data& d = model->data;
    // A reply can report success and still hold no ticket. That counts as a failure before
    // anything is stored, so lines without their ticket are not taken in.
    if (d.ticket.empty()) co_return fail("The back office has no ticket " + ticketId, Error::Code::Refused);
    auto& in = data_.ingest();
    // Lines after their tickets, modifiers after their lines.
    if (Status st = in.take(std::move(d.ticket)); !st) co_return st;
    if (Status st = in.take(std::move(d.orders)); !st) co_return st;
    if (Status st = in.take(std::move(d.ordermodifier)); !st) co_return st;
    if (Status st = in.take(std::move(d.customer)); !st) co_return st;
    if (Status st = in.take(std::move(d.paymentRecord)); !st) co_return st;
    co_return Status{};
}

// There is no alive_ check because only local values are used after the wait. A change that
// touches a member below the wait would need one.
QCoro::Task<std::optional<Json>> SyncController::getCustomerData(std::string customerId) {
    Json body = Json::object();
    body["cus_id"] = customerId;
    BackOffice office(pref_);
    const QString url = Constants::CUSTOMER_AGGRAGATE();
    Result<Json> reply = co_await office.post(url, std::move(body));
    if (!reply) {
        Log::warning(kArea, QStringLiteral("customer transactions failed: %1").arg(text(reply.error().message)));
        co_return std::nullopt;
    }
    co_return std::move(*reply);
}

// A request that failed keeps its own error code, while a reply that says no becomes Refused, so a
// caller can tell the two apart behind the same opening words.
QCoro::Task<Result<Json>> SyncController::shareTicketsToEmail(Json body) {
    BackOffice office(pref_);
    const QString url = BackOffice::address("email_invoice");
    Result<Json> reply = co_await office.post(url, std::move(body));
    if (!reply) co_return fail("The receipt was not e-mailed: " + reply.error().message, reply.error().code);
    if (!BackOffice::accepted(*reply)) co_return fail("The receipt was not e-mailed: " + BackOffice::refusal(*reply), Error::Code::Refused);
    co_return reply;
}

QCoro::Task<std::optional<Json>> SyncController::getLastCashups() {
    const QString url = Constants::GET_LAST_N_CASHUP();
    const char* what = "cash-up listing";
    co_return co_await getLogged(pref_, url, what);
}

QCoro::Task<std::optional<PaginatedClass>> SyncController::getMetaData() {
    const QString url = BackOffice::address("userMetadata_get");
    const char* what = "account metadata";
    std::optional<Json> reply = co_await getLogged(pref_, url, what);
    if (!reply) co_return std::nullopt;
    Result<PaginatedClass> page = PaginatedClass::fromJson(*reply);
    if (!page) {
        Log::warning(kArea, QStringLiteral("account metadata could not be read: %1").arg(text(page.error().message)));
        co_return std::nullopt;
    }
    co_return std::move(*page);
}

// The hours are fetched once and then served from openingHours_ for as long as the controller
// lives, so a change at the back office is not seen before a restart of the controller. A failed
// or unreadable answer is not kept, and the next call asks again.
QCoro::Task<std::optional<OpeningHours>> SyncController::getOpeningHours() {
    std::shared_ptr<bool> alive = alive_;
    if (openingHours_) {
        std::optional<OpeningHours> kept = openingHours_;  // a copy: the returned value is moved from
        co_return kept;
    }
    const QString url = BackOffice::address("get_service_hours_to_pos");
    const char* what = "opening hours";
    std::optional<Json> reply = co_await getLogged(pref_, url, what);
    if (!*alive || !reply) co_return std::nullopt;
    Result<OpeningHours> hours = OpeningHours::fromJson(*reply);
    if (!hours) {
        Log::warning(kArea, QStringLiteral("opening hours could not be read: %1").arg(text(hours.error().message)));
        co_return std::nullopt;
    }
    if (!openingHours_) openingHours_ = std::move(*hours);  // a call that overlapped keeps the first answer
    std::optional<OpeningHours> kept = openingHours_;
    co_return kept;
}

QCoro::Task<std::optional<KioskImages>> SyncController::kioskImages() {
    std::shared_ptr<bool> alive = alive_;
    const QString url = Constants::SELF_KIOSK_IMAGES();
    const char* what = "kiosk images";
    std::optional<Json> reply = co_await getLogged(pref_, url, what);
    // The test for the controller comes first, since the next step hands pref_ on and must not run
    // once it is gone.
    if (!*alive || !reply) co_return std::nullopt;
    Result<KioskImages> images = cacheKioskImages(pref_, *reply);
    if (!images) {
        Log::warning(kArea, QStringLiteral("kiosk images could not be read: %1").arg(text(images.error().message)));
        co_return std::nullopt;
    }
    co_return std::move(*images);
}

QCoro::Task<std::optional<Json>> SyncController::getTableBookings(std::string status) {
    const QString url = withQuery(Constants::GET_TABLE_BOOKINGS(), {{"status", status}});
    const char* what = "booking list";
    co_return co_await getLogged(pref_, url, what);
}

// The decision goes to the back office first and into the local booking only after it was
// accepted. If the local update then fails, the caller gets an error although the back office
// already has the decision.
QCoro::Task<Status> SyncController::acceptOrRejectTableBooking(std::string reservationId, std::string status) {
    std::shared_ptr<bool> alive = alive_;
    Json body = Json::object();
    body["reservation_id"] = reservationId;
    body["status"] = status;
    BackOffice office(pref_);
    const QString url = Constants::ACCEPT_OR_REJECT_TABLE_BOOKING();
    Result<Json> reply = co_await office.post(url, std::move(body));
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    // Only the wording of the messages depends on this: any status but "ACCEPT" reads as rejected,
    // while the status itself is sent and stored just as it was given.
    const std::string verb = status == "ACCEPT" ? "accepted" : "rejected";
    if (!reply)
        co_return fail("The booking was not " + verb + ": " + reply.error().message + ". It stays pending; try again.", reply.error().code);
    if (!BackOffice::accepted(*reply))
        co_return fail("The booking was not " + verb + ": " + BackOffice::refusal(*reply) + ". It stays pending.", Error::Code::Refused);
    // Only now: a booking marked here but not at the back office would show a decision the guest never got.
    if (Status st = data_.venue().updateBookingStatus(reservationId, status); !st) co_return st;
    co_return Status{};
}

// Sends one fixed command, and the reply only says whether the back office took it. Success
// therefore does not show that another terminal has synced.
QCoro::Task<Status> SyncController::syncRefresh() {
    Json body = Json::object();
    body["data"] = "FORCEPUSH";
    BackOffice office(pref_);
    const QString url = Constants::SYNC_REFRESH();
    Result<Json> reply = co_await office.post(url, std::move(body));
    if (!reply) co_return fail("The other terminals were not asked to sync: " + reply.error().message, reply.error().code);
    if (!BackOffice::accepted(*reply))
        co_return fail("The other terminals were not asked to sync: " + BackOffice::refusal(*reply), Error::Code::Refused);
    co_return Status{};
}

QCoro::Task<std::optional<ProductObject>> SyncController::singleProduct(std::string id) {
    co_return co_await fetch_.singleProduct(std::move(id));
}

QCoro::Task<std::optional<ModifiersObject>> SyncController::singleModifier(std::string id) {
    co_return co_await fetch_.singleModifier(std::move(id));
}

// --- web payments and vouchers ---

namespace {

const QString kPayArea = QStringLiteral("web payments");

// The voucher calls over the back office's client: the path below the REST base with its query encoded
// item by item, a POST's body as JSON, the reply's text of any status.
QCoro::Task<Result<std::string>> voucherCall(const Pref* pref, VoucherRequest r) {
    QUrl url(BackOffice::address(r.path.toStdString()));
    // Names and values are percent-encoded before they go into the query, because QUrlQuery leaves
    // a plus sign as it is and many servers read that as a space. The code "A+B" travels as
    // "A%2BB".
    QUrlQuery query;
    for (const auto& [k, v] : r.query)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(k)), QString::fromLatin1(QUrl::toPercentEncoding(v)));
    if (!query.isEmpty()) url.setQuery(query);
    NetworkUtil net(*pref);
    QString address = url.toString(QUrl::FullyEncoded);
    if (r.method == QLatin1String("POST")) {
        // A POST without a body of its own sends an empty object. When no reply comes back the
        // call ends as a Network error; any reply that does come is returned as text.
        std::optional<Json> body = r.body.value_or(Json::object());
        std::optional<Json> reply = co_await net.post(std::move(address), std::move(body));
        if (!reply) co_return fail("no reply from " + r.path.toStdString(), Error::Code::Network);
        co_return reply->dump();
    }
    // Every method other than POST ends up here and is sent as a GET; a body in such a request is
    // ignored.
    BackOffice office(*pref);
    Result<std::string> text = co_await office.getText(std::move(address));
    co_return text;
}

// The API holds a bare pointer to the settings, which must outlive it and its running calls. The
// lambda is not a coroutine itself: it copies the pointer into voucherCall's frame, so a call
// under way does not depend on the lambda's captures.
VoucherApi voucherApiOver(const Pref& pref) {
    const Pref* p = &pref;
    return VoucherApi([p](VoucherRequest r) { return voucherCall(p, std::move(r)); });
}

}  // namespace

// The amount goes out as the whole number given, without conversion. With 1250, "T7" and no
// account the body is {"amount": 1250, "order_id": "T7"}; the account's key is left out entirely
// when there is none.
Json SyncController::razorpayBody(int64_t amountCents, const std::string& ticketId, const std::string& connectedAccount) {
    Json body = Json::object();
    body["amount"] = amountCents;
    body["order_id"] = ticketId;
    if (!connectedAccount.empty()) body["stripe_acc_id"] = connectedAccount;
    return body;
}

QCoro::Task<std::optional<Json>> SyncController::razorpayInit(int64_t amountCents, std::string ticketId, std::string connectedAccount) {
    NetworkUtil net(pref_);
    QString url = Constants::RAZORPAY();
    std::optional<Json> body = razorpayBody(amountCents, ticketId, connectedAccount);
    std::optional<Json> reply = co_await net.post(std::move(url), std::move(body));
    // Any JSON object counts as a reply, including one that reports an error, so the caller has to
    // read the content before relying on the order.
    if (!reply || !reply->is_object()) {
        Log::warning(kPayArea, QStringLiteral("the Razorpay order for ticket %1 was not opened").arg(QString::fromStdString(ticketId)));
        co_return std::nullopt;
    }
    co_return reply;
}

// No value means that the status is unknown, not that the payment failed. The content of the reply
// is not judged here, so deciding whether money was paid is left to the caller.
QCoro::Task<std::optional<Json>> SyncController::checkPayment(std::string orderId) {
    BackOffice office(pref_);
    QString url = BackOffice::address("razorpay_order_status") + QStringLiteral("?order_id=") + BackOffice::queryValue(orderId);
    Result<Json> reply = co_await office.getJson(std::move(url));
    if (!reply || !reply->is_object()) {
        Log::warning(kPayArea, QStringLiteral("the Razorpay order's status was not read: %1")
                                   .arg(QString::fromStdString(reply ? std::string("no object") : reply.error().message)));
        co_return std::nullopt;
    }
    co_return std::move(*reply);
}

// `api` is a local of this coroutine, so it stays alive in the frame until the awaited call has
// finished. Returning the inner task without awaiting it would destroy the API too early.
QCoro::Task<Result<ListVouchers>> SyncController::getVouchers(std::string customerId) {
    VoucherApi api = voucherApiOver(pref_);
    Result<ListVouchers> list = co_await api.vouchersOfCustomer(std::move(customerId));
    co_return list;
}

QCoro::Task<Result<ListVouchers>> SyncController::getVoucherViaCode(std::string code) {
    VoucherApi api = voucherApiOver(pref_);
    Result<ListVouchers> list = co_await api.voucherByCode(std::move(code));
    co_return list;
}

// No value is returned, and nothing is logged here, when no JSON object came back. The request may
// still have reached the back office, so the caller cannot conclude that the voucher is unclaimed.
QCoro::Task<std::optional<Json>> SyncController::claimVoucher(Json body) {
    NetworkUtil net(pref_);
    QString url = BackOffice::address("vouchers/claim");
    std::optional<Json> payload = std::move(body);
    std::optional<Json> reply = co_await net.post(std::move(url), std::move(payload));
    if (!reply || !reply->is_object()) co_return std::nullopt;
    co_return reply;
}

// The value is sent as the number given, with no rounding. As with claimVoucher, no value leaves
// it open whether the voucher was created.
QCoro::Task<std::optional<Json>> SyncController::createVouchers(std::string voucherCode, std::string customerId, std::string paymentId,
                                                                double value) {
    NetworkUtil net(pref_);
    QString url = BackOffice::address("vouchers/create");
    Json body = Json::object();
    body["voucherCode"] = voucherCode;
    body["value"] = value;
    body["cusId"] = customerId;
    body["paymentId"] = paymentId;
    std::optional<Json> payload = std::move(body);
    std::optional<Json> reply = co_await net.post(std::move(url), std::move(payload));
    if (!reply || !reply->is_object()) co_return std::nullopt;
    co_return reply;
}

namespace {
// Path and query are taken by value, so they live in this frame during the wait; the settings are
// a bare pointer and must outlive it. The query is used as the caller built it, without the
// encoding of each item that voucherCall does.
QCoro::Task<Result<std::string>> couponFetch(const Pref* pref, QString path, QUrlQuery query) {
    QUrl url(BackOffice::address(path.toStdString()));
    if (!query.isEmpty()) url.setQuery(query);
    BackOffice office(*pref);
    QString address = url.toString(QUrl::FullyEncoded);
    Result<std::string> text = co_await office.getText(std::move(address));
    co_return text;
}
}  // namespace

QCoro::Task<std::optional<coupon::CouponRoot>> SyncController::getCoupons() {
    const Pref* p = &pref_;
    // Captures the settings and not the controller, so a fetch under way does not reach into this
    // object. The settings still have to outlive the call.
    deals::FetchText fetch = [p](QString path, QUrlQuery query) { return couponFetch(p, std::move(path), std::move(query)); };
    std::optional<coupon::CouponRoot> root = co_await deals::getCoupons(std::move(fetch));
    co_return root;
}

}  // namespace vorn
