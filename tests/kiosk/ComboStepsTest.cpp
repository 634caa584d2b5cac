#include <gtest/gtest.h>

#include <QCoroTask>

#include "KioskWorld.h"
#include "base/Navigator.h"
#include "kiosk/ComboStepsState.h"
#include "kiosk/IdleReturn.h"
#include "kiosk/KioskQuestion.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/KioskSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// A meal of Burger (one product, nothing to set up), Side (three products) and Drink (optional).
class ComboStepsTest : public KioskWorld {
protected:
    void SetUp() override {
        KioskWorld::SetUp();
        meal = cat.combo(5, "Meal", 10.00);
        burgers = cat.comboGroup(51, 5, "Burger", 1, 1);
        sides = cat.comboGroup(52, 5, "Side", 1, 1);
        drinks = cat.comboGroup(53, 5, "Drink", 0, 2);
        cat.product(1, "Cheeseburger", 8.00);
        cat.product(2, "Fries", 3.00);
        cat.product(3, "Salad", 4.00);
        cat.product(4, "Slaw", 3.50);
        cat.product(5, "Cola", 2.00);
        cat.inGroup(51, 1);
        cat.inGroup(52, 2, 1.50);
        cat.inGroup(52, 3);
        cat.inGroup(52, 4);
        cat.inGroup(53, 5, 0.50);
        // The questions: "No" to the optional group unless told otherwise, "Yes" to completing.
        term.host.answers[kKioskQuestionKind] = [this](const Json& args) -> RouteResult {
            const std::string text = args.value("text", "");
            questions.push_back(text);
            if (text.find("optional") != std::string::npos) return Json(optionalAnswer);
            if (text.find("complete") != std::string::npos) return Json(true);
            return std::nullopt;
        };
    }
    std::unique_ptr<ComboStepsState> open(ComboObject combo) {
        auto s = std::make_unique<ComboStepsState>(ComboStepsState::Services{data(), term.dialogs, screens, {}}, std::move(combo), false);
        QCoro::waitFor(s->loaddata());
        return s;
    }
    static std::vector<int64_t> units(const ComboStepsState& s) {
        std::vector<int64_t> out;
        for (const auto& g : s.groups()) out.push_back(g.units());
        return out;
    }

    ComboObject meal;
    ComboGroupObject burgers, sides, drinks;
    bool optionalAnswer = false;
    std::vector<std::string> questions;
};

}  // namespace

// A customer who walks away from the combo page's question leaves no half-made order for the next one: the
// idle return closes the question with the page.
TEST_F(ComboStepsTest, TheIdleReturnTakesTheUnansweredQuestionWithThePage) {
    pref().set(key::AUTO_BACK_NAV_SELFKIOSK_DURATION, "60");
    Navigator nav;
    nav.open(routes::kKiosk);
    nav.open(routes::kKioskMenu);
    const int page = nav.open(routes::kKioskCombo);
    Dialogs dialogs(nav);
    ComboStepsState s(ComboStepsState::Services{data(), dialogs, screens, {}}, meal, false);
    QCoro::waitFor(s.loaddata());
    QCoro::Task<void> tapped = s.tapProduct(2);  // the optional drink is asked, and nobody answers
    ASSERT_EQ(nav.names().size(), 4);
    EXPECT_EQ(nav.currentName(), QStringLiteral("dialog:") + QLatin1String(kKioskQuestionKind));
    EXPECT_EQ(kioskCover(nav, page), KioskCover::CustomerDialogs);
    IdleReturn idle({pref(), timers, [&]() { return nav.currentId() == page; }, [&]() { closeToLanding(nav); },
                     [&]() { return kioskCover(nav, page); }});
    idle.reset();
    timers.advance(60000);
    EXPECT_EQ(nav.names(), QStringList{routes::kKiosk});
    QCoro::waitFor(std::move(tapped));
}

TEST_F(ComboStepsTest, FillsTheFixedGroupAsksTheOptionalOne) {
    auto s = open(meal);
    EXPECT_EQ(units(*s), (std::vector<int64_t>{1, 0, 0}));  // the burger took itself
    EXPECT_EQ(s->current(), 1u);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(s->heading(1), "Choose Your Choice of 1 Side options");

    QCoro::waitFor(s->tapProduct(2));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Would you like to add optional drink for extra cost ?");
    ASSERT_TRUE(s->closed());
    ASSERT_TRUE(s->result());
    ASSERT_EQ(s->result()->size(), 3u);
    EXPECT_EQ(units(*s), (std::vector<int64_t>{1, 1, 0}));
    EXPECT_EQ(s->priceText(), "11.5");  // 10.00 and the fries' 1.50
}

TEST_F(ComboStepsTest, OptionalGroupTakenThenCompleted) {
    optionalAnswer = true;
    auto s = open(meal);
    QCoro::waitFor(s->tapProduct(2));
    EXPECT_FALSE(s->closed());
    EXPECT_EQ(s->current(), 2u);
    EXPECT_EQ(s->priceText(), "11.5");
    // Two colas: the drinks' minimum is 0, so the page waits for "Add To Cart".
    QCoro::waitFor(s->tapProduct(5));
    QCoro::waitFor(s->tapProduct(5));
    EXPECT_EQ(s->priceText(), "12.5");
    QCoro::waitFor(s->tapProduct(5));  // a third is over the maximum: cut back
    EXPECT_EQ(units(*s), (std::vector<int64_t>{1, 1, 2}));
    QCoro::waitFor(s->cartValidation());
    ASSERT_TRUE(s->closed());
    EXPECT_EQ(s->result()->at(2).units(), 2);
}

// A tap over the maximum swaps the older choice for the new one; the minus takes a unit away.
TEST_F(ComboStepsTest, TrimAndMinus) {
    ComboObject two = cat.combo(6, "Sides", 6.00);
    cat.comboGroup(61, 6, "Side", 2, 2);
    cat.comboGroup(62, 6, "Sauce", 1, 1);
    cat.inGroup(61, 2);
    cat.inGroup(61, 3);
    cat.inGroup(61, 4);
    cat.inGroup(62, 5);
    cat.product(6, "Aioli", 0.5);
    cat.inGroup(62, 6);
    auto s = open(two);
    QCoro::waitFor(s->tapProduct(2));
    EXPECT_EQ(s->heading(0), "1  Remaing to Select");
    s->minus(2);
    EXPECT_EQ(units(*s), (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(s->heading(0), "Choose Your Choice of 2 Side options");
    QCoro::waitFor(s->tapProduct(2));
    QCoro::waitFor(s->tapProduct(3));  // two of two: on to the sauce
    EXPECT_EQ(s->current(), 1u);
    s->selectGroup(0);  // back to a reached group
    QCoro::waitFor(s->tapProduct(4));
    ASSERT_EQ(s->groups()[0].products.size(), 2u);
    EXPECT_EQ(s->groups()[0].products[0].name, "Salad");
    EXPECT_EQ(s->groups()[0].products[1].name, "Slaw");
    EXPECT_EQ(s->current(), 1u);  // full again: on to the sauce
    s->selectGroup(0);
    s->selectGroup(5);  // never past the furthest group reached
    EXPECT_EQ(s->current(), 0u);
}

TEST_F(ComboStepsTest, AddToCartReturnsToTheShortGroup) {
    ComboObject three = cat.combo(7, "Three", 9.00);
    cat.comboGroup(71, 7, "Main", 1, 1);
    cat.comboGroup(72, 7, "Side", 1, 1);
    cat.comboGroup(73, 7, "Sweet", 1, 1);
    cat.inGroup(71, 2);
    cat.inGroup(71, 3);
    cat.inGroup(72, 3);
    cat.inGroup(72, 4);
    cat.inGroup(73, 5);
    cat.inGroup(73, 2);
    auto s = open(three);
    QCoro::waitFor(s->tapProduct(2));
    s->selectGroup(1);
    s->selectGroup(0);
    QCoro::waitFor(s->cartValidation());
    EXPECT_FALSE(s->closed());
    EXPECT_EQ(s->current(), 1u);
    EXPECT_EQ(questions.back(), "Side need a minimum of 1 products");
}

TEST_F(ComboStepsTest, SoldOutAndWithoutGroups) {
    ComboObject empty = cat.combo(8, "Nothing", 4.00);
    auto s = open(empty);
    EXPECT_EQ(s->priceText(), "4.0");
    QCoro::waitFor(s->cartValidation());
    ASSERT_TRUE(s->closed());
    EXPECT_TRUE(s->result()->empty());

    // A fixed group whose only product is sold out: it stands with 0 units and the check keeps asking.
    ProductObject gone = cat.product(9, "Pie", 5.00);
    gone.is_inactive = 1;
    ASSERT_TRUE(term.db().putLocal(gone).ok());
    ComboObject pie = cat.combo(9, "Pie deal", 6.00);
    cat.comboGroup(91, 9, "Pie", 1, 1);
    cat.inGroup(91, 9);
    auto p = open(pie);
    EXPECT_EQ(units(*p), std::vector<int64_t>{0});
    QCoro::waitFor(p->tapProduct(9));  // sold out: no touch
    EXPECT_EQ(units(*p), std::vector<int64_t>{0});
    QCoro::waitFor(p->cartValidation());
    EXPECT_FALSE(p->closed());
}

// A product with modifier groups goes through its page, whose answer counts against the maximum.
TEST_F(ComboStepsTest, ProductWithModifiersGoesThroughItsPage) {
    cat.group(20, "Dressing", std::nullopt, std::nullopt, 0, 0, 3);
    cat.modifier(200, 20, "Ranch", 0.4);
    screens.productPageAnswer = [](ProductObject p, bool, std::optional<ComboGroupCart> g) {
        EXPECT_TRUE(g.has_value());
        p.count = 2;
        return std::optional<ProductObject>(p);
    };
    auto s = open(meal);
    QCoro::waitFor(s->tapProduct(3));  // 2 units in a group of at most 1
    EXPECT_EQ(screens.productPages.size(), 1u);
    EXPECT_EQ(units(*s), (std::vector<int64_t>{1, 0, 0}));
    EXPECT_EQ(term.host.forms.back().text, "Maximum Product Reached for this Group");
}
