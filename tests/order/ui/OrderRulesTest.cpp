// The order screen's rules as tables of cases: the modifier cap by units, the mandatory groups' minimum
// and maximum, the size change, and which toolbar buttons show for flavour × settings × ticket state.
#include <QtTest>
#include <string>
#include <vector>

#include "order/ModifierRules.h"
#include "order/ToolbarRules.h"

using namespace vorn;

namespace {

// The default group 7 is the id the tests give to "Sauce", so a plain mod(1, "A") belongs to that
// group. The price is optional so that a record without one can be built.
ModifiersObject mod(int64_t id, std::string name, int64_t group = 7, std::optional<double> price = 0.5) {
    ModifiersObject m;
    m.id = id;
    m.modifiersName = std::move(name);
    m.modifiersCategoryId = group;
    m.price = price;
    return m;
}

// Both id fields get the same number, so a rule may match on either. Min and max stay optional
// because a missing limit behaves differently from a limit of 0.
ModifierCategoryObject group(int64_t id, std::string name, std::optional<int64_t> min, std::optional<int64_t> max, int64_t mandatory = 1) {
    ModifierCategoryObject g;
    g.id = id;
    g.modicatId = id;
    g.modifierscategoriesName = std::move(name);
    g.minModifier = min;
    g.maxModifier = max;
    g.isMandatory = mandatory;
    return g;
}

// The count is a double because a weighed line can hold 0.5. Each line gets menu id 1, so a test
// that must tell products apart sets the id itself.
OrderModel line(double count, std::string product = "Burger") {
    OrderModel l;
    l.count = count;
    l.menu.id = 1;
    l.menu.name = std::move(product);
    return l;
}

// "A2 B1": the line's modifiers in order.
std::string shape(const OrderModel& l) {
    std::string out;
    for (const auto& m : l.modifiers) {
        // The space goes before each entry but the first, so a line without modifiers gives an
        // empty string and no trailing blank has to be matched.
        if (!out.empty()) out += ' ';
        out += m.name + std::to_string(m.quantity);
    }
    return out;
}

}  // namespace

class OrderRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Replays a row of taps on a fresh line and checks both the final modifiers and what the last
    // tap returned. The cap is the group's maximum times the line's count, and a count below 1 is
    // treated as 1.
    void modifierCapByUnits() {
        struct Case {
            const char* what;
            std::optional<int64_t> max;  // none: no group maximum
            double count;
            std::string taps;  // one letter per tap, A and B of the same group
            std::string expect;
            // Only the last tap's result is kept. It is false just for "AA" at max 1, where the
            // second tap would replace A with itself.
            bool lastChanged;
        };
        // Traces: "ABB" at max 1 on a line of 2 has a cap of 1 × 2 = 2, so A1 B1 is full and the
        // third tap pushes A out, leaving B2. "AAABBBB" at max 2 on a line of 3 has a cap of 6, so
        // the seventh tap drops one A and leaves A2 B4. Max 0 gives a cap of 0 at any count, which
        // is not the same as having no maximum.
        const std::vector<Case> cases = {
            {"max 1: a new choice replaces the earlier one", 1, 1, "AB", "B1", true},
            {"max 1: the only modifier tapped again changes nothing", 1, 1, "AA", "A1", false},
            {"max 1 on a line of 2 carries two", 1, 2, "AB", "A1 B1", true},
            {"max 1 on a line of 2, a third tap drops the oldest", 1, 2, "ABB", "B2", true},
            {"max 1 on a weighed line of 0.5 still takes one", 1, 0.5, "AB", "B1", true},
            {"max 2: the oldest unit goes first", 2, 1, "AAB", "A1 B1", true},
            {"max 2: two of one modifier", 2, 1, "AA", "A2", true},
            {"max 2 on a line of 3 carries six", 2, 3, "AAABBBB", "A2 B4", true},
            {"max 0 keeps none", 0, 1, "A", "", true},
            {"max 0 on a line of 4 keeps none", 0, 4, "AB", "", true},
            {"no maximum: no limit", std::nullopt, 1, "AABBB", "A2 B3", true},
        };
        for (const Case& c : cases) {
            // Mandatory is 0 and no minimum is set, so only the maximum can influence the result.
            const auto g = group(7, "Sauce", std::nullopt, c.max, 0);
            OrderModel l = line(c.count);
            bool changed = false;
            for (char t : c.taps) changed = modifier::add(l, t == 'A' ? mod(1, "A") : mod(2, "B"), g);
            QVERIFY2(shape(l) == c.expect, (std::string(c.what) + ": got \"" + shape(l) + "\"").c_str());
            QVERIFY2(changed == c.lastChanged, c.what);
        }
    }

    // Works one line through two groups that each allow one modifier. The steps share the line, so
    // each expected shape depends on the calls before it.
    void capLeavesOtherGroupsAndCarriesTheRecord() {
        OrderModel l = line(1);
        const auto milk = group(8, "Milk", std::nullopt, 1, 0);
        const auto sauce = group(7, "Sauce", std::nullopt, 1, 0);
        QVERIFY(modifier::add(l, mod(5, "Oat", 8), milk));
        QVERIFY(modifier::add(l, mod(1, "A", 7, 1.25), sauce));
        // The full group's new choice goes first; the other group keeps its modifier.
        QVERIFY(modifier::add(l, mod(2, "B", 7), sauce));
        QCOMPARE(QString::fromStdString(shape(l)), QStringLiteral("B1 Oat1"));
        // With two modifiers on the line, tapping the full group's one again re-runs the cap: still one.
        QVERIFY(modifier::add(l, mod(2, "B", 7), sauce));
        // The shape is unchanged although add returned true. That differs from the "AA" case in
        // modifierCapByUnits, where the tapped modifier was the line's only one and the call
        // returned false.
        QCOMPARE(QString::fromStdString(shape(l)), QStringLiteral("B1 Oat1"));
        QCOMPARE(l.modifiers[0].categoryId, std::optional<int64_t>(7));
        // A modifier whose group is not stored is simply added.
        QVERIFY(modifier::add(l, mod(9, "X", 99, std::nullopt), std::nullopt));
        // A modifier without a price is stored as 0.0, so line totals need no special case for it.
        QCOMPARE(l.modifiers.back().price, 0.0);

        // X was added without a price and is taken off here with the default 0.5, so the match
        // does not depend on the price. Its quantity was 1, so the whole entry leaves the line.
        QVERIFY(modifier::reduce(l, mod(9, "X", 99)));
        QCOMPARE(QString::fromStdString(shape(l)), QStringLiteral("B1 Oat1"));
        // With nothing left to take, reduce returns false and the line stays as it is.
        QVERIFY(!modifier::reduce(l, mod(9, "X", 99)));
        // Passing no group skips the cap, so Oat goes to 2 although Milk allows one. The reduce
        // after it takes off a single unit and leaves Oat1, not an empty entry.
        QVERIFY(modifier::add(l, mod(5, "Oat", 8), std::nullopt));
        QVERIFY(modifier::reduce(l, mod(5, "Oat", 8)));
        QCOMPARE(QString::fromStdString(shape(l)), QStringLiteral("B1 Oat1"));
    }

    // Puts a number of units on a line and checks the message that validation gives. Both limits
    // grow with the line's count: 1..2 on a line of 2 becomes 2..4, so 3 units pass, 1 is too few
    // and 5 are too many.
    void mandatoryMinimumAndMaximum() {
        struct Case {
            const char* what;
            std::optional<int64_t> min, max;
            int64_t mandatory;
            double count;
            int64_t units;       // of the group on the line
            std::string expect;  // "" passes
        };
        // Messages are compared character by character. The minimum text ends with a space after
        // the group name and the maximum text does not, so the expected strings must keep that
        // difference.
        const std::string lacks1 = "Select Burger exeeds lacks minimum modifier count of 1 in modifier group Sauce ";
        // The group is checked only when it is mandatory and has both limits: 0 units pass without
        // a maximum although the minimum is 1, and 9 pass without a minimum although the maximum
        // is 2. A count of 0.5 keeps the limits of one whole unit, so they are not halved.
        const std::vector<Case> cases = {
            {"nothing chosen, min 1", 1, 2, 1, 1, 0, lacks1},
            {"one chosen", 1, 2, 1, 1, 1, ""},
            {"two chosen", 1, 2, 1, 1, 2, ""},
            {"three over max 2", 1, 2, 1, 1, 3, "Select Burger exeeds maximum modifier count of 2 in modifier group Sauce"},
            {"line of 2: three within 2..4", 1, 2, 1, 2, 3, ""},
            {"line of 2: one under 2", 1, 2, 1, 2, 1, "Select Burger exeeds lacks minimum modifier count of 2 in modifier group Sauce "},
            {"line of 2: five over 4", 1, 2, 1, 2, 5, "Select Burger exeeds maximum modifier count of 4 in modifier group Sauce"},
            {"weighed line of 0.5 holds one unit's limits", 1, 1, 1, 0.5, 1, ""},
            {"weighed line of 0.5 with none", 1, 1, 1, 0.5, 0, lacks1},
            {"not mandatory never fails", 1, 2, 0, 1, 0, ""},
            {"no maximum never fails", 1, std::nullopt, 1, 1, 0, ""},
            {"no minimum never fails", std::nullopt, 2, 1, 1, 9, ""},
            {"max 0 with one chosen", 0, 0, 1, 1, 1, "Select Burger exeeds maximum modifier count of 0 in modifier group Sauce"},
        };
        for (const Case& c : cases) {
            OrderModel l = line(c.count);
            // Adding without a group bypasses the cap. With it, three units at max 2 could not get
            // onto the line and the over-maximum cases would test nothing.
            for (int64_t i = 0; i < c.units; ++i) modifier::add(l, mod(1, "A"), std::nullopt);
            ModifierGroup g{std::nullopt, group(7, "Sauce", c.min, c.max, c.mandatory), {}};
            const auto broken = modifier::validateLine(l, {g});
            // An empty result means the line passes, and the table writes that as an empty string.
            const std::string got = broken ? broken->text : "";
            QVERIFY2(got == c.expect, (std::string(c.what) + ": got \"" + got + "\"").c_str());
            if (broken) QCOMPARE(broken->title, std::string("Alert"));
        }
    }

    // Validates a cart of three lines where the second and third both lack a Sauce. Only the
    // second may be reported, together with its index and the group that failed.
    void validationStopsAtTheFirstBrokenLine() {
        std::vector<OrderModel> cart = {line(1, "Chips"), line(1, "Burger"), line(1, "Wrap")};
        // The helper gives every line the same menu id, so distinct ids are set for groupsOf to
        // choose by.
        cart[0].menu.id = 10;
        cart[1].menu.id = 11;
        cart[2].menu.id = 12;
        int asked = 0;
        // Validation asks for a line's groups through this callback when it reaches the line, so
        // counting the calls shows how far it went.
        auto groupsOf = [&](const OrderModel& l) {
            ++asked;
            std::vector<ModifierGroup> out;
            // Salt is mandatory by the helper's default but has no limits, so it cannot fail. It
            // shows that the search goes on to the next group and the next line.
            out.push_back({std::nullopt, group(3, "Salt", std::nullopt, std::nullopt), {}});
            if (l.menu.id != 10) out.push_back({std::nullopt, group(7, "Sauce", 1, 1), {}});
            return out;
        };
        const auto broken = modifier::validate(cart, groupsOf);
        QVERIFY(broken);
        // Index 1 is Burger: Chips at index 0 has only Salt and passes.
        QCOMPARE(broken->lineIndex, size_t(1));
        QCOMPARE(broken->groupId, int64_t(7));
        QCOMPARE(asked, 2);  // the third line is never looked at
        // One Sauce each meets the limits of 1..1 on both lines, so the same callback now lets the
        // whole cart through.
        modifier::add(cart[1], mod(1, "A"), std::nullopt);
        modifier::add(cart[2], mod(1, "A"), std::nullopt);
        QVERIFY(!modifier::validate(cart, groupsOf));
    }

    void tileTexts() {
        OrderModel l = line(1);
        modifier::add(l, mod(1, "A"), std::nullopt);
        modifier::add(l, mod(1, "A"), std::nullopt);
        // No line at all gives no value, while a line that lacks the modifier gives an empty
        // string. Callers can tell the two apart.
        QVERIFY(!modifier::quantityText(nullptr, 1));
        QCOMPARE(*modifier::quantityText(&l, 1), std::string("2"));
        QCOMPARE(*modifier::quantityText(&l, 2), std::string());
        // The leading space is part of the text. A missing price is written like a price of zero.
        QCOMPARE(modifier::priceText(2.5), std::string(" $2.50"));
        QCOMPARE(modifier::priceText(2.0), std::string(" $2.00"));
        QCOMPARE(modifier::priceText(std::nullopt), std::string(" $0.00"));
    }

    // Sends a size through the dialog's JSON form and back, then applies it to a line. The
    // malformed answers at the end have the id as text, the amount as text, a fractional id, no
    // id, and a bare number. Each must yield no choice instead of being converted.
    void sizeChange() {
        OrderModel l = line(1);
        l.tempRate = 3.2;
        modifier::add(l, mod(1, "A"), std::nullopt);
        SizesObject large;
        large.id = 1003;
        large.sizeName = "Large";
        large.sizeAmount = 4.7;
        const auto choice = modifier::readSizeChoice(modifier::sizeChoiceOf(large));
        QVERIFY(choice);
        modifier::applySize(l, *choice);
        QCOMPARE(l.sizeId, std::optional<int64_t>(1003));
        QCOMPARE(l.size, std::optional<std::string>("Large"));
        // The size's amount replaces the line's rate: 3.2 becomes 4.7, not 7.9.
        QCOMPARE(l.tempRate, 4.7);
        QCOMPARE(l.modifiers.size(), size_t(1));  // modifiers stay
        // Answers of another shape change nothing.
        for (const char* bad : {R"({"amount": 4.7, "id": "1003", "name": "Large"})", R"({"amount": "4.7", "id": 1, "name": "L"})",
                                R"({"amount": 4.7, "id": 1.5, "name": "L"})", R"({"amount": 4.7, "name": "L"})", R"(0)"})
            QVERIFY2(!modifier::readSizeChoice(Json::parse(bad)), bad);
    }

    // Builds a toolbar state for each case and compares the complete list of labels, so a button
    // that is missing, extra or out of order fails.
    void toolbarByFlavourSettingsAndTicket() {
        struct Case {
            const char* what;
            ToolbarState s;
            std::vector<std::string> labels;  // "#date" and "#weight" for the live texts
        };
        // Each case starts from a default state and sets only the fields it is about, so the
        // defaults stand for a new ticket with an empty cart.
        auto st = [](auto&& edit) {
            ToolbarState s;
            edit(s);
            return s;
        };
        // Rules visible in the table: Clear Cart shows when there are unsent lines and takes the
        // place of Void. Picked sent lines add Reorder and Move Orders and take away Receipt,
        // Promo Check and the combo button. A selected line turns Order Note into Kitchen Note. A
        // price tag or customer name replaces the button's own label.
        const std::vector<Case> cases = {
            {"new ticket, empty cart", st([](ToolbarState&) {}), {"Order Note", "Price Tag", "Receipt", "Customer", "Search"}},
            {"one unsent line",
             st([](ToolbarState& s) { s.unsentEmpty = false; }),
             {"Clear Cart", "Order Note", "Price Tag", "Receipt", "Customer", "Search"}},
            {"reopened, nothing unsent",
             st([](ToolbarState& s) { s.hasSentLines = true; }),
             {"Void", "Order Note", "Price Tag", "Receipt", "Customer", "Search"}},
            {"sent and unsent lines",
             st([](ToolbarState& s) {
                 s.hasSentLines = true;
                 s.unsentEmpty = false;
             }),
             {"Clear Cart", "Order Note", "Price Tag", "Receipt", "Customer", "Search"}},
            {"sent lines picked, promo and combo on",
             st([](ToolbarState& s) {
                 s.hasSentLines = true;
                 s.picked = true;
                 s.showPromoCheck = true;
                 s.comboVisibility = true;
             }),
             {"Reorder", "Move Orders", "Void", "Order Note", "Price Tag", "Customer", "Search"}},
            {"promo and combo on, nothing picked, combo mode",
             st([](ToolbarState& s) {
                 s.showPromoCheck = true;
                 s.comboVisibility = true;
                 s.comboMode = true;
             }),
             {"Order Note", "Promo Check", "Product", "Price Tag", "Receipt", "Customer", "Search"}},
            {"line selected on a table, tag and customer",
             st([](ToolbarState& s) {
                 s.unsentEmpty = false;
                 s.lineSelected = true;
                 s.hasTable = true;
                 s.priceTagName = "Happy Hour";
                 s.customerName = "Ada Lovelace";
             }),
             {"Clear Cart", "Kitchen Note", "Happy Hour", "Change Table", "Receipt", "Ada Lovelace", "Search"}},
            {"retail with bar mode, scale and log-out",
             st([](ToolbarState& s) {
                 s.retail = true;
                 s.barMode = true;
                 s.scale = true;
                 s.showLogout = true;
             }),
             {"#date", "New Order", "#weight", "Log Out", "Order Note", "Price Tag", "Receipt", "Customer", "Search"}},
        };
        for (const Case& c : cases) {
            std::vector<std::string> got;
            for (const ToolbarButton& b : landscapeToolbar(c.s)) {
                // These two labels change with the day and the scale, so they are recognised by
                // action and replaced with a fixed mark.
                if (b.action == ToolbarAction::LegalAgeDate) got.push_back("#date");
                else if (b.action == ToolbarAction::ScaleWeight) got.push_back("#weight");
                else got.push_back(b.label);
            }
            std::string joined;
            for (const auto& g : got) joined += "[" + g + "]";
            QVERIFY2(got == c.labels, (std::string(c.what) + ": got " + joined).c_str());
        }
    }

    void menusAndSmallTexts() {
        QCOMPARE(portraitMenu().size(), size_t(8));
        QCOMPARE(portraitMenu()[5].value, std::string("ReprintKOT"));
        auto labels = [](const std::vector<MenuEntry>& m) {
            QStringList out;
            for (const auto& e : m) out << QString::fromStdString(e.label);
            return out.join(',');
        };
        // With both flags set, Shifts comes first and the two scale entries come last; the entries
        // between them keep their order. Callers that use an index are shifted by one.
        QCOMPARE(labels(sideMenu(false, false)),
                 QStringLiteral("Sync,Orders,Drawer,Manage Customer,Pay Later,Terminal Report,Settings,Logout"));
        QCOMPARE(labels(sideMenu(true, true)),
                 QStringLiteral("Shifts,Sync,Orders,Drawer,Manage Customer,Pay Later,Terminal Report,Settings,Logout,"
                                "Restart Scale,Tare"));
        // The value that is acted on differs from the label shown, here "Customer" against "Manage
        // Customer".
        QCOMPARE(sideMenu(false, false)[3].value, std::string("Customer"));
        QCOMPARE(receiptTab(true), 0);
        QCOMPARE(receiptTab(false), 6);
        QVERIFY(!showsSend(true) && showsSend(false));
        QVERIFY(!showsPay(true) && showsPay(false));
        // The combo switch needs its first argument true and its second false; either one alone
        // the other way hides it.
        QVERIFY(showsComboSwitch(true, false) && !showsComboSwitch(true, true) && !showsComboSwitch(false, false));
        // The date lies 18 years back. 29 February 2024 would land on a day that 2006 does not
        // have, and it must move on to 1 March. QDate::addYears alone would stop at 28 February.
        QCOMPARE(legalAgeDate(QDate(2026, 12, 14)), std::string("2008-Dec-14"));
        QCOMPARE(legalAgeDate(QDate(2024, 2, 29)), std::string("2006-Mar-01"));
        QCOMPARE(legalAgeDate(QDate(2025, 1, 5)), std::string("2007-Jan-05"));
        // Weights are written with three decimals, whole numbers included.
        QCOMPARE(weightText(0.25), std::string("0.250 Kg"));
        QCOMPARE(weightText(12), std::string("12.000 Kg"));
    }
};

// These rules need no widgets, so a core application is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(OrderRulesTest)
#include "OrderRulesTest.moc"
