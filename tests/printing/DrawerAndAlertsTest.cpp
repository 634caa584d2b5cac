/*
 * Exercises drawer openings, bill printing, bill amounts, the dialog after a payment and report
 * printing, mostly by comparing the bytes that reach simulated printers with the expected jobs. A
 * test registers sinks as printers, runs the controller's coroutines to their end with awaitTask,
 * and then often waits for the queue or the sinks, since a job can arrive after the call that
 * caused it. Drawer openings leave two separate traces, a pulse at a printer and a DrawerObject
 * row in the database, and the tests count them apart because one can occur without the other.
 */
#include "PrintFixture.h"
#include "sales/DrawerObject.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "printing/PrintingSettings.h"

using namespace vorn;
using namespace vorn::test;
using printsink::EscPosDecoder;
using printsink::PrinterSink;

namespace {

// The length is given because the fifth byte is zero; without it the array would end after four
// bytes. The job is a reset, font A, then the pulse, whose last two bytes 0x33 and 0x30 are the 51
// and 48 that the decoder prints as on and off times.
const QByteArray kPulseJob("\x1b\x40\x1b\x4d\x00\x1b\x70\x30\x33\x30", 10);

}  // namespace

TEST_F(PrintTest, TheDrawerOpensThroughTheReceiptPrinterAndIsLogged) {
    PrinterSink& till = sink("till");
    PrinterObject receipt = addPrinter("Receipt", &till, std::nullopt, "PRINTER_RECEIPT");
    receipt.openDrawer = true;  // the pulse itself never opens the drawer again
    // addPrinter hands back a local object, so a change to it reaches the controller only once it
    // is stored again.
    store(receipt);
    set(key::STAFF_ID, "9");
    awaitTask([&]() -> QCoro::Task<bool> {
        co_await ctl->openDrawer(true);
        co_await ctl->openDrawer(true);
        co_return true;
    }());
    ASSERT_TRUE(idle());
    ASSERT_EQ(till.jobs().size(), 2);
    EXPECT_EQ(till.jobs()[0], kPulseJob);
    EXPECT_EQ(EscPosDecoder::commands(EscPosDecoder::decode(till.jobs()[0])).join('|').toStdString(), "RESET|FONT A|PULSE pin2 on51 off48");
    const auto logged = db().query<DrawerObject>().findAll();
    ASSERT_EQ(logged.size(), 2u);  // two openings in one millisecond are two records
    EXPECT_NE(logged[0].drawerId, logged[1].drawerId);
    EXPECT_EQ(logged[0].terminalId, kTerminal);
    EXPECT_EQ(logged[0].userId, 42);
    EXPECT_EQ(logged[0].staffId, 9);
    // Equality holds because the fixture's clock reads the same here as when the opening was
    // logged.
    EXPECT_EQ(logged[0].time, clock.nowMs());
    EXPECT_EQ(logged[0].isSync, 0);
    EXPECT_TRUE(logged[0].drawerId.starts_with("7"));
}

TEST_F(PrintTest, DrawerWithoutAReceiptPrinterOrOnTheNetwork) {
    // No receipt printer: the person is told, and the opening is logged all the same.
    awaitTask([&]() -> QCoro::Task<bool> {
        co_await ctl->openDrawer(true);
        co_return true;
    }());
    ASSERT_TRUE(waitUntil([&] { return host.saw("No printer available."); }));
    EXPECT_EQ(db().query<DrawerObject>().count(), 1);

    struct Case {
        const char* what;
        Setting<bool> other;  // a drawer kind this service does not drive
        bool on;
        int pulses;
    };
    PrinterSink& drawer = sink("drawer");
    set(key::CASH_DRAWER_VIA_RECEIPT_PRINTER, false);
    set(key::DRAWER_IP, "127.0.0.1");
    set(key::DRAWER_PORT, std::to_string(drawer.port()));
    // The first row leaves its switch off, so the configured address gets the pulse. The other two
    // keep that same address and expect nothing: a drawer of another kind takes precedence over
    // the network one.
    const std::vector<Case> cases = {{"network drawer", key::DRAWER_USB, false, 1},
                                     {"USB drawer", key::DRAWER_USB, true, 0},
                                     {"device drawer", key::IMIN_CASH, true, 0}};
    // Settings outlive a pass of the loop, so both switches are turned off before the case's own
    // is set. Otherwise the USB switch of the second case would still be on in the third, which
    // would then pass without testing its own.
    for (const auto& c : cases) {
        set(key::DRAWER_USB, false);
        set(key::IMIN_CASH, false);
        set(c.other, c.on);
        drawer.clear();
        awaitTask([&]() -> QCoro::Task<bool> {
            co_await ctl->openDrawer(false);
            co_return true;
        }());
        ASSERT_TRUE(waitUntil([&] { return ctl->waitingJobs() == 0; }));
        // Two cases expect no job, and an absence cannot be waited for; the short spin gives an
        // unwanted pulse time to show up before the count.
        spin(30);
        EXPECT_EQ(drawer.jobs().size(), c.pulses) << c.what;
        if (c.pulses) {
            // Sent straight to the drawer's address, the job is the reset and the pulse without
            // the font command in between, so it has 7 bytes where kPulseJob has 10.
            EXPECT_EQ(drawer.jobs()[0], QByteArray("\x1b\x40\x1b\x70\x30\x33\x30", 7)) << c.what;
        }
    }
    // Still the single row from the opening without a printer: the calls in the loop pass false,
    // and none of them is logged, whether it pulsed or not.
    EXPECT_EQ(db().query<DrawerObject>().count(), 1);
}

TEST_F(PrintTest, APrinterWithADrawerOpensItForEachCopy) {
    PrinterSink& till = sink("till");
    PrinterObject receipt = addPrinter("Receipt", &till, std::nullopt, "PRINTER_RECEIPT");
    receipt.openDrawer = true;
    receipt.copies = "2";
    store(receipt);
    ctl->setBillBuilder(
        [](const PrinterObject&, const TicketsObject& t, const std::vector<OrderModel>& lines, const BillAmounts& a) -> Result<QByteArray> {
            EscPosBuilder b;
            b.text(QStringLiteral("BILL %1 lines %2 total %3")
                       .arg(QString::fromStdString(t.ticketId))
                       .arg(lines.size())
                       .arg(a.total(), 0, 'f', 2));
            return b.bytes();
        });
    const std::string id = sendTicket({cartLine(11, 2), cartLine(21, 1)});
    auto t = data->tickets().getTicketById(id);
    awaitTask([&]() -> QCoro::Task<bool> {
        co_await ctl->printToPrinter(*t);
        co_return true;
    }());
    ASSERT_TRUE(idle());
    // Two copies make four jobs: both bills first, then one pulse for each copy. The pulses are
    // jobs of their own and are not appended to the bill's bytes.
    ASSERT_TRUE(waitUntil([&] { return till.jobs().size() == 4; })) << till.jobs().size() << " " << failureDialogs();
    EXPECT_EQ(EscPosDecoder::lines(EscPosDecoder::decode(till.jobs()[0])).value(0).toStdString(), "BILL " + id + " lines 2 total 12.00");
    EXPECT_EQ(till.jobs()[1], till.jobs()[0]);
    EXPECT_EQ(till.jobs()[2], kPulseJob);
    EXPECT_EQ(till.jobs()[3], kPulseJob);
    EXPECT_EQ(db().query<DrawerObject>().count(), 2);
    EXPECT_EQ(unsent(id), 0);  // a printed bill counts its lines as sent
}

// A second tap on "Reprint Receipt" or "Print bill" while the first job runs prints nothing more and
// pulses no drawer again; a tap after it has printed prints again.
TEST_F(PrintTest, ADoubleTapPrintsTheBillOnce) {
    PrinterSink& till = sink("till");
    PrinterObject receipt = addPrinter("Receipt", &till, std::nullopt, "PRINTER_RECEIPT");
    receipt.openDrawer = true;
    store(receipt);
    ctl->setBillBuilder(
        [](const PrinterObject&, const TicketsObject& t, const std::vector<OrderModel>&, const BillAmounts&) -> Result<QByteArray> {
            EscPosBuilder b;
            b.text(QStringLiteral("BILL %1").arg(QString::fromStdString(t.ticketId)));
            return b.bytes();
        });
    const std::string id = sendTicket({cartLine(11, 2)});
    auto t = data->tickets().getTicketById(id);
    // A QCoro task starts running when it is called, not when it is awaited, so the first print is
    // already under way when the second call is made. Awaiting the first before making the second
    // would test two separate taps instead.
    auto first = ctl->printToPrinter(*t);
    auto second = ctl->printToPrinter(*t);
    awaitTask([&]() -> QCoro::Task<bool> {
        co_await std::move(first);
        co_await std::move(second);
        co_return true;
    }());
    ASSERT_TRUE(waitUntil([&] { return ctl->waitingJobs() == 0; }));
    // Leaves time for a surplus bill or pulse to arrive, which an immediate count would miss.
    spin(50);
    EXPECT_EQ(till.jobs().size(), 2u) << "one bill and one pulse";
    EXPECT_EQ(db().query<DrawerObject>().count(), 1);

    awaitTask([&]() -> QCoro::Task<bool> {
        co_await ctl->printToPrinter(*t);
        co_return true;
    }());
    // The sink was not cleared, so the bill and pulse of this tap add to the two jobs already
    // there.
    ASSERT_TRUE(waitUntil([&] { return till.jobs().size() == 4; })) << "a later tap prints again";
}

TEST_F(PrintTest, BillAmounts) {
    struct Case {
        const char* what;
        double subtotal, discount, gratuity, surcharge;
        bool variable;
        const char* rate;
        double tax, total;
    };
    // Prices include tax, so the tax is the share contained in the amount: 115 × 15 / 115 = 15,
    // and 110 × 10 / 110 = 10. In the fourth case the total is 100 − 10 + 5 + 2 = 97, but the tax
    // is taken from the discounted 90 alone: 90 × 15 / 115 = 11.74. A rate that cannot be read as
    // a number gives the same result as 15.
    const std::vector<Case> cases = {
        {"fixed tax", 115, 0, 0, 0, false, "15", 15.00, 115},
        {"rate 15", 115, 0, 0, 0, true, "15", 15, 115},
        {"rate 10", 110, 0, 0, 0, true, "10", 10, 110},
        {"every percentage", 100, 10, 5, 2, false, "15", 11.74, 97},
        {"rate that is no number", 115, 0, 0, 0, true, "abc", 15, 115},
    };
    for (const auto& c : cases) {
        set(key::VARIABLE_TAX, c.variable);
        set(key::TAX_PERCENT, c.rate);
        TicketsObject t;
        t.subtotal = c.subtotal;
        t.discount = c.discount;
        t.gratuity = c.gratuity;
        t.surcharge = c.surcharge;
        const BillAmounts a = BillAmounts::of(*pref, t, {});
        // Compared in whole cents, because the computed tax is a fraction such as 11.7391 that
        // would never equal the 11.74 of the table.
        EXPECT_EQ(std::llround(a.tax() * 100), std::llround(c.tax * 100)) << c.what;
        EXPECT_EQ(std::llround(a.total() * 100), std::llround(c.total * 100)) << c.what;
    }
    // Each line that counts gives 5.00 × 2 × 10% = 1.00 off. The plain and the combo line make the
    // expected 200 cents, and the voided one adds nothing.
    OrderModel plain = cartLine(11, 2);
    plain.tempRate = 5;
    plain.rateOfDiscount = 10;
    OrderModel inCombo = plain;
    inCombo.comboBatch = "b1";
    OrderModel voided = plain;
    voided.voidItem = 1;
    // A combo line's own discount is taken off as any other's; a voided line's counts for nothing.
    EXPECT_EQ(BillAmounts::of(*pref, TicketsObject{}, {plain, inCombo, voided}).itemDiscountCents, 200);
}

TEST_F(PrintTest, ThePostPaymentDialog) {
    struct Case {
        const char* what;
        bool click, ticket;
        std::optional<double> cashOut;
        std::vector<std::string> buttons;
        std::string text;
    };
    // Printing needs an action, and e-mailing needs a ticket besides: the first case has a ticket
    // but no action and is left with "Close" alone. A cash-out amount goes above the content, with
    // a blank line between them.
    const std::vector<Case> cases = {
        {"without an action", false, true, std::nullopt, {"Close"}, "Change $5.00"},
        {"print without a ticket", true, false, std::nullopt, {"Print Receipt", "Close"}, "Change $5.00"},
        {"print and e-mail", true, true, 20.0, {"Print Receipt", "Email Receipt", "Close"}, "Cash Out $20.00\n\nChange $5.00"},
    };
    for (const auto& c : cases) {
        PaymentAlert a;
        a.content = "Change $5.00";
        a.title = "Paid";
        a.cashOut = c.cashOut;
        if (c.ticket) a.ticket = TicketsObject{};
        if (c.click) a.click = []() -> QCoro::Task<void> { co_return; };
        const DialogForm f = PrintController::printAlertForm(a);
        std::vector<std::string> labels;
        for (const auto& b : f.buttons) labels.push_back(b.label);
        EXPECT_EQ(labels, c.buttons) << c.what;
        EXPECT_EQ(f.text, c.text) << c.what;
        EXPECT_EQ(f.title, "Paid");
    }
    // The amount line comes as the payment screens compute it; it is shown in the screens' money format,
    // and a line that is not a bare amount is left as it is.
    const std::pair<std::string, std::string> shown[] = {{"43.30", "$43.30"},
                                                         {"-22.30", "-$22.30"},
                                                         {"0.00", "$0.00"},
                                                         {"Change $5.00", "Change $5.00"},
                                                         {"Something went wrong", "Something went wrong"},
                                                         {"12.5.1", "12.5.1"},
                                                         {"", ""}};
    for (const auto& [content, text] : shown) {
        PaymentAlert a;
        a.content = content;
        EXPECT_EQ(PrintController::printAlertForm(a).text, text) << content;
    }

    // "Print Receipt" and "Email Receipt" leave the dialog open; "Close" clears the customer display.
    int prints = 0, mails = 0, clears = 0;
    ctl->setReceiptMailer([&](TicketsObject) -> QCoro::Task<void> {
        ++mails;
        co_return;
    });
    ctl->setCustomerDisplayClear([&] { ++clears; });
    // The answers the person gives, in order. The first two each run their action and bring the
    // dialog up again; the plain false stands for "Close" and ends it.
    std::vector<Json> script = {Json{{"action", "print"}}, Json{{"action", "email"}}, Json(false)};
    size_t step = 0;
    // at() throws once the script is used up, so a dialog that came back after "Close" would not
    // go unnoticed.
    host.answers["paymentDone"] = [&](const Json&) -> RouteResult { return script.at(step++); };
    PaymentAlert a;
    a.content = "Change $5.00";
    a.ticket = TicketsObject{};
    a.click = [&]() -> QCoro::Task<void> {
        ++prints;
        co_return;
    };
    RouteResult r = awaitTask(ctl->printAlert(a));
    ASSERT_TRUE(r.has_value());
    // The caller receives the last answer, the one that closed the dialog, not the print or e-mail
    // choices before it.
    EXPECT_EQ(*r, Json(false));
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(mails, 1);
    EXPECT_EQ(clears, 1);
    // Dismissed: no answer, and the display keeps its order.
    host.answers.erase("paymentDone");
    EXPECT_FALSE(awaitTask(ctl->printAlert(a)).has_value());
    EXPECT_EQ(clears, 1);
}

// The flag of reportPrint picks the kind of printer: true goes to a receipt printer, false to a
// label printer. With two receipt printers registered, the one added first gets the job and the
// other stays idle.
TEST_F(PrintTest, ReportsGoToTheFirstPrinterOfTheirKind) {
    PrinterSink& first = sink("first");
    PrinterSink& second = sink("second");
    PrinterSink& label = sink("label");
    addPrinter("Receipt", &first, std::nullopt, "PRINTER_RECEIPT");
    addPrinter("Receipt 2", &second, std::nullopt, "PRINTER_RECEIPT");
    addPrinter("Labels", &label, std::nullopt, "PRINTER_LABEL");
    const QByteArray report("report bytes\n");
    awaitTask([&]() -> QCoro::Task<bool> {
        // Each call gets a copy of its own, so the constant stays as the reference for the
        // comparison whatever happens to the argument.
        QByteArray bytes = report;
        co_await ctl->reportPrint(bytes, true);
        QByteArray again = report;
        co_await ctl->reportPrint(again, false);
        co_return true;
    }());
    // Comparing the whole list checks two things at once: exactly one job arrived, and its bytes
    // are the report's own, with no reset, feed or cut added.
    EXPECT_EQ(first.jobs(), QList<QByteArray>{report});
    EXPECT_TRUE(second.jobs().isEmpty());
    EXPECT_EQ(label.jobs(), QList<QByteArray>{report});
    // A printer with the fixture's default settings yields no beep bytes at all.
    EXPECT_EQ(PrintController::generateBEEP(KitchenFixture::printer()), QByteArray());
}
