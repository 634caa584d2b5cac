/*
 * Builds the alert for a failed print, turns the button pressed into a PrintAlertChoice, and
 * prepares the bytes for a backup printer. Each button carries a small JSON object whose "action",
 * and for backups "printerId", comes back as the dialog's result, so the form and the code reading
 * the answer must agree on these names. Nothing is printed here: the caller acts on the choice.
 */
#include "printing/PrinterDialog.h"

#include "base/Pref.h"
#include "printing/PrintingSettings.h"
#include "printing/EscPosBuilder.h"

namespace vorn {

namespace {
const std::string kBackupGroup = "Print via Backup Printers";
}

DialogForm PrinterDialog::printAlertForm(const std::string& message, const PrinterObject& failed,
                                         const std::vector<PrinterObject>& printers, bool withBytes) {
    DialogForm f;
    f.kind = "printAlert";
    f.title = "Alert";
    f.text = message;
    f.dismissible = true;
    f.buttons.push_back(DialogButton{"Try Reprint", Json{{"action", "reprint"}}, "ok", {}});
    if (withBytes) {
        for (const auto& p : printers) {
            // The id must be present before it is compared, since two missing ids would count as
            // equal and a printer without an id would be taken for the failed one.
            if (p.isDelete || (p.printerId && p.printerId == failed.printerId)) continue;
            f.buttons.push_back(
                DialogButton{p.printerName, Json{{"action", "backup"}, {"printerId", p.printerId.value_or(0)}}, "ok", kBackupGroup});
        }
    }
    return f;
}

QCoro::Task<PrintAlertChoice> PrinterDialog::showPrintAlert(Dialogs& dialogs, std::string message, PrinterObject failed,
                                                            std::vector<PrinterObject> printers, bool hasTicket, bool withBytes) {
    const DialogForm form = printAlertForm(message, failed, printers, withBytes);
    while (true) {
        // Each round asks with a fresh copy, so a dialog that opens again starts from the same
        // unchanged form.
        DialogForm shown = form;
        RouteResult r = co_await dialogs.ask(shown);
        if (!r || !r->is_object()) co_return PrintAlertChoice{};
        const std::string action = r->value("action", "");
        if (action == "reprint") {
            if (!hasTicket) continue;
            co_return PrintAlertChoice{PrintAlertChoice::Kind::Reprint, std::nullopt};
        }
        if (action == "backup") {
            const int64_t id = r->value("printerId", int64_t{0});
            // The printer is looked up by id in the list the buttons were made from, with a
            // missing id read as 0 just as when the button was built. If none matches, the loop
            // ends and the answer below is Kind::None.
            for (const auto& p : printers)
                if (p.printerId.value_or(0) == id) co_return PrintAlertChoice{PrintAlertChoice::Kind::Backup, p};
        }
        co_return PrintAlertChoice{};
    }
}

QByteArray PrinterDialog::backupCopy(const Pref& pref, const PrinterObject& failed, const QByteArray& bytes) {
    EscPosBuilder::Options o;
    o.gbk = pref.get(key::CONTAINS_CHINEESE);
    EscPosBuilder b(o);
    // For a failed printer named "Bar" the heading reads "Bar copy print as Backup Copy ". It goes
    // in front of the original bytes, which are left unchanged.
    b.row({{QString::fromStdString(failed.printerName + " copy print as Backup Copy "), 12, PosStyle::centred().b().size(2, 2)}});
    return b.bytes() + bytes;
}

}  // namespace vorn
