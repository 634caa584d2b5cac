/*
 * Turns tickets, bills and small texts into print jobs and carries each to a printer, a relay or
 * the main terminal. Kitchen lines are routed to printers by category, claimed in a ledger, built
 * into bytes and delivered; the outcome settles the ledger, which decides when a line is marked as
 * sent. Bills and small prints skip the ledger and meet the kitchen jobs in deliver(), while raw
 * jobs go to the shared queue directly. Coroutines may outlive the controller, so they test a
 * copied alive flag after a wait before they use its members.
 */
#include "core/ParseInteger.h"
#include "printing/PrintController.h"

#include <QCoroTimer>
#include <QRegularExpression>
#include <algorithm>
#include <set>

#include "base/Dialogs.h"
#include "base/ErrorReport.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "printing/PrintingSettings.h"
#include "base/ShownMoney.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "printing/DrawerLog.h"
#include "printing/PrintRelayPort.h"
#include "printing/PrinterDialog.h"
#include "printing/TcpPrinterConnection.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("print");
const std::string kFailed = "Print Failed";

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Strips white space at both ends, so that a setting such as "[] " still equals "[]" and a padded
// address still compares equal.
std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// Lines without an id, or with an empty one, are left out, so the result can be shorter than the
// input and must not be matched to it by index.
std::vector<std::string> idsOf(const std::vector<OrderModel>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.id && !l.id->empty()) out.push_back(*l.id);
    return out;
}

// The kinds whose successful job opens a drawer hung on the printer; the others have no drawer port here.
bool drawerRuleKind(const std::string& kind) {
    // A list of exceptions: a kind not named here counts as one with a drawer port.
    return kind != "VADED_PRINTER" && kind != "BLUETOOTH" && kind != "BLUETOOTH_LE" && kind != "USB";
}

// The products a printer's "selected_products" narrows its categories to; none when the list cannot be
// read or names a product that no longer exists (the whole categories print then).
std::vector<ProductObject> selectedProducts(const PrintRecords& records, const PrinterObject& p) {
    if (!p.meta_data) return {};
    const Json meta = rec::parseJsonText(*p.meta_data);
    if (!meta.is_object()) return {};
    auto it = meta.find("selected_products");
    if (it == meta.end() || !it->is_array()) return {};
    std::vector<ProductObject> out;
    for (const auto& e : *it) {
        // One bad entry discards the products gathered so far. Narrowing by the rest would keep
        // the unreadable product off the paper, while an empty result lets its whole category
        // print.
        if (!e.is_number_integer()) return {};
        auto product = records.productByIdSync(e.get<int64_t>());
        if (!product) return {};
        out.push_back(std::move(*product));
    }
    return out;
}

// `ok` tells an empty but valid list (true, no bytes) from a value that is no byte list (false, no
// bytes).
QByteArray bytesOf(const Json& list, bool& ok) {
    QByteArray out;
    ok = list.is_array();
    if (!ok) return out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& v : list) {
        // The range is tested before the cast, which would otherwise wrap: 256 would turn into 0
        // and print as a different job.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 255) {
            ok = false;
            return {};
        }
        out.append(static_cast<char>(v.get<int64_t>()));
    }
    return out;
}

}  // namespace

// One printer with the lines it takes in this run. route() fills it and printToKitchen() moves the
// lines out into the job.
struct PrintController::Routed {
    PrinterObject printer;
    std::vector<OrderModel> lines;
    bool voidRule = false;  // a printer with a category list skips a job of voided lines only
};

PrintController::PrintController(DatabaseController& data, Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs,
                                 PrintRelayPort& relay, Options options, QObject* parent)
    : QObject(parent),
      data_(data),
      pref_(pref),
      clock_(clock),
      ids_(ids),
      dialogs_(dialogs),
      relay_(relay),
      opt_(std::move(options)),
      factory_(nam_, opt_.connections),
      queue_(opt_.queuePause, opt_.sleep),
      records_(data.store()),
      frame_(pref, rasters_, opt_.dataDir),
      kitchen_(frame_, records_, clock),
      bill_(frame_, records_, rasters_, clock),
      small_(frame_, records_, clock) {
    // Held as a function so that the bill layout can be exchanged or absent. buildBill() calls it
    // unchecked; its callers test it for empty first.
    billBuilder_ = [this](const PrinterObject& p, const TicketsObject& t, const std::vector<OrderModel>& lines,
                          const BillAmounts& amounts) { return bill_.build(p, t, lines, amounts); };
    connect(&queue_, &PrintQueue::waitingJobsChanged, this, &PrintController::waitingJobsChanged);
}

// Running coroutines share this flag. Once it is false they return without touching the members,
// which are gone by then.
PrintController::~PrintController() { *alive_ = false; }

// The ledger's name for a printer, so assigning, claiming and settling must all use it. The
// prefixes keep a printer with id 7 ("id:7") apart from an unsaved one named "7" ("name:7").
std::string PrintController::printerKey(const PrinterObject& p) {
    return p.printerId ? "id:" + std::to_string(*p.printerId) : "name:" + p.printerName;
}

// A connect function given in the options replaces the factory for each kind of printer.
std::shared_ptr<PrinterConnection> PrintController::connectionFor(const PrinterObject& p) const {
    return opt_.connect ? opt_.connect(p) : factory_.create(p);
}

// Each +1 needs its -1 on every way out of the job, or the count shown to listeners stays too
// high. The -1 is left out only when the controller itself is gone.
void PrintController::activeDelta(int d) {
    active_ += d;
    Q_EMIT activeJobsChanged(active_);
}

// --- kitchen routing ---

QCoro::Task<void> PrintController::printToKitchen(std::string ticketId, bool autoPrint) {
    // The short form for callers that need no report. An empty id is passed on as it is; the full
    // form turns it into "no ticket" and shows the alert.
    KitchenPrintOptions o;
    o.autoPrint = autoPrint;
    std::optional<std::string> id = std::move(ticketId);
    KitchenRun run = co_await printToKitchen(id, o);
    (void)run;
}

void PrintController::printToSlave(bool fromRelayPos, Json payload) {
    // A request that itself came over the relay is not passed on again, or terminals could send
    // the same job round between them.
    if (fromRelayPos || !pref_.get(key::RELAY_PRINT_TO_SUB_POS)) return;
    auto alive = alive_;
    PrintRelayPort* relay = &relay_;
    const auto delay = opt_.relayDelay;
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine's frame, while captures would die with the lambda object at the end of this
    // statement, before the delay is over.
    [](std::shared_ptr<bool> alive, PrintRelayPort* relay, std::chrono::milliseconds delay, Json payload) -> QCoro::Task<void> {
        co_await QCoro::sleepFor(delay);
        // The relay pointer may be used only after this test, since the controller can go away
        // during the delay.
        if (!*alive) co_return;
        relay->emitSocketDataForSlaves("PRINT_DATA", payload);
    }(alive, relay, delay, std::move(payload));
}

std::vector<PrintController::Routed> PrintController::route(const std::vector<PrinterObject>& printers,
                                                            const std::vector<OrderModel>& lines, bool printVoid) {
    std::vector<Routed> out;
    // Read at the first printer that has a real category list and then reused, so a run without
    // such printers never asks for it.
    std::optional<std::vector<int64_t>> platformCategories;
    for (const auto& p : printers) {
        Routed r{p, {}, false};
        const std::string list = trimmed(p.associatedCategory.value_or(""));
        // An empty setting and "[]" both take all lines. They differ in the void rule: only "[]"
        // counts as a category list and skips a job of voided lines.
        if (list.empty()) {
            r.lines = lines;
        } else if (list == "[]") {
            r.lines = lines;
            r.voidRule = true;
        } else {
            if (!platformCategories) platformCategories = records_.getUberAndHubsterCategory();
            std::set<int64_t> ids;
            for (int64_t id : p.categoryIds()) ids.insert(id);
            // The platform categories join every real list, so lines from them reach this printer
            // though its own setting does not name them.
            ids.insert(platformCategories->begin(), platformCategories->end());
            const auto selected = selectedProducts(records_, p);
            for (const auto& l : lines) {
                // A line without a category cannot match a list, so it goes only to printers that
                // take all lines.
                if (!l.menu.categoryId || !ids.contains(*l.menu.categoryId)) continue;
                const int64_t cat = *l.menu.categoryId;
                // Narrowing works category by category. With categories 3 and 4 and one selected
                // product, 31 of category 3, the printer takes product 31 alone from category 3
                // but everything from category 4.
                const bool narrowed =
                    std::any_of(selected.begin(), selected.end(), [cat](const ProductObject& s) { return s.categoryId == cat; });
                const bool chosen =
                    std::any_of(selected.begin(), selected.end(), [&l](const ProductObject& s) { return s.id == l.menu.id; });
                if (!narrowed || chosen) r.lines.push_back(l);
            }
            // The void test below would let an empty job through whenever voided lines print, so a
            // printer with no matching line is dropped here.
            if (r.lines.empty()) continue;
            r.voidRule = true;
        }
        // A printer with a category list is not sent a job of voided lines only.
        if (r.voidRule && !printVoid && std::all_of(r.lines.begin(), r.lines.end(), [](const OrderModel& l) { return l.voidItem == 1; }))
            continue;
        out.push_back(std::move(r));
    }
    return out;
}

// Runs in stages: tell the sub terminals, find ticket and printers, pick the lines, route them,
// update the ledger, then build one job per printer. Ordinary jobs are started and not awaited, so
// their entries in the returned run carry no outcome; test prints are awaited and do. An early
// return gives a run without jobs.
QCoro::Task<KitchenRun> PrintController::printToKitchen(std::optional<std::string> ticketId, KitchenPrintOptions o) {
    KitchenRun run;
    // An empty id is treated like a missing one from here on, so there is one case to test.
    if (ticketId && ticketId->empty()) ticketId.reset();
    Json payload = Json::object();
    payload["TYPE"] = "KITCHEN";
    payload["TICKET_ID"] = ticketId ? Json(*ticketId) : Json(nullptr);
    payload["reprintKot"] = o.reprintKot;
    payload["fromOnlineOrder"] = o.fromOnlineOrder;
    payload["PRINTED_FROM"] = pref_.get(key::termoinal_name);
    // Sent ahead of the lookups below, so the sub terminals hear of the request even when this
    // terminal ends up printing nothing.
    if (!o.testPrint) printToSlave(o.fromRelayPos, std::move(payload));

    if (!ticketId) {
        dialogs_.errorAlert("Invalid Ticket id");
        // After the alert the run still goes on when the caller brought the ticket itself; its own
        // id then serves for the lookups.
        if (!o.ticketObject) co_return run;
    }
    const std::string id = ticketId ? *ticketId : o.ticketObject->ticketId;
    std::optional<TicketsObject> ticket = o.ticketObject;
    if (o.reprintKot && !o.testPrint) {
        ticket = data_.tickets().getTicketById(id);
        if (!ticket) co_return run;
        // A failed reset is logged and the reprint goes on: the paper does not depend on the
        // displays.
        if (Status s = data_.updates().clearKitchenMarks(id); !s)
            Log::error(kArea, QStringLiteral("reprint of %1: the kitchen displays were not reset: %2").arg(qs(id), qs(s.error().message)));
        // Read again after the write, so the job is built from the ticket as it is stored now. It
        // may also have vanished in between, hence the second test.
        ticket = data_.tickets().getTicketById(id);
        if (!ticket) co_return run;
    }

    std::vector<PrinterObject> printers;
    // A printer named by the caller wins over all routing by type. Otherwise an online order uses
    // its own printers, unless the setting sends it to the kitchen ones.
    if (o.printerObject) printers.push_back(*o.printerObject);
    else if (o.fromOnlineOrder && !pref_.get(key::PRINT_ONLINE_ORDER_ON_KITCHEN_PRINTER)) {
        printers = records_.loadPrinterByType("PRINTER_ORDER");
        // A venue without online-order printers still cooks what it accepted: the kitchen printers take the
        // order's ticket in its own layout.
        if (printers.empty()) printers = records_.loadPrinterByType("PRINTER_KITCHEN");
    } else printers = records_.loadPrinterByType("PRINTER_KITCHEN");

    if (!ticket) ticket = data_.tickets().getTicketById(id);
    if (!ticket) co_return run;
    // The lines come from storage even when the caller brought the ticket object, so unsaved lines
    // are not printed.
    std::vector<OrderModel> lines = data_.tickets().getTickets(ticket->ticketId);
    // An ordinary run takes only lines not yet sent: of three lines with printKot 1, 0 and 0, the
    // last two stay. Reprints, online orders and tests take them all.
    if (!o.reprintKot && !o.fromOnlineOrder && !o.testPrint) std::erase_if(lines, [](const OrderModel& l) { return l.printKot != 0; });
    if (lines.empty()) co_return run;
    // A test print does not count as a reprint here, so a voided ticket shows its voided lines in
    // a test only when the setting is on.
    const bool printVoid = KitchenReceipt::showsVoidedLines(pref_, *ticket, o.reprintKot && !o.testPrint);
    if (ticket->ticketStatus.value_or("") == "VOID" && !printVoid) co_return run;

    std::vector<Routed> routed = route(printers, lines, printVoid);
    // Refers into `ticket`, which must not be assigned again below this line.
    const std::string& tid = ticket->ticketId;
    // Staff who accepted an order or asked for a reprint wait for paper: when nothing will print, they are told.
    if (routed.empty() && (o.fromOnlineOrder || o.reprintKot) && !o.testPrint) {
        const std::string which = ticket->shortId && !ticket->shortId->empty() ? "order " + *ticket->shortId : "this order";
        dialogs_.toast("No printer takes the kitchen ticket of " + which +
                           ": add a kitchen or online-order printer (Settings, Printers) or give one of them its categories.",
                       6);
        Log::warning(kArea, QStringLiteral("kitchen ticket %1: no printer takes it").arg(qs(tid)));
    }
    // A job aimed at one named printer leaves the assignments alone: it says nothing about which
    // printers the lines are owed to.
    if (!o.printerObject) {
        // The printers each line goes to this time; a line counts as sent once all of them printed it.
        if (!o.reprintKot && !o.fromOnlineOrder) ledger_.retain(tid, idsOf(lines));
        // Example: a line taken by printers 1 and 2 is assigned {"id:1", "id:2"} and is not
        // finished while either is open. Printers served by the main terminal are left out, as
        // that terminal marks its lines itself.
        for (const auto& l : lines) {
            if (!l.id) continue;
            std::set<std::string> takers;
            for (const auto& r : routed)
                if (r.printer.printerMech != "PRINT_VIA_MAIN_POS" &&
                    std::any_of(r.lines.begin(), r.lines.end(), [&l](const OrderModel& x) { return x.id == l.id; }))
                    takers.insert(printerKey(r.printer));
            ledger_.assign(tid, *l.id, std::move(takers));
        }
        // The new assignment can leave a line that no printer still owes, say when the one that
        // failed earlier no longer takes it. No later delivery would mark such a line, so it is
        // done here.
        const auto done = ledger_.complete(tid, idsOf(lines));
        if (!done.empty()) {
            std::vector<OrderModel> finished;
            for (const auto& l : lines)
                if (l.id && std::find(done.begin(), done.end(), *l.id) != done.end()) finished.push_back(l);
            markSent(finished);
            ledger_.forget(tid, done);
        }
    }

    // Only an ordinary run claims lines. Reprints, online orders and tests print whatever the
    // ledger says, because they are asked for on purpose.
    const bool claims = !o.reprintKot && !o.fromOnlineOrder && !o.testPrint;
    const bool onlineOffKitchen = o.fromOnlineOrder && !pref_.get(key::PRINT_ONLINE_ORDER_ON_KITCHEN_PRINTER);
    for (auto& r : routed) {
        std::vector<OrderModel> jobLines = std::move(r.lines);
        if (claims) {
            // The ledger decides which of these lines this run may print on this printer; the
            // others leave the job. Lines without an id go too, since nothing could track them.
            const auto mine = ledger_.claim(tid, printerKey(r.printer), idsOf(jobLines));
            std::erase_if(jobLines,
                          [&mine](const OrderModel& l) { return !l.id || std::find(mine.begin(), mine.end(), *l.id) == mine.end(); });
            if (jobLines.empty()) continue;
        }
        KitchenRecipe recipe;
        recipe.printer = r.printer;
        // Split printing wins over the other two settings. An online order that is kept off the
        // kitchen setting gets the layout with prices, also when kitchen printers stand in for
        // missing online ones.
        recipe.layout = r.printer.splitPrint                                     ? KitchenLayout::Grouped
                        : (onlineOffKitchen || pref_.get(key::KITCHENPRINTCASH)) ? KitchenLayout::Bill
                                                                                 : KitchenLayout::Plain;
        recipe.ticket = *ticket;
        recipe.lines = std::move(jobLines);
        recipe.reprintKot = o.reprintKot && !o.testPrint;
        recipe.autoPrint = o.autoPrint;
        recipe.test = o.testPrint;
        // Kept with the recipe so that settling later tells the ledger whether this job held a
        // claim.
        recipe.claimed = claims;
        // Taken before the recipe is moved away below, so the report keeps printer, layout and
        // line ids on every path.
        KitchenRun::Job made{recipe.printer, recipe.layout, idsOf(recipe.lines), std::nullopt, std::nullopt};
        auto job = buildKitchen(recipe);
        if (!job && o.testPrint) {
            // The page that asked says it.
            made.buildError = job.error();
            run.jobs.push_back(std::move(made));
            continue;
        }
        // A failed build stops this printer only. Its dialog runs in a coroutine of its own, so
        // the remaining printers get their tickets without waiting for an answer.
        if (!job) {
            made.buildError = job.error();
            run.jobs.push_back(std::move(made));
            activeDelta(+1);
            [](PrintController* self, std::shared_ptr<bool> alive, KitchenRecipe recipe, Error e) -> QCoro::Task<void> {
                co_await self->kitchenBuildFailed(std::move(recipe), std::move(e));
                if (*alive) self->activeDelta(-1);
            }(this, alive_, std::move(recipe), job.error());
            continue;
        }
        if (o.testPrint) {
            // Silent, because the caller shows the outcome itself; the failure dialog would say it
            // twice.
            job->silent = true;
            auto alive = alive_;
            activeDelta(+1);
            PrintOutcome out;
            // `out` lives in this frame, and awaiting here keeps it valid for as long as deliver()
            // writes to it.
            co_await deliver(std::move(*job), &out, true);
            if (!*alive) co_return run;
            activeDelta(-1);
            made.outcome = out;
            run.jobs.push_back(std::move(made));
            continue;
        }
        run.jobs.push_back(std::move(made));
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle, so the jobs of several printers overlap.
        runJob(std::move(*job));
    }
    co_return run;
}

// Takes the recipe by value, so the caller still has its own for the failure path. The job keeps
// the whole recipe as well, from which a reprint after a delivery failure builds the bytes anew.
Result<PrintJob> PrintController::buildKitchen(KitchenRecipe recipe) {
    auto bytes = kitchen_.build(recipe.layout, recipe.printer, recipe.ticket, recipe.lines, recipe.reprintKot);
    if (!bytes) return bytes.error();
    PrintJob job;
    job.printer = recipe.printer;
    job.bytes = std::move(*bytes);
    job.reprintKot = recipe.reprintKot;
    job.ticket = recipe.ticket;
    job.lines = recipe.lines;
    job.autoPrint = recipe.autoPrint;
    // Moved last, as the fields above are copied out of the recipe.
    job.kitchen = std::move(recipe);
    return job;
}

QCoro::Task<void> PrintController::kitchenBuildFailed(KitchenRecipe recipe, Error error) {
    auto alive = alive_;
    const QString what = QStringLiteral("kitchen ticket %1 for %2 could not be built: %3")
                             .arg(qs(recipe.ticket.ticketId), qs(recipe.printer.printerName), qs(error.message));
    Log::error(kArea, what);
    ErrorReport::report(what, {{QStringLiteral("name"), QStringLiteral("print")}});
    // An automatic job opens no dialog here; it is settled as not delivered, so its lines are not
    // marked as sent.
    if (recipe.autoPrint) {
        settleKitchen(recipe, false);
        co_return;
    }
    std::vector<PrinterObject> printers = records_.loadAllPrinter();
    std::string message = kFailed;
    PrinterObject failed = recipe.printer;
    // The two flags are those of failureDialog(): there is a ticket, but no bytes, since the build
    // gave none that another printer could take.
    PrintAlertChoice choice = co_await PrinterDialog::showPrintAlert(dialogs_, message, failed, printers, true, false);
    if (!*alive) co_return;
    if (choice.kind == PrintAlertChoice::Kind::Reprint) {
        co_await reprintKitchen(std::move(recipe));
        co_return;
    }
    // Every answer but a reprint ends here and settles the job as not delivered. After a reprint
    // the new attempt does the settling, so it must not happen twice.
    settleKitchen(recipe, false);
}

// Tries a kitchen job again with the recipe's own lines, so lines added to the ticket since then
// do not slip in. If the build fails again, kitchenBuildFailed() asks again, and the two alternate
// until a build works or the user gives up.
QCoro::Task<void> PrintController::reprintKitchen(KitchenRecipe recipe) {
    auto alive = alive_;
    // The same job for the same printer, with what the venue may have corrected since.
    if (recipe.printer.printerId)
        if (auto now = records_.printerById(*recipe.printer.printerId); now && !now->isDelete) recipe.printer = *now;
    // A ticket that is no longer stored leaves the recipe's copy in use, so the retry still has
    // something to print.
    if (auto t = data_.tickets().getTicketById(recipe.ticket.ticketId)) recipe.ticket = *t;
    auto job = buildKitchen(recipe);
    if (!job) {
        // The error is copied out first, because the recipe and the error are both moved into the
        // next call.
        Error e = job.error();
        co_await kitchenBuildFailed(std::move(recipe), std::move(e));
        co_return;
    }
    PrintOutcome ignored;
    co_await deliver(std::move(*job), &ignored, true);
    (void)alive;
}

// Closes one printer's share of a kitchen job. For a line owed to two printers, the first success
// leaves it open and the second one completes it and marks it as sent.
void PrintController::settleKitchen(const KitchenRecipe& recipe, bool delivered) {
    // A test must change neither the ledger nor the marks, or real lines would count as sent.
    if (recipe.test) return;
    const std::string& tid = recipe.ticket.ticketId;
    const auto ids = idsOf(recipe.lines);
    // Must come before complete(), which can count this printer's delivery only once it is
    // recorded.
    ledger_.settle(tid, printerKey(recipe.printer), ids, delivered, recipe.claimed);
    if (!delivered) return;
    const auto done = ledger_.complete(tid, ids);
    if (done.empty()) return;
    std::vector<OrderModel> finished;
    for (const auto& l : recipe.lines)
        if (l.id && std::find(done.begin(), done.end(), *l.id) != done.end()) finished.push_back(l);
    // When the write fails, the ledger entries are kept: they are then the only record that these
    // lines were printed.
    if (Status s = data_.updates().setOrderPrinted(finished); !s) {
        Log::error(kArea, QStringLiteral("printed lines of %1 not marked as sent: %2").arg(qs(tid), qs(s.error().message)));
        return;
    }
    ledger_.forget(tid, done);
}

// Marks lines as sent without asking the ledger. A failed write is only logged, as the paper is
// already out and nothing can be taken back.
void PrintController::markSent(const std::vector<OrderModel>& lines) {
    if (lines.empty()) return;
    if (Status s = data_.updates().setOrderPrinted(lines); !s)
        Log::error(kArea, QStringLiteral("printed lines not marked as sent: %1").arg(qs(s.error().message)));
}

// --- dispatch ---

QCoro::Task<void> PrintController::runJob(PrintJob job) {
    auto alive = alive_;
    // Counted before the first wait, so the job shows as active from the moment the caller starts
    // it.
    activeDelta(+1);
    PrintOutcome out;
    co_await deliver(std::move(job), &out, true);
    if (*alive) activeDelta(-1);
}

// Delivers without touching the active count and drops the outcome; a caller that needs either
// uses runJob() or sentPrintFinal().
QCoro::Task<void> PrintController::sentPrint(PrintJob job) {
    PrintOutcome out;
    co_await deliver(std::move(job), &out, true);
}

QCoro::Task<PrintOutcome> PrintController::sentPrintFinal(PrintJob job) {
    PrintOutcome out;
    // With false, the job is not handed to the main terminal as a ticket, whatever the printer's
    // kind; it goes on to the ordinary paths with its bytes.
    co_await deliver(std::move(job), &out, false);
    co_return out;
}

QCoro::Task<PrintAlertChoice> PrintController::failureDialog(PrinterObject failed, bool hasTicket, bool withBytes, std::string message) {
    // Loaded when the dialog opens, so the choice of printers reflects the settings at that
    // moment.
    std::vector<PrinterObject> printers = records_.loadAllPrinter();
    PrintAlertChoice c = co_await PrinterDialog::showPrintAlert(dialogs_, message, failed, printers, hasTicket, withBytes);
    co_return c;
}

void PrintController::delivered(const PrintJob& job) {
    // A kitchen line may still be owed to another printer, so the ledger decides about it. Any
    // other job marks its lines at once.
    if (job.kitchen) settleKitchen(*job.kitchen, true);
    else markSent(job.lines);
}

QCoro::Task<void> PrintController::afterFailure(PrintJob job, PrintAlertChoice choice, bool settled) {
    auto alive = alive_;
    // With some copies out, delivered() has already settled the job along with its claim. Clearing
    // the flag keeps a later attempt from settling that claim a second time.
    if (job.kitchen && settled) job.kitchen->claimed = false;
    switch (choice.kind) {
        case PrintAlertChoice::Kind::Reprint:
            // Kitchen jobs are built anew and not sent again as bytes, so a corrected printer
            // setting or a changed ticket takes effect.
            if (job.kitchen) {
                KitchenRecipe recipe = *job.kitchen;
                co_await reprintKitchen(std::move(recipe));
            } else if (job.ticket) {
                TicketsObject t = *job.ticket;
                std::optional<PrinterObject> same = job.printer;
                co_await printToPrinter(std::move(t), std::move(same));
            }
            co_return;
        case PrintAlertChoice::Kind::Backup: {
            // Only printer and bytes change. The recipe inside still names the printer that
            // failed, so a successful backup copy settles that printer's share and the line is no
            // longer owed there. A choice of this kind must carry a printer.
            PrintJob backup = job;
            backup.printer = *choice.backup;
            backup.bytes = PrinterDialog::backupCopy(pref_, job.printer, job.bytes);
            PrintOutcome ignored;
            // Here false keeps the backup copy on the byte path, even if the chosen printer is one
            // of the main terminal's.
            co_await deliver(std::move(backup), &ignored, false);
            co_return;
        }
        case PrintAlertChoice::Kind::None:
            // With nothing delivered, the job is settled as failed here. If a copy did come out,
            // it was settled as delivered before and stays so.
            if (job.kitchen && !settled) settleKitchen(*job.kitchen, false);
            co_return;
    }
    (void)alive;
}

// Takes one job down one of three ways: as a ticket to the main terminal, as bytes to the relay
// master, or through the queue to a connection. `result` must stay valid until the coroutine ends,
// so callers keep it in their own frame and await this. Where a failure is followed up,
// afterFailure() comes last, because it takes the job over.
QCoro::Task<void> PrintController::deliver(PrintJob job, PrintOutcome* result, bool mainRelay) {
    auto alive = alive_;
    const std::string& kind = job.printer.printerMech;

    if (mainRelay && job.ticket && kind == "PRINT_VIA_MAIN_POS") {
        // The main terminal prints the ticket itself and marks the lines it prints.
        Json data = Json::object();
        data["data"] = job.ticket->toJson();
        data["type"] = job.printer.printerType;
        Status s = relay_.relatToMainPos(trimmed(job.printer.ipAddress), data);
        if (s) {
            // The ticket handed over counts as one copy, whatever the printer's copy setting says.
            result->copies = result->delivered = 1;
            if (job.kitchen && !job.kitchen->test)
                ledger_.settle(job.ticket->ticketId, printerKey(job.printer), idsOf(job.lines), true, job.kitchen->claimed);
            co_return;
        }
        Log::error(kArea, QStringLiteral("the ticket could not go to the main terminal: %1").arg(qs(s.error().message)));
        result->error = s.error();
        PrintAlertChoice choice;
        // No dialog leaves the choice at its default. The flags offer the ticket but no bytes, as
        // this path never sent any.
        if (!job.autoPrint && !job.silent) choice = co_await failureDialog(job.printer, true, false);
        if (!*alive) co_return;
        co_await afterFailure(std::move(job), choice, false);
        co_return;
    }

    auto copies = copiesOf(job.printer.copies);
    if (!copies) {
        const QString what = QStringLiteral("%1: %2").arg(qs(job.printer.printerName), qs(copies.error().message));
        Log::error(kArea, what);
        ErrorReport::report(what, {{QStringLiteral("name"), QStringLiteral("print")}});
        result->error = copies.error();
        PrinterObject failed = job.printer;
        const bool hasTicket = job.ticket.has_value();
        const bool withBytes = !job.bytes.isEmpty();
        PrintAlertChoice choice;
        // Unlike the other failures, a bad copy setting asks about automatic jobs as well; only a
        // silent job skips the dialog.
        if (!job.silent) choice = co_await failureDialog(failed, hasTicket, withBytes);
        if (!*alive) co_return;
        co_await afterFailure(std::move(job), choice, false);
        co_return;
    }
    // A drawer needs one pulse: a receipt printer set to 3 copies must not fire it three times.
    if (job.drawerPulse && *copies > 1) *copies = 1;
    result->copies = *copies;
    // Zero copies is a setting and no error: the result has no error and no delivery. The kitchen
    // share is settled as not delivered, so the lines are not marked as sent.
    if (*copies == 0) {
        if (job.kitchen) settleKitchen(*job.kitchen, false);
        co_return;
    }

    if (pref_.get(key::PRINTER_RELAY) == "SLAVE") {
        // The relay master prints; the lines count as sent once the event channel has taken the job.
        Json data = Json::object();
        // Despite its key this is the printer's address; sentPrintFromEvent() reads it back as the
        // host.
        data["PRINTER_ID"] = trimmed(job.printer.ipAddress);
        data["PRINTER_PORT"] = job.printer.portNum ? Json(*job.printer.portNum) : Json(nullptr);
        Json bytes = Json::array();
        for (char c : job.bytes) bytes.push_back(static_cast<int>(static_cast<unsigned char>(c)));
        data["BYTES"] = std::move(bytes);
        const std::string event = trimmed(pref_.get(key::PRINTER_RELAY_IP));
        if (event.empty() || event == "NONE") {
            // Sent on "NONE" the job would reach no master and be lost without a word.
            Log::error(kArea, QStringLiteral("%1: no relay target is set on this terminal").arg(qs(job.printer.printerName)));
            result->error = Error{Error::Code::Invalid, kNoRelayTarget};
            PrintAlertChoice choice;
            if (!job.autoPrint && !job.silent)
                choice = co_await failureDialog(job.printer, job.ticket.has_value(), !job.bytes.isEmpty(), kNoRelayTarget);
            if (!*alive) co_return;
            co_await afterFailure(std::move(job), choice, false);
            co_return;
        }
        // Each copy is an event of its own and the first failure ends the loop: of 3 copies with
        // the second refused, delivered is 1 and the third is not tried.
        for (int i = 0; i < *copies; ++i) {
            Status s = relay_.firePrintEvent(event, data);
            if (!s) {
                result->error = s.error();
                break;
            }
            ++result->delivered;
        }
        // One copy is enough for the lines to count as sent, even if a later one failed. The
        // dialog below then deals with the missing copies only.
        if (result->delivered > 0) delivered(job);
        if (!result->error) co_return;
        Log::error(kArea, QStringLiteral("relay to the print master failed: %1").arg(qs(result->error->message)));
        PrintAlertChoice choice;
        if (!job.autoPrint && !job.silent) choice = co_await failureDialog(job.printer, job.ticket.has_value(), !job.bytes.isEmpty());
        if (!*alive) co_return;
        co_await afterFailure(std::move(job), choice, result->delivered > 0);
        co_return;
    }

    auto connection = connectionFor(job.printer);
    // An automatic job stays quiet only on a queued connection; on any other kind its failure
    // still opens the dialog. A silent job never asks.
    const bool quiet = (job.autoPrint && connection->queued()) || job.silent;
    // Shared with the callback, which fills it in during the print; it is read after the queue
    // returns. Without a dialog it keeps its default.
    auto choice = std::make_shared<PrintAlertChoice>();
    PrintQueue::OnFailure onFailure;
    if (!quiet) {
        // Copied out so that the callback holds all it needs and does not refer to the job.
        PrinterObject failed = job.printer;
        const bool hasTicket = job.ticket.has_value();
        const bool withBytes = !job.bytes.isEmpty();
        // Awaited in the job's turn: the queue stands still while the dialog is open.
        onFailure = [this, alive, choice, failed, hasTicket, withBytes](Error) -> QCoro::Task<void> {
            if (!*alive) co_return;
            PrintAlertChoice c = co_await failureDialog(failed, hasTicket, withBytes);
            *choice = c;
        };
    }
    // onFailure is empty for a quiet job, and the failure then shows only in the outcome and the
    // log.
    PrintOutcome out = co_await queue_.print(connection, job.bytes, *copies, onFailure);
    if (!*alive) co_return;
    *result = out;
    if (out.delivered > 0) delivered(job);
    if (out.error)
        Log::error(kArea, QStringLiteral("%1 (%2): %3 of %4 copies printed: %5")
                              .arg(qs(job.printer.printerName), connection->describe())
                              .arg(out.delivered)
                              .arg(out.copies)
                              .arg(qs(out.error->message)));
    // The drawerPulse test breaks a circle: opening the drawer can itself start a job on the
    // receipt printer, which would open the drawer again without end.
    if (!job.drawerPulse && job.printer.openDrawer && drawerRuleKind(kind)) {
        // The failed attempt counts too: with 3 copies, the first printed and the second failed,
        // this gives 2, and the drawer is opened and logged twice.
        const int attempted = out.delivered + (out.error ? 1 : 0);
        for (int i = 0; i < attempted; ++i) {
            co_await openDrawer(true);
            if (!*alive) co_return;
        }
    }
    if (out.error) {
        PrintAlertChoice c = *choice;
        co_await afterFailure(std::move(job), c, out.delivered > 0);
    }
}

// Prints bytes that another terminal sent over the relay. Each test drops the job with a log entry
// and no dialog; the sender gets no answer from here and keeps its own marks.
void PrintController::sentPrintFromEvent(const Json& event) {
    if (!event.is_object()) {
        Log::error(kArea, QStringLiteral("a relayed print job is no map: dropped"));
        return;
    }
    const std::string host = trimmed(event.value("PRINTER_ID", std::string()));
    quint16 port = TcpPrinterConnection::kDefaultPort;
    // A missing, empty or non-text port means the default one. A text must be a number from 1 to
    // 65535, as the cast to 16 bits would otherwise turn 65537 into 1.
    if (auto it = event.find("PRINTER_PORT"); it != event.end() && it->is_string() && !it->get<std::string>().empty()) {
        auto n = parseInteger(trimmed(it->get<std::string>()));
        if (!n || *n < 1 || *n > 65535) {
            Log::error(kArea, QStringLiteral("a relayed print job names the port %1: dropped").arg(qs(it->get<std::string>())));
            return;
        }
        port = static_cast<quint16>(*n);
    }
    const Json& list = event.contains("BYTES") ? event.at("BYTES") : Json();
    // Tested on the list's length, before bytesOf() copies it, so an oversized job costs no second
    // buffer.
    if (list.is_array() && static_cast<qint64>(list.size()) > opt_.relayedJobCap) {
        Log::error(
            kArea,
            QStringLiteral("a relayed print job of %1 bytes is over the %2-byte limit: dropped").arg(list.size()).arg(opt_.relayedJobCap));
        return;
    }
    bool ok = false;
    const QByteArray raw = bytesOf(list, ok);
    if (!ok || host.empty()) {
        Log::error(kArea, QStringLiteral("a relayed print job without a printer or valid bytes: dropped"));
        return;
    }
    // Another terminal may only reach the printers this terminal has set up itself, never any address
    // a message names.
    const auto stored = records_.loadAllPrinter();
    // Address and port must both match one stored printer. portOf() is applied to the stored port
    // so that both sides compare as numbers.
    const bool known = std::any_of(stored.begin(), stored.end(), [&](const PrinterObject& p) {
        return trimmed(p.ipAddress) == host && TcpPrinterConnection::portOf(p.portNum) == port;
    });
    if (!known) {
        Log::error(kArea,
                   QStringLiteral("a relayed print job for %1:%2, which is no printer of this terminal: dropped").arg(qs(host)).arg(port));
        return;
    }
    // Built from the checked address and port alone. The kind is set to "IP", so the bytes go over
    // the network whatever kind the stored printer has.
    PrinterObject target;
    target.printerName = host;
    target.printerMech = "IP";
    target.ipAddress = host;
    target.portNum = std::to_string(port);
    auto connection = connectionFor(target);
    // The raw port's connector opens with a printer reset and leaves the Chinese character mode first.
    QByteArray bytes = QByteArray("\x1b\x40\x1c\x2e", 4) + raw;
    // Takes its turn in the same queue as this terminal's own jobs, so the two do not mix on the
    // paper. The lambda holds the connection and a copy of the bytes until then.
    queue_.run([connection, bytes]() -> QCoro::Task<Status> {
        Status s = co_await connection->send(bytes);
        if (!s) Log::info(kArea, QStringLiteral("relayed print job lost: %1").arg(qs(s.error().message)));
        co_return s;
    });
}

QCoro::Task<void> PrintController::printToPrinter(TicketsObject ticket, std::optional<PrinterObject> printerObject) {
    std::vector<PrinterObject> printers;
    if (printerObject) printers.push_back(*printerObject);
    else printers = records_.loadPrinterByType("PRINTER_RECEIPT");
    // Only the id of the ticket passed in is used; the bill shows what is stored, and a ticket not
    // stored prints nothing.
    auto stored = data_.tickets().getTicketById(ticket.ticketId);
    if (!stored) co_return;
    const std::vector<OrderModel> lines = data_.tickets().getTickets(stored->ticketId);
    // Computed once for all printers, so every copy of the bill shows the same sums.
    const BillAmounts amounts = BillAmounts::of(pref_, *stored, lines);
    if (!billBuilder_) {
        Log::error(kArea, QStringLiteral("no bill layout on this terminal: the bill of %1 is not printed").arg(qs(stored->ticketId)));
        co_return;
    }
    const std::string id = stored->ticketId;
    // insert() tests and marks in one step; nothing is awaited in between. The early returns lie
    // above it, so a marked id always reaches the erase at the end.
    if (!billsPrinting_.insert(id).second) {
        Log::info(kArea, QStringLiteral("the bill of %1 is printing already: a second tap prints nothing more").arg(qs(id)));
        co_return;
    }
    auto alive = alive_;
    // Every job is started before the first is awaited, so a failure dialog for one printer does
    // not keep the next from being started.
    std::vector<QCoro::Task<void>> jobs;
    for (const auto& p : printers) {
        Result<PrintJob> job = buildBill(p, *stored, lines, amounts);
        // buildBill() has already logged and reported a failure, so that printer is simply passed
        // over.
        if (job) jobs.push_back(runJob(std::move(*job)));
    }
    for (auto& j : jobs) co_await std::move(j);
    if (*alive) billsPrinting_.erase(id);
}

Result<PrintJob> PrintController::buildBill(const PrinterObject& printer, const TicketsObject& stored, const std::vector<OrderModel>& lines,
                                            const BillAmounts& amounts) {
    auto bytes = billBuilder_(printer, stored, lines, amounts);
    if (!bytes) {
        const QString what = QStringLiteral("bill %1 for %2 could not be built: %3")
                                 .arg(qs(stored.ticketId), qs(printer.printerName), qs(bytes.error().message));
        Log::error(kArea, what);
        ErrorReport::report(what, {{QStringLiteral("name"), QStringLiteral("print")}});
        return bytes.error();
    }
    PrintJob job;
    job.printer = printer;
    job.bytes = std::move(*bytes);
    job.ticket = stored;
    // A bill carries no kitchen recipe, so after a delivery these lines go straight to markSent().
    job.lines = lines;
    return job;
}

// Follows the same build and delivery as a real bill, but for one given printer, and returns every
// failure to the caller instead of opening a dialog.
QCoro::Task<Result<PrintOutcome>> PrintController::printTestBill(TicketsObject ticket, PrinterObject printer) {
    auto stored = data_.tickets().getTicketById(ticket.ticketId);
    if (!stored) co_return Error{Error::Code::NotFound, "the ticket is no longer stored"};
    if (!billBuilder_) co_return Error{Error::Code::Invalid, "this terminal has no bill layout"};
    const std::vector<OrderModel> lines = data_.tickets().getTickets(stored->ticketId);
    const BillAmounts amounts = BillAmounts::of(pref_, *stored, lines);
    Result<PrintJob> job = buildBill(printer, *stored, lines, amounts);
    if (!job) co_return job.error();
    job->silent = true;
    auto alive = alive_;
    activeDelta(+1);
    PrintOutcome out;
    co_await deliver(std::move(*job), &out, true);
    if (*alive) activeDelta(-1);
    co_return out;
}

// Uses the first printer of the type and does nothing when there is none. The job has no ticket
// and no lines, so a delivery marks nothing.
QCoro::Task<void> PrintController::reportPrint(QByteArray bytes, bool receiptPrinter) {
    const auto printers = records_.loadPrinterByType(receiptPrinter ? "PRINTER_RECEIPT" : "PRINTER_LABEL");
    if (printers.empty()) co_return;
    PrintJob job;
    job.printer = printers.front();
    job.bytes = std::move(bytes);
    PrintOutcome out = co_await sentPrintFinal(std::move(job));
    (void)out;
}

// --- the small prints ---

void PrintController::printVoucher(const Voucher& voucher, std::optional<std::string> terms) {
    const auto printers = records_.loadPrinterByType("PRINTER_RECEIPT");
    if (printers.empty()) return;
    // The voucher layout can fail, unlike the other small prints here; the failure is logged and
    // no job starts.
    auto bytes = small_.voucher(printers.front(), voucher, terms);
    if (!bytes) {
        Log::error(kArea, qs(bytes.error().message));
        return;
    }
    PrintJob job;
    job.printer = printers.front();
    job.bytes = std::move(*bytes);
    runJob(std::move(job));
}

void PrintController::printSingle(const PaymentRecordObject& record, double creditBalance, const std::string& note) {
    const auto printers = records_.loadPrinterByType("PRINTER_RECEIPT");
    if (printers.empty()) {
        dialogs_.errorAlert("No printer available.");
        return;
    }
    // Without a ticket the job cannot take the main-terminal way in deliver(), which hands over
    // tickets and not bytes.
    PrintJob job;
    job.printer = printers.front();
    job.bytes = small_.accountPayment(printers.front(), record, creditBalance, note);
    runJob(std::move(job));
}

void PrintController::messagePrint(const std::string& text) {
    const auto printers = records_.loadPrinterByType("PRINTER_RECEIPT");
    if (printers.empty()) {
        dialogs_.errorAlert("No printer available.");
        return;
    }
    // Goes through deliver() like any job, so the printer's copy setting and the relay apply to
    // it.
    PrintJob job;
    job.printer = printers.front();
    job.bytes = small_.headerMessage(printers.front(), text);
    runJob(std::move(job));
}

// The kitchen message stays behind the card-terminal receipts' switch, as venues have it: both are raw
// jobs written straight to a printer's address, and freeing the message from the switch would start raw
// jobs on kitchen printers of venues that never had them.
void PrintController::sendMessageToKitchen(const std::string& text) { rawToFirstPrinter("PRINTER_KITCHEN", text); }

void PrintController::printWincavePosReceipt(const std::string& text) {
    // The same text as last time is taken for a repeat and dropped. The switch is tested first, so
    // a text that arrives while it is off is not remembered as printed.
    if (!pref_.get(key::smart_pay_receipt) || text == lastWindcaveReceipt_) return;
    lastWindcaveReceipt_ = text;
    rawToFirstPrinter("PRINTER_RECEIPT", text);
}

void PrintController::printSmartPosReceipt(const std::string& text) { rawToFirstPrinter("PRINTER_RECEIPT", text); }

void PrintController::rawToFirstPrinter(const char* type, const std::string& text) {
    // Tested here, so it holds for all three callers above, the kitchen message included.
    if (!pref_.get(key::smart_pay_receipt)) return;
    const auto printers = records_.loadPrinterByType(type);
    if (printers.empty()) return;
    rawNetworkJob(printers.front(), SmallPrints::plainTextJob(text));
}

void PrintController::printTimeSheet(const TimeSheetPrint::Entries& entries) {
    const auto printers = records_.loadPrinterByType("PRINTER_RECEIPT");
    if (printers.empty()) return;
    PrintJob job;
    job.printer = printers.front();
    job.bytes = TimeSheetPrint::getTimePrint(pref_, clock_, printers.front(), entries);
    runJob(std::move(job));
}

// Gives the short text for the dialog of a raw job; the full error goes to the log.
std::string PrintController::connectorMessage(const Error& error) {
    switch (error.code) {
        // The connector cannot tell a printer that is off from one that is slow: it waits, then gives up.
        case Error::Code::Timeout:
        case Error::Code::Network:
        case Error::Code::Refused:
            return "Error. Printer connection timeout";
        default:
            return "Unknown error";
    }
}

// Sends bytes straight to the queue instead of through deliver(): one copy, no relay, no drawer
// rule. An empty port means the default one, and a bad port drops the job before it is counted as
// active.
void PrintController::rawNetworkJob(const PrinterObject& printer, QByteArray bytes) {
    quint16 port = TcpPrinterConnection::kDefaultPort;
    if (const std::string text = trimmed(printer.portNum.value_or("")); !text.empty()) {
        auto n = parseInteger(text);
        if (!n || *n < 1 || *n > 65535) {
            Log::error(kArea,
                       QStringLiteral("%1: the port \"%2\" is no port number; the job is dropped").arg(qs(printer.printerName), qs(text)));
            return;
        }
        port = static_cast<quint16>(*n);
    }
    // The copy is forced to a network connection, whatever the printer's kind. The dialog and the
    // backup path get the unchanged printer, so staff see the one they set up.
    PrinterObject target = printer;
    target.printerMech = "IP";
    target.ipAddress = trimmed(printer.ipAddress);
    target.portNum = std::to_string(port);
    auto connection = connectionFor(target);
    activeDelta(+1);
    [](PrintController* self, std::shared_ptr<bool> alive, std::shared_ptr<PrinterConnection> connection, PrinterObject printer,
       QByteArray bytes) -> QCoro::Task<void> {
        auto choice = std::make_shared<PrintAlertChoice>();
        // Awaited in the job's turn: the queue stands still while the dialog is open.
        PrintQueue::OnFailure onFailure = [self, alive, choice, printer](Error e) -> QCoro::Task<void> {
            if (!*alive) co_return;
            // A missing address is told apart first, since the connection error alone would read
            // like a printer that is off.
            std::string message = trimmed(printer.ipAddress).empty() ? "Error. Printer not selected" : connectorMessage(e);
            PrintAlertChoice c = co_await self->failureDialog(printer, false, true, message);
            *choice = c;
        };
        PrintOutcome out = co_await self->queue_.print(connection, bytes, 1, onFailure);
        if (!*alive) co_return;
        if (out.error) {
            Log::error(kArea, QStringLiteral("%1 (%2): %3").arg(qs(printer.printerName), connection->describe(), qs(out.error->message)));
            // A job with neither ticket nor recipe, so nothing is settled or marked; the bytes are
            // there for a backup printer to take over.
            PrintJob job;
            job.printer = printer;
            job.bytes = bytes;
            PrintAlertChoice c = *choice;
            co_await self->afterFailure(std::move(job), c, false);
            if (!*alive) co_return;
        }
        self->activeDelta(-1);
    }(this, alive_, std::move(connection), printer, std::move(bytes));
}

// --- drawer and dialogs ---

QCoro::Task<void> PrintController::openDrawer(bool log) {
    // Logged before the pulse and independent of it: a log entry that cannot be written does not
    // keep the drawer shut.
    if (log)
        if (auto r = DrawerLog::openDrawer(data_.store(), pref_, clock_, ids_); !r)
            Log::error(kArea, QStringLiteral("the drawer opening was not logged: %1").arg(qs(r.error().message)));
    if (pref_.get(key::CASH_DRAWER_VIA_RECEIPT_PRINTER)) {
        const auto printers = records_.loadPrinterByType("PRINTER_RECEIPT");
        if (printers.empty()) {
            dialogs_.errorAlert("No printer available.");
            co_return;
        }
        PrintJob job;
        job.printer = printers.front();
        job.bytes = ReceiptFrame::drawerPulseJob();
        // Holds the job to one copy and keeps deliver() from opening the drawer again because of
        // it.
        job.drawerPulse = true;
        runJob(std::move(job));
        co_return;
    }
    // With any of these settings on, no network pulse is sent from here.
    if (pref_.get(key::DRAWER_TYPE) || pref_.get(key::IMIN_CASH) || pref_.get(key::IMIN_CASH_V2) || pref_.get(key::DRAWER_USB)) co_return;
    // A drawer with its own address is treated as a network printer, so the usual connection code
    // can reach it.
    PrinterObject drawer;
    drawer.printerName = "Cash drawer";
    drawer.printerMech = "IP";
    drawer.ipAddress = pref_.get(key::DRAWER_IP);
    drawer.portNum = pref_.get(key::DRAWER_PORT);
    auto connection = connectionFor(drawer);
    EscPosBuilder b;
    b.reset().drawerPulse();
    const QByteArray bytes = b.bytes();
    // Queued like a print job, so the pulse waits behind jobs already there. A failure is logged
    // at debug level and nobody is asked.
    queue_.run([connection, bytes]() -> QCoro::Task<Status> {
        Status s = co_await connection->send(bytes);
        if (!s) Log::debug(kArea, QStringLiteral("the cash drawer did not answer: %1").arg(qs(s.error().message)));
        co_return s;
    });
}

namespace {
// The payment screens hand over the amount as they compute it ("43.30"); staff read it in the money format
// every other screen uses. Anything else (a message) is shown as it came.
std::string shownAmountLine(const std::string& content) {
    // Takes an optional minus, digits and at most two decimals: "43.30" and "-5" are formatted,
    // while "1,200" and "43.305" are shown unchanged.
    static const QRegularExpression bare(QStringLiteral("^-?[0-9]+(\\.[0-9]{1,2})?$"));
    const QString text = QString::fromStdString(content);
    if (!bare.match(text).hasMatch()) return content;
    return shownMoney(text.toDouble()).toStdString();
}
}  // namespace

DialogForm PrintController::printAlertForm(const PaymentAlert& alert) {
    DialogForm f;
    f.kind = "paymentDone";
    f.title = alert.title;
    f.text = shownAmountLine(alert.content);
    if (alert.cashOut) f.text = "Cash Out " + shownMoney(*alert.cashOut).toStdString() + "\n\n" + f.text;
    f.dismissible = true;
    // Both receipt buttons hang on the print callback: a ticket without it gets no e-mail button
    // either. The action texts must match those printAlert() tests for.
    if (alert.click) {
        f.buttons.push_back(DialogButton{"Print Receipt", Json{{"action", "print"}}, "ok"});
        if (alert.ticket) f.buttons.push_back(DialogButton{"Email Receipt", Json{{"action", "email"}}, "ok"});
    }
    // Answers with a plain false, which is how printAlert() tells this button from the others.
    f.buttons.push_back(DialogButton{"Close", Json(false), "close"});
    return f;
}

QCoro::Task<RouteResult> PrintController::printAlert(PaymentAlert alert) {
    auto alive = alive_;
    const DialogForm form = printAlertForm(alert);
    // The dialog comes back after each print or e-mail, so staff can do both or print twice, and
    // ends on any other answer.
    while (true) {
        DialogForm shown = form;
        RouteResult r = co_await dialogs_.ask(shown);
        if (!*alive) co_return r;
        // Only the Close button clears the customer display through the callback; a dialog
        // dismissed in another way ends below and leaves the display as it is.
        if (r && r->is_boolean() && !r->get<bool>()) {
            if (clearDisplay_) clearDisplay_();
            co_return r;
        }
        const std::string action = r && r->is_object() ? r->value("action", "") : std::string();
        if (action == "print" && alert.click) {
            auto click = alert.click;
            co_await click();
        } else if (action == "email" && alert.ticket) {
            TicketsObject t = *alert.ticket;
            co_await emailReceipt(std::move(t));
        } else {
            co_return RouteResult{};
        }
        if (!*alive) co_return RouteResult{};
    }
}

QCoro::Task<void> PrintController::emailReceipt(TicketsObject ticket) {
    if (mail_) {
        // A local copy keeps the callable alive during the wait, even if the member is replaced or
        // the controller goes away.
        auto mail = mail_;
        co_await mail(std::move(ticket));
        co_return;
    }
    Log::error(kArea, QStringLiteral("no receipt e-mail service was given to the print service"));
    std::string text = "This terminal cannot e-mail receipts: tap Print Receipt for a paper one.";
    std::string title = "Email Receipt";
    co_await dialogs_.showAlert(std::move(text), std::move(title));
}

}  // namespace vorn
