/*
 * Checks the small print jobs: vouchers, account payments, messages, card terminal receipts and
 * time sheets. The first half calls the builders directly and compares the decoded bytes with the
 * expected print, including texts that hold printer commands. The second half sends jobs through
 * the print controller to loopback printers and looks at which printer received what. There the
 * order matters: printers and settings are stored before a print is asked for, and idle() has to
 * return before the received jobs are counted.
 */
#include <QRegularExpression>

#include "KitchenFixture.h"
#include "PrintFixture.h"
#include "data/DataSettings.h"
#include "printing/PrintingSettings.h"
#include "printing/SmallPrints.h"
#include "shifts/PrinterShiftPrinting.h"
#include "printing/UnavailablePrinterConnection.h"
#include "printing/TimeSheetPrint.h"

using namespace vorn;
using namespace vorn::test;
using printsink::EscPosDecoder;
using printsink::PrinterSink;
using K = KitchenFixture;

namespace {

// The small prints' builders over the kitchen fixture's venue (customer C1 has a first address line and
// no second one; staff 3 is Ana).
class SmallPrintsTest : public KitchenTest {
protected:
    // The base set-up has to run first, because frame and records are dereferenced here.
    void SetUp() override {
        KitchenTest::SetUp();
        small = std::make_unique<SmallPrints>(*frame, *records, clock);
    }
    // Header and footer are filled so that the tests can see which jobs print them; the time
    // sheet, for one, prints neither.
    static PrinterObject receiptPrinter() {
        PrinterObject p = K::printer("Receipt");
        p.printerType = "PRINTER_RECEIPT";
        p.header = "Vorn Bistro";
        p.footer = "See you soon";
        p.font = "1";
        return p;
    }
    // Only the code varies. The customer is C1, so the name, address and phone lines come from the
    // venue's records.
    static Voucher voucher(const std::string& code) {
        Voucher v;
        v.id = 4;
        v.voucherCode = code;
        v.value = 50;
        v.cusId = "C1";
        v.createdAt = "2024-03-05T10:00:00.000Z";
        return v;
    }
    static std::string render(const QByteArray& bytes) { return EscPosDecoder::render(bytes).toStdString(); }

    std::unique_ptr<SmallPrints> small;
};

// The amount includes tax, so the prints work the GST out of it instead of adding it on top.
PaymentRecordObject accountPayment(double amount) {
    PaymentRecordObject r;
    r.recordId = "r1";
    r.name = "Cash";
    r.amount = amount;
    r.ticketId = "71762000000000";
    r.date = K::kNow;
    r.staffId = 3;
    r.customerId = "C1";
    return r;
}

}  // namespace

TEST_F(SmallPrintsTest, VoucherAsItPrints) {
    auto bytes = small->voucher(receiptPrinter(), voucher("03600029145"), std::string("Valid for 12 months."));
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    // The table shows the code as it was given, 11 digits, while the barcode carries the computed
    // check digit. Digits in odd places add up to 14, times 3 is 42, plus 16 for the even places
    // is 58, and 2 more reach 60. The columns start at 0, 1/2 and 2/3 of the 558 dots: 0, 279 and
    // 372.
    EXPECT_EQ(render(*bytes),
              "RESET\n"
              "FONT A\n"
              "[C 1x1 B] \"Vorn Bistro\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[C 2x2 B] \"Voucher\"\n"
              "[C 1x1 B] \"Ruth Moss\"\n"
              "[C 1x1 B] \"12 High St.\"\n"
              "[C 1x1 B] \"0412 555 010\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[row] @0 1x1 \"Code\" | @279 1x1 \"Value\" | @372 1x1 \"Date\"\n"
              "[row] @0 1x1 \"03600029145\" | @279 1x1 \"50.00\" | @372 1x1 \"05/03/2024\"\n"
              "BARCODE C upc-a \"036000291452\" w5 h255 text-below check-ok\n"
              "[L 1x1] \"Valid for 12 months.\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[C 1x1 B] \"See you soon\"\n"
              "FEED 2\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "CUT full");
}

TEST_F(SmallPrintsTest, VoucherCodesTheBarcodeCannotCarryPrintNothing) {
    struct Case {
        const char* code;
        bool prints;
    };
    // A usable code is 11 digits, or 12 whose last digit is right. Nothing is trimmed or padded,
    // so a leading space or a dropped leading zero is refused.
    const std::vector<Case> cases = {
        {"03600029145", true},   {"036000291452", true},  // 11 digits, or 12 ending in their check digit
        {"036000291453", false},                          // 12 digits with a wrong check digit
        {"3600029145", false},   {"0360002914500", false}, {"0360002914a", false}, {"", false}, {" 3600029145", false},
    };
    for (const auto& c : cases) {
        auto bytes = small->voucher(receiptPrinter(), voucher(c.code), std::nullopt);
        EXPECT_EQ(bytes.ok(), c.prints) << c.code;
        // The 11 and 12 digit forms must end in the same barcode. The empty code is kept out of
        // the search of the message, since an empty string is found in any text and the check
        // would fail for no reason.
        if (bytes.ok()) {
            const QStringList commands = EscPosDecoder::commands(EscPosDecoder::decode(*bytes));
            EXPECT_TRUE(commands.contains(QStringLiteral("BARCODE C upc-a \"036000291452\" w5 h255 text-below check-ok")))
                << commands.join('\n').toStdString();
        } else if (std::string(c.code).size() > 4) {
            // The code is its holder's secret: the error that reaches the log does not hold it.
            EXPECT_EQ(bytes.error().message.find(c.code), std::string::npos) << bytes.error().message;
        }
    }
}

TEST_F(SmallPrintsTest, VoucherWithoutCustomerOrTerms) {
    Voucher v = voucher("03600029145");
    v.cusId = "nobody";
    v.createdAt = "not a date";
    const QStringList lines = EscPosDecoder::lines(EscPosDecoder::decode(*small->voucher(receiptPrinter(), v, std::nullopt)));
    EXPECT_FALSE(lines.contains(QStringLiteral("Ruth Moss")));
    // The rule under the title follows at once, and the date column stays empty.
    EXPECT_EQ(lines.mid(2, 3).join('|').toStdString(), "Voucher|Code Value Date|03600029145 50.00");
}

TEST_F(SmallPrintsTest, AccountPaymentAsItPrints) {
    // GST is the tax share of an inclusive price: 23 x 15 / 115 = 3.00. Four columns share 558
    // dots and start at 0, 139, 279 and 418. The 14-digit ticket id is too long for its column and
    // goes on in a second row after 11 characters. Unlike the voucher, this job opens without a
    // reset.
    EXPECT_EQ(render(small->accountPayment(receiptPrinter(), accountPayment(23), 30)),
              "FONT A\n"
              "[C 1x1 B] \"Vorn Bistro\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[L 1x1 B] \"Ticket No : 71762000000000\"\n"
              "[L 1x1 B] \"Date : 01-11-2025 12:26 PM\"\n"
              "[L 1x1 B] \"Created By : Ana\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "\n"
              "[L 1x1 B] \"Customer  Ruth Moss (#C1)\"\n"
              "\n"
              "[L 1x1 B] \"Total Credits 30.0\"\n"
              "[row] @0 1x1 \"Date\" | @139 1x1 \"Amount\" | @279 1x1 \"Ticket Id\" | @418 1x1 \"Type\"\n"
              "[row] @0 1x1 \"01-11-2025\" | @139 1x1 \"23.00\" | @279 1x1 \"71762000000\" | @418 1x1 \"Cash\"\n"
              "[row] @279 1x1 \"000\"\n"
              "\n"
              "[L 1x1 B] \"Customer Payment Received\"\n"
              "\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[L 1x1 B] \"Subtotal : $23.00\"\n"
              "[L 1x1 B] \"GST      : $3.00\"\n"
              "\n"
              "[L 1x1 B] \"Cash : $23.00\"\n"
              "\n"
              "[L 1x2 B] \"Total : $23.00\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[C 1x1] \"See you soon\"\n"
              "FEED 5\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "CUT full");
}

// Money that could not pay the ticket it was meant for is said under the payment.
TEST_F(SmallPrintsTest, AccountPaymentSaysWhatStayedCredit) {
    const std::string note = "Not paid, kept as credit: ticket T-9 (30.00) could not be fetched or stored on this terminal.";
    const std::string printed = render(small->accountPayment(receiptPrinter(), accountPayment(50), 30, note));
    const size_t received = printed.find("Customer Payment Received");
    ASSERT_NE(received, std::string::npos) << printed;
    // The whole note is longer than a printed line and may be split, so only its first 44
    // characters are looked for. Searching from the "received" line onwards proves that the note
    // comes after it.
    EXPECT_NE(printed.find("Not paid, kept as credit: ticket T-9 (30.00)", received), std::string::npos) << printed;
    // Without the note argument nothing about kept credit may appear.
    EXPECT_EQ(render(small->accountPayment(receiptPrinter(), accountPayment(50), 30)).find("kept as credit"), std::string::npos);
}

TEST_F(SmallPrintsTest, AccountPaymentTaxAndMissingParts) {
    struct Case {
        const char* what;
        double amount;
        bool variableTax;
        const char* rate;
        const char* gst;
    };
    // The rate is taken out of the inclusive amount: 22 x 10 / 110 = 2.00 and 23 x 15 / 115 =
    // 3.00. A rate that is not a number counts as 15.
    const std::vector<Case> cases = {
        {"fixed rate", 23, false, "15", "GST      : $3.00"},
        {"rate 10", 22, true, "10", "GST      : $2.00"},
        {"rate 15", 23, true, "15", "GST      : $3.00"},
        {"rate no number", 23, true, "ten", "GST      : $3.00"},
    };
    for (const auto& c : cases) {
        set(key::VARIABLE_TAX, c.variableTax);
        set(key::TAX_PERCENT, c.rate);
        const QStringList lines =
            EscPosDecoder::lines(EscPosDecoder::decode(small->accountPayment(receiptPrinter(), accountPayment(c.amount), 0)));
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.gst))) << c.what << "\n" << lines.join('\n').toStdString();
    }
    // A payment without ticket, date, staff or known customer.
    PaymentRecordObject r = accountPayment(10);
    // Each missing part drops its own line from the print, and the job is still made.
    r.ticketId.reset();
    r.date.reset();
    r.staffId.reset();
    r.customerId = "nobody";
    const auto items = EscPosDecoder::decode(small->accountPayment(receiptPrinter(), r, 12.5));
    const QStringList lines = EscPosDecoder::lines(items);
    for (const QString& l : lines) {
        EXPECT_FALSE(l.startsWith(QStringLiteral("Ticket No")) || l.startsWith(QStringLiteral("Date :")) ||
                     l.startsWith(QStringLiteral("Created By")) || l.startsWith(QStringLiteral("Customer  ")))
            << l.toStdString();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("Total Credits 12.5")));
    // The table row keeps its columns: amount second, type fourth, the empty date and ticket between.
    bool row = false;
    // The totals also contain "10.00", but they are plain lines; the isRow() test keeps them out.
    for (const auto& it : items)
        if (it.isRow() && it.text().contains(QStringLiteral("10.00"))) {
            row = true;
            // An empty cell produces no segment, so two of the four remain and only their x
            // positions tell the column: 139 is the second and 418 the fourth.
            ASSERT_EQ(it.segments.size(), 2u) << it.render().toStdString();
            EXPECT_EQ(it.segments[0].x, 139);
            EXPECT_EQ(it.segments[1].text, QStringLiteral("Cash"));
            EXPECT_EQ(it.segments[1].x, 418);
        }
    // Without this flag the checks in the loop would pass unnoticed if no row matched.
    EXPECT_TRUE(row);
}

TEST_F(SmallPrintsTest, PlainNumbersAsTheSystemPrintsThem) {
    // Whole numbers keep one decimal, and a large value must appear in full: default stream
    // formatting, with its six significant digits, would turn the last one into 1.23457e+06.
    const std::vector<std::pair<double, std::string>> cases = {{30, "30.0"}, {25.5, "25.5"}, {0, "0.0"},
                                                               {-4, "-4.0"}, {0.1, "0.1"},   {1234567.25, "1234567.25"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(SmallPrints::plainNumber(v), text) << v;
}

TEST_F(SmallPrintsTest, HeaderMessageAndPlainTextJobs) {
    // The header message stops after its text, with no footer, feed or cut.
    EXPECT_EQ(render(small->headerMessage(receiptPrinter(), "Staff meeting at 4")),
              "RESET\n"
              "FONT A\n"
              "[C 1x1 B] \"Vorn Bistro\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[L 1x1] \"Staff meeting at 4\"");
    // A terminal receipt takes no printer object, so it has no venue header or footer. It keeps
    // its own line breaks and closes with blank lines and a cut.
    EXPECT_EQ(render(SmallPrints::plainTextJob("APPROVED\nCARD ****1234\n")),
              "RESET\n"
              "FONT A\n"
              "[L 1x1] \"APPROVED\"\n"
              "[L 1x1] \"CARD ****1234\"\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "CUT full");
}

TEST_F(SmallPrintsTest, TimeSheetAsItPrints) {
    // A worker with no recorded time prints like one with zero seconds, so no name falls off the
    // sheet. 28800 seconds are 8 hours.
    const TimeSheetPrint::Entries entries = {{"Ana", 28800}, {"Ben", 0}, {"Cleo", std::nullopt}};
    EXPECT_EQ(render(TimeSheetPrint::getTimePrint(*pref, clock, receiptPrinter(), entries)),
              "RESET\n"
              "FONT A\n"
              "[C 1x1 B] \"Timesheet\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[L 1x1 B] \"Date 01 Nov, 2025\"\n"
              "\n"
              "[row] @0 1x1 \"Ana\" | @279 1x1 \"08:00:00\"\n"
              "[row] @0 1x1 \"Ben\" | @279 1x1 \"00:00\"\n"
              "[row] @0 1x1 \"Cleo\" | @279 1x1 \"00:00\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "FEED 2\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "CUT full");
}

TEST(TimeSheetDuration, HoursOnlyWhenThereAreAny) {
    // 3725 is 1 x 3600 + 2 x 60 + 5. Hours appear from 3600 seconds on and may grow past two
    // digits, and a negative time gets one minus sign in front of the whole text.
    const std::vector<std::pair<int64_t, std::string>> cases = {{3725, "01:02:05"}, {125, "02:05"},        {0, "00:00"},    {59, "00:59"},
                                                                {3600, "01:00:00"}, {360000, "100:00:00"}, {-125, "-02:05"}};
    for (const auto& [s, text] : cases) EXPECT_EQ(TimeSheetPrint::printDuration(s), text) << s;
}

// Names, notes and messages come from customers, staff and the back office: a drawer pulse or a cut inside
// one prints as its harmless characters, never as the command.
TEST_F(SmallPrintsTest, CommandBytesInTextsPrintAsText) {
    // Between the two words stands a full drawer pulse (ESC p with its three parameters, one of
    // them a zero byte), and after them a cut (GS V 0) and a carriage return.
    const char raw[] = "Ruth\x1bp\x00\x19\xfa Moss\x1dV0\r";
    // The explicit length carries the text past its inner zero byte, where a plain C string would
    // end; the minus one drops the terminator.
    const std::string evil(raw, sizeof raw - 1);
    CustomerObject c;
    c.customerId = "C9";
    c.name = evil;
    c.tel = "0412";
    // The customer has to be stored because the builders find the name by id; the voucher, the
    // payment and the ticket below all point to C9.
    venue->put(c);
    PaymentRecordObject r = accountPayment(10);
    r.name = evil;
    r.customerId = "C9";
    set(key::KITCHENPRINTCASH, true);
    PrinterObject kitchen = K::printer();
    kitchen.customerDetailsVisibility = true;
    TicketsObject t = K::ticket("takeout");
    t.customerId = "C9";
    // The same text goes into the ticket note, the product name, the kitchen note and the
    // modifier, so these separate ways into the kitchen prints are tried together.
    t.co_ref_note = evil;
    OrderModel line = K::line("o1", K::product(1, evil, 10), 1);
    line.kitchenNote = evil;
    line.modifiers = {K::modifier(evil, 1)};
    struct Case {
        const char* what;
        QByteArray job;
    };
    const std::vector<Case> cases = {
        {"voucher", *small->voucher(
                        receiptPrinter(),
                        [&] {
                            Voucher v = voucher("03600029145");
                            v.cusId = "C9";
                            return v;
                        }(),
                        evil)},
        {"account payment", small->accountPayment(receiptPrinter(), r, 0)},
        {"header message", small->headerMessage(receiptPrinter(), evil)},
        {"terminal receipt", SmallPrints::plainTextJob(evil + "\n" + evil)},
        {"time sheet", TimeSheetPrint::getTimePrint(*pref, clock, receiptPrinter(), {{evil, 60}})},
        {"kitchen bill", *receipt->getKitchenBillReceipt(kitchen, t, {line}, false)},
        {"grouped ticket", *receipt->groupedReceipt(kitchen, t, {line}, false)},
    };
    for (const auto& c : cases) {
        const auto items = EscPosDecoder::decode(c.job);
        const QStringList commands = EscPosDecoder::commands(items);
        EXPECT_EQ(commands.filter(QStringLiteral("PULSE")).size(), 0) << c.what;
        // The one cut allowed is the job's own ending; the header message has none, so any cut
        // found there would come from the text.
        EXPECT_EQ(commands.filter(QStringLiteral("CUT")).size(), std::string(c.what) == "header message" ? 0 : 1)
            << c.what << "\n"
            << commands.join('\n').toStdString();
        // A control byte left over from a half-removed command would show up as an unknown
        // command.
        EXPECT_EQ(commands.filter(QStringLiteral("UNKNOWN")).size(), 0) << c.what;
        // "Moss" stands behind the zero byte and the pulse, so finding it shows that the text was
        // not simply cut short at the first bad byte.
        EXPECT_TRUE(EscPosDecoder::lines(items).join('\n').contains(QStringLiteral("Moss"))) << c.what;
    }
}

// --- through the print service to loopback printers ---

namespace {

// Runs on the print service fixture: each sink is a listening printer, and receiptOn() registers
// one as a receipt printer so that the controller can pick it by type.
class SmallPrintJobs : public PrintTest {
protected:
    PrinterObject receiptOn(PrinterSink& s, const std::string& name = "Receipt") {
        return addPrinter(name, &s, std::nullopt, "PRINTER_RECEIPT");
    }
    static QStringList linesOf(const QByteArray& job) { return EscPosDecoder::lines(EscPosDecoder::decode(job)); }
};

}  // namespace

TEST_F(SmallPrintJobs, ATerminalReceiptPrintsWholeOnTheReceiptPrinter) {
    PrinterSink& receipt = sink("receipt");
    PrinterSink& kitchen = sink("kitchen");
    // The kitchen printer is registered first, so the receipt printer must be found by its type
    // and not by its place in the list.
    addPrinter("Kitchen", &kitchen);
    receiptOn(receipt);
    std::string text;
    QStringList want;
    // Forty different lines make a missing, doubled or reordered line visible in the comparison.
    for (int i = 1; i <= 40; ++i) {
        const std::string line = "LINE " + std::to_string(i) + " OF THE CARD RECEIPT";
        text += line + "\n";
        want << QString::fromStdString(line);
    }
    set(key::smart_pay_receipt, true);
    ctl->printSmartPosReceipt(text);
    ASSERT_TRUE(idle());
    ASSERT_EQ(receipt.jobs().size(), 1);
    EXPECT_TRUE(kitchen.jobs().isEmpty());
    const QStringList lines = linesOf(receipt.jobs()[0]);
    EXPECT_EQ(lines.mid(0, 40).join('\n').toStdString(), want.join('\n').toStdString());
    EXPECT_EQ(EscPosDecoder::commands(EscPosDecoder::decode(receipt.jobs()[0])).filter(QStringLiteral("CUT")).size(), 1);
}

TEST_F(SmallPrintJobs, TerminalReceiptsOnlyUnderTheirSwitchAndWindcaveOnce) {
    PrinterSink& receipt = sink("receipt");
    receiptOn(receipt);
    // With the switch still off both calls are dropped, not held back: neither text turns up after
    // the switch is turned on below.
    ctl->printSmartPosReceipt("SMART A\n");
    ctl->printWincavePosReceipt("WINDCAVE A\n");
    ASSERT_TRUE(idle());
    EXPECT_TRUE(receipt.jobs().isEmpty());

    set(key::smart_pay_receipt, true);
    // A Windcave text is skipped only when it equals the one just before it: A, A, B, A prints A,
    // B, A. The other terminal's receipts have no such check, so SMART A prints twice.
    for (const char* text : {"WINDCAVE A\n", "WINDCAVE A\n", "WINDCAVE B\n", "WINDCAVE A\n"}) ctl->printWincavePosReceipt(text);
    ctl->printSmartPosReceipt("SMART A\n");
    ctl->printSmartPosReceipt("SMART A\n");
    ASSERT_TRUE(idle());
    QStringList firstLines;
    for (const QByteArray& job : receipt.jobs()) firstLines << linesOf(job).value(0);
    EXPECT_EQ(firstLines.join('|').toStdString(), "WINDCAVE A|WINDCAVE B|WINDCAVE A|SMART A|SMART A");
}

TEST_F(SmallPrintJobs, TerminalReceiptsGoOverTheNetworkWhateverThePrintersKind) {
    PrinterSink& receipt = sink("receipt");
    PrinterObject p = receiptOn(receipt);
    // The printer is marked as USB and its address and port have spaces around them, yet the job
    // must still reach the sink: the kind is ignored for these jobs and both fields are trimmed.
    p.printerMech = "WINDOWS_USB";
    p.ipAddress = " 127.0.0.1 ";
    p.portNum = " " + std::to_string(receipt.port()) + " ";
    store(p);
    set(key::smart_pay_receipt, true);
    ctl->printSmartPosReceipt("APPROVED\n");
    ASSERT_TRUE(idle());
    ASSERT_EQ(receipt.jobs().size(), 1);
    EXPECT_EQ(linesOf(receipt.jobs()[0]).value(0), QStringLiteral("APPROVED"));
    EXPECT_EQ(failureDialogs(), 0);
}

TEST_F(SmallPrintJobs, AnUnreachableReceiptPrinterOffersTheBackups) {
    PrinterSink& dead = sink("dead");
    PrinterSink& bar = sink("bar");
    // The sink turns connections away, which makes the controller ask the user what to do.
    dead.setMode(PrinterSink::Mode::Refuse);
    receiptOn(dead, "Front");
    PrinterObject backup = addPrinter("Bar", &bar, std::nullopt, "PRINTER_KITCHEN");
    set(key::smart_pay_receipt, true);
    std::string message;
    // Stands in for the user: it keeps the text of the dialog for the check below and answers with
    // the backup printer's id.
    host.answers["printAlert"] = [&](const Json& form) -> RouteResult {
        message = DialogForm::fromJson(form).text;
        return Json{{"action", "backup"}, {"printerId", *backup.printerId}};
    };
    ctl->printSmartPosReceipt("APPROVED\n");
    ASSERT_TRUE(idle());
    EXPECT_EQ(message, "Error. Printer connection timeout");
    // The chosen backup is a kitchen printer, so a job may move to a printer of another type once
    // the user picks it.
    ASSERT_EQ(bar.jobs().size(), 1);
    const QStringList lines = linesOf(bar.jobs()[0]);
    EXPECT_TRUE(lines.contains(QStringLiteral("APPROVED"))) << lines.join('\n').toStdString();
}

TEST_F(SmallPrintJobs, KitchenMessageUnderTheSwitchOnTheFirstKitchenPrinter) {
    PrinterSink& kitchen = sink("kitchen");
    PrinterSink& receipt = sink("receipt");
    receiptOn(receipt);
    addPrinter("Kitchen", &kitchen);
    // The switch for terminal receipts governs kitchen messages too, so this first message is
    // lost.
    ctl->sendMessageToKitchen("Table 4 allergy: nuts");
    ASSERT_TRUE(idle());
    EXPECT_TRUE(kitchen.jobs().isEmpty());
    set(key::smart_pay_receipt, true);
    ctl->sendMessageToKitchen("Table 4 allergy: nuts");
    ASSERT_TRUE(idle());
    ASSERT_EQ(kitchen.jobs().size(), 1);
    EXPECT_EQ(linesOf(kitchen.jobs()[0]).value(0), QStringLiteral("Table 4 allergy: nuts"));
    EXPECT_TRUE(receipt.jobs().isEmpty());
}

TEST_F(SmallPrintJobs, RawJobsTakeTheDefaultPortAndDropABadOne) {
    std::vector<PrinterObject> dialled;
    PrintController::Options o;
    o.dataDir = dir.path();
    // Any wait the controller asks for through this hook ends at once, which keeps the test quick.
    o.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    // Records the printer as the controller is about to dial it and then hands back a connection
    // that cannot print, so the test sees the final address details without a network.
    o.connect = [&dialled](const PrinterObject& p) -> std::shared_ptr<PrinterConnection> {
        dialled.push_back(p);
        return std::make_shared<UnavailablePrinterConnection>(QStringLiteral("IP"), "recorded");
    };
    ctl = std::make_unique<PrintController>(*data, *pref, clock, ids, dialogs, relays, o);
    // Replacing ctl destroyed the earlier controller, so data must be given the pointer to the new
    // one.
    data->setKitchenPrinter(ctl.get());
    PrinterObject k = addPrinter("Kitchen", nullptr);
    k.portNum = "";
    k.printerMech = "BLUETOOTH";
    store(k);
    set(key::smart_pay_receipt, true);
    ctl->sendMessageToKitchen("hello");
    ASSERT_TRUE(idle());
    ASSERT_EQ(dialled.size(), 1u);
    // The empty port became 9100 and the Bluetooth kind became IP before dialling, though the
    // stored printer has neither.
    EXPECT_EQ(dialled[0].portNum.value_or(""), "9100");
    EXPECT_EQ(dialled[0].printerMech, "IP");
    const int dialogsBefore = failureDialogs();
    // A port that is not a number does not fall back to 9100. The job ends before any dialling, so
    // both the number of dials and the number of failure dialogs stay the same.
    k.portNum = "91x";
    store(k);
    ctl->sendMessageToKitchen("hello");
    ASSERT_TRUE(idle());
    EXPECT_EQ(dialled.size(), 1u);
    EXPECT_EQ(failureDialogs(), dialogsBefore);
}

TEST_F(SmallPrintJobs, ReceiptPrintsNeedAReceiptPrinter) {
    ctl->printSingle(accountPayment(10), 0);
    ctl->messagePrint("hello");
    ctl->printVoucher(Voucher{});
    ctl->printTimeSheet({{"Ana", 60}});
    ASSERT_TRUE(idle());
    // Four requests without a receipt printer raise two alerts, so two of them end without a word
    // to the user.
    EXPECT_EQ(std::count(host.shown.begin(), host.shown.end(), "errorAlert"), 2);
    EXPECT_TRUE(host.saw("No printer available."));

    PrinterSink& receipt = sink("receipt");
    receiptOn(receipt);
    ctl->printSingle(accountPayment(10), 0);
    ctl->messagePrint("hello");
    Voucher v;
    v.voucherCode = "03600029145";
    v.value = 5;
    ctl->printVoucher(v, std::string("No cash value"));
    // Three digits cannot become a barcode, so this voucher adds no job, and the time sheet asked
    // for after it still prints.
    v.voucherCode = "123";
    ctl->printVoucher(v);
    ctl->printTimeSheet({{"Ana", 60}});
    ASSERT_TRUE(idle());
    QStringList tops;
    for (const QByteArray& job : receipt.jobs()) {
        const QStringList l = linesOf(job);
        // Takes the line after the first rule, which tells the jobs apart; the lines above it are
        // a header or a title. The list also shows that jobs arrive in the order they were asked
        // for.
        tops << l.value(l.indexOf(QString(48, '-')) + 1);
    }
    EXPECT_EQ(tops.join('|').toStdString(), "Ticket No : 71762000000000|hello|Voucher|Date 01 Nov, 2025");
}

// The time sheet goes to the first receipt printer only, as the reports do, however many there are.
TEST_F(SmallPrintJobs, TheTimeSheetPrintsOnceOnTheFirstReceiptPrinter) {
    PrinterSink& first = sink("first");
    PrinterSink& second = sink("second");
    receiptOn(first, "Front");
    receiptOn(second, "Bar");
    PrinterShiftPrinting shifts(*ctl, *data, *pref, clock);
    shifts.printTimeSheet({{"Ana", 3600}, {"Hemi", 90}});
    // Waits for a first job before idle(), so that the check cannot run before printing has begun.
    // The extra 100 ms below gives a wrong second copy time to arrive, which a count taken at once
    // could miss.
    ASSERT_TRUE(test::waitUntil([&] { return first.jobs().size() + second.jobs().size() > 0; }, 3000));
    ASSERT_TRUE(idle());
    test::spin(100);
    ASSERT_EQ(first.jobs().size(), 1u);
    EXPECT_TRUE(second.jobs().empty());
    const QStringList lines = linesOf(first.jobs()[0]);
    EXPECT_TRUE(lines.contains(QStringLiteral("Timesheet"))) << lines.join('\n').toStdString();
}
