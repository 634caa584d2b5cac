/*
 * Checks the dialog shown when a print job fails: which buttons it offers, how a press comes back
 * as a choice, and how a copy for a backup printer is headed. The form is stored as JSON in the
 * navigator, and closing its entry with a button's answer resumes the waiting coroutine.
 */
#include <gtest/gtest.h>

#include <QCoroTask>

#include "EscPosDecoder.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "printing/PrinterDialog.h"
#include "support/TestSupport.h"

using namespace vorn;
using printsink::EscPosDecoder;

namespace {

PrinterObject printer(int64_t id, std::string name, bool deleted = false) {
    PrinterObject p;
    p.printerId = id;
    p.printerName = std::move(name);
    p.isDelete = deleted;
    return p;
}

// Lists the button labels of one group in form order; the empty group name picks the buttons that
// stand outside a group.
std::vector<std::string> labels(const DialogForm& f, const std::string& group) {
    std::vector<std::string> out;
    for (const auto& b : f.buttons)
        if (b.group == group) out.push_back(b.label);
    return out;
}

}  // namespace

TEST(PrinterDialog, OffersTheOtherPrintersAsBackupsOnlyWithTheBytes) {
    // Kitchen is the printer that failed and Old is deleted, so only Bar and Receipt remain as
    // backups.
    const std::vector<PrinterObject> all = {printer(1, "Kitchen"), printer(2, "Bar"), printer(3, "Receipt"), printer(4, "Old", true)};
    DialogForm f = PrinterDialog::printAlertForm("Print Failed", all[0], all, true);
    EXPECT_EQ(f.title, "Alert");
    EXPECT_EQ(f.text, "Print Failed");
    EXPECT_TRUE(f.dismissible);
    EXPECT_EQ(labels(f, ""), std::vector<std::string>{"Try Reprint"});
    EXPECT_EQ(labels(f, "Print via Backup Printers"), (std::vector<std::string>{"Bar", "Receipt"}));
    // The dialog passes through the navigator as JSON, so a field lost on the way there and back
    // would be lost to the screen.
    EXPECT_EQ(DialogForm::fromJson(f.toJson()).toJson(), f.toJson());

    // Without the bytes there is nothing to copy to another printer, so only the reprint is
    // offered.
    DialogForm noBytes = PrinterDialog::printAlertForm("Print Failed", all[0], all, false);
    ASSERT_EQ(noBytes.buttons.size(), 1u);
    EXPECT_EQ(noBytes.buttons[0].label, "Try Reprint");
}

TEST(PrinterDialog, ChoicesComeBackAndReprintWithoutATicketKeepsTheDialog) {
    Navigator nav;
    Dialogs dialogs(nav);
    const std::vector<PrinterObject> all = {printer(1, "Kitchen"), printer(2, "Bar")};
    // Plays the person: waits until the dialog is open, reads the form back from the navigator and
    // closes the entry with the chosen button's answer.
    auto answerWith = [&](const std::string& label) {
        ASSERT_TRUE(test::waitUntil([&] { return nav.depth() == 1; }));
        DialogForm f = DialogForm::fromJson(nav.entry(nav.currentId())->args);
        for (const auto& b : f.buttons)
            if (b.label == label) {
                nav.pop(b.answer);
                return;
            }
        FAIL() << "no button " << label;
    };
    struct Case {
        bool hasTicket;
        std::vector<std::string> presses;  // "" taps outside
        PrintAlertChoice::Kind kind;
        int64_t backup;
    };
    // Without a ticket a reprint has nothing to work from, so in the second case both presses of
    // Try Reprint bring the dialog back, and only Bar ends it.
    const std::vector<Case> cases = {
        {true, {"Try Reprint"}, PrintAlertChoice::Kind::Reprint, 0},
        {false, {"Try Reprint", "Try Reprint", "Bar"}, PrintAlertChoice::Kind::Backup, 2},
        {true, {"Bar"}, PrintAlertChoice::Kind::Backup, 2},
        {true, {""}, PrintAlertChoice::Kind::None, 0},
    };
    for (const auto& c : cases) {
        std::optional<PrintAlertChoice> got;
        auto run = [&]() -> QCoro::Task<void> {
            std::string message = "Print Failed";
            PrintAlertChoice r = co_await PrinterDialog::showPrintAlert(dialogs, message, all[0], all, c.hasTicket, true);
            got = r;
        };
        // The task and the lambda behind it have to stay alive during the presses, since the
        // coroutine is suspended in the dialog and uses the lambda's captures.
        auto task = run();
        for (const auto& press : c.presses) {
            if (press.empty()) {
                ASSERT_TRUE(test::waitUntil([&] { return nav.depth() == 1; }));
                // Closing without an answer is what a tap outside does, and it yields the choice
                // None.
                nav.pop();
            } else {
                answerWith(press);
            }
        }
        ASSERT_TRUE(test::waitUntil([&] { return got.has_value(); }));
        EXPECT_EQ(got->kind, c.kind);
        if (c.backup) {
            ASSERT_TRUE(got->backup.has_value());
            EXPECT_EQ(got->backup->printerId, c.backup);
        }
        // A dialog left open would also confuse the next case, which shares this navigator.
        EXPECT_EQ(nav.depth(), 0);
    }
}

TEST(PrinterDialog, ABackupCopyNamesThePrinterItWasMeantFor) {
    auto pref = Pref::inMemory();
    // The literal is split after \x00 because a hex escape swallows the hex digits that follow,
    // here the B of Burger. The length is given because the text would otherwise end at the zero
    // byte.
    const QByteArray job(
        "\x1b@\x1bM\x00"
        "Burger\n",
        11);
    QByteArray copy = PrinterDialog::backupCopy(*pref, printer(1, "Kitchen"), job);
    // The heading goes in front and the job follows byte for byte, beginning with its own printer
    // reset, which ends the double size.
    EXPECT_TRUE(copy.endsWith(job));
    auto items = EscPosDecoder::decode(copy);
    ASSERT_GE(items.size(), 2u);
    // Double width leaves 23 characters a line: the heading wraps, each line centred.
    EXPECT_EQ(items[0].render().toStdString(), "[row] @26 2x2 B \"Kitchen copy print as\"");
    // The offsets fit a line of 556 dots with 24 per double-width character: 21 characters take
    // 504 and leave 26 on each side, and 11 take 264 and leave 146.
    EXPECT_EQ(items[1].render().toStdString(), "[row] @146 2x2 B \"Backup Copy\"");
    EXPECT_EQ(EscPosDecoder::lines(items).back(), QStringLiteral("Burger"));
}
