#include "data/DataFixture.h"

#include <QString>

#include "base/Config.h"
#include "core/Log.h"
#include "deals/ComboObject.h"
#include "kds/KdsCard.h"
#include "kds/KdsHomeState.h"
#include "kds/KdsSettings.h"
#include "kds/KdsSettingsState.h"
#include "sales/OrderObject.h"
#include "venue/TableModelObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr int64_t kMin = 60000;

// Terminal 7's kitchen display with three Running tickets (oldest first: A, B, C) and one Completed (D).
class KdsScreens : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        Config::setAppFlavor(Flavor::KDS);
        kds = std::make_unique<KdsController>(*data, *pref, clock);
        ticket("A", 30 * kMin, {1});
        ticket("B", 20 * kMin, {2, 3});
        ticket("C", 10 * kMin, {1});
        ticket("D", 5 * kMin, {3}, {"7"});
        state = std::make_unique<KdsHomeState>(*kds, *data, *pref, clock, KdsHomeState::Options{20, 1000});
        load();
    }
    void TearDown() override {
        state.reset();
        Config::setAppFlavor(Flavor::VORN);
        DataTest::TearDown();
    }
    void ticket(const std::string& id, int64_t ageMs, std::vector<int64_t> products, rec::TextList done = {}) {
        TicketsObject t;
        t.ticketId = id;
        t.shortId = "#" + id;
        t.ticketStatus = "UNPAID";
        t.ticketType = "dining";
        t.createAt = kNow - ageMs;
        t.updateAt = kNow - ageMs;
        t.writeKds = std::move(done);
        ASSERT_TRUE(db().putLocal(t).ok());
        int n = 0;
        for (int64_t p : products) {
            OrderObject o;
            o.orderId = id + "-" + std::to_string(++n);
            o.ticketId = id;
            o.productId = p;
            o.productCount = 1;
            o.updateAt = kNow - ageMs;
            ASSERT_TRUE(db().putLocal(o).ok());
        }
    }
    void load() {
        awaitTask([this]() -> QCoro::Task<bool> {
            co_await kds->loadData();
            co_return true;
        }());
    }
    std::vector<std::string> ids(KdsHomeState::Tab t) const {
        std::vector<std::string> out;
        for (const auto& k : state->list(t)) out.push_back(k.ticket.ticketId);
        return out;
    }
    KdsCardModel cardOf(const KdsTicket& k, KdsCardKind kind = KdsCardKind::Grid) { return state->card(k, state->frame(), kind); }
    std::unique_ptr<KdsController> kds;
    std::unique_ptr<KdsHomeState> state;
};

using Ids = std::vector<std::string>;

// Keys of the main keyboard and of the keypad, pressed in a row from a fresh screen.
TEST_F(KdsScreens, KeysSelectCompleteAndSwitchTabs) {
    struct Press {
        int key;
        bool keypad;
    };
    struct Case {
        const char* name;
        std::vector<Press> keys;
        std::optional<std::string> selected;
        KdsHomeState::Tab tab;
        Ids running;
    };
    const Case cases[] = {
        {"6 selects the first", {{Qt::Key_6, false}}, "A", KdsHomeState::Running, {"A", "B", "C"}},
        {"keypad 6 twice", {{Qt::Key_6, true}, {Qt::Key_6, true}}, "B", KdsHomeState::Running, {"A", "B", "C"}},
        {"6 wraps from the last",
         {{Qt::Key_6, false}, {Qt::Key_6, false}, {Qt::Key_6, false}, {Qt::Key_6, false}},
         "A",
         KdsHomeState::Running,
         {"A", "B", "C"}},
        {"4 from nothing takes the last", {{Qt::Key_4, false}}, "C", KdsHomeState::Running, {"A", "B", "C"}},
        {"keypad 4 wraps from the first", {{Qt::Key_6, false}, {Qt::Key_4, true}}, "C", KdsHomeState::Running, {"A", "B", "C"}},
        {"Enter completes the chosen",
         {{Qt::Key_6, false}, {Qt::Key_6, false}, {Qt::Key_Return, false}},
         "B",
         KdsHomeState::Running,
         {"A", "C"}},
        {"keypad Enter too", {{Qt::Key_6, false}, {Qt::Key_Enter, true}}, "A", KdsHomeState::Running, {"B", "C"}},
        {"Enter with nothing chosen", {{Qt::Key_Return, false}}, std::nullopt, KdsHomeState::Running, {"A", "B", "C"}},
        {"Backspace shows Completed", {{Qt::Key_Backspace, false}}, std::nullopt, KdsHomeState::Completed, {"A", "B", "C"}},
        {"keypad point switches back",
         {{Qt::Key_Backspace, false}, {Qt::Key_Period, true}},
         std::nullopt,
         KdsHomeState::Running,
         {"A", "B", "C"}},
        {"a main-keyboard point does nothing", {{Qt::Key_Period, false}}, std::nullopt, KdsHomeState::Running, {"A", "B", "C"}},
        {"6 on Completed picks its first", {{Qt::Key_Backspace, false}, {Qt::Key_6, false}}, "D", KdsHomeState::Completed, {"A", "B", "C"}},
        {"Enter on a Completed one brings it back",
         {{Qt::Key_Backspace, false}, {Qt::Key_6, false}, {Qt::Key_Return, false}},
         "D",
         KdsHomeState::Completed,
         {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = std::make_unique<KdsHomeState>(*kds, *data, *pref, clock);
        for (const Press& p : c.keys) state->press(p.key, p.keypad);
        load();
        EXPECT_EQ(state->selectedId(), c.selected);
        EXPECT_EQ(state->tab(), c.tab);
        Ids running = ids(KdsHomeState::Running);
        std::sort(running.begin(), running.end());
        EXPECT_EQ(running, c.running);
        // Put the tickets back for the next case.
        for (const char* id : {"A", "B", "C", "D"}) {
            auto t = data->tickets().getTicketById(id).value();
            t.writeKds = std::string(id) == "D" ? rec::TextList{"7"} : rec::TextList{};
            ASSERT_TRUE(data->updates().updateTicketNew(t).ok());
        }
        load();
    }
}

TEST_F(KdsScreens, TheExpandKeysAskThePageAndNeedAChosenTicket) {
    EXPECT_EQ(KdsHomeState::keyFor(Qt::Key_5, false), KdsKey::ExpandReplace);
    EXPECT_EQ(KdsHomeState::keyFor(Qt::Key_5, true), KdsKey::ExpandOver);
    EXPECT_FALSE(state->selectedTicket());
    state->press(Qt::Key_6, false);
    load();  // fresh copies of every ticket: the choice stays on the same ticket
    ASSERT_TRUE(state->selectedTicket());
    EXPECT_EQ(state->selectedTicket()->ticketId, "A");
    state->press(Qt::Key_6, false);
    EXPECT_EQ(state->selectedId(), "B");
}

// Two displays complete the same ticket from cards drawn before either did: both marks stay.
TEST_F(KdsScreens, TwoDisplaysCompletingOneTicketKeepBothMarks) {
    const TicketsObject drawnHere = state->list(KdsHomeState::Running)[0].ticket;  // A, no marks
    auto other = data->tickets().getTicketById("A").value();
    other.writeKds = {"3"};  // display 3 completed it meanwhile
    ASSERT_TRUE(data->updates().updateTicketNew(other).ok());
    state->toggle(drawnHere);
    EXPECT_EQ(data->tickets().getTicketById("A")->writeKds, (rec::TextList{"3", "7"}));
    load();
    const TicketsObject completedHere = state->list(KdsHomeState::Completed)[0].ticket;
    ASSERT_EQ(completedHere.ticketId, "A");
    state->toggle(completedHere);
    EXPECT_EQ(data->tickets().getTicketById("A")->writeKds, (rec::TextList{"3"}));
}

TEST_F(KdsScreens, ABurstOfRelayedLinesGivesOneReload) {
    state->start();
    test::spin(60);
    const int before = kds->loads();
    for (int i = 0; i < 100; ++i) {
        OrderObject o;
        o.orderId = "R-" + std::to_string(i);
        o.ticketId = "A";
        o.productId = 1;
        o.productCount = 1;
        o.updateAt = kNow;
        ASSERT_TRUE(data->updates().insertOrUpdateOrders({o}).ok());
    }
    ASSERT_TRUE(test::waitUntil([&] { return kds->loads() > before; }));
    test::spin(200);
    EXPECT_EQ(kds->loads() - before, 1);
    // A later change is a burst of its own.
    OrderObject late;
    late.orderId = "R-late";
    late.ticketId = "B";
    late.productId = 1;
    late.productCount = 1;
    late.updateAt = kNow;
    ASSERT_TRUE(data->updates().insertOrUpdateOrders({late}).ok());
    ASSERT_TRUE(test::waitUntil([&] { return kds->loads() > before + 1; }));
    test::spin(200);
    EXPECT_EQ(kds->loads() - before, 2);
}

TEST_F(KdsScreens, AgesAndTheAlertColour) {
    struct Case {
        int64_t ageMs;
        const char* alert;
        const char* text;
        bool overdue;
    };
    const Case cases[] = {
        {10 * kMin + 59000, "10", "10:59", false},
        {11 * kMin, "10", "11:00", true},
        {59 * kMin + 59000, "10", "59:59", true},
        {65 * kMin, "10", "01:05:00", true},
        {61 * kMin + 5000, "70", "01:01:05", false},
        {kMin, "0", "01:00", true},
        {59000, "0", "00:59", false},
        {11 * kMin, "soon", "11:00", true},  // no number: 10
        {9 * kMin, "-5", "09:00", true},
    };
    KdsTicket k = state->list(KdsHomeState::Running)[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(pref->set(key::ALERT_DURATION, c.alert).ok());
        k.ticket.createAt = kNow - c.ageMs;
        for (KdsCardKind kind : {KdsCardKind::Grid, KdsCardKind::Whole}) {
            const KdsCardModel m = cardOf(k, kind);
            EXPECT_EQ(m.age, c.text);  // the enlarged view shows the hours too
            EXPECT_EQ(m.overdue, c.overdue);
        }
    }
}

TEST_F(KdsScreens, SizesThatAreNoNumberOrNotAboveZeroTakeTheCardsDefault) {
    struct Case {
        const char* stored;
        double customerName;
    };
    for (const Case& c : std::vector<Case>{{nullptr, 18}, {"23.0", 23}, {"abc", 18}, {"0.0", 18}, {"-4", 18}, {" 30 ", 30}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        if (c.stored) {
            ASSERT_TRUE(pref->set(key::kdsSize("customerName"), c.stored).ok());
        }
        EXPECT_DOUBLE_EQ(KdsCardLook::read(*pref, true).customerName, c.customerName);
    }
    ASSERT_TRUE(pref->set(key::kdsSize("done_button_height_"), "0").ok());
    EXPECT_DOUBLE_EQ(KdsCardLook::read(*pref, true).buttonHeight, 55);
}

TEST_F(KdsScreens, TheCardsTexts) {
    ComboObject combo;
    combo.comboId = 40;
    combo.comboName = "Breakfast deal";
    ASSERT_TRUE(db().putLocal(combo).ok());
    TableModelObject table;
    table.id = 9;
    table.name = "Terrace 4";
    ASSERT_TRUE(db().putLocal(table).ok());
    KdsTicket k = state->list(KdsHomeState::Running)[0];
    k.ticket.ticketType = "ONLINE_TAKE_AWAY";
    k.ticket.tableId = 9;
    k.ticket.customerName = "Aroha Te Whare";
    k.ticket.ticketStatus = "VOID";
    auto lineOf = [&](const std::string& id, const std::string& name, double count, std::optional<std::string> comboId,
                      std::optional<std::string> batch) {
        OrderModel o;
        o.id = id;
        o.menu.name = name;
        o.count = count;
        o.comboId = std::move(comboId);
        o.comboBatch = std::move(batch);
        return o;
    };
    k.orders = {lineOf("l1", "Eggs", 1, "40", "b1"), lineOf("l2", "Toast", 2, "40", "b1"), lineOf("l3", "Eggs", 1, "40", "b2"),
                lineOf("l4", "Juice", 1.6, std::nullopt, std::nullopt)};
    k.orders[3].voidItem = 1;
    k.orders[3].kitchenNote = "no ice";
    ASSERT_TRUE(data->updates().markOrderAsCompleted(true, "l2").ok());
    const KdsCardModel m = cardOf(k);
    EXPECT_EQ(m.type, "Online take away");
    EXPECT_EQ(m.table, "Terrace 4");
    EXPECT_EQ(m.customer, "Aroha");
    EXPECT_TRUE(m.voidStamp);
    EXPECT_FALSE(m.completedHere);
    EXPECT_EQ(m.button, "Done");
    ASSERT_EQ(m.lines.size(), 4u);
    // One heading per combo batch; every line from the first combo on is indented.
    EXPECT_EQ(m.lines[0].heading, "1    Breakfast deal");
    EXPECT_EQ(m.lines[1].heading, "");
    EXPECT_EQ(m.lines[2].heading, "1    Breakfast deal");
    EXPECT_EQ(m.lines[3].heading, "");
    EXPECT_TRUE(m.lines[3].indented);
    EXPECT_TRUE(m.lines[0].italic);
    EXPECT_FALSE(m.lines[3].italic);
    EXPECT_EQ(m.lines[3].text, "2  x  Juice");
    EXPECT_TRUE(m.lines[1].done);
    EXPECT_FALSE(m.lines[0].done);
    EXPECT_TRUE(m.lines[3].voided);
    EXPECT_EQ(m.lines[3].note, "           no ice");

    ASSERT_TRUE(pref->set(key::ALTERNATIVECOUNT, true).ok());
    EXPECT_EQ(cardOf(k).lines[3].text, "Juice  x  2");
    EXPECT_EQ(cardOf(k, KdsCardKind::Whole).lines[3].text, "2  x  Juice");
    ASSERT_TRUE(pref->set(key::Reduced, true).ok());
    EXPECT_EQ(cardOf(k).minLineHeight, 0);
    EXPECT_EQ(cardOf(k).lines.size(), 4u);
    ASSERT_TRUE(pref->set(key::MINI_MODE, true).ok());
    EXPECT_TRUE(cardOf(k).lines.empty());
    EXPECT_FALSE(cardOf(k).showLines);
}

TEST(KdsCardTexts, TypesNamesAndDays) {
    EXPECT_EQ(kdscard::typeText("delivery"), "Delivery");
    EXPECT_EQ(kdscard::typeText("ONLINE_ORDER"), "Online order");
    EXPECT_EQ(kdscard::typeText(""), "");
    EXPECT_EQ(kdscard::wrappedCustomerName("Ann Example"), "Ann");
    EXPECT_EQ(kdscard::wrappedCustomerName("Cher"), "Cher");
    const int64_t now = QDateTime(QDate(2026, 3, 14), QTime(12, 0)).toMSecsSinceEpoch();
    EXPECT_EQ(kdscard::ifnotToday(QDateTime(QDate(2026, 3, 14), QTime(23, 0)).toMSecsSinceEpoch(), now), "");
    EXPECT_EQ(kdscard::ifnotToday(QDateTime(QDate(2026, 3, 15), QTime(9, 0)).toMSecsSinceEpoch(), now), "15-Mar ");
    // The same day of another month is another day.
    EXPECT_EQ(kdscard::ifnotToday(QDateTime(QDate(2026, 4, 14), QTime(9, 0)).toMSecsSinceEpoch(), now), "14-Apr ");
}

TEST_F(KdsScreens, SettingsRowsStepAndStoreGoodValues) {
    KdsSettingsState s(*pref);
    const auto& rows = KdsSettingsState::sizeRows();
    auto row = [&](const char* item) {
        return *std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return std::string(r.item) == item; });
    };
    EXPECT_EQ(s.sizeText(row("customerName")), "22.0");  // the page's default, while the card draws 18
    EXPECT_DOUBLE_EQ(KdsCardLook::read(*pref, true).customerName, 18);
    EXPECT_TRUE(s.stepSize(row("customerName"), 1));
    EXPECT_EQ(pref->get(key::kdsSize("customerName")), "23.0");
    EXPECT_DOUBLE_EQ(KdsCardLook::read(*pref, true).customerName, 23);
    ASSERT_TRUE(s.setSizeText(row("modifier"), "1.0").ok());
    EXPECT_FALSE(s.stepSize(row("modifier"), -1));  // no size below 1
    EXPECT_EQ(pref->get(key::kdsSize("modifier")), "1.0");
    // Letters, nothing, sizes of 0 or below and absurd ones are refused, with what to type; the size stays.
    for (const char* typed : {"abc", "", "0", "-4", "12x", "500"}) {
        Status st = s.setSizeText(row("product"), typed);
        ASSERT_FALSE(st.ok()) << typed;
        EXPECT_NE(st.error().message.find("from 1 to 200"), std::string::npos) << typed;
        EXPECT_EQ(s.sizeText(row("product")), "20.0") << typed;
    }
    EXPECT_TRUE(s.setSizeText(row("product"), " 26.5 ").ok());
    EXPECT_EQ(pref->get(key::kdsSize("product")), "26.5");
    // The hold window in whole hours of at least 1, the alert time in whole minutes of at least 0.
    for (const char* typed : {"abc", "-2", "0", "1.5", ""}) {
        EXPECT_FALSE(s.setWholeText(key::ORDER_HOLD_STATUS, typed, 1, "hours").ok()) << typed;
        EXPECT_EQ(pref->get(key::ORDER_HOLD_STATUS), "24") << typed;
    }
    EXPECT_TRUE(s.setWholeText(key::ORDER_HOLD_STATUS, "6", 1, "hours").ok());
    EXPECT_EQ(pref->get(key::ORDER_HOLD_STATUS), "6");
    EXPECT_TRUE(s.setWholeText(key::ALERT_DURATION, "0", 0, "minutes").ok());
    EXPECT_FALSE(s.setWholeText(key::ALERT_DURATION, "-1", 0, "minutes").ok());
    EXPECT_FALSE(s.relayButtonsShown());
    s.setText(key::ORDER_RELAY, "x");
    EXPECT_TRUE(s.relayButtonsShown());
}

TEST_F(KdsScreens, CategorySelectionsKeepTheirOrder) {
    struct Step {
        int64_t id;
        bool on;
    };
    struct Case {
        const char* stored;
        std::vector<Step> steps;
        const char* saved;
    };
    const Case cases[] = {
        {"", {{5, true}, {7, true}}, "0,5,7"},
        {"5,7", {{5, false}, {9, true}}, "7,9"},
        {"5,x", {{0, false}}, "5"},
        {"5,5", {{5, false}}, "5"},
    };
    KdsSettingsState s(*pref);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(pref->set(key::exclusion_categories, c.stored).ok());
        auto sel = s.initialSelection();
        for (const Step& st : c.steps) KdsSettingsState::toggle(sel, st.id, st.on);
        s.saveSelection(sel);
        EXPECT_EQ(pref->get(key::exclusion_categories), c.saved);
    }
}

TEST(KdsCategoryReply, OnlyAnObjectWithADataListMakesAList) {
    for (const char* bad : {"", "[]", "not json", "{\"data\": {}}", "{\"status\": true}"})
        EXPECT_FALSE(KdsSettingsState::parseCategories(bad).ok()) << bad;
    auto list = KdsSettingsState::parseCategories(R"({"data": [{"cat_id": 5, "cat_name": "Mains"}, {"cat_id": 7}, 3]})");
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].id, 5);
    EXPECT_EQ((*list)[0].name, "Mains");
    EXPECT_EQ((*list)[1].name, "");
}

}  // namespace
