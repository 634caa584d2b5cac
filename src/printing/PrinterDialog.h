#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <optional>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "venue/PrinterObject.h"

namespace vorn {

class Pref;

// What the person chose in the print-failure dialog.
struct PrintAlertChoice {
    enum class Kind { None, Reprint, Backup };
    Kind kind = Kind::None;
    std::optional<PrinterObject> backup;  // the printer chosen for a backup copy
};

// The dialog every failed print job opens: "Try Reprint" and, when the job's bytes are at hand, the
// other printers as backups.
class PrinterDialog {
public:
    // The dialog's form: the message, "Try Reprint", and, with the bytes, a button per printer other than
    // the failed one (by record id) under "Print via Backup Printers".
    static DialogForm printAlertForm(const std::string& message, const PrinterObject& failed, const std::vector<PrinterObject>& printers,
                                     bool withBytes);
    // Opens the dialog and waits for a choice; a tap outside chooses nothing. "Try Reprint" on a job
    // without a ticket has nothing to reprint, so the dialog stays (it opens again).
    static QCoro::Task<PrintAlertChoice> showPrintAlert(Dialogs& dialogs, std::string message, PrinterObject failed,
                                                        std::vector<PrinterObject> printers, bool hasTicket, bool withBytes);
    // The failed job for a backup printer: a heading naming the printer it was meant for, then its bytes.
    static QByteArray backupCopy(const Pref& pref, const PrinterObject& failed, const QByteArray& bytes);
};

}  // namespace vorn
