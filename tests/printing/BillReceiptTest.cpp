/*
 * Prints customer bills into memory, decodes the printer bytes back into text and compares that
 * with what the customer should read. BillTest supplies printer, ticket and lines; payments are
 * stored under the ticket's id and must be there before the bill is rendered. Layout checks use
 * renderBill, which keeps sizes and dot positions, while checks on wording and amounts use the
 * plain lines of billLines. Later tests hold the printed figures against the money model and
 * against each other, and one sends a bill through the print service to a recording sink.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <map>

#include "KitchenFixture.h"
#include "PrintFixture.h"
#include "core/Money.h"
#include "core/TicketMoney.h"
#include "printing/BillAmounts.h"
#include "printing/BillReceipt.h"
#include "sales/PaymentRecordObject.h"
#include "data/DataSettings.h"
#include "printing/PrintingSettings.h"

using namespace vorn;
using namespace vorn::test;
using printsink::EscPosDecoder;
using K = KitchenFixture;

namespace {

// The customer bill over the kitchen fixture's venue: a receipt printer with the font code "5".
class BillTest : public KitchenTest {
protected:
    // The base SetUp has to run first, because frame and records are dereferenced right after it.
    // gtest makes a new fixture for each test, so the payment counter starts afresh as well.
    void SetUp() override {
        KitchenTest::SetUp();
        bill = std::make_unique<BillReceipt>(*frame, *records, cache, clock);
    }
    static PrinterObject receiptPrinter() {
        PrinterObject p = K::printer("Receipt");
        p.printerType = "PRINTER_RECEIPT";
        p.header = "Vorn Demo Bistro";
        p.footer = "Thank you";
        p.font = "5";
        p.invoiceNumberVisibility = true;
        p.timeVisibility = true;
        p.customerDetailsVisibility = true;
        return p;
    }
    // A combo of a burger and fries, two flat whites with 10 % off, a note and oat milk, and a voided juice.
    static std::vector<OrderModel> dinner() {
        // The shared comboId and comboBatch make burger and fries one combo, whose heading shows
        // 9.00 + 3.00 = 12.00.
        OrderModel burger = K::line("o1", K::product(1, "Burger", 20), 1, 9.0);
        burger.comboId = "8";
        burger.comboBatch = "b1";
        OrderModel fries = K::line("o2", K::product(2, "Fries", 20), 1, 3.0);
        fries.comboId = "8";
        fries.comboBatch = "b1";
        OrderModel flat = K::line("o3", K::product(3, "Flat white", 10), 2, 4.5);
        flat.size = " Large ";
        // 10 % of 2 x 4.50 is 0.90, which the bill shows under the line and again in its "Item
        // Discount" row.
        flat.rateOfDiscount = 10;
        flat.kitchenNote = "extra hot";
        flat.notePrice = 0.5;
        flat.modifiers = {K::modifier("Oat milk", 2, 0.5)};
        OrderModel juice = K::line("o4", K::product(4, "Juice", 10), 1, 3.5);
        juice.voidItem = 1;
        return {burger, fries, flat, juice};
    }
    // Subtotal 21.60 (the lines less the voided juice), 5 % off and a 10 % surcharge.
    static TicketsObject dinnerTicket() {
        // The subtotal is set by hand, so a test with other lines has to set its own. Discount and
        // surcharge are percentages of it: 5 % of 21.60 is 1.08 and 10 % is 2.16.
        TicketsObject t = K::ticket("takeout");
        t.subtotal = 21.6;
        t.discount = 5;
        t.surcharge = 10;
        t.customerId = "C1";
        t.payBy = 3;
        t.discountReason = "Regular";
        return t;
    }
    // A new recordId for each call keeps two payments of the same name apart. The bill finds
    // payments by ticketId, so tickets within one test need different ids unless they are meant to
    // share them.
    void pay(const std::string& ticketId, const std::string& name, double amount, std::optional<double> cashOut = {}) {
        PaymentRecordObject r;
        r.recordId = "r" + std::to_string(++records_);
        r.name = name;
        r.amount = amount;
        r.ticketId = ticketId;
        r.cashOut = cashOut;
        venue->put(r);
    }
    // An ASSERT macro cannot be used in a function that returns a value, so a failed print is
    // recorded with EXPECT and gives an empty string, which the caller's comparison then meets.
    std::string renderBill(const PrinterObject& p, const TicketsObject& t, std::vector<OrderModel> lines) {
        auto bytes = bill->getBillReceipt(p, t, lines, BillAmounts::of(*pref, t, lines));
        EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error().message);
        return bytes.ok() ? EscPosDecoder::render(*bytes).toStdString() : std::string();
    }
    // The decoder's plain lines carry no sizes or positions, and a row's cells are joined into
    // text such as "Subtotal : $39.00".
    QStringList billLines(const PrinterObject& p, const TicketsObject& t, std::vector<OrderModel> lines) {
        auto bytes = bill->getBillReceipt(p, t, lines, BillAmounts::of(*pref, t, lines));
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? EscPosDecoder::lines(EscPosDecoder::decode(*bytes)) : QStringList();
    }

    std::unique_ptr<BillReceipt> bill;
    // Last number used by pay(). It is separate from records, the payment reader the bill is built
    // on.
    int records_ = 0;
};

// The rows add up as 22.50 - 1.08 - 0.90 + 2.16 = 22.68, and 15.00 paid leaves 7.68. The subtotal
// row reads 22.50 because the item discount of 0.90 is put back on the stored 21.60 and then shown
// as a row of its own. GST is 3/23 of 21.60 - 1.08 = 20.52, which gives 2.68. The voided juice
// prints no row.
TEST_F(BillTest, BillAsItPrints) {
    const TicketsObject t = dinnerTicket();
    pay(t.ticketId, "Cash", 10);
    pay(t.ticketId, "EFTPOS", 5);
    PrinterObject p = receiptPrinter();
    p.barCodeVisibility = true;
    // The @ figures are dots from the left, and the amounts end at dot 553. "$22.50" has six
    // characters of 12 dots and starts at 481, "$1.08" has five and starts at 493. The 1x2 rows
    // take 24 dots a character, so "$22.68" starts at 409.
    EXPECT_EQ(renderBill(p, t, dinner()),
              "RESET\n"
              "FONT A\n"
              "[C 1x1 B] \"Vorn Demo Bistro\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[C 1x1 B] \"Ruth Moss\"\n"
              "[C 1x1 B] \"12 High St.\"\n"
              "[C 1x1 B] \"0412 555 010\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[L 1x1 B] \"Order Type : Takeout\"\n"
              "[L 1x1 B] \"Invoice No : 71762000000000\"\n"
              "[L 1x1 B] \"Date 01 Nov, 2025 12:26 PM\"\n"
              "[L 1x1 B] \"Created By : Ana\"\n"
              "[L 1x1 B] \"Paid By : Ana\"\n\n"
              "[C 1x2] \"Order no\"\n"
              "[C 1x2] \"#12\"\n\n"
              "[row] @0 1x1 \"Qty \" | @93 1x1 \"Item \" | @340 1x1 \"Unit Price\" | @517 1x1 \"Amt\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[row] @0 1x1 \"*Breakfast deal\" | @493 1x1 \"12.00\"\n"
              "[row] @0 1x1 \"1\" | @93 1x1 \"Burger\"\n"
              "[row] @0 1x1 \"1\" | @93 1x1 \"Fries\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[row] @0 1x1 \"2\" | @93 1x1 \"Flat white-Large\" | @412 1x1 \"4.50\" | @505 1x1 \"9.00\"\n"
              "[row] @0 1x1 \" \" | @93 1x1 \"Discount\" | @400 1x1 \"-0.90\"\n"
              "[row] @0 1x1 \" \" | @93 1x1 \"+ extra hot\" | @505 1x1 \"0.50\"\n"
              "[row] @0 1x1 \" \" | @93 1x1 \"+ Oat milk x 2\" | @505 1x1 \"0.50\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[row] @0 1x1 \"Subtotal\" | @401 1x1 \":\" | @481 1x1 \"$22.50\"\n"
              "[row] @0 1x1 \"Discount\" | @401 1x1 \":\" | @493 1x1 \"$1.08\"\n"
              "[L 1x1] \"Discount Reason : Regular\"\n"
              "[row] @0 1x1 \"Item Discount\" | @401 1x1 \":\" | @493 1x1 \"$0.90\"\n"
              "[row] @0 1x1 \"Surcharge\" | @401 1x1 \":\" | @493 1x1 \"$2.16\"\n"
              "[row] @0 1x1 \"GST\" | @401 1x1 \":\" | @493 1x1 \"$2.68\"\n\n"
              "[row] @0 1x2 \"Cash\" | @296 1x2 \":\" | @409 1x2 \"$10.00\"\n"
              "[row] @0 1x2 \"EFTPOS\" | @296 1x2 \":\" | @433 1x2 \"$5.00\"\n\n\n"
              "[row] @0 1x2 \"Total\" | @250 1x2 \":\" | @409 1x2 \"$22.68\"\n"
              "[row] @0 1x2 \"Remaining\" | @250 1x2 \":\" | @433 1x2 \"$7.68\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[C 1x1] \"Thank you\"\n"
              "BARCODE C codabar \"A71762000000000A\" w80 h5 text-below\n"
              "FEED 2\n"
              "FEED 2\n\n\n\n\n\n"
              "CUT full");
}

TEST_F(BillTest, HeadOptions) {
    struct Case {
        const char* what;
        std::function<void(TicketsObject&, PrinterObject&)> set;
        std::vector<std::string> present;  // printed lines that must be there
        // Compared with the start of a line, so "Notes : " rules out a notes row with any text.
        // The lines in present must match in full.
        std::vector<std::string> absent;
    };
    // The pager number T12 prints as a table and 42 as a pager. In an order type only the first
    // letter stays a capital and the underscore remains: ONLINE_DELIVERY becomes Online_delivery.
    const std::vector<Case> cases = {
        {"a table pager", [](TicketsObject& t, PrinterObject&) { t.pagerNo = "T12"; }, {"Table : T12"}, {}},
        {"a kiosk pager", [](TicketsObject& t, PrinterObject&) { t.pagerNo = "42"; }, {"Pager : 42"}, {}},
        {"dining", [](TicketsObject& t, PrinterObject&) { t.ticketType = "dining"; }, {"T5 , 4 Guests"}, {"Order Type : Dining"}},
        {"an online type",
         [](TicketsObject& t, PrinterObject&) { t.ticketType = "ONLINE_DELIVERY"; },
         {"Order Type : Online_delivery"},
         {}},
        {"void with a reason",
         [](TicketsObject& t, PrinterObject&) {
             t.ticketStatus = "VOID";
             t.voidReason = "Walked out";
         },
         {"This ticket is void due to  : Walked out "},
         {}},
        {"a note of blanks", [](TicketsObject& t, PrinterObject&) { t.co_ref_note = "   "; }, {}, {"Notes : "}},
        {"a note", [](TicketsObject& t, PrinterObject&) { t.co_ref_note = "Ring twice"; }, {"Notes : Ring twice"}, {}},
        {"no short id", [this](TicketsObject&, PrinterObject&) { set(key::print_short_id, false); }, {}, {"Order no"}},
        {"flags off",
         [](TicketsObject&, PrinterObject& p) {
             p.customerDetailsVisibility = false;
             p.invoiceNumberVisibility = false;
             p.orderTypeVisibility = false;
         },
         {},
         {"Ruth Moss", "Invoice No : 71762000000000", "Order Type : Takeout"}},
    };
    // The setting is switched on again in each round, since the case that turns it off would
    // otherwise carry over to those after it.
    for (const auto& c : cases) {
        set(key::print_short_id, true);
        TicketsObject t = dinnerTicket();
        PrinterObject p = receiptPrinter();
        c.set(t, p);
        const QStringList lines = billLines(p, t, dinner());
        for (const auto& want : c.present)
            EXPECT_TRUE(lines.contains(QString::fromStdString(want))) << c.what << "\n" << lines.join('\n').toStdString();
        for (const auto& not_ : c.absent)
            for (const auto& l : lines) EXPECT_FALSE(l.startsWith(QString::fromStdString(not_))) << c.what;
    }
}

TEST_F(BillTest, ShortIdSizes) {
    // The cases go down in precedence: the kiosk ticket prints at 3x2 even with the big setting
    // on, the setting alone gives 5x4, and without either the font code "5" gives 1x2.
    struct Case {
        const char* what;
        std::string ticketId;
        bool ultra;
        std::string style;
    };
    const std::vector<Case> cases = {
        {"kiosk beats the big settings", "kiosk-1", true, "[C 3x2] \"#12\""},
        {"ultra big", "71762000000000", true, "[C 5x4] \"#12\""},
        {"the font's sizes", "71762000000000", false, "[C 1x2] \"#12\""},
    };
    for (const auto& c : cases) {
        set(key::ULTRA_BIG_ORDER_PRINT, c.ultra);
        TicketsObject t = dinnerTicket();
        t.ticketId = c.ticketId;
        // Size and number are searched for together, because other rows can print at the same
        // size.
        EXPECT_NE(renderBill(receiptPrinter(), t, dinner()).find(c.style), std::string::npos) << c.what;
    }
}

TEST_F(BillTest, LinesVoidsAndCombos) {
    // With voided lines printed: the name marked, reversed, and both prices negative.
    set(key::DoNotPrintVoidOrderInReceipt, false);
    TicketsObject t = dinnerTicket();
    const std::string shown = renderBill(receiptPrinter(), t, dinner());
    EXPECT_NE(shown.find("@93 1x1 R \"Juice(Canceled)\" | @400 1x1 \"-3.50\" | @493 1x1 \"-3.50\""), std::string::npos) << shown;

    // Two batches of one combo, then two of its lines without a batch (each under a heading of its own,
    // with prices), then a plain line.
    auto combo = [](std::string id, std::optional<std::string> batch) {
        // The combo lines differ only in id and batch, so the batch alone accounts for the way
        // they are grouped.
        OrderModel l = K::line(std::move(id), K::product(1, "Burger", 20), 1, 9.0);
        l.comboId = "8";
        l.comboBatch = std::move(batch);
        return l;
    };
    std::vector<OrderModel> lines = {combo("a", "b1"), combo("b", "b2"), combo("c", std::nullopt), combo("d", std::nullopt),
                                     K::line("e", K::product(2, "Fries", 20), 1, 3.0)};
    t.subtotal = 39;  // what these lines charge
    QStringList printed = billLines(receiptPrinter(), t, lines);
    printed.replaceInStrings(QRegularExpression("^-{48}$"), "-");
    // Skips the column heading and the dashes under it. The 13 rows compared from there end with
    // the subtotal.
    const qsizetype from = printed.indexOf(QStringLiteral("Qty  Item  Unit Price Amt")) + 2;
    // Lines a and b have batches of their own: each heading shows 9.00 and the line under it no
    // price. Lines c and d have none: both headings show 18.00, the two lines together, and each
    // line keeps its 9.00.
    EXPECT_EQ(printed.mid(from, 13), (QStringList{"*Breakfast deal 9.00", "1 Burger", "-", "*Breakfast deal 9.00", "1 Burger", "-",
                                                  "*Breakfast deal 18.00", "1 Burger 9.00 9.00", "*Breakfast deal 18.00",
                                                  "1 Burger 9.00 9.00", "1 Fries 3.00 3.00", "-", "Subtotal : $39.00"}))
        << printed.join('\n').toStdString();
}

// A note row only where the note says something: the kiosk's lines all carry an empty note.
TEST_F(BillTest, NoteRows) {
    struct Case {
        const char* what;
        std::optional<std::string> note;
        std::optional<double> price;
        std::optional<QString> row;  // the row under the line, none when nothing is printed
    };
    // Blanks count as no words, yet a price alone is enough for a row. Words without a price print
    // 0.00.
    const std::vector<Case> cases = {
        {"no note", std::nullopt, std::nullopt, std::nullopt},
        {"an empty note", std::string(), 0.0, std::nullopt},
        {"a blank note", std::string("  "), std::nullopt, std::nullopt},
        {"a note", std::string("no ice"), std::nullopt, QStringLiteral("+ no ice 0.00")},
        {"a priced note without words", std::string(), 0.5, QStringLiteral("+ 0.50")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With a single line on the bill, the row under it is either the note or the dashes that
        // close the list.
        OrderModel l = K::line("o1", K::product(2, "Fries", 20), 1, 3.0);
        l.kitchenNote = c.note;
        l.notePrice = c.price;
        QStringList printed = billLines(receiptPrinter(), dinnerTicket(), {l});
        const qsizetype at = printed.indexOf(QStringLiteral("1 Fries 3.00 3.00"));
        ASSERT_GE(at, 0) << printed.join('\n').toStdString();
        const QString next = printed.value(at + 1).simplified();
        if (c.row) EXPECT_EQ(next, *c.row);
        else EXPECT_TRUE(next.startsWith(QLatin1String("---"))) << next.toStdString();
    }
}

// The total includes the cash handed out: 50.00 for the sale and 20.00 cash-out make 70.00. The
// payments of 30 and 20 cover the sale, so nothing remains.
TEST_F(BillTest, PaymentsCashOutAndRemaining) {
    TicketsObject t = dinnerTicket();
    t.ticketId = "71762000000001";
    t.discount = 0;
    t.surcharge = 0;
    t.subtotal = 50;
    pay(t.ticketId, "Customer", 30);
    pay(t.ticketId, "EFTPOS", 20, 20.0);
    PrinterObject small = receiptPrinter();
    small.font = "6";  // size 1 throughout, so no row wraps
    const QStringList lines = billLines(small, t, {K::line("o1", K::product(1, "Platter", 20), 1, 50)});
    EXPECT_TRUE(lines.contains(QStringLiteral("Customer Credit : $30.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Eftpos Cashout : $20.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Total : $70.00"))) << lines.join('\n').toStdString();
    for (const auto& l : lines) EXPECT_FALSE(l.startsWith(QStringLiteral("Remaining"))) << "a paid ticket owes nothing";

    TicketsObject unpaid = t;
    // A new id leaves the payments stored above behind, so the full 25.00 is owed.
    unpaid.ticketId = "71762000000002";
    unpaid.subtotal = 25;
    const QStringList owed = billLines(receiptPrinter(), unpaid, {K::line("o1", K::product(1, "Platter", 20), 1, 25)});
    EXPECT_TRUE(owed.contains(QStringLiteral("Remaining : $25.00")));
    // 3/23 of 25.00 is 3.2609, printed as 3.26.
    EXPECT_TRUE(owed.contains(QStringLiteral("GST : $3.26")));

    TicketsObject zero = unpaid;
    // The line still charges 25, which shows that the stored subtotal decides about the row and
    // not the sum of the lines.
    zero.subtotal = 0;
    for (const auto& l : billLines(receiptPrinter(), zero, {K::line("o1", K::product(1, "Platter", 20), 1, 25)}))
        EXPECT_FALSE(l.startsWith(QStringLiteral("Subtotal"))) << "a stored subtotal of 0 prints none";
}

// One printer is changed step by step, and each bad value is replaced by a good one before the
// next is tried, so only one thing at a time can make the bill fail. Failure comes back as an
// error result.
TEST_F(BillTest, FontCodesAndBadPrinters) {
    PrinterObject p = receiptPrinter();
    p.font = "6";
    const std::string six = renderBill(p, dinnerTicket(), dinner());
    EXPECT_EQ(six.find("1x2"), std::string::npos) << "with the code 6 everything prints at size 1";
    p.font = "large";
    std::vector<OrderModel> lines = dinner();
    // Empty amounts will do in the calls from here on, as only the result and the logo are looked
    // at.
    auto bad = bill->getBillReceipt(p, dinnerTicket(), lines, {});
    EXPECT_FALSE(bad.ok());
    p.font = "5";
    p.meta_data = "{not json";
    EXPECT_FALSE(bill->getBillReceipt(p, dinnerTicket(), lines, {}).ok());
    p.meta_data = "{}";
    p.topLogo = "logos/top.png";  // a file name, no Base64 picture: the bill prints without the logo
    auto withName = bill->getBillReceipt(p, dinnerTicket(), lines, {});
    ASSERT_TRUE(withName.ok());
    EXPECT_EQ(EscPosDecoder::render(*withName).toStdString().find("IMAGE"), std::string::npos);
    // The 60x20 picture prints five times as large, at 300x100. A raster row holds 8 dots a byte,
    // so 300 dots take 38 bytes, which read back as 304.
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::black);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    p.topLogo = png.toBase64().toStdString();
    auto withLogo = bill->getBillReceipt(p, dinnerTicket(), lines, {});
    ASSERT_TRUE(withLogo.ok());
    // 300 dots, padded to whole bytes by the decoder's count of the raster rows.
    EXPECT_NE(EscPosDecoder::render(*withLogo).toStdString().find("IMAGE C 304x100"), std::string::npos)
        << EscPosDecoder::render(*withLogo).toStdString().substr(0, 200);
}

// The print service prints the bill through its own layout on every receipt printer.
class BillPrintTest : public PrintTest {};

TEST_F(BillPrintTest, PrintToPrinterSendsTheBillToTheReceiptPrinter) {
    auto& receipt = sink("receipt");
    PrinterObject p = addPrinter("Receipt", &receipt, std::nullopt, "PRINTER_RECEIPT");
    p.font = "5";
    // The font was changed after addPrinter, so the printer is stored again for the service to see
    // it.
    store(p);
    const std::string id = sendTicket({cartLine(11, 2), cartLine(21, 1)});
    QCoro::waitFor(ctl->printToPrinter(*data->tickets().getTicketById(id)));
    // The bytes may reach the sink later than printToPrinter finishes, so the job is waited for
    // before it is read.
    ASSERT_TRUE(waitUntil([&] { return receipt.jobs().size() == 1; }));
    const QStringList lines = EscPosDecoder::lines(EscPosDecoder::decode(receipt.jobs()[0]));
    EXPECT_TRUE(lines.contains(QStringLiteral("2 Flat white 4.00 8.00"))) << lines.join('\n').toStdString();
    // Nothing has been paid, so the whole ticket remains: 8.00 for the flat whites and 4.00 for
    // the other item.
    EXPECT_TRUE(lines.contains(QStringLiteral("Remaining : $12.00")));
    EXPECT_TRUE(idle());
}

}  // namespace

namespace {

// The bill's total and what remains are the money model's figures, the ones the payment screen shows,
// also where rounding each percentage to the cent and rounding their sum part ways.
TEST_F(BillTest, TheBillShowsTheScreensFigures) {
    // Each round prints the dinner's lines but sets its own subtotal, so the total is seen to
    // follow the ticket's stored subtotal.
    struct Case {
        const char* what;
        double subtotal, discount, gratuity, surcharge, paid;
    };
    // In the case of 0.05, gratuity and surcharge come to half a cent each: rounded up one by one
    // they add 2 cents, rounded as a sum 1 cent. The expected total is asked of TicketMoney and
    // not written here.
    for (const auto& c : std::vector<Case>{{"the dinner", 21.6, 5, 0, 10, 15},
                                           {"a discount of 10 % on 20.30", 20.30, 10, 0, 0, 0},
                                           {"percentages of a few cents", 0.05, 0, 10, 10, 0},
                                           {"a gratuity with part paid", 42.30, 0, 5, 0, 20}}) {
        TicketsObject t = dinnerTicket();
        // Payments stay stored from round to round, and an id for each case keeps them with their
        // own ticket.
        t.ticketId = std::string("T-") + c.what;
        t.subtotal = c.subtotal;
        t.discount = c.discount;
        t.gratuity = c.gratuity;
        t.surcharge = c.surcharge;
        if (c.paid > 0) pay(t.ticketId, "Cash", c.paid);
        // The percentages go in as surcharge, discount, gratuity, which is not the order of the
        // fields in Case. They are all plain doubles, so a mix-up would still compile.
        const TicketMoney m = TicketMoney::ofSubtotal(toCents(c.subtotal), {c.surcharge, c.discount, c.gratuity}, toCents(c.paid));
        const QString text = QString::fromStdString(renderBill(receiptPrinter(), t, dinner()));
        const QString total = QStringLiteral("\"Total\" | @250 1x2 \":\" | ");
        const int at = text.indexOf(total);
        ASSERT_GE(at, 0) << c.what;
        // Searching only 80 characters from the "Total" cell keeps an equal amount in another row
        // from passing. The quotes around the amount rule out a longer number.
        EXPECT_TRUE(text.mid(at, 80).contains(QStringLiteral("\"$") + QString::fromStdString(moneyText(fromCents(m.totalCents))) + "\""))
            << c.what << "\n"
            << text.mid(at, 80).toStdString();
        if (c.paid > 0) {
            EXPECT_TRUE(text.contains(QStringLiteral("\"$") + QString::fromStdString(moneyText(fromCents(m.dueCents))) + "\"")) << c.what;
        }
        // With the variable set, the decoded bill is also written to a file such as
        // bill-the-dinner.txt; without it nothing is written.
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QFile out(QDir(folder).filePath(QStringLiteral("bill-%1.txt").arg(QString::fromStdString(c.what).replace(' ', '-'))));
            if (out.open(QIODevice::WriteOnly)) out.write(text.toUtf8());
        }
    }
}

// Every bill's rows add up: the subtotal less the discounts, plus gratuity and surcharge, is the total;
// the payments are the total with the cash rounding, less what remains. A voided line counts for nothing,
// the tax is the money model's (on the subtotal less the discount, by the venue's rule), and cash that
// settled to the rounded due prints the rounding as a row of its own.
TEST_F(BillTest, TheRowsAddUpToTheTotal) {
    auto priced = [](std::string id, double price, double discount = 0, int64_t voided = 0) {
        OrderModel l = K::line(std::move(id), K::product(2, "Fries", 20), 1, price);
        l.rateOfDiscount = discount;
        l.voidItem = voided;
        return l;
    };
    struct Payment {
        std::string name;
        double amount;
    };
    struct Case {
        const char* what;
        std::vector<OrderModel> lines;
        double subtotal, discount, gratuity, surcharge;
        bool variableTax;
        std::vector<Payment> paid;
        std::map<std::string, std::string> rows;  // rows that must print as given
    };
    // In the first case 10.00 and 5.00 less 10 % make the stored 14.50; the bill shows 15.00 less
    // 0.50, adds a surcharge of 1.45 and ends at 15.95. GST is 3/23 of the taxed amount, here
    // 1.89, or at the venue's rate of 10 % it is 23 x 10/110 = 2.09. Cash of 10.20 settles 10.23
    // with a rounding of -0.03, while the same amount by card leaves 0.03 owing.
    const std::vector<Case> cases{
        {"a voided line counts for nothing",
         {priced("a", 10), priced("b", 5, 10), priced("c", 3.5, 0, 1)},
         14.50,
         0,
         0,
         10,
         false,
         {},
         {{"Subtotal", "15.00"}, {"Item Discount", "0.50"}, {"Surcharge", "1.45"}, {"GST", "1.89"}, {"Total", "15.95"}}},
        {"tax on the subtotal less the discount",
         {priced("a", 13.29)},
         13.29,
         10,
         0,
         0,
         false,
         {},
         {{"Discount", "1.33"}, {"GST", "1.56"}, {"Total", "11.96"}}},
        {"a surcharge holds no tax", {priced("a", 9.30)}, 9.30, 0, 0, 10, false, {}, {{"GST", "1.21"}, {"Total", "10.23"}}},
        {"the venue's own rate", {priced("a", 23)}, 23, 0, 0, 0, true, {}, {{"GST", "2.09"}}},
        {"two cash tenders to the rounded due",
         {priced("a", 10.23)},
         10.23,
         0,
         0,
         0,
         false,
         {{"Cash", 5}, {"Cash", 5.20}},
         {{"Total", "10.23"}, {"Rounding", "-0.03"}}},
        {"cash rounded up", {priced("a", 7.75)}, 7.75, 0, 0, 0, false, {{"Cash", 7.80}}, {{"Total", "7.75"}, {"Rounding", "0.05"}}},
        {"a card short of the total owes it", {priced("a", 10.23)}, 10.23, 0, 0, 0, false, {{"EFTPOS", 10.20}}, {{"Remaining", "0.03"}}},
        {"every percentage, split tenders",
         {priced("a", 20), priced("b", 12.45, 15)},
         30.58,
         5,
         10,
         2.5,
         false,
         {{"EFTPOS", 20}, {"Cash", 12.90}},
         {{"Rounding", "0.03"}}},
    };
    PrinterObject small = receiptPrinter();
    small.font = "6";  // size 1 throughout, so no row wraps
    // Matches rows such as "Rounding : $-0.03": a label, then an amount with its sign after the
    // dollar. Other rows are passed over.
    static const QRegularExpression row(QStringLiteral("^(.+?) : \\$(-?\\d+\\.\\d\\d)$"));
    int n = 0;
    for (const auto& c : cases) {
        // The tax settings are written in every round, so the case with the venue's own rate does
        // not affect those after it.
        SCOPED_TRACE(c.what);
        set(key::VARIABLE_TAX, c.variableTax);
        set(key::TAX_PERCENT, "10");
        TicketsObject t = dinnerTicket();
        t.ticketId = "7176200000010" + std::to_string(n++);
        t.discountReason.reset();
        t.customerId.reset();
        t.subtotal = c.subtotal;
        t.discount = c.discount;
        t.gratuity = c.gratuity;
        t.surcharge = c.surcharge;
        for (const auto& p : c.paid) pay(t.ticketId, p.name, p.amount);
        const BillAmounts a = BillAmounts::of(*pref, t, c.lines);
        // The customer bill, then the kitchen's priced ticket (which prints no "Remaining" row).
        for (const bool kitchen : {false, true}) {
            SCOPED_TRACE(kitchen ? "kitchen bill" : "bill");
            // Asking this map for a row that did not print gives 0, which is what the row counts
            // for in the sums below. Rows named by a case are looked up with count() first, so a
            // missing one fails.
            std::map<std::string, int64_t> figures;
            int64_t payments = 0;
            // this-> is needed because the new variable already hides the method of the same name
            // inside its own initialiser.
            const QStringList printed =
                kitchen ? this->printed(KitchenLayout::Bill, K::printer(), t, c.lines) : billLines(small, t, c.lines);
            for (const auto& l : printed) {
                const auto m = row.match(l.simplified());
                if (!m.hasMatch()) continue;
                const std::string label = m.captured(1).toStdString();
                const int64_t cents = toCents(m.captured(2).toDouble());
                // Added up and not stored by label, because a second "Cash" row would replace the
                // first.
                if (label == "Cash" || label == "EFTPOS") payments += cents;
                else figures[label] = cents;
            }
            const std::string all = printed.join('\n').toStdString();
            for (const auto& [label, text] : c.rows) {
                if (kitchen && label == "Remaining") continue;
                ASSERT_TRUE(figures.count(label)) << label << "\n" << all;
                EXPECT_EQ(figures[label], toCents(std::stod(text))) << label;
            }
            // The labels must be spelt as the bill prints them, since an unknown one would count
            // as 0. The last case gives 32.45 - 1.53 - 1.87 + 3.06 + 0.76 = 32.87.
            const int64_t total =
                figures["Subtotal"] - figures["Discount"] - figures["Item Discount"] + figures["Grativity"] + figures["Surcharge"];
            EXPECT_EQ(total, figures["Total"]) << all;
            // For the kitchen's ticket the amount owed comes from the model, and a negative due
            // counts as 0.
            const int64_t remaining =
                kitchen ? std::max<int64_t>(a.paidBy(records->getPaymentRecordByTicket(t.ticketId)).dueCents, 0) : figures["Remaining"];
            // For the two cash tenders this is 10.20 = 10.23 - 0.03 - 0, for the short card 10.20
            // = 10.23 + 0 - 0.03.
            EXPECT_EQ(payments, figures["Total"] + figures["Rounding"] - remaining) << all;
            // The figures are the model's, the one the payment screen and the display show.
            EXPECT_EQ(figures["GST"], a.money.taxCents);
            EXPECT_EQ(figures["Total"], a.money.totalCents);
        }
    }
}

}  // namespace
