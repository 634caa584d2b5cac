// What the order screen's views say, read from their view data: cart rows (counts, combo headers and
// prices, sub-rows, backgrounds), send times, totals and labels, product tiles, and the small views.
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "shared/ui/CartRows.h"
#include "shared/ui/Keypads.h"
#include "shared/ui/LookupViews.h"
#include "shared/ui/OrderFormat.h"
#include "order/ui/ProductGridView.h"
#include "order/ui/ProductTiles.h"
#include "order/ui/OrderUiFixture.h"

using namespace vorn;
using namespace vorn::ui;

namespace {

OrderModel line(const std::string& name, double count, double price) {
    OrderModel l;
    l.menu.name = name;
    l.count = count;
    l.tempRate = price;
    return l;
}

class Names : public CartNames {
public:
    QString comboName(const std::string& id) override {
        ++asked;
        return QStringLiteral("Combo ") + QString::fromStdString(id);
    }
    QString promoName(const std::string&) override { return QStringLiteral("Two for one"); }
    QString staffName(int64_t) override { return QStringLiteral("Ana"); }
    int asked = 0;
};

// Flattens a row's sub-rows to "text|amount", so that one list comparison checks wording, amounts
// and order together. A sub-row without an amount ends in the bar, as in "Large|".
QStringList subRows(const CartRowView& r) {
    QStringList out;
    for (const auto& s : r.subRows) out << s.text + QLatin1Char('|') + s.amount;
    return out;
}

}  // namespace

// Each slot builds its own data and shares nothing with the others, so they pass in any order. The
// earlier slots mostly compare plain view data and need no window; the keypad and look-up slots
// create real widgets.
class OrderViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Covers the texts of unsent rows with three lines: a plain one, a weighed one whose
    // fractional count shows three decimals, and one that carries every kind of sub-row at once.
    void rowTextsAndSubRows() {
        OrderModel plain = line("Latte", 2, 4.8);
        OrderModel weighed = line("Cheese", 0.5, 30);
        OrderModel rich = line("Burger", 1, 12);
        rich.size = "Large";
        rich.refund = 2;
        // Replaces the 12 given above, so the amounts below come from 4.5: the refund is 2 x 4.50
        // = 9.00 and the discount is 10 % of 4.50 = 0.45.
        rich.tempRate = 4.5;
        rich.rateOfDiscount = 10;
        rich.promoId = "3";
        rich.kitchenNote = "No onions";
        rich.notePrice = 0.5;
        // The modifier's own count of 3 multiplies its price: 3 x 0.50 gives the $1.50 expected
        // below.
        rich.modifiers.push_back(ModifierModel{7, 3, 1, "Cheese", 0.5, std::nullopt});
        rich.tag = PriceTagObject{};
        rich.tag->tagName = "Happy Hour";
        rich.paidCount = 1;
        Names names;
        const auto rows = buildCartRows({plain, weighed, rich}, CartRowOptions::unsent(false, std::nullopt), &names);
        QCOMPARE(rows[0].quantity, QStringLiteral("2"));
        QCOMPARE(rows[0].amount, QStringLiteral("$9.60"));
        QCOMPARE(rows[1].quantity, QStringLiteral("0.500"));
        QCOMPARE(rows[2].tagName, QStringLiteral("Happy Hour"));
        QCOMPARE(rows[2].paidCount, int64_t(1));
        // The order is part of what is checked: size, refund, discount, promotion, kitchen note,
        // then modifiers. Refund and discount are negative, while the note price and modifiers add
        // to the line.
        QCOMPARE(subRows(rows[2]), QStringList({"Large|", "Refund x2|-$9.00", "Discount|-$0.45", "Two for one|", "No onions|$0.50",
                                                "Cheese       x 3|$1.50"}));
        // Index 3 is the promotion, after size, refund and discount. A new kind of sub-row placed
        // before it would shift this index.
        QVERIFY(rows[2].subRows[3].dim && rows[2].subRows[3].italic);
        // The key joins a prefix for the kind of list with the row's position: "un" for unsent
        // rows here, "or" for sent ones in sentRowsTapAndPicks().
        QCOMPARE(rows[0].key, QStringLiteral("un0"));
        // Unsent rows carry their controls unless modifiers inhibit them.
        QVERIFY(rows[0].showAdd && rows[0].showRemove && rows[0].showDeleteIcon);
        // The first argument is now true, which takes the add, remove and delete controls from the
        // line that has modifiers. The plain line keeps its add control.
        const auto inhibited = buildCartRows({plain, rich}, CartRowOptions::unsent(true, std::nullopt), &names);
        QVERIFY(inhibited[0].showAdd && !inhibited[1].showAdd && !inhibited[1].showRemove && !inhibited[1].showDeleteIcon);
    }

    // Lines belong to one combo when both comboId and comboBatch match. The same combo ordered
    // twice therefore makes two groups, each with its own header, price and tint.
    void comboHeadersPricesAndTints() {
        auto combo = [](const std::string& name, double price, const std::string& batch, std::optional<double> discount = {}) {
            OrderModel l = line(name, 1, price);
            l.comboId = "9";
            l.comboBatch = batch;
            l.rateOfDiscount = discount;
            return l;
        };
        // The first three lines share a batch and the fourth repeats the combo in a batch of its
        // own, so headers are expected on rows 0 and 3 only.
        std::vector<OrderModel> lines = {combo("Main", 10, "1700000000000001"), combo("Side", 5, "1700000000000001", 10),
                                         combo("Drink", 3, "1700000000000001"), combo("Main", 10, "1700000000000002")};
        Names names;
        const auto rows = buildCartRows(lines, CartRowOptions::unsent(false, std::nullopt), &names);
        QVERIFY(rows[0].comboHeader && !rows[1].comboHeader && !rows[2].comboHeader && rows[3].comboHeader);
        // The header carries the price of the whole group with each line's discount taken off: 10
        // + 5 less 10 % + 3 = 17.50. The second group has one line, so its price is that line's
        // 10.00.
        QCOMPARE(rows[0].comboPrice, QStringLiteral("$17.50"));
        QCOMPARE(rows[3].comboPrice, QStringLiteral("$10.00"));
        QCOMPARE(names.asked, 1);                                                // one look-up per combo id in a build
        for (const auto& r : rows) QVERIFY(r.amount.isEmpty());                  // combo lines show no amount
        QVERIFY(subRows(rows[1]).filter(QStringLiteral("Discount")).isEmpty());  // nor a discount
        // The tint follows the batch and not the combo id: rows 0 and 1 match, while row 3 has the
        // same id but another colour.
        QCOMPARE(rows[0].background, rows[1].background);
        QVERIFY(rows[0].background != rows[3].background);
        // An alpha of 51 out of 255 is a 20 % tint.
        QCOMPARE(rows[0].background.alpha(), 51);
        // Two lines of the same batch, 10.00 and 5.00 less 10 %: 14.50 each.
        const auto prices = comboCombinedPrices({combo("A", 10, "7"), combo("B", 5, "7", 10), line("C", 1, 2)});
        QCOMPARE(*prices[0], 14.5);
        QCOMPARE(*prices[1], 14.5);
        // A line outside any combo has no combined price, so a caller must test the entry before
        // it reads it.
        QVERIFY(!prices[2]);
        // An empty batch text groups with other empty ones but opens no header at the list's start.
        OrderModel empty = combo("E", 2, "");
        const auto emptyRows = buildCartRows({empty}, CartRowOptions::unsent(false, std::nullopt), &names);
        QVERIFY(!emptyRows[0].comboHeader);
    }

    // Sets the order of precedence among row backgrounds. Where several states apply the stronger
    // one wins: voided beats paid, and selected beats refunded. Only a line with no state falls
    // back to the striping by position.
    void backgroundsInOrder() {
        OrderModel even = line("A", 1, 1), odd = line("B", 1, 1), voided = line("C", 1, 1), paid = line("D", 3, 1),
                   weighedPaid = line("E", 0.5, 1), refunded = line("F", 2, 1), selected = line("G", 1, 1);
        voided.voidItem = 1;
        voided.paidCount = 1;  // voided wins over paid
        voided.voidReason = "Spilt";
        // Paid in full, 3 of 3, which is what earns the green background.
        paid.paidCount = 3;
        // A weighed line counts as paid once paidCount reaches its count: 1 covers 0.5.
        weighedPaid.paidCount = 1;
        refunded.refund = 1;
        // Selection goes by id: this matches the "s" handed to the options below. The line is
        // refunded as well, so the check on row 6 shows that selection wins.
        selected.id = "s";
        selected.refund = 1;
        Names names;
        const auto rows = buildCartRows({even, odd, voided, paid, weighedPaid, refunded, selected},
                                        CartRowOptions::unsent(false, std::string("s")), &names);
        // Rows at even positions get a faint white and those at odd positions stay clear. Row 2 is
        // also at an even position, yet its voided colour replaces the stripe.
        QCOMPARE(rows[0].background, QColor(255, 255, 255, 13));
        QCOMPARE(rows[1].background, QColor(Qt::transparent));
        QCOMPARE(rows[2].background, QColor(0x14, 0x1E, 0x28, 128));
        QVERIFY(rows[2].voided);
        // The reason for a void comes after all other sub-rows and has no amount.
        QCOMPARE(subRows(rows[2]).last(), QStringLiteral("Spilt|"));
        QCOMPARE(rows[3].background, QColor(0x4C, 0xAF, 0x50, 128));
        QCOMPARE(rows[4].background, QColor(0x4C, 0xAF, 0x50, 128));
        QCOMPARE(rows[5].background, QColor(0xFF, 0x98, 0x00, 51));
        QCOMPARE(rows[6].background, QColor::fromRgba(0xFFEF6C00));
        QVERIFY(rows[6].selected);
    }

    // Sent rows take two callbacks in place of the unsent options. Voided and fully paid lines
    // cannot be tapped, and the add and remove controls are gone from a sent row.
    void sentRowsTapAndPicks() {
        OrderModel l1 = line("A", 3, 1), voided = line("B", 1, 1), paid = line("C", 2, 1);
        // Only this line gets an id, so the first callback says yes and the second gives 2 for it
        // alone.
        l1.id = "1";
        l1.batch = "1700000000000000";
        l1.printKot = 1;
        voided.voidItem = 1;
        voided.batch = "1700000000000000";
        paid.paidCount = 2;
        paid.batch = "1700000000000000";
        Names names;
        const auto rows = buildCartRows({l1, voided, paid},
                                        CartRowOptions::sent([](const OrderModel& l) { return l.id == std::optional<std::string>("1"); },
                                                             [](const OrderModel& l) { return l.id ? 2 : 0; }),
                                        &names);
        QVERIFY(rows[0].tapEnabled && !rows[1].tapEnabled && !rows[2].tapEnabled);
        QVERIFY(rows[1].hasLongPress);  // voided and paid lines keep their options
        QCOMPARE(rows[0].selectedCount, 2);
        QVERIFY(rows[0].italic && !rows[0].showAdd && !rows[0].showRemove);
        // The print mark comes from printKot: set to 1 it reads as printed, and left unset, as on
        // the voided line, as not printed.
        QCOMPARE(rows[0].print, CartRowView::Print::Printed);
        QCOMPARE(rows[1].print, CartRowView::Print::NotPrinted);
        QCOMPARE(rows[0].key, QStringLiteral("or0"));
    }

    // Covers the helpers that turn stored values into screen text. The dates are built in local
    // time and turned into epoch values here, so the expected texts hold in whatever zone the test
    // runs.
    void formats() {
        // 14:05 local on 3 March 2024.
        const QDateTime at(QDate(2024, 3, 3), QTime(14, 5));
        // A batch is a count of microseconds since the epoch held as text, hence the factor of
        // 1000 on the milliseconds.
        QCOMPARE(batchTime(std::to_string(at.toMSecsSinceEpoch() * 1000)), QStringLiteral("02:05 03|03|24"));
        // Text that is no number is treated as 0 and raises no error.
        QCOMPARE(batchTime("not a number"), batchTime("0"));
        // The clock has twelve hours and no morning or afternoon mark: 13:05 reads 01:05, and half
        // past midnight reads 12:30 rather than 00:30.
        QCOMPARE(clockTime(QDateTime(QDate(2024, 1, 1), QTime(13, 5)).toMSecsSinceEpoch()), QStringLiteral("01:05"));
        QCOMPARE(clockTime(QDateTime(QDate(2024, 1, 1), QTime(0, 30)).toMSecsSinceEpoch()), QStringLiteral("12:30"));
        // Sent and unsent lines are counted together and shown as a whole number: 1 + 2 + 0.5 =
        // 3.5 gives 4, and 1.4 gives 1.
        QCOMPARE(totalQuantity({line("a", 1, 1), line("b", 2, 1)}, {line("c", 0.5, 1)}), QStringLiteral("4"));
        QCOMPARE(totalQuantity({line("a", 1.4, 1)}, {}), QStringLiteral("1"));
        QCOMPARE(countText(2), QStringLiteral("2"));
        QCOMPARE(plainNumber(9), QStringLiteral("9.0"));
        QCOMPARE(ticketTypeName("dining"), QStringLiteral("Dine In"));
        // Apart from "dining", which has wording of its own, the name is made from the stored
        // text: underscores turn into spaces and only the first letter stays a capital.
        QCOMPARE(ticketTypeName("ONLINE_DELIVERY"), QStringLiteral("Online delivery"));
        QCOMPARE(ticketTypeName("takeout"), QStringLiteral("Takeout"));

        TicketsObject t;
        // Typed text comes first, then the ticket's own note. Without a ticket, or with an empty
        // note, the label invites one to be added.
        QCOMPARE(*noteLabel("typed", t), QStringLiteral("typed"));
        QCOMPARE(*noteLabel("", std::nullopt), QStringLiteral("Add Note"));
        t.co_ref_note = "";
        QCOMPARE(*noteLabel("", t), QStringLiteral("Add Note"));
        t.co_ref_note = "Birthday";
        QCOMPARE(*noteLabel("", t), QStringLiteral("Birthday"));
        t.co_ref_note.reset();
        // A ticket whose note is missing gives no label at all, unlike one whose note is an empty
        // text.
        QVERIFY(!noteLabel("", t));

        // Subtotal 100, surcharge 10, gratuity 5, discount 20, paid 30, lines 100: 65.
        TicketsObject stored;
        stored.subtotal = 100;
        stored.surcharge = 10;
        stored.gratuity = 5;
        stored.discount = 20;
        stored.paid = 30;
        // Sent and unsent lines add up to 60 + 40 = 100, then 100 + 10 + 5 - 20 - 30 = 65.
        QCOMPARE(payLabel(amountDue({line("a", 1, 60)}, {line("b", 1, 40)}, stored)), QStringLiteral("Pay : $65.00"));
        OrderModel voided = line("v", 1, 99);
        voided.voidItem = 1;
        // With no stored ticket the sum comes from the lines alone, and the voided 99 is left out.
        QCOMPARE(amountDue({}, {line("b", 1, 40), voided}, std::nullopt), 40.0);
    }

    // The leading # is optional. Six digits give an opaque colour, while eight put the alpha
    // first, so 80FF0000 is a half-clear red. Text that is not hex, an empty text and a missing
    // one all give no colour.
    void colourTexts() {
        QCOMPARE(colorFromHex(std::string("#303030"))->rgba(), 0xFF303030u);
        QCOMPARE(colorFromHex(std::string("303030"))->rgba(), 0xFF303030u);
        QCOMPARE(colorFromHex(std::string("#80FF0000"))->rgba(), 0x80FF0000u);
        QVERIFY(!colorFromHex(std::string("#zzzzzz")));
        QVERIFY(!colorFromHex(std::nullopt));
        QVERIFY(!colorFromHex(std::string("")));
    }

    // A tile's name breaks between words: the type steps down until the longest word fits the tile, and
    // only a word that cannot fit even at the least size is cut.
    void tileNamesBreakBetweenWords() {
        QFont base;
        base.setPixelSize(16);
        base.setWeight(QFont::DemiBold);
        const QStringList names = {QStringLiteral("Cappuccino"), QStringLiteral("Double Espresso"), QStringLiteral("Macchiato"),
                                   QStringLiteral("Chocolate Brownie Supreme"), QStringLiteral("Affogato")};
        for (int width : {58, 64, 70, 90}) {
            for (const QString& name : names) {
                const auto l = ProductGridView::fitName(base, name, width, 3);
                // Measures with the same font at the size fitName() chose, since widths at the
                // base size would say nothing about the result.
                QFont f = base;
                f.setPixelSize(l.px);
                const QStringList words = name.split(QLatin1Char(' '));
                bool tooLong = false;
                for (const QString& w : words) tooLong |= QFontMetrics(f).horizontalAdvance(w) > width;
                // Reads as "if a word is still too long, the size must be 10". When every word
                // fits, both sides are false and the check passes.
                QCOMPARE(tooLong, l.px == 10 && tooLong);  // shrunk as far as it goes before any cut
                // A word that is too wide even at 10 px has to be cut, so the check for whole
                // words below cannot apply to it.
                if (tooLong) continue;
                // Each piece between spaces must be a whole word of the name, or end in an
                // ellipsis where the text was shortened. A fragment such as "Cappuc" fails.
                for (const QString& line : l.lines)
                    for (const QString& piece : line.split(QLatin1Char(' ')))
                        QVERIFY2(words.contains(piece) || piece.endsWith(QChar(0x2026)),
                                 qPrintable(QStringLiteral("%1 at %2 px: \"%3\" at %4 px").arg(name).arg(width).arg(line).arg(l.px)));
                QVERIFY(l.px <= 16 && l.px >= 10);
            }
        }
    }

    // Follows the same six products through two settings, photos off and photos on, then checks
    // the price cache. Ids run from 1 to 6, so the tile at index i shows product i + 1.
    void productTiles() {
        auto product = [](int64_t id, double price, std::optional<std::string> photo, std::optional<std::string> color) {
            ProductObject p;
            p.id = id;
            p.name = "P" + std::to_string(id);
            p.shortName = "S" + std::to_string(id);
            p.salePrice = price;
            p.photo = std::move(photo);
            p.color = std::move(color);
            return p;
        };
        const std::vector<ProductObject> ps = {
            product(1, 3.2, std::nullopt, "#6d4c41"),  // no photo text
            product(2, 3.2, "  ", "#6d4c41"),          // blank
            product(3, 3.2, "http://127.0.0.1/x.png", "#6d4c41"),
            product(4, 3.2, "http://vorn_server3/x.png", "#6d4c41"),
            product(5, 0, std::nullopt, "#303030"),  // priced by its first size
            product(6, 0, "null", "#303030"),        // no sizes
        };
        // Two lines of product 1, with counts 1 and 2, must merge to 3, which the badge shows as
        // "x 3.0". A product that is not in the cart has an empty badge.
        std::unordered_map<int64_t, double> counts = cartCounts({[] {
                                                                     OrderModel l;
                                                                     l.menu.id = 1;
                                                                     l.count = 1;
                                                                     return l;
                                                                 }(),
                                                                 [] {
                                                                     OrderModel l;
                                                                     l.menu.id = 1;
                                                                     l.count = 2;
                                                                     return l;
                                                                 }()});
        // Only product 5 has a size to take a price from, so product 6, also priced 0, must fall
        // back to $0.00.
        auto firstSize = [](int64_t id) -> std::optional<double> { return id == 5 ? std::optional<double>(12.5) : std::nullopt; };
        auto tag = [](const ProductObject& p) { return p.id == 1 ? 2.56 : p.salePrice; };
        TileSettings off;
        auto tiles = buildTiles(ps, off, counts, tag, firstSize);
        QCOMPARE(tiles[0].badge, QStringLiteral("x 3.0"));
        QCOMPARE(tiles[1].badge, QString());
        // The texts are compared exactly: the tagged price begins with a space and the price from
        // a size does not.
        QCOMPARE(tiles[0].price, QStringLiteral(" $2.56"));
        QCOMPARE(tiles[4].price, QStringLiteral("$12.50"));
        QCOMPARE(tiles[5].price, QStringLiteral("$0.00"));
        for (const auto& t : tiles) QVERIFY(t.photo.isEmpty());  // photos off: colours everywhere
        for (int i : {0, 1, 2, 3}) QVERIFY(tiles[static_cast<size_t>(i)].background);
        QVERIFY(tiles[0].backing && !tiles[1].backing && tiles[2].backing);
        // With the default settings the stored #303030 is replaced by white.
        QCOMPARE(*tiles[4].background, QColor(Qt::white));

        TileSettings on;
        on.showImages = true;
        on.dark = true;
        on.showShortName = true;
        tiles = buildTiles(ps, on, counts, tag, firstSize);
        QVERIFY(!tiles[0].background && tiles[0].photo.isEmpty());  // a missing photo: neither
        QVERIFY(tiles[1].background && tiles[1].photo.isEmpty());   // blank: the colour
        QVERIFY(!tiles[2].background && !tiles[2].photo.isEmpty());
        QVERIFY(!tiles[3].background && tiles[3].photo.isEmpty());  // the retired server: neither
        // The text "null" in the photo field counts as no photo.
        QVERIFY(tiles[5].photo.isEmpty());
        QCOMPARE(tiles[0].name, QStringLiteral("S1"));
        QVERIFY(tiles[0].outlinedName);

        int fetched = 0;
        // The callback stands for the slow read and counts how often it runs. It has a price for
        // product 1 under tag 1, a price of 0 for product 2, and nothing for any other pair.
        TagPriceCache cache([&](int64_t tagId, int64_t productId) -> std::optional<double> {
            ++fetched;
            if (tagId == 1 && productId == 1) return 2.56;
            if (tagId == 1 && productId == 2) return 0.0;
            return std::nullopt;
        });
        QCOMPARE(cache.price(1, ps[0]), 2.56);
        QCOMPARE(cache.price(1, ps[0]), 2.56);
        QCOMPARE(cache.price(1, ps[1]), 3.2);  // a price of 0 under the tag is no price
        QCOMPARE(cache.price(std::nullopt, ps[0]), 3.2);
        // Four requests made two reads: the repeat for product 1 came from the cache, and a
        // request without a tag goes straight to the sale price.
        QCOMPARE(fetched, 2);
        QCOMPARE(cache.price(2, ps[0]), 3.2);  // another tag reads again
        QCOMPARE(fetched, 3);
    }

    // Groups keep the order in which their batches first appear and are not sorted: "2", "1", "2"
    // gives "2" with two lines, then "1". Lines of one batch need not be next to each other.
    void batchesByFirstAppearance() {
        OrderModel a = line("a", 1, 1), b = line("b", 1, 1), c = line("c", 1, 1);
        a.batch = "2";
        b.batch = "1";
        c.batch = "2";
        const auto groups = groupByBatch({a, b, c});
        QCOMPARE(groups.size(), size_t(2));
        QCOMPARE(groups[0].batch, std::string("2"));
        QCOMPARE(groups[0].lines.size(), size_t(2));
        QCOMPARE(groups[1].batch, std::string("1"));
    }

    void keypadAndStepper() {
        KeyPad pad;
        QStringList got;
        connect(&pad, &KeyPad::keyPressed, this, [&](const QString& k) { got << k; });
        pad.key(QStringLiteral("00"))->click();
        pad.key(QStringLiteral("Save"))->click();
        QCOMPARE(got, QStringList({"00", "Save"}));
        QCOMPARE(KeyPad::keys().size(), 15);

        // Has no delete here because the stepper takes it over as its parent, as the last check
        // shows.
        auto* controller = new StepperController;
        CountStepper stepper(0, controller);
        QList<int> changes;
        connect(&stepper, &CountStepper::changed, this, [&](int v) { changes << v; });
        // Must come before the visibility checks: a child of a window that was never shown reports
        // itself as not visible, whatever its own state.
        stepper.show();
        QVERIFY(!stepper.minusButton()->isVisible());  // hidden at 0
        // notify() acts like a press on plus and raises the value from 0 to 1.
        controller->notify();
        QCOMPARE(stepper.value(), 1);
        QVERIFY(stepper.minusButton()->isVisible());
        stepper.minusButton()->click();
        QCOMPARE(stepper.value(), 0);
        stepper.setValue(999);
        stepper.plusButton()->click();
        QCOMPARE(stepper.value(), 999);
        // Only the two steps are reported. Neither setValue(999) nor the press on plus at the
        // upper limit of 999 sends a change.
        QCOMPARE(changes, QList<int>({1, 0}));
        QCOMPARE(controller->parent(), &stepper);  // the stepper owns its controller
    }

    void lookupsAndTiles() {
        // Declared first so that it is destroyed last: the widgets below hold on to its data
        // service.
        test::OrderTerminal t;
        QCOMPARE(FutureTable::textOf(*t.data, 4, 1), QStringLiteral("Table T1 , 4 guests"));
        QCOMPARE(FutureTable::textOf(*t.data, 4, 0), QStringLiteral("No Table"));
        // No table id gives dashes. An id that matches no table gives "Allocate" when the last
        // argument is true.
        QCOMPARE(FutureTableName(std::nullopt, *t.data).text(), QStringLiteral("--"));
        QCOMPARE(FutureTableName(999, *t.data, 15, true).text(), QStringLiteral("Allocate"));
        QCOMPARE(FutureTableName(1, *t.data, 20).font().pixelSize(), 20);
        QCOMPARE(FutureCustomer(*t.data, std::string("11793520000000")).text(), QStringLiteral("Ann Example"));
        QCOMPARE(FutureCustomer(*t.data, std::nullopt).text(), QString());
        QCOMPARE(FutureStaff::nameOf(*t.data, 1), QStringLiteral("Aroha Manager"));

        const std::string id = t.storedTicket({t.line(101, 2), t.line(131, 1)}, "takeout");
        PaymentRecordObject rec;
        rec.ticketId = id;
        rec.recordId = "r1";
        rec.name = "Cash";
        rec.amount = 5;
        rec.cashOut = 20;
        QVERIFY(t.data->payments().insertPaymentRecord(rec).ok());
        // One record gives two rows, since cash handed out is listed under its own heading after
        // the payment.
        QCOMPARE(PayRecordList(id, *t.data).rows(), QStringList({"Cash|$5.00", "Cashout|$20.00"}));

        auto stored = t.data->tickets().getTicketById(id);
        QVERIFY(stored);
        // A changed copy that lives only in memory. The list shows the tickets it is given, so
        // this one need not be stored.
        TicketsObject voided = *stored;
        voided.ticketId = "other";
        voided.ticketStatus = "VOID";
        QWidget page;
        page.setObjectName(QStringLiteral("shotPage"));
        page.setAttribute(Qt::WA_StyledBackground);
        page.setStyleSheet(QStringLiteral("QWidget#shotPage { background: #f5f5f7; }"));
        auto* pageLayout = new QVBoxLayout(&page);
        // Kept as a reference for easy use below, but owned by the page once it is added to the
        // layout, so it must not be deleted here.
        auto& list = *new SelectorScreen(*t.data);
        pageLayout->addWidget(&list);
        int tapped = 0;
        connect(&list, &SelectorScreen::ticketTapped, this, [&](const TicketsObject&) { ++tapped; });
        list.setTickets({*stored, voided}, std::nullopt, false);
        QCOMPARE(list.tiles().size(), size_t(2));
        QVERIFY(!list.tiles()[0]->isSelected() && !list.tiles()[1]->isSelected());
        QCOMPARE(list.tiles()[0]->amountText(), QStringLiteral("$10.90"));
        // Selection comes from the id passed in with the tickets: the same list without one had no
        // tile selected.
        list.setTickets({*stored, voided}, id, false);
        QVERIFY(list.tiles()[0]->isSelected());
        page.resize(600, 400);
        page.show();
        // Lets the show and layout events run first, so that the tile has its final place when the
        // click lands on it.
        test::spin(50);
        QTest::mouseClick(list.tiles()[0], Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(tapped, 1);
        t.shot(page, QStringLiteral("order-selector-screen"));
    }
};

// Starts the application object the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(OrderViewsTest)
#include "OrderViewsTest.moc"
