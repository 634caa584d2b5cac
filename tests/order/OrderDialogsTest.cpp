// The keypad dialogs' states and the questions awaited through the shared dialogs.
#include <gtest/gtest.h>

#include "base/Dialogs.h"
#include "data/DataFixture.h"
#include "order/OrderDialogs.h"
#include "support/TestSupport.h"

namespace vorn::test {
namespace {

ProductObject flags(int64_t askprice, int64_t askqty, int64_t weight) {
    ProductObject p;
    p.id = 1;
    p.askprice = askprice;
    p.askqty = askqty;
    p.weight = weight;
    return p;
}

TEST(KeypadText, AppendsWhatIsTypedAndChecksNothing) {
    struct Case {
        std::vector<std::string> keys;
        std::string text;
    };
    const Case cases[] = {
        {{"1", ".", ".", "5"}, "1..5"}, {{"0", "0", "7"}, "007"}, {{"<"}, ""}, {{"9", "<", "<", "3"}, "3"}, {{"4", "x", "Ok", "2"}, "42"},
    };
    for (const auto& c : cases) {
        KeypadText t;
        for (const auto& k : c.keys) t.press(k);
        EXPECT_EQ(t.text(), c.text);
    }
}

TEST(AskPriceState, ShowsTheFieldsTheProductAsksFor) {
    struct Case {
        ProductObject product;
        bool scale;
        bool price, quantity, weight, keypad, readWeight;
    };
    const Case cases[] = {
        {flags(1, 0, 0), false, true, false, false, true, false},
        {flags(1, 1, 0), false, true, true, false, false, false},
        {flags(0, 1, 1), true, false, true, true, false, true},
        {flags(0, 0, 1), false, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        AskPriceState s(c.product, c.scale);
        EXPECT_EQ(s.showsPrice(), c.price);
        EXPECT_EQ(s.showsQuantity(), c.quantity);
        EXPECT_EQ(s.showsWeight(), c.weight);
        EXPECT_EQ(s.showsKeypad(), c.keypad);
        EXPECT_EQ(s.showsReadWeight(), c.readWeight);
    }
}

TEST(AskPriceState, KeypadWritesThePriceAndOkOnEmptyFieldsIsNoCancel) {
    AskPriceState s(flags(1, 1, 1), true);
    EXPECT_EQ(s.result(), (Json{{"price", ""}, {"quantity", ""}, {"weight", ""}}));
    s.press("<");
    s.press("2");
    s.press(".");
    s.press("5");
    s.weightRead("0.75");
    EXPECT_EQ(s.result(), (Json{{"price", "2.5"}, {"quantity", ""}, {"weight", "0.75"}}));
}

TEST(SeatCountState, ReadsTheCountAndOneWhenNothingReadable) {
    struct Case {
        std::vector<std::string> keys;
        int64_t count;
    };
    const Case cases[] = {
        {{}, 1}, {{"0"}, 0}, {{"1", "2", "Clear", "4"}, 4}, {{"0", "0", "7"}, 7}, {std::vector<std::string>(25, "9"), 1},
    };
    for (const auto& c : cases) {
        SeatCountState s;
        for (const auto& k : c.keys) s.press(k);
        EXPECT_EQ(s.count(), c.count);
    }
}

TEST(CountStepperState, StaysWithinZeroAndNineHundredNinetyNine) {
    std::vector<int64_t> heard;
    CountStepperState s([&](int64_t c) { heard.push_back(c); });
    EXPECT_FALSE(s.shown());
    EXPECT_FALSE(s.minus());
    EXPECT_TRUE(s.notify()) << "a notification at 0 counts one up";
    EXPECT_TRUE(s.shown());
    EXPECT_TRUE(s.minus());
    s.setCount(999);
    EXPECT_FALSE(s.plus());
    EXPECT_EQ(s.count(), 999);
    EXPECT_TRUE(s.minus());
    EXPECT_EQ(heard, (std::vector<int64_t>{1, 0, 998}));
}

TEST(OrderDialogs, AwaitTheirAnswersThroughTheNavigator) {
    Navigator nav;
    Dialogs dialogs{nav};
    AnsweringHost host{nav};
    nav.setHost(&host);
    OrderDialogs d(dialogs);
    host.answers["SeatCount"] = answerWith(Json(3));
    host.answers["ChangePriceDialog"] = answerWith(Json("4.20"));
    host.answers["WeightDialog"] = answerWith(Json("heavy"));
    EXPECT_EQ(awaitTask(d.seatCount()), 3);
    EXPECT_EQ(awaitTask(d.changePrice()), "4.20");
    EXPECT_EQ(awaitTask(d.changeQuantity()), std::nullopt) << "closed: nothing";
    EXPECT_EQ(awaitTask(d.weigh()), std::nullopt) << "no number: nothing";
    EXPECT_EQ(host.shown, (std::vector<std::string>{"SeatCount", "ChangePriceDialog", "ChangeQuantityDialog", "WeightDialog"}));
    EXPECT_EQ(host.args[1]["dismissible"], false) << "a tap outside never closes the price keypad";
    nav.setHost(nullptr);
}

}  // namespace
}  // namespace vorn::test
