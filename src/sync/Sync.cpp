/*
 * Coordinates the terminal's traffic with the back office: uploads of local records, downloads of
 * changes, the full sync over a fixed list of steps, and the gate in front of erasing local data.
 * Timers and callers start the coroutines; sales, product, category and modifier uploads each run
 * one at a time under their own lock, and a down-sync or full sync uploads first. Erasing, for a
 * sign-out or a full sync that drops the tables, goes ahead only when nothing waits for upload.
 * After a wait the coroutines check their copy of the alive flag before they touch members again,
 * because this object can be destroyed meanwhile.
 */
#include "sync/Sync.h"

#include <QCoroTimer>
#include <QDateTime>
#include <algorithm>

#include "base/CheckUser.h"
#include "base/Dialogs.h"
#include "base/BaseSettings.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "sync/SyncSettings.h"
#include "sync/SyncSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "data/KitchenPrintPort.h"
#include "sync/KindDownloads.h"
#include "sync/SyncController.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("sync");

// One step of the full sync: the downloads it runs, one after another, and the event published after it.
struct FullSyncStep {
    std::vector<const char*> members;
    std::optional<ProgressEventSync> after;
};

ProgressEventSync ev(const char* name, double progress, bool done = false) {
    return ProgressEventSync{QString::fromLatin1(name), progress, done};
}

// The labels are as the progress dialog shows them: several name the step that comes next.
const std::vector<FullSyncStep>& fullSyncSteps() {
    // Built once and handed out by reference. The order is that of the downloads, and
    // `markAggregateDownload()` depends on it too, since it takes the first mark found along these
    // steps. The first step publishes nothing, so "Loading..." at 8 stands until the second one
    // ends.
    static const std::vector<FullSyncStep> steps = {
        {{"walletPointRatioDownSync"}, std::nullopt},
        {{"tableDownSync"}, ev("Tables...", 12)},
        {{"categoryDownSync"}, ev("Category...", 14)},
        {{"subcategoryDownSync"}, ev("Subcategory...", 16)},
        {{"staffDownSync"}, ev("Staffs...", 18)},
        {{"syncProducts"}, ev("Products...", 20)},
        {{"modifierDownSync"}, ev("Modifiers...", 22)},
        {{"modifierCategoryDownSync"}, ev("Modifiers...", 24)},
        {{"productModifierDownSync"}, ev("Modifiers...", 26)},
        {{"voidReasonDownSync"}, ev("Void Reasons...", 28)},
        {{"priceTagDownSync"}, ev("PriceTag...", 30)},
        {{"tableGroupDownSync"}, ev("Table Group...", 32)},
        {{"ticketDownSync", "ticketDownSyncLater"}, ev("Tickets...", 34)},
        {{"orderDownSync"}, ev("Orders...", 35)},
        {{"orderModifierDownSync"}, ev("Orders...", 36)},
        {{"customerDownSync"}, ev("Customers...", 38)},
        {{"productPriceTagDownSync"}, ev("modifiers Direct...", 40)},
        {{"modifiersToProductDirectMapping"}, ev("PriceTag...", 42)},
        {{"paymentTypeDownSync"}, ev("Payment Type...", 44)},
        {{"paymentRecordDownSync"}, ev("Payment Record...", 46)},
        {{"modCatNewDownSync"}, ev("Modifiers Record...", 48)},
        {{"printerDownSync"}, ev("Printer...", 50)},
        {{"sizeDownSync"}, ev("Product Size...", 52)},
        {{"prefDownSync"}, ev("Preferences...", 56)},
        {{"discountDownSync"}, ev("Discount...", 58)},
        {{"roleDownSync"}, ev("Promos...", 60)},
        {{"promosDownSync"}, ev("Rules...", 62)},
        {{"promosRulsDownSync"}, ev("Combo...", 64)},
        {{"comboDownSync", "attendanceDownSync"}, ev("Combo Products...", 66)},
        {{"comboProd"}, ev("Combo groups...", 68)},
        {{"comboGroupDownSync"}, ev("Combo maping...", 70)},
        {{"comboGroupProducts"}, ev("Combo category...", 72)},
        {{"comboCategoryGrouping"}, ev("quick notes...", 74)},
        {{"quickNoteDownSync"}, ev("Combos.", 76)},
        {{"comboProductsMappingDownSync"}, ev("Combos..", 78)},
        {{"categoryAvailablityDownSync"}, ev("Combos..", 80)},
        {{"excludedModifiersDownSync"}, ev("ProductTags..", 82, true)},
        {{"productTags"}, ev("Data exclusions ...", 84)},
        {{"filesDownSync"}, ev("Files...", 88)},
        {{"dataExclusionDownSync"}, ev("Surchagres...", 92)},
        {{"downSyncSurcharge"}, ev("Customer Promotions...", 96)},
        {{"downSyncCustomerPromotions"}, ev("Table Bookings...", 98)},
        {{"tableBookingDownSync"}, ev("Complete..", 100, true)},
    };
    return steps;
}

}  // namespace

Sync::Sync(Services services, Options options) : s_(services), opt_(options), alive_(std::make_shared<bool>(true)) {
    s_.controller.setEventBus(&bus_);
}

Sync::~Sync() {
    *alive_ = false;
    // The controller is only referenced and can outlive this object, so its pointer to `bus_` must
    // be taken back.
    s_.controller.setEventBus(nullptr);
}

void Sync::initSync() {
    // `prefTimer_` is created last, so it shows that all of this has run once. The settings for
    // local sync and duration are read only here: timers already made do not notice a later
    // change. With local sync on, no upload timer is made.
    if (prefTimer_) return;
    auto every = [this](std::chrono::milliseconds period, auto tick) {
        auto t = std::make_unique<QTimer>();
        t->setInterval(period);
        connect(t.get(), &QTimer::timeout, this, tick);
        t->start();
        return t;
    };
    if (!s_.pref.get(key::LOCAL_SYNC)) upSyncTimer_ = every(opt_.upSyncPeriod, [this]() { upSync(); });
    otherDataTimer_ = every(opt_.otherDataPeriod, [this]() {
        // A coroutine without captures: the pointer and the flag travel as parameters, which the
        // coroutine frame copies, while captures would die with this temporary lambda once the
        // call returns. The other-data upload is started and not waited for, so printing does not
        // wait for the network.
        [](Sync* self, std::shared_ptr<bool> alive) -> QCoro::Task<void> {
            self->upSyncOtherDataChanges();
            co_await self->printTableSideTickets();
            (void)alive;
        }(this, alive_);
    });
    // Text that does not parse gives 5, and 0 or less is raised to 1, so the factor is never zero.
    const int64_t minutes = std::max<int64_t>(1, parseInteger(s_.pref.get(key::SYNC_DURATION)).value_or(5));
    downSyncTimer_ = every(opt_.minute * minutes, [this, minutes]() {
        Log::debug(kArea, QStringLiteral("Sync Timer Triggered with duration %1").arg(minutes));
        // Asked at each tick, so a terminal that becomes or stops being the head needs no new
        // timer; the others let the tick pass. `true` gets past the local-sync check in
        // `downSync()`.
        if (s_.pref.get(key::CLUSTER_HEAD)) downSync(true);
    });
    prefTimer_ = every(opt_.prefPeriod, [this]() {
        [](Sync* self, std::shared_ptr<bool> alive) -> QCoro::Task<void> {
            Status st = co_await self->s_.controller.prefUpSync();
            (void)st;
            if (!*alive) co_return;
            co_await self->printerUpSync();
        }(this, alive_);
    });
}

std::string Sync::nowText() const {
    // The local date and time of day to the microsecond: it only makes each push distinct.
    return s_.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString() + "000";
}

// At most one upload runs and one waits. Say A is uploading: B finds the lock busy and queues, C
// finds B's list of joiners and only waits for B's result. When A ends, B's single run answers
// both, and it also takes records saved after A had read its rows. Training mode and the pause
// switch give Skipped, a failed user check gives NotLoggedIn.
QCoro::Task<Sync::UpSync> Sync::upSync() {
    if (s_.pref.get(key::TRAINING_MODE)) co_return UpSync::Skipped;
    if (!CheckUser::checkUser(s_.pref)) co_return UpSync::NotLoggedIn;
    if (lockSync) {
        Log::debug(kArea, QStringLiteral("lockSync returned"));
        co_return UpSync::Skipped;
    }
    s_.controller.prefUpSync();  // uploads only when the settings changed; not waited for
    if (queuedUpSync_) {
        // One upload already waits its turn and will read every record waiting now: wait for it instead
        // of queueing another behind it (a back office that stays away would grow the queue for ever).
        Completion<UpSync> joined;
        queuedUpSync_->push_back(joined);
        co_return co_await joined.wait();
    }
    co_return co_await runUpSync();
}

QCoro::Task<Sync::UpSync> Sync::runUpSync() {
    std::shared_ptr<bool> alive = alive_;
    std::shared_ptr<std::vector<Completion<UpSync>>> joiners;
    // A busy lock means that this run will have to wait, so it opens the list that later callers
    // join. With a free lock it starts at once, and the next caller queues for itself.
    if (upSyncLock_.busy()) {
        joiners = std::make_shared<std::vector<Completion<UpSync>>>();
        queuedUpSync_ = joiners;
    }
    bool sent = false;
    SyncController& controller = s_.controller;
    co_await upSyncLock_.run([&]() -> QCoro::Task<void> {
        if (!*alive) co_return;
        // From here on the records are read afresh: a later caller queues anew.
        if (queuedUpSync_ == joiners) queuedUpSync_.reset();
        Log::debug(kArea, QStringLiteral("Upsync Api Called"));
        const bool accepted = co_await controller.allUpsync();
        if (accepted) {
            Log::debug(kArea, QStringLiteral("Upsync Api data change"));
            sent = true;
        }
    });
    const UpSync out = sent ? UpSync::Sent : UpSync::NothingSent;
    // Answered before the alive check and with locals only: callers who joined would otherwise
    // wait for ever once this object is gone. The push below goes out once for the run, not once
    // per joiner.
    if (joiners)
        for (const auto& j : *joiners) j.complete(out);
    if (!*alive) co_return out;
    if (sent) {
        Log::debug(kArea, QStringLiteral("Upsync Api code pushed"));
        forcePush(nowText());
    }
    co_return out;
}

void Sync::forcePush(const std::string& text) {
    const std::string message = s_.pref.get(key::TERMINAL_ID) + "PREFIX" + text;
    if (!push_) {
        Log::debug(kArea, QStringLiteral("no event channel: the other terminals are not told of the upload"));
        return;
    }
    push_->fireEvent(message);
}

// True does not say that the download succeeded: it also comes back when local sync makes this
// call do nothing, and when the request fails. False means that the user check failed. `override`
// skips only the local-sync test. An upload that fails does not hold back the download.
QCoro::Task<bool> Sync::downSync(bool override) {
    std::shared_ptr<bool> alive = alive_;
    if (!override && s_.pref.get(key::LOCAL_SYNC)) co_return true;
    if (!CheckUser::checkUser(s_.pref)) co_return false;
    UpSync up = co_await upSync();
    (void)up;
    if (!*alive) co_return true;
    Status st = co_await s_.controller.totalDownSync();
    (void)st;  // logged by the controller; the next run asks again from the same time
    co_return true;
}

// Each kind has its own lock and its rows are read inside it, so of two overlapping calls, say the
// timer's and one from `readyToErase()`, the second reads only after the first has finished with
// that kind. A refused kind does not stop the next one; the failures are gathered and reported
// together at the end.
QCoro::Task<Status> Sync::upSyncOtherDataChanges() {
    std::shared_ptr<bool> alive = alive_;
    bool sent = false;
    std::vector<std::string> failed;
    DatabaseController& data = s_.data;
    SyncController& controller = s_.controller;
    auto outcome = [&failed](const char* what, const Status& st) {
        if (!st) failed.push_back(std::string(what) + " (" + st.error().message + ")");
    };
    co_await productLock_.run([&]() -> QCoro::Task<void> {
        if (!*alive) co_return;
        auto rows = data.upSync().unSyncProducts();
        if (!rows || rows->empty()) co_return;
        sent = true;
        Status st = co_await controller.productUpSync(std::move(*rows));
        outcome("product edits", st);
    });
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    co_await categoryLock_.run([&]() -> QCoro::Task<void> {
        if (!*alive) co_return;
        auto rows = data.upSync().unSyncCategory();
        if (!rows || rows->empty()) co_return;
        sent = true;
        Status st = co_await controller.CategoryUpSync(std::move(*rows));
        outcome("category edits", st);
    });
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    co_await modifierLock_.run([&]() -> QCoro::Task<void> {
        if (!*alive) co_return;
        auto rows = data.upSync().unSyncModifiers();
        if (!rows || rows->empty()) co_return;
        sent = true;
        Status st = co_await controller.ModifiersUpsync(std::move(*rows));
        outcome("modifier edits", st);
    });
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    // An attempt counts: the other terminals look whether or not it was accepted.
    if (sent) forcePush(nowText());
    if (failed.empty()) co_return Status{};
    std::string which;
    // Two failures read "the product edits (timed out), modifier edits (refused) did not reach the
    // back office", where the words in brackets are the controller's error messages.
    for (size_t i = 0; i < failed.size(); ++i) which += (i ? ", " : "") + failed[i];
    co_return fail("the " + which + " did not reach the back office", Error::Code::Refused);
}

QCoro::Task<void> Sync::printTableSideTickets() {
    if (!kitchen_) co_return;
    for (const TicketsObject& t : s_.data.tickets().getTableSideTickets()) kitchen_->printToKitchen(t.ticketId, false);
    co_return;
}

QCoro::Task<void> Sync::printerUpSync() {
    auto printers = s_.data.upSync().getUnSyncPrinters();
    if (!printers || printers->empty()) co_return;
    Status st = co_await s_.controller.printerUpSync(std::move(*printers));
    (void)st;
}

std::string Sync::pendingMessage(int64_t pending, const std::string& action) {
    return "This terminal cannot " + action + " yet: " + std::to_string(pending) +
           (pending == 1 ? " sales record has" : " sales records have") +
           " not reached the back office. Nothing was erased. Check the network connection and try again.";
}

// With 2 of "sales record", 1 of "product edit" and 3 of "printer edit" this gives "2 sales
// records, 1 product edit and 3 printer edits have". The verb goes by the sum, so one record in
// all gives "has". An empty list would leave the bare verb, so callers check for that first.
std::string Sync::waitingText(const std::vector<PendingUpload>& waiting) {
    std::string out;
    int64_t total = 0;
    for (size_t i = 0; i < waiting.size(); ++i) {
        const auto& w = waiting[i];
        total += w.count;
        if (i > 0) out += i + 1 == waiting.size() ? " and " : ", ";
        out += std::to_string(w.count) + " " + w.what + (w.count == 1 ? "" : "s");
    }
    return out + (total == 1 ? " has" : " have");
}

Status Sync::cardPaymentSettled(const std::string& action, const std::string& kept) const {
    if (s_.pref.get(key::PAYMENT_STATUS) != "INCOMPLETE") return {};
    // The record is the only trace of a card payment that may have been taken; erasing it (and the
    // ticket it settles), or closing before it is settled, would lose the money.
    const std::string ticket = s_.pref.get(key::INVOICE_NO);
    Log::warning(kArea, QStringLiteral("%1 refused: the card payment on ticket %2 has no outcome yet")
                            .arg(QString::fromStdString(action), QString::fromStdString(ticket)));
    return fail("This terminal cannot " + action + " yet: a card payment on ticket " + ticket +
                    " has no outcome yet. Settle it first under Settings, Payment Terminal, \"Check open card payment\". " + kept,
                Error::Code::Refused);
}

std::string Sync::whyNotUploaded() const {
    // This case and the next mirror the checks with which `upSync()` skips an upload: advice about
    // the network would mislead there, since the sales upload was not even tried.
    if (s_.pref.get(key::TRAINING_MODE))
        return "Training mode is on, and nothing is uploaded in training mode: switch it off in the settings, then try again.";
    if (lockSync) return "The \"offline Sync\" switch in Sync Info pauses uploads: switch it off, then try again.";
    std::string why = "Check the network connection and try again.";
    if (const std::string& problem = s_.controller.lastUploadProblem(); !problem.empty()) why += " The upload failed: " + problem + ".";
    return why;
}

std::string Sync::openMoneyMessage(const std::vector<OpenMoney>& open, const std::string& action) {
    std::string out = "This terminal cannot " + action + " yet: ";
    out += open.size() == 1 ? "money that only this terminal knows of is still open: "
                            : std::to_string(open.size()) + " sums of money that only this terminal knows of are still open: ";
    for (size_t i = 0; i < open.size(); ++i) {
        if (i) out += "; ";
        out += open[i].what + " (" + open[i].settle + ")";
    }
    return out + ". Nothing was erased.";
}

// The gate to pass before local data is erased. It asks in this order: no card payment without an
// outcome, no open money, nothing waiting for upload. `action` is a verb phrase that completes
// "This terminal cannot ... yet", such as "sign out". Nothing is erased here; on an error the
// caller must not erase either.
QCoro::Task<Status> Sync::readyToErase(std::string action) {
    std::shared_ptr<bool> alive = alive_;
    if (Status card = cardPaymentSettled(action); !card) co_return card;
    // Settled before the uploads: what settling books (a confirmed claim's tender) goes up with them.
    if (OpenMoneyPort* money = openMoney_) {
        std::vector<OpenMoney> open = co_await money->settleOpenMoney();
        if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
        if (!open.empty()) {
            for (const OpenMoney& m : open)
                Log::warning(kArea, QStringLiteral("%1 refused: %2").arg(QString::fromStdString(action), QString::fromStdString(m.what)));
            co_return fail(openMoneyMessage(open, action), Error::Code::Refused);
        }
    }
    // With nothing waiting, no upload is tried. A count that fails does not refuse yet: the
    // uploads run anyway and the second count decides.
    Result<std::vector<SyncController::Waiting>> waiting = s_.controller.pendingUploads();
    if (waiting && waiting->empty()) co_return Status{};
    // Everything that waits goes up first: sales, then the catalogue and printer edits made here.
    UpSync up = co_await upSync();
    (void)up;
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    Status edits = co_await upSyncOtherDataChanges();
    (void)edits;  // what still waits is counted below
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    co_await printerUpSync();
    if (!*alive) co_return fail("the sync has stopped", Error::Code::Failed);
    // What waits now decides, not what the uploads reported. A count that fails refuses as well,
    // since records nobody could count might be lost.
    waiting = s_.controller.pendingUploads();
    if (!waiting) {
        co_return fail("This terminal cannot " + action + " yet: the records waiting for upload could not be counted (" +
                           waiting.error().message + "). Nothing was erased.",
                       Error::Code::Failed);
    }
    if (!waiting->empty()) {
        const std::string what = waitingText(*waiting);
        Log::warning(
            kArea,
            QStringLiteral("%1 refused: %2 not reached the back office").arg(QString::fromStdString(action), QString::fromStdString(what)));
        co_return fail(
            "This terminal cannot " + action + " yet: " + what + " not reached the back office. Nothing was erased. " + whyNotUploaded(),
            Error::Code::Refused);
    }
    co_return Status{};
}

QCoro::Task<Status> Sync::logout() {
    std::shared_ptr<bool> alive = alive_;
    Status ready = co_await readyToErase("sign out");
    if (!*alive) co_return ready;
    if (!ready) co_return ready;
    // The settings go first, then the database; a failure returns at once, so the database stays
    // when the settings could not be cleared. The times are written last because clearing the
    // settings would wipe them again.
    if (Status st = s_.pref.clearAll(); !st) co_return st;
    if (Status st = s_.data.deleteDb(); !st) co_return st;
    co_await resetTime();
    co_return Status{};
}

// Sets the last-sync times to "0", so that later downloads start from the beginning, except for
// kinds without a key and those that `keptByTimeReset()` holds back. It never suspends, so
// awaiting it calls for no alive check afterwards.
QCoro::Task<void> Sync::resetTime() {
    for (const KindDownload& k : kindDownloads())
        if (!k.timeKey.empty() && !keptByTimeReset(k.timeKey)) s_.pref.setPref(k.timeKey, "0");
    s_.pref.set(key::PREF_TIME, "0");
    s_.pref.set(key::laterSynced, false);
    co_return;
}

QCoro::Task<bool> Sync::sync(bool dropTables, bool force, bool announce) {
    if (!CheckUser::checkUser(s_.pref)) co_return false;
    if (fullSyncRunning_) {
        // Two walks over the same kinds would race on their last-sync times and double every request; the
        // running one's progress and end reach whoever listens.
        Log::info(kArea, QStringLiteral("a full sync is already running; this request joins its progress"));
        co_return false;
    }
    std::shared_ptr<bool> alive = alive_;
    // Each return from `runFullSync()` comes back here, so the flag is cleared and `bus_` hears of
    // the end whether the walk ran or was refused. Once the object is destroyed neither may be
    // touched, hence the check in between.
    fullSyncRunning_ = true;
    const bool ran = co_await runFullSync(dropTables, force, announce);
    if (!*alive) co_return false;
    fullSyncRunning_ = false;
    bus_.end(ran);
    co_return ran;
}

std::string Sync::failedKindsText(const std::vector<std::string>& failedKinds) {
    // A message, not a log: past a handful (a back office that is away fails them all) the rest is a count.
    constexpr size_t kNamed = 5;
    std::string names;
    // Seven failures named a to g read "7 downloads failed (a, b, c, d, e and 2 more)".
    for (size_t i = 0; i < failedKinds.size() && i < kNamed; ++i) names += (i ? ", " : "") + failedKinds[i];
    if (failedKinds.size() > kNamed) names += " and " + std::to_string(failedKinds.size() - kNamed) + " more";
    return std::to_string(failedKinds.size()) + (failedKinds.size() == 1 ? " download" : " downloads") + " failed (" + names + ")";
}

std::string Sync::finishedMessage(const std::vector<std::string>& failedKinds) {
    if (failedKinds.empty()) return "Sync Finished";
    return "Sync finished, but " + failedKindsText(failedKinds) +
           ". Everything else was stored; the failed ones are asked again at the next sync.";
}

void Sync::markAggregateDownload() {
    // The aggregate down-sync asks for what changed after this mark. It is the back office's own mark from
    // the first of its kinds downloaded here (the terminal's clock may be off by any amount, and the back
    // office compares with its own), and it moves only when none of those kinds failed: a failed one would
    // otherwise lose whatever changed before the mark.
    static const char* const kAggregateKinds[] = {"ticketDownSync",        "orderDownSync",   "orderModifierDownSync", "customerDownSync",
                                                  "paymentRecordDownSync", "printerDownSync", "attendanceDownSync"};
    for (const char* k : kAggregateKinds)
        if (std::find(failedKinds_.begin(), failedKinds_.end(), k) != failedKinds_.end()) {
            Log::warning(kArea, QStringLiteral("full sync: %1 failed; the aggregate down-sync keeps its mark").arg(QLatin1String(k)));
            return;
        }
    // The search follows the order of the steps, not that of the array. `ticketDownSync` comes
    // first; if it left no mark, the next listed kind that has one supplies it. An early mark
    // costs some repetition but misses nothing: what changed while the later kinds were
    // downloading lies after it and is asked for again.
    std::optional<std::string> mark;
    for (const FullSyncStep& step : fullSyncSteps())
        for (const char* member : step.members) {
            if (mark) break;
            if (std::find(std::begin(kAggregateKinds), std::end(kAggregateKinds), std::string_view(member)) == std::end(kAggregateKinds))
                continue;
            mark = s_.controller.replyMark(member);
        }
    if (!mark) return;  // none was asked (a terminal of the local link): the mark stays
    s_.pref.set(key::ALL_DOWN_SYNC_TIME, *mark);
}

// The order guards the data: upload, permission to drop, reset of the times, emptying, then the
// downloads. A refused drop ends the sync before anything is reset. True means that the walk
// reached its last step, even if downloads failed on the way; those are kept in `failedKinds_` for
// the mark and the closing message.
QCoro::Task<bool> Sync::runFullSync(bool dropTables, bool force, bool announce) {
    std::shared_ptr<bool> alive = alive_;
    if (s_.pref.get(key::LOCAL_SYNC)) Log::debug(kArea, QStringLiteral("Sync Triggered On Local Sync Enabled Machine"));
    UpSync up = co_await upSync();
    (void)up;
    if (!*alive) co_return false;
    bus_.publish(ev("Loading...", 8));
    // The drop is asked first: a refused one leaves every last-sync time as it was.
    if (dropTables) {
        Status ready = co_await readyToErase("erase its local data");
        if (!*alive) co_return false;
        if (!ready) {
            // The dialog that shows the progress closes; what waits is said, without holding this sync (and
            // every later one) until someone reads it.
            bus_.publish(ev("Complete..", 100, true));
            if (s_.dialogs) {
                std::string message = ready.error().message, title = "Sync";
                QCoro::Task<void> told = s_.dialogs->showAlert(std::move(message), std::move(title));
                (void)told;
            }
            co_return false;
        }
    }
    if (force) {
        co_await QCoro::sleepFor(opt_.forcePause);
        if (!*alive) co_return false;
        co_await resetTime();
    }
    if (dropTables) {
        if (Status st = s_.data.deleteDb(); !st)
            Log::error(kArea, QStringLiteral("emptying the local data failed: %1").arg(QString::fromStdString(st.error().message)));
    }
    // Both belong to a single run: a failure left from an earlier sync would hold back the
    // aggregate mark at the end, and an old reply mark could be taken for a new one.
    failedKinds_.clear();
    s_.controller.clearReplyMarks();
    for (const FullSyncStep& step : fullSyncSteps()) {
        for (const char* member : step.members) {
            std::string name = member;
            Status st;
            // A failed download neither stops the walk nor holds back the step's event, so the
            // progress counts steps done, not kinds stored. The preferences have a method of their
            // own in the controller.
            if (name == "prefDownSync") st = co_await s_.controller.prefDownSync();
            else st = co_await s_.controller.downSync(name);
            if (!*alive) co_return false;
            if (!st) failedKinds_.push_back(name);
        }
        if (step.after) bus_.publish(*step.after);
    }
    markAggregateDownload();
    if (!failedKinds_.empty())
        Log::warning(kArea, QStringLiteral("full sync: %1 of the downloads failed and keep their last-sync time").arg(failedKinds_.size()));
    if (announce && s_.dialogs) s_.dialogs->snackbar("Alert", finishedMessage(failedKinds_));
    co_return true;
}

}  // namespace vorn
