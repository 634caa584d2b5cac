#include "sync/SyncController.h"

#include <functional>
#include <unordered_map>

#include "base/ErrorReport.h"
#include "base/PrefKeys.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "record/Codec.h"
#include "sync/BackOffice.h"
#include "sync/SyncEventBus.h"
#include "sync/SyncTimes.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("sync");

QString text(const std::string& s) { return QString::fromStdString(s); }

template <class R>
Json jsonList(const std::vector<R>& records) {
    Json out = Json::array();
    for (const R& r : records) out.push_back(rec::recordJson(r));
    return out;
}

void logMarked(const char* what, const Result<int64_t>& marked) {
    if (!marked) Log::error(kArea, QStringLiteral("marking the uploaded %1 failed: %2").arg(what, text(marked.error().message)));
}

// The text form of a stored setting, as the checksum reads it.
std::string settingText(const Pref::Stored& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return Json(std::get<double>(v)).dump();
}

Json settingJson(const Pref::Stored& v) {
    if (auto s = std::get_if<std::string>(&v)) return Json(*s);
    if (auto b = std::get_if<bool>(&v)) return Json(*b);
    return Json(std::get<double>(v));
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

template <class R>
int64_t countLive(const std::vector<R>& rows) {
    if constexpr (requires(const R& r) { r.trainingMode; }) {
        int64_t n = 0;
        for (const R& r : rows)
            if (!r.trainingMode) ++n;
        return n;
    } else {
        return static_cast<int64_t>(rows.size());
    }
}

}  // namespace

// One aggregate request: the lists of the body, in the order the body carries them.
struct SyncController::Batch {
    std::vector<TicketsObject> tickets;
    std::vector<PaymentRecordObject> payments;
    std::vector<OrderObject> orders;
    std::vector<OrderModifierObject> modifiers;
    std::vector<AttendanceObject> attendance;
    std::vector<DrawerObject> drawers;
    std::vector<PrinterObject> printers;
    std::vector<CustomerObject> customers;

    size_t size() const {
        return tickets.size() + payments.size() + orders.size() + modifiers.size() + attendance.size() + drawers.size() +
               printers.size() + customers.size();
    }
    // {"data": {...}} with only the kinds that hold records.
    Json body() const {
        Json data = Json::object();
        if (!tickets.empty()) data["ticket"] = jsonList(tickets);
        if (!payments.empty()) data["payment_records"] = jsonList(payments);
        if (!orders.empty()) data["orders"] = jsonList(orders);
        if (!modifiers.empty()) data["order_modifier"] = jsonList(modifiers);
        if (!attendance.empty()) data["attendance"] = jsonList(attendance);
        if (!drawers.empty()) data["drawer"] = jsonList(drawers);
        if (!printers.empty()) data["printer"] = jsonList(printers);
        if (!customers.empty()) data["customers"] = jsonList(customers);
        Json j = Json::object();
        j["data"] = std::move(data);
        return j;
    }
};

SyncController::SyncController(Pref& pref, const Clock& clock, DatabaseController& data, Options options)
    : pref_(pref), clock_(clock), data_(data), opt_(options), fetch_(pref), alive_(std::make_shared<bool>(true)) {
    if (opt_.maxRecordsPerUpload == 0) opt_.maxRecordsPerUpload = 1;
}

SyncController::~SyncController() { *alive_ = false; }

// --- up-sync ---

std::vector<SyncController::Batch> SyncController::batches(
    std::vector<TicketsObject> tickets, std::vector<PaymentRecordObject> payments, std::vector<OrderObject> orders,
    std::vector<OrderModifierObject> modifiers, std::vector<AttendanceObject> attendance, std::vector<DrawerObject> drawers,
    std::vector<PrinterObject> printers, std::vector<CustomerObject> customers) const {
    const size_t limit = opt_.maxRecordsPerUpload;
    const size_t total = tickets.size() + payments.size() + orders.size() + modifiers.size() + attendance.size() +
                         drawers.size() + printers.size() + customers.size();
    std::vector<Batch> out;
    if (total <= limit) {
        out.push_back(Batch{std::move(tickets), std::move(payments), std::move(orders), std::move(modifiers),
                            std::move(attendance), std::move(drawers), std::move(printers), std::move(customers)});
        return out;
    }
    // A ticket travels with its lines, their modifiers and its payments, so no request holds a line whose
    // ticket comes only in a later one; what belongs to no waiting ticket follows.
    std::unordered_map<std::string, std::vector<size_t>> linesOf, paymentsOf, modifiersOf;
    for (size_t i = 0; i < orders.size(); ++i) linesOf[orders[i].ticketId].push_back(i);
    for (size_t i = 0; i < payments.size(); ++i)
        if (payments[i].ticketId) paymentsOf[*payments[i].ticketId].push_back(i);
    for (size_t i = 0; i < modifiers.size(); ++i) modifiersOf[modifiers[i].orderId].push_back(i);
    std::vector<char> lineSent(orders.size(), 0), paymentSent(payments.size(), 0), modifierSent(modifiers.size(), 0);

    Batch cur;
    auto flushIfFull = [&](size_t adding) {
        if (cur.size() > 0 && cur.size() + adding > limit) {
            out.push_back(std::move(cur));
            cur = Batch{};
        }
    };
    auto addLine = [&](size_t i) {
        lineSent[i] = 1;
        cur.orders.push_back(std::move(orders[i]));
        auto m = modifiersOf.find(cur.orders.back().orderId);
        if (m == modifiersOf.end()) return;
        for (size_t k : m->second)
            if (!modifierSent[k]) {
                modifierSent[k] = 1;
                cur.modifiers.push_back(std::move(modifiers[k]));
            }
    };
    auto modifiersCount = [&](size_t line) -> size_t {
        auto m = modifiersOf.find(orders[line].orderId);
        return m == modifiersOf.end() ? 0 : m->second.size();
    };
    for (TicketsObject& t : tickets) {
        const auto& lines = linesOf[t.ticketId];
        const auto& pays = paymentsOf[t.ticketId];
        size_t group = 1 + lines.size() + pays.size();
        for (size_t i : lines) group += modifiersCount(i);
        flushIfFull(group);
        cur.tickets.push_back(std::move(t));
        for (size_t i : lines) addLine(i);
        for (size_t i : pays) {
            paymentSent[i] = 1;
            cur.payments.push_back(std::move(payments[i]));
        }
    }
    for (size_t i = 0; i < orders.size(); ++i)
        if (!lineSent[i]) {
            flushIfFull(1 + modifiersCount(i));
            addLine(i);
        }
    for (size_t i = 0; i < modifiers.size(); ++i)
        if (!modifierSent[i]) {
            flushIfFull(1);
            cur.modifiers.push_back(std::move(modifiers[i]));
        }
    for (size_t i = 0; i < payments.size(); ++i)
        if (!paymentSent[i]) {
            flushIfFull(1);
            cur.payments.push_back(std::move(payments[i]));
        }
    auto rest = [&](auto& list, auto into) {
        for (auto& r : list) {
            flushIfFull(1);
            (cur.*into).push_back(std::move(r));
        }
    };
    rest(attendance, &Batch::attendance);
    rest(drawers, &Batch::drawers);
    rest(printers, &Batch::printers);
    rest(customers, &Batch::customers);
    if (cur.size() > 0) out.push_back(std::move(cur));
    return out;
}

void SyncController::markAccepted(const Batch& b, const Json& reply) {
    if (auto ids = reply.find("ticket_trans_ids"); ids != reply.end() && !ids->is_null())
        logMarked("tickets", data_.completeTicketSync(b.tickets, *ids));
    if (auto ids = reply.find("order_trans_ids"); ids != reply.end() && !ids->is_null())
        logMarked("order lines", data_.completeOrderSync(b.orders, *ids));
    if (!b.modifiers.empty()) logMarked("order modifiers", data_.completeOrderModifierSync(b.modifiers));
    if (!b.payments.empty()) logMarked("payment records", data_.completePaymentRecordSync(b.payments));
    if (!b.customers.empty()) logMarked("customers", data_.completeCustomerSync(b.customers));
    if (!b.printers.empty()) logMarked("printers", data_.completePrinterSync(b.printers));
    if (!b.attendance.empty()) logMarked("attendance", data_.completeAttendanceSync(b.attendance));
    if (!b.drawers.empty()) logMarked("drawer openings", data_.completeDrawerSync(b.drawers));
}

QCoro::Task<bool> SyncController::allUpsync() {
    std::shared_ptr<bool> alive = alive_;
    Log::debug(kArea, QStringLiteral("upsync API Called"));
    auto tickets = data_.getUnSyncTickets();
    auto payments = data_.getUnSyncPaymentRecords();
    auto orders = data_.getUnSyncOrders();
    auto modifiers = data_.getUnSyncOrderModifiers();
    auto attendance = data_.getUnSyncAttendance();
    auto drawers = data_.getUnSyncDrawers();
    auto printers = data_.getUnSyncPrinters();
    auto customers = data_.getUnSyncCustomers();
    auto bookings = data_.getUnSyncTableBookings();
    for (const Error* e : {tickets ? nullptr : &tickets.error(), payments ? nullptr : &payments.error(),
                           orders ? nullptr : &orders.error(), modifiers ? nullptr : &modifiers.error(),
                           attendance ? nullptr : &attendance.error(), drawers ? nullptr : &drawers.error(),
                           printers ? nullptr : &printers.error(), customers ? nullptr : &customers.error(),
                           bookings ? nullptr : &bookings.error()})
        if (e) {
            Log::error(kArea, QStringLiteral("the records waiting for upload could not be read: %1").arg(text(e->message)));
            co_return false;
        }
    if (tickets->empty() && payments->empty() && orders->empty() && modifiers->empty() && attendance->empty() &&
        drawers->empty() && printers->empty() && customers->empty() && bookings->empty())
        co_return false;

    // The bookings go alongside, on their own path.
    QCoro::Task<Status> bookingUpload = tableBookingUpsync(std::move(*bookings));

    std::vector<Batch> parts = batches(std::move(*tickets), std::move(*payments), std::move(*orders), std::move(*modifiers),
                                       std::move(*attendance), std::move(*drawers), std::move(*printers), std::move(*customers));
    const QString url = BackOffice::address("up-sync");
    bool anyAccepted = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        BackOffice office(pref_);
        Json body = parts[i].body();
        ++uploadRequests_;
        Result<Json> reply = co_await office.post(url, std::move(body));
        if (!*alive) co_return false;
        if (!reply) {
            Log::warning(kArea, QStringLiteral("up-sync failed: %1").arg(text(reply.error().message)));
            break;
        }
        if (!BackOffice::accepted(*reply)) {
            Log::warning(kArea, QStringLiteral("up-sync refused by the back office; the records stay waiting"));
            break;
        }
        markAccepted(parts[i], *reply);
        anyAccepted = true;
    }
    Status booked = co_await std::move(bookingUpload);
    (void)booked;  // logged by itself
    co_return anyAccepted;
}

template <class R, class Complete>
QCoro::Task<Status> SyncController::uploadList(const char* path, std::vector<R> records, Complete complete) {
    std::shared_ptr<bool> alive = alive_;
    BackOffice office(pref_);
    Json body = Json::object();
    body["data"] = jsonList(records);
    const QString url = BackOffice::address(path);
    Result<Json> reply = co_await office.post(url, std::move(body));
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    if (!reply) {
        Log::warning(kArea, QStringLiteral("upload to %1 failed: %2").arg(QLatin1String(path), text(reply.error().message)));
        co_return reply.error();
    }
    if (!BackOffice::accepted(*reply)) {
        Log::warning(kArea, QStringLiteral("upload to %1 refused; the records stay waiting").arg(QLatin1String(path)));
        co_return fail(std::string("the back office refused the upload to ") + path, Error::Code::Refused);
    }
    Result<int64_t> marked = complete(records);
    if (!marked) {
        Log::error(kArea, QStringLiteral("marking the upload to %1 failed: %2").arg(QLatin1String(path), text(marked.error().message)));
        co_return marked.error();
    }
    co_return Status{};
}

QCoro::Task<Status> SyncController::tableBookingUpsync(std::vector<TableBookingObject> bookings) {
    DatabaseController& data = data_;
    co_return co_await uploadList("upsync_table_booking", std::move(bookings),
                                  [&data](const auto& sent) { return data.completeTableBookingSync(sent); });
}

QCoro::Task<Status> SyncController::printerUpSync(std::vector<PrinterObject> printers) {
    DatabaseController& data = data_;
    co_return co_await uploadList("printer", std::move(printers), [&data](const auto& sent) { return data.completePrinterSync(sent); });
}

QCoro::Task<Status> SyncController::productUpSync(std::vector<ProductObject> products) {
    DatabaseController& data = data_;
    co_return co_await uploadList("product_insert", std::move(products),
                                  [&data](const auto& sent) { return data.completeProductUpSync(sent); });
}

QCoro::Task<Status> SyncController::CategoryUpSync(std::vector<CategoryObject> categories) {
    DatabaseController& data = data_;
    co_return co_await uploadList("category_insert", std::move(categories),
                                  [&data](const auto& sent) { return data.completeCategoryUpSync(sent); });
}

QCoro::Task<Status> SyncController::ModifiersUpsync(std::vector<ModifiersObject> modifiers) {
    DatabaseController& data = data_;
    co_return co_await uploadList("modifiers_insert", std::move(modifiers),
                                  [&data](const auto& sent) { return data.completeModifierUpSync(sent); });
}

Result<int64_t> SyncController::pendingSales() {
    int64_t n = 0;
    auto add = [&n](const auto& rows) -> Status {
        if (!rows) return rows.error();
        n += countLive(*rows);
        return {};
    };
    for (Status st : {add(data_.getUnSyncTickets()), add(data_.getUnSyncOrders()), add(data_.getUnSyncOrderModifiers()),
                      add(data_.getUnSyncPaymentRecords()), add(data_.getUnSyncAttendance()), add(data_.getUnSyncDrawers()),
                      add(data_.getUnSyncCustomers()), add(data_.getUnSyncTableBookings())})
        if (!st) return st.error();
    return n;
}

// --- down-sync ---

std::string SyncController::getLastSyncTime(const std::string& key) const { return SyncTimes::getLastSyncTime(pref_, key); }

Status SyncController::setLastSyncedTime(const std::string& key, const Json& value) {
    return SyncTimes::setLastSyncedTime(pref_, key, value);
}

QCoro::Task<Status> SyncController::totalDownSync() {
    std::shared_ptr<bool> alive = alive_;
    Log::debug(kArea, QStringLiteral("DownSync API Called"));
    const QString url = BackOffice::address("down-sync") + QStringLiteral("?timestamp=") +
                        BackOffice::queryValue(getLastSyncTime(key::ALL_DOWN_SYNC_TIME.name)) + QStringLiteral("&terminal_id=") +
                        BackOffice::queryValue(pref_.get(key::TERMINAL_ID, "0"));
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
        [&] { return data_.insetAllTickets(std::move(d.ticket)); },
        [&] { return data_.insetAllOrders(std::move(d.orders)); },
        [&] { return data_.insetAllOrderModifiers(std::move(d.ordermodifier)); },
        [&] { return data_.insetAllCustomers(std::move(d.customer)); },
        [&] { return data_.insertOrUpdatePaymentRecord(std::move(d.paymentRecord)); },
        [&] { return data_.insertOrUpdateAttendance(std::move(d.attendance)); },
        [&] { return data_.insetAllPrinter(std::move(d.printer)); },
    };
    for (const auto& store : stores)
        if (Status st = store(); !st) co_return failed(st.error());
    if (Status st = setLastSyncedTime(key::ALL_DOWN_SYNC_TIME.name, Json(model->lastUpdatedTime)); !st) co_return failed(st.error());
    co_return Status{};
}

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

QCoro::Task<Status> SyncController::downSync(const KindDownload& k) {
    std::shared_ptr<bool> alive = alive_;
    if (k.onceOnLocalLink && pref_.get(key::LOCAL_SYNC, false) && getLastSyncTime(k.timeKey) != "0") co_return Status{};
    if (!k.doneFlag.empty() && pref_.getPrefBool(k.doneFlag, false)) co_return Status{};
    if (k.announce && bus_) bus_->publish(*k.announce);
    const QString url = k.address(pref_);
    BackOffice office(pref_);
    Result<std::string> reply = co_await office.getText(url);
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    if (!reply) co_return kindFailed(k, reply.error());
    if (k.member == "modifierDownSync") Log::debug(kArea, QStringLiteral("modifiers reply of %1 bytes").arg(reply->size()));
    Result<KindStored> stored = k.store(*reply, data_, decodeContextOf(pref_, clock_));
    if (!stored) co_return kindFailed(k, stored.error());

    if (!stored->hadData && k.noData == WhenNoData::KeyKept) co_return Status{};
    if (!k.timeKey.empty()) {
        const std::optional<std::string>& t = stored->lastUpdatedTime;
        // "null" is how a reply that may carry any value reads one that carried none.
        const bool noTime = !t || *t == "null";
        if (noTime && k.noTime == WhenNoTime::Fails)
            co_return kindFailed(k, fail("the reply carries no lastUpdatedTime; the last-sync time stays", Error::Code::Decode));
        if (Status st = setLastSyncedTime(k.timeKey, Json(noTime ? std::string("0") : *t)); !st) co_return kindFailed(k, st.error());
    }
    if (!k.doneFlag.empty()) {
        if (Status st = pref_.setPrefBool(k.doneFlag, true); !st) co_return kindFailed(k, st.error());
    }
    if (stored->records > 0) {
        if (k.after == AfterStore::TablesChanged) data_.databaseEvents().fire(TableChangedEvent{});
        else if (k.after == AfterStore::TicketsChanged) data_.databaseEvents().fire(UIUPDATEEVENT{});
    }
    co_return Status{};
}

// --- settings and tokens ---

std::string SyncController::checksum(const std::string& s) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits: stable across runs and builds
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return std::to_string(h);
}

QCoro::Task<Status> SyncController::prefUpSync() {
    std::shared_ptr<bool> alive = alive_;
    const std::vector<std::string> keys = pref_.getPreferenceValues();
    if (!pref_.contains(key::PREFDOWN.name)) co_return Status{};
    if (prefUploading_) co_return Status{};  // the upload in flight carries what this one would
    Json prefdata = Json::object();
    std::string running;
    for (const std::string& k : keys) {
        if (!key::isSynced(k)) continue;
        if (contains(k, "TIME") || contains(k, "TOKEN") || contains(k, "USER_DATA") || contains(k, "TERMINAL_DATA")) continue;
        std::optional<Pref::Stored> v = pref_.raw(k);
        if (!v) continue;
        const std::string form = settingText(*v);
        if (contains(form, "instance of")) continue;
        prefdata[k] = settingJson(*v);
        running += form;
    }
    const std::string sum = checksum(running);
    if (sum == pref_.get(key::prefCheckSum_TIME, "")) co_return Status{};
    Json body = Json::object();
    body["prefdata"] = std::move(prefdata);
    body["terminal_id"] = pref_.get(key::TERMINAL_ID, "");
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

QCoro::Task<Status> SyncController::prefDownSync() {
    std::shared_ptr<bool> alive = alive_;
    const QString url = BackOffice::address("pref") + QStringLiteral("?timestamp=") +
                        BackOffice::queryValue(getLastSyncTime(key::PREF_TIME.name)) + QStringLiteral("&terminalId=") +
                        BackOffice::queryValue(pref_.get(key::TERMINAL_ID, "0"));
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
        if (k == key::MAIN_TERMINAL.name) continue;
        if (!key::isSynced(k)) {
            ++skipped;
            continue;
        }
        Status st;
        if (it->is_string()) st = pref_.setPref(k, it->get<std::string>());
        else if (it->is_boolean()) st = pref_.setPrefBool(k, it->get<bool>());
        else continue;
        if (!st) co_return failed(st.error());
    }
    if (skipped) Log::info(kArea, QStringLiteral("settings download: %1 keys of this terminal's own left as they are").arg(skipped));
    auto lu = reply->find("lastUpdatedTime");
    if (Status st = setLastSyncedTime(key::PREF_TIME.name, lu == reply->end() ? Json(nullptr) : *lu); !st) co_return failed(st.error());
    co_return pref_.set(key::PREFDOWN, true);
}

QCoro::Task<std::optional<Json>> SyncController::reInintToken() {
    std::shared_ptr<bool> alive = alive_;
    const QString url = BackOffice::address("store_token") + QStringLiteral("?user_id=") +
                        BackOffice::queryValue(pref_.get(key::USER_ID, "0"));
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
    BackOffice check(*probe);
    const QString verifyUrl = BackOffice::address("verify_token");
    Result<Json> verified = co_await check.getJson(verifyUrl);
    if (!*alive) co_return std::nullopt;
    if (!verified || !BackOffice::accepted(*verified)) {
        Log::warning(kArea, QStringLiteral("the renewed token was not accepted by verify_token; the old token is kept"));
        co_return std::move(*reply);
    }
    if (Status st = pref_.set(key::TOKEN, token->get<std::string>()); !st)
        Log::error(kArea, QStringLiteral("the renewed token could not be stored: %1").arg(text(st.error().message)));
    co_return std::move(*reply);
}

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

QCoro::Task<std::optional<ProductObject>> SyncController::singleProduct(std::string id) {
    co_return co_await fetch_.singleProduct(std::move(id));
}

QCoro::Task<std::optional<ModifiersObject>> SyncController::singleModifier(std::string id) {
    co_return co_await fetch_.singleModifier(std::move(id));
}

}  // namespace vorn
