/*
 * Builds kitchen tickets, bills and per-item tickets from the shared fixture and checks what a
 * printer would put on paper. Two tests fix a complete rendering, line by line; the others change
 * a setting, a printer field or the ticket and look only at the part that should move. Most orders
 * come from one small breakfast, so the same names, counts and prices return throughout. Settings
 * and stored records last for one test, but inside a test they stay in force, so the order of
 * set() and put() calls matters.
 */
#include <QImage>
#include <QRegularExpression>

#include "KitchenFixture.h"
#include "printing/EscPosText.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "printing/PrintingSettings.h"

using namespace vorn;
using namespace vorn::test;
using printsink::EscPosDecoder;
using K = KitchenFixture;

namespace {

// Two flat whites at 4.50 and one croissant at 3.00: three units worth 12.00, in two categories.
// The blanks around the size and the exclamation mark in the note are deliberate input, since
// printing drops them in some places. The modifiers cover a quantity of one, which prints no
// count, and of two, which prints "x 2".
std::vector<OrderModel> breakfast() {
    OrderModel flat = K::line("o1", K::product(1, "Flat white", 10), 2);
    flat.size = " Large ";
    flat.kitchenNote = "extra hot!";
    flat.modifiers = {K::modifier("Oat milk", 1), K::modifier("Sugar", 2)};
    OrderModel croissant = K::line("o2", K::product(2, "Croissant", 20), 1, 3.0);
    return {flat, croissant};
}

// The printed lines between the head and the rule above "Total Items".
QStringList body(const QStringList& lines) {
    // The trailing blank is part of the printed line, and indexOf compares whole lines, so it has
    // to be there.
    const qsizetype served = lines.indexOf(QStringLiteral("Served By : Ana "));
    qsizetype from = served + 1;
    // Skips the rule that closes the head, if there is one. value() returns an empty string past
    // the end of the list, so a short job does no harm here.
    if (lines.value(from) == QString(48, '-')) ++from;
    qsizetype to = served;
    while (to < lines.size() && !lines[to].startsWith(QStringLiteral("Total Items"))) ++to;
    // The last line before "Total Items" is a rule and is left out. With the first item at index 7
    // and "Total Items" at 12, the length is 12 - 1 - 7 = 4, which covers indexes 7 to 10.
    return lines.mid(from, to - 1 - from);
}

}  // namespace

// Sizes in the rendering are height by width, so the printer's item height 2 and width 1 give 2x1,
// and its department height 1 and width 2 give 1x2. The exclamation marks of both notes are gone
// on paper. The time comes from the ticket's creation time, read in the clock's UTC zone.
TEST_F(KitchenTest, KitchenTicketAsItPrints) {
    PrinterObject p = K::printer();
    // The invoice number, time and customer lines print only when the printer asks for them; the
    // fixture's printer leaves these flags alone.
    p.invoiceNumberVisibility = true;
    p.timeVisibility = true;
    p.customerDetailsVisibility = true;
    TicketsObject t = K::ticket();
    t.co_ref_note = "No nuts!";
    t.customerId = "C1";
    t.pagerNo = "7";
    EXPECT_EQ(render(KitchenLayout::Plain, p, t, breakfast()),
              "RESET\n"
              "FONT A\n"
              "[C 2x1 B] \"Kitchen\"\n"
              "[C 3x2 B] \"Pager 7\"\n"
              "[C 3x2 B] \"#12\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[C 1x2 B] \"DINE IN : T5\"\n"
              "\n"
              "[row] @0 1x1 B \"Guests :\" | @186 1x1 B \"4\"\n"
              "[C 2x2 B] \"Ruth Moss\"\n"
              "[C 2x2 B] \"12 High St.\"\n"
              "\n"
              "[C 2x2 B] \"0412 555 010\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[L 1x1 B] \"Invoice No : 71762000000000\"\n"
              "[L 1x1 B] \"Date 01 Nov, 2025 12:26 PM\"\n"
              "[L 1x1 B] \"Served By : Ana \"\n"
              "[L 1x1 B] \"Notes :No nuts\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[row] @0 2x1 \"2X\" | @93 2x1 \"Flat white\"\n"
              "[row] @93 1x1 \"Large\"\n"
              "[row] @93 1x1 \"-> extra hot\"\n"
              "[row] @93 1x1 \" -> Oat milk\"\n"
              "[row] @93 1x1 \" -> Sugar x 2\"\n"
              "[row] @0 2x1 \"1X\" | @93 2x1 \"Croissant\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[L 2x1] \"Total Items 3\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[C 1x1] \"Thanks\"\n"
              "FEED 2\n"
              "FEED 2\n\n\n\n\n\n"
              "CUT full");
}

TEST_F(KitchenTest, KitchenBillAsItPrints) {
    PrinterObject p = K::printer();
    p.invoiceNumberVisibility = true;
    p.customerDetailsVisibility = true;
    TicketsObject t = K::ticket("PICKUP");
    t.customerId = "C1";
    // Staff 3 is Ana, who therefore appears as the one who took the payment as well as the one who
    // served.
    t.payBy = 3;
    t.subtotal = 12;
    t.surcharge = 10;
    PaymentRecordObject card;
    card.recordId = "p1";
    // The payment is found through the ticket's id; the ticket itself does not list it.
    card.ticketId = t.ticketId;
    card.name = "Card";
    card.amount = 13.2;
    venue->put(card);
    auto lines = breakfast();
    // A combo id without a batch is enough for the bill to name the combo under the line.
    lines[1].comboId = "8";
    // The line still prints at its full $3.00; the half taken off shows only in the "Item
    // Discount" row.
    lines[1].rateOfDiscount = 50;
    EXPECT_EQ(render(KitchenLayout::Bill, p, t, lines),
              "RESET\n"
              "FONT A\n"
              "[C 2x1 B] \"Kitchen\"\n"
              "[C 3x2 B] \"#12\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[C 1x2 B] \"pickup\"\n"
              "\n"
              "[L 2x2 B] \"Ruth Moss\"\n"
              "[L 2x2] \"12 High St.\"\n"
              "\n"
              "[L 2x2] \"0412 555 010\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[L 1x1 B] \"Invoice No : 71762000000000\"\n"
              "[L 1x1 B] \"Served By : Ana \"\n"
              "[L 2x1 B] \"Paid By : Ana \"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[row] @0 2x1 \"2X\" | @93 2x1 \"Flat white\" | @497 2x1 \"$9.00\"\n"
              "[row] @93 1x1 \"Large\"\n"
              "[L 1x1] \"     -> extra hot\"\n"
              "[row] @93 1x1 \" -> Oat milk  $0.50\"\n"
              "[row] @93 1x1 \" -> Sugar x 2  $0.50\"\n"
              "\n"
              "[row] @0 2x1 \"1X\" | @93 2x1 \"Croissant\" | @497 2x1 \"$3.00\"\n"
              "[L 1x1] \"     -> Breakfast deal\"\n"
              "\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[L 2x1] \"Total Items 3\"\n"
              "[row] @0 2x1 \"Subtotal\" | @232 2x1 \": $13.50\"\n"
              "[row] @0 2x1 \"Item Discount\" | @232 2x1 \": $1.50\"\n"
              "[row] @0 2x1 \"Surcharge\" | @232 2x1 \": $1.20\"\n"
              "[row] @0 2x1 \"GST\" | @232 2x1 \": $1.57\"\n"
              "\n"
              "[L 2x1 B] \"Card : $13.20\"\n"
              "\n"
              "[L 2x1] \"Total : $13.20\"\n"
              "[L 1x1] \"------------------------------------------------\"\n"
              "[C 1x1] \"Thanks\"\n"
              "FEED 2\n"
              "FEED 2\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "CUT full");
}

TEST_F(KitchenTest, OrderTypePlacesAndOnlineBlock) {
    struct Case {
        const char* what;
        std::string type;
        bool department, bottom;
        std::vector<std::string> expected;  // the lines around the order type, in order
    };
    // The order type can stand in the head or below the footer, in different words: a table's
    // ticket says "Guests : 4" at the top and "Guests :4" at the bottom. With the department line
    // switched off, a dining ticket still shows its table and guests, while a takeout ticket goes
    // straight on to the waiter.
    const std::vector<Case> cases = {
        {"takeout at the top", "takeout", true, false, {"#12", "-", "TAKEOUT", "", "Served By : Ana "}},
        {"takeout without department", "takeout", false, false, {"#12", "-", "Served By : Ana "}},
        {"dining without department", "dining", false, false, {"#12", "-", "T5", "", "Guests : 4", "Served By : Ana "}},
        {"dining at the bottom", "dining", true, true, {"Thanks", "DINING : T5", "Guests :4"}},
        {"takeout at the bottom", "takeout", true, true, {"Thanks", "Takeout", ""}},
    };
    for (const auto& c : cases) {
        set(key::DEPARTMENT_NAME_IN_BOTTOM, c.bottom);
        PrinterObject p = K::printer();
        p.departmentVisibility = c.department;
        QStringList lines = printed(KitchenLayout::Plain, p, K::ticket(c.type), breakfast());
        // Shortens each full rule to one dash, so the expected lists can name a rule without
        // spelling out 48 characters.
        lines.replaceInStrings(QRegularExpression("^-{48}$"), "-");
        // The first expected line is the anchor, and the lines after it must follow without a gap;
        // an extra or missing line shifts the comparison and fails it.
        const qsizetype at = lines.indexOf(QString::fromStdString(c.expected.front()));
        ASSERT_GE(at, 0) << c.what;
        QStringList want;
        for (const auto& e : c.expected) want << QString::fromStdString(e);
        EXPECT_EQ(lines.mid(at, want.size()), want) << c.what << "\n" << lines.join('\n').toStdString();
        if (c.bottom) {
            EXPECT_FALSE(lines.mid(0, 6).contains(QStringLiteral("DINING : T5"))) << c.what;
        }
    }
}

TEST_F(KitchenTest, OnlineDeliveryTimes) {
    struct Case {
        std::string deliveryType;
        std::optional<int64_t> agreed;
        std::vector<std::string> expected;  // from the delivery type line to the closing rule
        bool reversed, underlined;
    };
    const int64_t at = K::kNow + 3600000;  // 13:26 UTC
    // A scheduled order prints its delivery time with the date, in reverse. An ASAP order prints
    // the agreed time if there is one, here 12:26; without one it falls back to the requested
    // 13:26, underlined and with a blank in front.
    const std::vector<Case> cases = {
        {"SCHEDULED", std::nullopt, {"SCHEDULED", "01-11-2025 01:26 PM"}, true, false},
        {"ASAP", K::kNow, {"ASAP", "12:26 PM"}, false, false},
        {"ASAP", std::nullopt, {"ASAP", " 01:26 PM"}, false, true},
    };
    for (const auto& c : cases) {
        TicketsObject t = K::ticket("ONLINE_DELIVERY");
        t.deliveryType = c.deliveryType;
        t.deliveryTime = at;
        t.agreedDeliveryTime = c.agreed;
        t.paymentType = "Card";
        auto bytes = receipt->getKitchenReceipt(K::printer(), t, breakfast(), false);
        ASSERT_TRUE(bytes.ok());
        const auto items = EscPosDecoder::decode(*bytes);
        QStringList lines = EscPosDecoder::lines(items);
        // The online block prints the type with a trailing blank. The department line would print
        // it without one, so the two checks tell them apart.
        EXPECT_TRUE(lines.contains(QStringLiteral("ONLINE DELIVERY "))) << lines.join('\n').toStdString();
        EXPECT_FALSE(lines.contains(QStringLiteral("ONLINE DELIVERY")));  // no department line for online types
        const qsizetype i = lines.indexOf(QString::fromStdString(c.deliveryType));
        ASSERT_GE(i, 0);
        EXPECT_EQ(lines.value(i + 1).toStdString(), c.expected[1]) << c.deliveryType;
        EXPECT_EQ(lines.value(i + 2), QString(48, '-')) << c.deliveryType;
        for (const auto& it : items) {
            // Empty lines have no segments, so reading the first one without this test would run
            // past the end.
            if (!it.isLine() || it.segments.empty()) continue;
            // Style is checked on the decoded items, because the plain lines used above have lost
            // it.
            if (it.text() == QString::fromStdString(c.deliveryType)) {
                EXPECT_EQ(it.segments[0].style.reverse, c.reversed) << c.deliveryType;
            }
            if (it.text() == QString::fromStdString(c.expected[1])) {
                EXPECT_EQ(it.segments[0].style.underline, c.underlined) << c.deliveryType;
            }
        }
    }
}

TEST_F(KitchenTest, CategoryGroupsKeepLinesWithoutANamedCategory) {
    set(key::GROUP_CATEGORY, true);
    // Category 30 has position 0, ahead of both named ones, yet its line must not come first:
    // without a name it falls into "Other", which closes the list together with the product that
    // has no category.
    auto lines = breakfast();
    lines.push_back(K::line("o3", K::product(3, "Juice", 30), 1));            // a category without a name
    lines.push_back(K::line("o4", K::product(4, "Water", std::nullopt), 1));  // no category at all
    lines.push_back(K::line("o5", K::product(5, "Muffin", 20), 1));
    // In this grouping the item prints as a line with its size behind the name, not as a row with
    // the size below it, hence "2X Flat white  Large ".
    const QStringList out = printed(KitchenLayout::Plain, K::printer(), K::ticket(), lines);
    // Bakery comes first by position; the kitchen still sees the lines the catalogue gives no named group.
    EXPECT_EQ(body(out).join('|').toStdString(), "Bakery|" + std::string(48, '-') + "|1X Croissant |1X Muffin |Coffee|" +
                                                     std::string(48, '-') +
                                                     "|2X Flat white  Large |     -> extra hot| -> Oat milk| -> Sugar x 2|Other|" +
                                                     std::string(48, '-') + "|1X Juice |1X Water ");
    // 2 + 1 + 1 + 1 + 1 = 6, so the lines under "Other" are counted too.
    EXPECT_TRUE(out.contains(QStringLiteral("Total Items 6")));
}

TEST_F(KitchenTest, SubCategoryHeadingsAndCategoryOrder) {
    SubCategoryObject hot, cold;
    hot.subId = 1;
    hot.categoryId = 10;
    hot.subName = "Hot";
    hot.position = 1;
    // Copied so that both belong to Coffee; only the id, the name and the position differ. Cold
    // has the lower position but comes later in the order lines, which lets the two sortings below
    // give different results.
    cold = hot;
    cold.subId = 2;
    cold.subName = "Cold";
    cold.position = 0;
    venue->put(hot);
    venue->put(cold);
    // Returns a changed copy of the line; std::nullopt would leave the product without a
    // sub-category.
    auto with = [](OrderModel l, std::optional<int64_t> sub) {
        l.menu.subcategoryId = sub;
        return l;
    };
    const std::vector<OrderModel> lines = {
        with(K::line("a", K::product(1, "Latte", 10), 1), 1), with(K::line("b", K::product(2, "Mocha", 10), 1), 1),
        with(K::line("c", K::product(3, "Iced tea", 10), 1), 2), K::line("d", K::product(4, "Scone", 20), 1)};
    set(key::SUB_CATEGORY_PRINT, true);
    const std::string r(48, '-');
    // With headings alone the groups keep the order in which the ticket first mentions them: Hot,
    // Cold, Bakery. A category without a sub-category prints its name followed by a blank.
    EXPECT_EQ(body(printed(KitchenLayout::Plain, K::printer(), K::ticket(), lines)).join('|').toStdString(),
              "Coffee Hot|1X Latte|1X Mocha|" + r + "|Coffee Cold|1X Iced tea|" + r + "|Bakery |1X Scone");
    set(key::KITCHEN_PRINT_IN_CATEGORY_ORDER, true);
    // With category order switched on as well, groups sort by category position and then by
    // sub-category position: Bakery (1), then Coffee (2) with Cold (0) before Hot (1). The lines
    // inside a group keep their order.
    EXPECT_EQ(body(printed(KitchenLayout::Plain, K::printer(), K::ticket(), lines)).join('|').toStdString(),
              "Bakery |1X Scone|" + r + "|Coffee Cold|1X Iced tea|" + r + "|Coffee Hot|1X Latte|1X Mocha");
}

TEST_F(KitchenTest, ComboHeadingsFollowTheComboInstance) {
    // The combo id says which deal a line belongs to and the batch says which sale of it. Without
    // a batch the helper leaves both unset and returns a plain line.
    auto combo = [](std::string id, const std::string& name, std::optional<std::string> batch) {
        OrderModel l = K::line(std::move(id), K::product(1, name, 10), 1);
        if (batch) {
            l.comboId = "8";
            l.comboBatch = batch;
        }
        return l;
    };
    const std::string r(48, '-');
    // Two lines of one combo share a heading; a second instance of it starts a new one; a plain line closes it.
    const std::vector<OrderModel> lines = {combo("a", "Latte", "b1"), combo("b", "Toast", "b1"), combo("c", "Latte", "b2"),
                                           combo("d", "Water", std::nullopt)};
    EXPECT_EQ(body(printed(KitchenLayout::Plain, K::printer(), K::ticket(), lines)).join('|').toStdString(),
              "*Breakfast deal|1X Latte|1X Toast|" + r + "|*Breakfast deal|1X Latte|" + r + "|1X Water");
    // The bill layout names the combo under each of its lines instead.
    const QStringList bill = printed(KitchenLayout::Bill, K::printer(), K::ticket(), lines);
    // Three of the four lines carry the combo id, so the name appears three times, without regard
    // to the batches.
    EXPECT_EQ(bill.count(QStringLiteral("     -> Breakfast deal")), 3);
    EXPECT_FALSE(bill.contains(QStringLiteral("*Breakfast deal")));
}

TEST_F(KitchenTest, ReprintAndVoidBanners) {
    struct Case {
        const char* what;
        std::string status;
        bool reprint, printVoid;
        std::vector<std::string> banner;
        bool voidedLinePrints;
    };
    // In these cases the voided line prints exactly when a voided ticket is reprinted, with or
    // without the void printing setting. A reprint of an unpaid ticket gets its own banner but
    // still leaves the voided line out.
    const std::vector<Case> cases = {
        {"a first print", "UNPAID", false, false, {}, false},
        {"a reprint", "UNPAID", true, false, {"***REPRINT KOT***"}, false},
        {"a voided ticket reprinted", "VOID", true, true, {"***********", "This Ticket is being Void", "***********"}, true},
        // The kitchen's void ticket: a reprint of a voided ticket that left its lines out would only ask the
        // kitchen to make it again.
        {"a voided ticket reprinted without void printing",
         "VOID",
         true,
         false,
         {"***********", "This Ticket is being Void", "***********"},
         true},
        {"a voided ticket printed without void printing", "VOID", false, false, {}, false},
    };
    for (const auto& c : cases) {
        set(key::PRINT_VOID_ORDER, c.printVoid);
        TicketsObject t = K::ticket("takeout");
        t.ticketStatus = c.status;
        auto lines = breakfast();
        // The croissant alone is voided, so it can be followed through the job while the flat
        // whites print in every case.
        lines[1].voidItem = 1;
        for (KitchenLayout layout : {KitchenLayout::Plain, KitchenLayout::Grouped}) {
            auto bytes = receipt->build(layout, K::printer(), t, lines, c.reprint);
            ASSERT_TRUE(bytes.ok());
            const auto items = EscPosDecoder::decode(*bytes);
            const QStringList out = EscPosDecoder::lines(items);
            // The banner sits directly below the first rule of the ticket, so the comparison
            // starts one line after it.
            const qsizetype at = out.indexOf(QString(48, '-'));
            QStringList want;
            for (const auto& b : c.banner) want << QString::fromStdString(b);
            // A banner is followed by one empty line.
            if (!want.isEmpty()) want << QString();
            EXPECT_EQ(out.mid(at + 1, want.size()), want) << c.what;
            bool reversed = false, found = false;
            for (const auto& it : items)
                if (it.isRow() && it.text().contains(QStringLiteral("Croissant"))) {
                    found = true;
                    reversed = it.segments.back().style.reverse;
                }
            EXPECT_EQ(found, c.voidedLinePrints) << c.what;
            EXPECT_EQ(reversed, c.voidedLinePrints) << c.what;
            // The units counted are the units listed: 2 flat whites, and the croissant when it prints.
            if (layout == KitchenLayout::Plain) {
                EXPECT_TRUE(out.contains(c.voidedLinePrints ? QStringLiteral("Total Items 3") : QStringLiteral("Total Items 2")))
                    << c.what << ": " << out.join('|').toStdString();
            }
            // A grouped job gives the voided line its own item ticket only when it prints.
            if (layout == KitchenLayout::Grouped) {
                EXPECT_EQ(EscPosDecoder::commands(items).count(QStringLiteral("CUT full")), c.voidedLinePrints ? 2 : 1) << c.what;
            }
        }
    }
}

// The grouped layout prints a separate, separately cut ticket for each order line. The footer and
// the totals repeat on each, so the counts below are 3, while "Total Items 4" stays the sum for
// the whole order: 2 + 1 + 1.
TEST_F(KitchenTest, ItemTicketsOnePerLineEachWithTheWholeHead) {
    PrinterObject p = K::printer();
    p.invoiceNumberVisibility = true;
    auto lines = breakfast();
    lines.push_back(K::line("o3", K::product(3, "Muffin", 20), 1));
    // The third line gets a tag without a name, the second none at all and the first a named one,
    // so the name can reach the other two tickets only from the first line.
    lines[2].tag = PriceTagObject{};
    lines[0].tag = PriceTagObject{};
    lines[0].tag->tagName = "Happy hour";
    TicketsObject t = K::ticket();
    const auto items = EscPosDecoder::decode(*receipt->groupedReceipt(p, t, lines, false));
    QStringList out = EscPosDecoder::lines(items);
    EXPECT_EQ(EscPosDecoder::commands(items).count(QStringLiteral("CUT full")), 3);
    EXPECT_EQ(out.count(QStringLiteral("Kitchen")), 3);
    EXPECT_EQ(out.count(QStringLiteral("Total Items 4")), 3);
    // Every item ticket carries the first line's price tag, whatever its own line has.
    EXPECT_EQ(out.count(QStringLiteral("Happy hour")), 3);
    EXPECT_EQ(out.count(QStringLiteral("Guests :4")), 3);
    QStringList itemRows;
    for (const auto& it : items)
        if (it.isRow() && it.text().contains('X')) itemRows << it.text();
    EXPECT_EQ(itemRows.join('|').toStdString(), "2X Flat white|1X Croissant|1X Muffin");
    // Cut apart, the item tickets differ only from their item row on: each carries the same whole head.
    std::vector<QStringList> tickets(1);
    for (const auto& it : items) {
        // A new list begins after each cut, so three cuts give four lists, and the last must be
        // empty: nothing may print after the final cut.
        tickets.back() << it.render();
        if (!it.isLine() && it.command == QStringLiteral("CUT full")) tickets.emplace_back();
    }
    ASSERT_EQ(tickets.size(), 4u);
    EXPECT_TRUE(tickets.back().isEmpty());
    auto head = [](const QStringList& ticket) {
        // Finds the item row by its quantity at dot 0 in the item size. Everything before it is
        // the head.
        const qsizetype row = ticket.indexOf(QRegularExpression(QStringLiteral("^\\[row\\] @0 2x1 \"\\dX\".*")));
        return ticket.mid(0, row);
    };
    EXPECT_EQ(head(tickets[0]).mid(0, 3).join('|').toStdString(), "RESET|FONT A|[C 2x1 B] \"Kitchen\"");
    // Guards the comparison that follows, since two heads that were both nearly empty would also
    // be equal.
    EXPECT_GT(head(tickets[0]).size(), 8);
    EXPECT_EQ(head(tickets[1]).join('\n').toStdString(), head(tickets[0]).join('\n').toStdString());
    EXPECT_EQ(head(tickets[2]).join('\n').toStdString(), head(tickets[0]).join('\n').toStdString());
    EXPECT_TRUE(out.contains(QStringLiteral("     -> extra hot")));
    // An order without lines is not an error; it gives a successful result with no bytes, so not
    // even a reset is sent.
    EXPECT_TRUE(receipt->groupedReceipt(p, t, {}, false)->isEmpty());
}

TEST_F(KitchenTest, CashTotalsPrintInCrossedSizesOnItemTickets) {
    set(key::KITCHENPRINTCASH, true);
    PrinterObject p = K::printer();
    // Width 2 and height 1 are unequal on purpose: with equal values the crossed sizes would look
    // the same as the straight ones.
    p.itemWidth = "2";
    p.itemHeight = "1";
    TicketsObject t = K::ticket();
    t.subtotal = 23;
    const std::string job = render(KitchenLayout::Grouped, p, t, {breakfast()[1]});
    // Item and tax rows take the item size as it is, 1x2, while the subtotal and total have height
    // and width swapped, 2x1. The price is the bare number 3 and ends five dots before the paper
    // edge: 558 - 5 - 24 = 529. The tax is 23 * 15 / 115 = 3.00.
    EXPECT_NE(job.find("[row] @0 1x2 \"1X\" | @93 1x2 \"Croissant\" | @529 1x2 \"3\""), std::string::npos) << job;
    EXPECT_NE(job.find("[row] @0 2x1 \"Subtotal\" | @186 2x1 \": $23.00\""), std::string::npos) << job;
    EXPECT_NE(job.find("[row] @0 1x2 \"GST\" | @232 1x2 \": $3.00\""), std::string::npos) << job;
    EXPECT_NE(job.find("[L 2x1] \"Total : $23.00\""), std::string::npos) << job;
}

TEST_F(KitchenTest, BillTotals) {
    struct Case {
        const char* what;
        double subtotal, discount, gratuity, surcharge;
        bool variableTax;
        const char* rate;
        std::vector<std::string> rows;  // the totals rows as printed
    };
    // Prices include the tax, so it is taken out of the amount: 23 * 10 / 110 = 2.09. Gratuity and
    // surcharge are percentages of the subtotal before the discount, and the tax leaves both out
    // but respects the discount: (100 - 10) * 15 / 115 = 11.74, and 50 * 15 / 115 = 6.52. The
    // totals follow the ticket's own subtotal, not the sum of its lines, which is 9.00 here.
    const std::vector<Case> cases = {
        {"fixed tax", 23, 0, 0, 0, false, "15", {"Subtotal : $23.00", "GST : $3.00", "Total : $23.00"}},
        {"rate 15", 23, 0, 0, 0, true, "15", {"Subtotal : $23.00", "GST : $3.00", "Total : $23.00"}},
        {"rate 10", 23, 0, 0, 0, true, "10", {"Subtotal : $23.00", "GST : $2.09", "Total : $23.00"}},
        {"discount and surcharge",
         100,
         10,
         0,
         5,
         false,
         "15",
         // The discount prints as a row of its own, so the rows add up to the total.
         {"Subtotal : $100.00", "Discount : $10.00", "Surcharge : $5.00", "GST : $11.74", "Total : $95.00"}},
        {"gratuity", 50, 0, 10, 0, false, "15", {"Subtotal : $50.00", "Grativity : $5.00", "GST : $6.52", "Total : $55.00"}},
    };
    // The grouped ticket prints the same totals on each item ticket when prices are asked for.
    set(key::KITCHENPRINTCASH, true);
    for (const auto& c : cases) {
        set(key::VARIABLE_TAX, c.variableTax);
        set(key::TAX_PERCENT, c.rate);
        TicketsObject t = K::ticket("takeout");
        t.subtotal = c.subtotal;
        t.discount = c.discount;
        t.gratuity = c.gratuity;
        t.surcharge = c.surcharge;
        // Item rows one high and wide, so the grouped ticket's crossed sizes do not wrap the labels.
        PrinterObject p = K::printer();
        p.itemHeight = "1";
        for (KitchenLayout layout : {KitchenLayout::Bill, KitchenLayout::Grouped}) {
            QStringList totals;
            // Only totals have a colon before the dollar sign; item prices do not, so they are
            // filtered out.
            for (const QString& l : printed(layout, p, t, {breakfast()[0]}))
                if (l.contains(QStringLiteral(" : $")) || l.contains(QStringLiteral(": $"))) totals << l;
            QStringList want;
            for (const auto& r : c.rows) want << QString::fromStdString(r);
            EXPECT_EQ(totals.join('|').toStdString(), want.join('|').toStdString())
                << c.what << (layout == KitchenLayout::Bill ? " (bill)" : " (grouped)");
        }
    }
    // Line discounts and the ticket's payments.
    PaymentRecordObject cash;
    // Stored only after the loop, because "Cash : $10.00" would pass the filter there and land
    // among the totals. All tickets of the fixture share one id, so an earlier write would have
    // reached each of them.
    cash.recordId = "p1";
    cash.ticketId = K::ticket().ticketId;
    cash.name = "Cash";
    cash.amount = 10;
    venue->put(cash);
    auto lines = breakfast();
    lines[0].rateOfDiscount = 10;
    TicketsObject t = K::ticket("takeout");
    t.subtotal = 12;
    const QStringList out = printed(KitchenLayout::Bill, K::printer(), t, lines);
    // Ten percent of the two flat whites, 9.00, is 0.90.
    EXPECT_TRUE(out.contains(QStringLiteral("Item Discount : $0.90")));
    EXPECT_TRUE(out.contains(QStringLiteral("Cash : $10.00")));
    // A modifier prints its price as it stands, not multiplied by its quantity of 2.
    EXPECT_TRUE(out.contains(QStringLiteral(" -> Sugar x 2  $0.50")));
    EXPECT_TRUE(out.contains(QStringLiteral("takeout")));
}

TEST_F(KitchenTest, SizeCodesFailOnlyTheJobsThatUseThem) {
    struct Case {
        const char* what;
        std::string PrinterObject::*field;
        const char* code;
        bool subCategoryHeadings;
        bool ok;
    };
    // A valid code is a whole number from 1 to 8 written as text. The category size is looked at
    // only when category headings are printed, so the same bad code passes in one case and fails
    // in the next.
    const std::vector<Case> cases = {
        {"an item height of 9", &PrinterObject::itemHeight, "9", false, false},
        {"an empty department width", &PrinterObject::departmentWidth, "", false, false},
        {"a sub-item code that is no number", &PrinterObject::subItemWidth, "x", false, false},
        {"a category code without category headings", &PrinterObject::customerNameHeight, "0", false, true},
        {"a category code with category headings", &PrinterObject::customerNameHeight, "0", true, false},
        {"the largest code", &PrinterObject::itemWidth, "8", false, true},
    };
    for (const auto& c : cases) {
        set(key::SUB_CATEGORY_PRINT, c.subCategoryHeadings);
        PrinterObject p = K::printer();
        // Member access binds tighter than the pointer-to-member operator, so this reads as
        // p.*(c.field) and sets the one field named by the case.
        p.*c.field = c.code;
        auto bytes = receipt->getKitchenReceipt(p, K::ticket(), breakfast(), false);
        EXPECT_EQ(bytes.ok(), c.ok) << c.what;
        if (!bytes.ok()) {
            // The message has to contain the printer's name, so that with several printers it is
            // clear which one holds the bad code.
            EXPECT_NE(bytes.error().message.find("Kitchen"), std::string::npos) << c.what;
        }
    }
    PrinterObject p = K::printer();
    // Broken JSON fails the job in all three layouts, unlike a size code that a layout may not
    // need.
    p.meta_data = "{pw:";
    for (KitchenLayout layout : {KitchenLayout::Plain, KitchenLayout::Bill, KitchenLayout::Grouped})
        EXPECT_FALSE(receipt->build(layout, p, K::ticket(), breakfast(), false).ok());
}

TEST_F(KitchenTest, TextEncodingOffAndOn) {
    auto lines = breakfast();
    lines[0].menu.name = QString::fromUtf8("宫保鸡丁 Chicken").toStdString();
    // The control characters must go and the text after them must stay, hence "Extra@V0 chilli" in
    // the output.
    lines[0].modifiers = {K::modifier("Extra\x1b@\x1dV0 chilli", 1)};  // a modifier name with printer commands
    CustomerObject c;
    c.customerId = "C2";
    c.name = "Ruth\x1bp0 Moss";
    c.tel = "0412\x07";
    venue->put(c);
    TicketsObject t = K::ticket("takeout");
    t.customerId = "C2";
    PrinterObject p = K::printer();
    p.customerDetailsVisibility = true;
    for (bool chinese : {false, true}) {
        set(key::CONTAINS_CHINEESE, chinese);
        auto bytes = receipt->getKitchenReceipt(p, t, lines, false);
        ASSERT_TRUE(bytes.ok());
        const auto items = EscPosDecoder::decode(*bytes);
        const QStringList out = EscPosDecoder::lines(items);
        // Only the job's own commands: no text reset, cut or pulse.
        QStringList cmds = EscPosDecoder::commands(items);
        // One reset and one cut belong to the job itself. A second reset could only come from the
        // modifier name, and a pulse only from the customer's name.
        EXPECT_EQ(cmds.count(QStringLiteral("RESET")), 1) << chinese;
        EXPECT_EQ(cmds.filter(QStringLiteral("PULSE")).size(), 0);
        EXPECT_EQ(cmds.filter(QStringLiteral("CUT")).size(), 1);
        EXPECT_TRUE(out.contains(QStringLiteral("Ruthp0 Moss"))) << out.join('\n').toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral(" -> Extra@V0 chilli")));
        if (!chinese) {
            // The six blanks are one between the columns, four for the Chinese characters and the
            // one already in the name.
            EXPECT_TRUE(out.contains(QStringLiteral("2X      Chicken"))) << out.join('\n').toStdString();
        } else if (EscPosText::gbkAvailable()) {
            EXPECT_TRUE(out.contains(QString::fromUtf8("2X 宫保鸡丁 Chicken"))) << out.join('\n').toStdString();
        }
    }
}

TEST_F(KitchenTest, CutVariantsEndEveryLayout) {
    struct Case {
        const char* setting;
        QByteArray tail;
    };
    // An empty setting gives five line feeds and a full cut, "1" sends ESC m instead, and other
    // text goes out as the raw bytes of the command, without the extra line feeds. Each tail
    // begins with the two-line feed that comes before the cut.
    const std::vector<Case> cases = {
        {"", QByteArray("\x1b\x64\x02\n\n\n\n\n\x1d\x56\x30", 11)},
        {"1", QByteArray("\x1b\x64\x02\x1b\x6d", 5)},
        {"\x1dV\x42\x10", QByteArray("\x1b\x64\x02\x1dV\x42\x10", 7)},
    };
    for (const auto& c : cases) {
        set(key::PAPER_CUT_COMMAND, c.setting);
        for (KitchenLayout layout : {KitchenLayout::Plain, KitchenLayout::Bill, KitchenLayout::Grouped}) {
            auto bytes = receipt->build(layout, K::printer(), K::ticket(), {breakfast()[1]}, false);
            ASSERT_TRUE(bytes.ok());
            EXPECT_TRUE(bytes->endsWith(c.tail)) << c.setting << " " << int(layout) << " " << bytes->right(12).toHex(' ').toStdString();
            // Each tail already opens with one feed, so putting another in front of it demands two
            // feeds in a row.
            EXPECT_TRUE(bytes->endsWith(QByteArray("\x1b\x64\x02", 3) + c.tail)) << "two feeds before the cut";
        }
    }
}

TEST_F(KitchenTest, LogosComeOnlyFromTheDataFolder) {
    QImage logo(300, 60, QImage::Format_RGB32);
    logo.fill(Qt::black);
    ASSERT_TRUE(logo.save(dir.filePath("logo.png"), "PNG"));
    QTemporaryDir elsewhere;
    // The same picture under the same file name, so only the folder can decide whether it prints.
    ASSERT_TRUE(logo.save(elsewhere.filePath("logo.png"), "PNG"));
    struct Case {
        std::string path;
        int images;
    };
    // Each accepted path gives two images, one for the top logo and one for the bottom. Absolute
    // and relative paths both work inside the data folder. The last path really leads to the file,
    // since both temporary folders are created side by side, so its refusal is not just a missing
    // file.
    const std::vector<Case> cases = {{dir.filePath("logo.png").toStdString(), 2},
                                     {"logo.png", 2},
                                     {elsewhere.filePath("logo.png").toStdString(), 0},
                                     {"../" + QFileInfo(elsewhere.path()).fileName().toStdString() + "/logo.png", 0}};
    for (const auto& c : cases) {
        PrinterObject p = K::printer();
        p.topLogo = c.path;
        p.bottomLogo = c.path;
        auto bytes = receipt->getKitchenReceipt(p, K::ticket(), breakfast(), false);
        // A logo that may not be used is left out and the ticket still prints; the job must not
        // fail because of it.
        ASSERT_TRUE(bytes.ok()) << c.path;
        EXPECT_EQ(EscPosDecoder::commands(EscPosDecoder::decode(*bytes)).filter(QStringLiteral("IMAGE")).size(), c.images) << c.path;
    }
}

// All three jobs go through the same receipt object. The wide one runs between two equal narrow
// ones, so any width or rule length that it left behind would change the third.
TEST_F(KitchenTest, APrintersWidthStaysWithItsOwnJob) {
    PrinterObject wide = K::printer("Wide");
    // Both values are text inside the JSON. A width of 576 moves the item name to 576 * 2 / 12 =
    // 96 dots, and 32 is the number of dashes in a rule.
    wide.meta_data = R"({"pw":"576","hr":"32"})";
    const std::string narrowFirst = render(KitchenLayout::Plain, K::printer(), K::ticket(), breakfast());
    const std::string wideJob = render(KitchenLayout::Plain, wide, K::ticket(), breakfast());
    const std::string narrowAfter = render(KitchenLayout::Plain, K::printer(), K::ticket(), breakfast());
    EXPECT_NE(wideJob.find("@96 2x1 \"Flat white\""), std::string::npos);
    EXPECT_NE(wideJob.find("\"" + std::string(32, '-') + "\""), std::string::npos);
    EXPECT_EQ(narrowAfter, narrowFirst);
    EXPECT_NE(narrowAfter.find("@93 2x1 \"Flat white\""), std::string::npos);
}
