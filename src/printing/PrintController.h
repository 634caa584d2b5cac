#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Navigator.h"
#include "core/Result.h"
#include "data/KitchenPrintPort.h"
#include "data/OrderModel.h"
#include "printing/BillAmounts.h"
#include "printing/BillReceipt.h"
#include "printing/KitchenLedger.h"
#include "printing/KitchenReceipt.h"
#include "printing/PrintQueue.h"
#include "printing/PrinterDialog.h"
#include "printing/PrintRecords.h"
#include "printing/PrinterConnectionFactory.h"
#include "printing/RasterCache.h"
#include "printing/ReceiptFrame.h"
#include "printing/SmallPrints.h"
#include "printing/TimeSheetPrint.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "sales/VoucherMessages.h"
#include "venue/PrinterObject.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class IdSource;
class Pref;
class PrintRelayPort;

// The named options of a kitchen print.
struct KitchenPrintOptions {
    std::optional<TicketsObject> ticketObject;   // the ticket to print; loaded by id when missing
    std::optional<PrinterObject> printerObject;  // this printer only, instead of the kitchen printers
    bool reprintKot = false;                     // all lines again, marked as a reprint; kitchen displays show it running again
    bool fromOnlineOrder = false;                // an online order: all lines, on the online-order printers
    bool fromRelayPos = false;                   // asked by another terminal: not offered on again
    bool autoPrint = false;                      // the unprinted-ticket sweep: a failed network job opens no dialog
    // The printer page's test: every line on the given printer, and nothing else happens to the ticket (its
    // lines are not marked, kitchen displays are not reset, no other terminal is told).
    bool testPrint = false;
};

// What a kitchen call handed on (the call waits for the printers only for a test print).
struct KitchenRun {
    struct Job {
        PrinterObject printer;
        KitchenLayout layout = KitchenLayout::Plain;
        std::vector<std::string> orderIds;    // the lines the job holds
        std::optional<Error> buildError;      // the layout could not be built for this printer
        std::optional<PrintOutcome> outcome;  // a test print: how the printer took it
    };
    std::vector<Job> jobs;
};

// How a kitchen job was made, so "Try Reprint" can make the same job again.
struct KitchenRecipe {
    PrinterObject printer;  // the printer the job is for (a backup copy prints it elsewhere)
    KitchenLayout layout = KitchenLayout::Plain;
    TicketsObject ticket;
    std::vector<OrderModel> lines;
    bool reprintKot = false;
    bool autoPrint = false;
    bool claimed = false;  // the lines are held for this printer in the ledger
    bool test = false;     // a test print: delivering it settles nothing
};

struct PrintControllerOptions {
    QString dataDir;  // logos are read from here only
    std::chrono::milliseconds queuePause = std::chrono::seconds(2);
    PrintQueue::Sleep sleep;                                         // how the queue's pause is waited for; empty: a timer
    std::chrono::milliseconds relayDelay = std::chrono::seconds(1);  // before a kitchen print is offered on
    qint64 relayedJobCap = 1024 * 1024;  // bytes of one job another terminal relays here; a larger one is dropped
    PrinterConnectionSettings connections;
    // How a printer is reached; empty: by its connection kind (PrinterConnectionFactory).
    std::function<std::shared_ptr<PrinterConnection>(const PrinterObject&)> connect;
};

// One job for one printer.
struct PrintJob {
    PrinterObject printer;
    QByteArray bytes;
    bool reprintKot = false;
    std::optional<TicketsObject> ticket;
    std::vector<OrderModel> lines;  // marked as sent once a copy has been delivered
    bool autoPrint = false;
    // The cash drawer's own pulse: sent once whatever the printer's copies, and never opens the drawer again.
    bool drawerPulse = false;
    std::optional<KitchenRecipe> kitchen;
    // The caller says a failure itself (the printer page's test print): no print-failure dialog.
    bool silent = false;
};

// The post-payment dialog's inputs.
struct PaymentAlert {
    std::string content;            // the amount line
    std::optional<double> cashOut;  // shown above it as "Cash Out $" and the amount
    std::optional<TicketsObject> ticket;
    std::string title;
    std::function<QCoro::Task<void>()> click;  // what "Print Receipt" does; none: no such button
};

// The terminal's print service: routes a ticket's new lines to the kitchen printers, builds each printer's
// job, and delivers every job over the printer's connection (through the shared queue for network
// printers), directly or through another terminal. Jobs run on their own; failures open the print-failure
// dialog, never reach the caller.
class PrintController : public QObject, public KitchenPrintPort {
    Q_OBJECT
public:
    using Connect = std::function<std::shared_ptr<PrinterConnection>(const PrinterObject&)>;
    using BillBuilder =
        std::function<Result<QByteArray>(const PrinterObject&, const TicketsObject&, const std::vector<OrderModel>&, const BillAmounts&)>;
    using Options = PrintControllerOptions;

    // `data` must be open: the print road reads its records from the data service's database.
    PrintController(DatabaseController& data, Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs, PrintRelayPort& relay,
                    Options options = {}, QObject* parent = nullptr);
    ~PrintController() override;

    // --- kitchen ---
    QCoro::Task<void> printToKitchen(std::string ticketId, bool autoPrint) override;
    QCoro::Task<KitchenRun> printToKitchen(std::optional<std::string> ticketId, KitchenPrintOptions options);
    // Offers a kitchen print to the sub terminals ("RELAY_PRINT_TO_SUB_POS"), a moment later.
    void printToSlave(bool fromRelayPos, Json payload);

    // --- dispatch ---
    // A ticket job on a "PRINT_VIA_MAIN_POS" printer goes to the main terminal as the ticket; every other
    // job goes to sentPrintFinal. Completes once the job has been dealt with (its dialog included).
    QCoro::Task<void> sentPrint(PrintJob job);
    // The job, as many times as the printer's copies, over its connection or to the relay master.
    QCoro::Task<PrintOutcome> sentPrintFinal(PrintJob job);
    // On the relay master: a job another terminal relayed, queued for the printer it names.
    void sentPrintFromEvent(const Json& event);
    // The customer bill on every receipt printer (or the given one).
    QCoro::Task<void> printToPrinter(TicketsObject ticket, std::optional<PrinterObject> printerObject = std::nullopt);
    // The printer page's test: the ticket's bill on that printer, waited for, with no failure dialog; an
    // error when the bill could not be built.
    QCoro::Task<Result<PrintOutcome>> printTestBill(TicketsObject ticket, PrinterObject printer);
    // Ready bytes (a report) on the first receipt printer, or the first label printer.
    QCoro::Task<void> reportPrint(QByteArray bytes, bool receiptPrinter);
    static QByteArray generateBEEP(const PrinterObject& printer) { return ReceiptFrame::beepBytes(printer); }

    // --- the small prints; none waits for the printer ---
    // The voucher on the first receipt printer (none: nothing happens). `terms`: the account's voucher
    // terms. A code the barcode cannot carry is logged and nothing prints.
    void printVoucher(const Voucher& voucher, std::optional<std::string> terms = std::nullopt);
    // The receipt of a payment on a customer's account, with the balance after it.
    void printSingle(const PaymentRecordObject& record, double creditBalance, const std::string& note = {});
    // A message under the receipt printer's header.
    void messagePrint(const std::string& text);
    // A message to the first kitchen printer, raw over the network (only under "smart_pay_receipt", see
    // the definition).
    void sendMessageToKitchen(const std::string& text);
    // A card terminal's receipt text on the first receipt printer, raw over the network, when
    // "smart_pay_receipt" is on. A Windcave text equal to the last one queued is not queued again.
    void printWincavePosReceipt(const std::string& text);
    void printSmartPosReceipt(const std::string& text);
    // The staff time sheet on the first receipt printer.
    void printTimeSheet(const TimeSheetPrint::Entries& entries);
    // The print-failure dialog's message for a failed raw network job.
    static std::string connectorMessage(const Error& error);
    // The print-failure dialog's message on a relay slave that has no master to send to.
    static inline const std::string kNoRelayTarget = "No relay target is set: enter the master's relay name under Printer Relay";

    // --- drawer and dialogs ---
    // Opens the cash drawer (through the first receipt printer, or the network drawer), logging the
    // opening when asked. Returns before the pulse has gone out.
    QCoro::Task<void> openDrawer(bool log);
    // The post-payment dialog; false when "Close" was pressed, nothing when dismissed.
    QCoro::Task<RouteResult> printAlert(PaymentAlert alert);
    static DialogForm printAlertForm(const PaymentAlert& alert);

    // The bill layout is the customer bill unless one is set; the receipt e-mail and the customer display
    // are set late by the layers above.
    void setBillBuilder(BillBuilder builder) { billBuilder_ = std::move(builder); }
    void setReceiptMailer(std::function<QCoro::Task<void>(TicketsObject)> mail) { mail_ = std::move(mail); }
    // E-mails the ticket's receipt (the payment dialog's and the ticket cards' envelope key).
    QCoro::Task<void> emailReceipt(TicketsObject ticket);
    void setCustomerDisplayClear(std::function<void()> clear) { clearDisplay_ = std::move(clear); }

    int waitingJobs() const { return queue_.waitingJobs(); }
    // Jobs handed on and not yet dealt with (queued, printing, or waiting on their dialog).
    int activeJobs() const { return active_; }
    const KitchenLedger& ledger() const { return ledger_; }
    PrintRecords& records() { return records_; }
    KitchenReceipt& kitchenReceipt() { return kitchen_; }
    const BillReceipt& billReceipt() const { return bill_; }
    const SmallPrints& smallPrints() const { return small_; }
    static std::string printerKey(const PrinterObject& printer);

Q_SIGNALS:
    void waitingJobsChanged(int count);
    void activeJobsChanged(int count);

private:
    struct Routed;
    // `printVoid`: voided lines print (a printer of only voided lines is not skipped).
    std::vector<Routed> route(const std::vector<PrinterObject>& printers, const std::vector<OrderModel>& lines, bool printVoid);
    QCoro::Task<void> runJob(PrintJob job);  // detached: counts as active while it runs
    // One job to its end: its copies, the marking of its lines, the drawer rule, and what the person chose
    // in the print-failure dialog. `mainRelay`: a ticket job on a "PRINT_VIA_MAIN_POS" printer goes to the
    // main terminal.
    QCoro::Task<void> deliver(PrintJob job, PrintOutcome* result, bool mainRelay);
    QCoro::Task<PrintAlertChoice> failureDialog(PrinterObject failed, bool hasTicket, bool withBytes, std::string message = "Print Failed");
    // Bytes written as they are to a printer's network address, whatever its connection kind, through
    // the queue; a failure opens the print-failure dialog with the connector's message.
    void rawNetworkJob(const PrinterObject& printer, QByteArray bytes);
    // The raw text jobs (card-terminal receipts, the kitchen message) to the first printer of `type`, behind
    // the card-terminal receipts' switch.
    void rawToFirstPrinter(const char* type, const std::string& text);
    // `settled`: a copy was delivered, so the job's lines already count as printed on its printer.
    QCoro::Task<void> afterFailure(PrintJob job, PrintAlertChoice choice, bool settled);
    void delivered(const PrintJob& job);
    QCoro::Task<void> kitchenBuildFailed(KitchenRecipe recipe, Error error);
    QCoro::Task<void> reprintKitchen(KitchenRecipe recipe);
    Result<PrintJob> buildKitchen(KitchenRecipe recipe);
    Result<PrintJob> buildBill(const PrinterObject& printer, const TicketsObject& stored, const std::vector<OrderModel>& lines,
                               const BillAmounts& amounts);
    void settleKitchen(const KitchenRecipe& recipe, bool delivered);
    void markSent(const std::vector<OrderModel>& lines);
    std::shared_ptr<PrinterConnection> connectionFor(const PrinterObject& printer) const;
    void activeDelta(int d);

    DatabaseController& data_;
    Pref& pref_;
    const Clock& clock_;
    IdSource& ids_;
    Dialogs& dialogs_;
    PrintRelayPort& relay_;
    Options opt_;
    QNetworkAccessManager nam_;
    PrinterConnectionFactory factory_;
    PrintQueue queue_;
    RasterCache rasters_;
    PrintRecords records_;
    ReceiptFrame frame_;
    KitchenReceipt kitchen_;
    BillReceipt bill_;
    SmallPrints small_;
    KitchenLedger ledger_;
    std::string lastWindcaveReceipt_;  // set when queued, so a repeated report of a failed one stays out
    BillBuilder billBuilder_;
    std::function<QCoro::Task<void>(TicketsObject)> mail_;
    std::function<void()> clearDisplay_;
    int active_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The tickets whose bill is being printed: a second tap meanwhile prints nothing more.
    std::set<std::string> billsPrinting_;
};

}  // namespace vorn
