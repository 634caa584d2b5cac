// The option pages, the terminal and category pickers, the price tags and the customer display's
// pictures, driven without a window over a terminal's own settings and scripted dialogs.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "app/ProgramSettings.h"
#include "base/BaseSettings.h"
#include "base/MultiSelect.h"
#include "base/SettingsSearch.h"
#include "data/DataSettings.h"
#include "settings/DisplayPictures.h"
#include "settings/OptionPages.h"
#include "settings/SettingsRoutes.h"
#include "settings/TilePages.h"
#include "sync/SyncFixture.h"
#include "tables/TablesSettings.h"

namespace vorn::test {
namespace {

// Each test builds the state object behind a page from services(), sets up the dialogs' answers,
// awaits one action, then reads the store, the shown dialogs or the requests sent. ScriptedShell
// stands in for the surrounding window: it counts calls, keeps the theme and hands out a scripted
// terminal list. The fixture ties it to a logged-in terminal and a simulated back office, all
// sharing one settings store, so a value written by a page is read back through the same Pref.
// Plain TEST cases cover what needs no terminal: row declarations, list encoding and the search.
class ScriptedShell : public SettingsShellPort {
public:
    // Has to be given the same store the pages read, since setTheme writes into it; the reference
    // is kept and not owned.
    explicit ScriptedShell(Pref& pref) : pref_(pref) {}
    // The position is stored here as well as recorded, so a page that reads the theme back after
    // its switch was flipped sees the new value.
    QCoro::Task<void> setTheme(bool dark) override {
        themes.push_back(dark);
        pref_.set(key::DARK_THEME, dark);
        co_return;
    }
    // Counted rather than acted on, because a single flip may report more than one change; the
    // training mode test depends on the exact total.
    void globalChanged() override { ++changes; }
    QCoro::Task<std::vector<MultiSelectItem>> loadTerminals() override {
        // Hands out a copy so that the scripted list survives, and one test can load it for the
        // shift page and again for the screen page.
        std::vector<MultiSelectItem> copy = terminals;
        co_return copy;
    }
    void refreshCustomerDisplay() override { ++refreshes; }
    std::vector<bool> themes;
    std::vector<MultiSelectItem> terminals;
    int changes = 0, refreshes = 0;

private:
    Pref& pref_;
};

class OptionPagesTest : public ::testing::Test {
protected:
    // Logs in before each test; the picture uploads later expect the account's id and bearer token
    // in their requests.
    void SetUp() override { pos.logIn(); }
    // The members are filled by position, so the order here has to follow the declaration of
    // SettingsServices. The two lambdas capture the fixture, which means a page state built from
    // this value must not outlive the test.
    SettingsServices services() {
        return SettingsServices{pos.nav,
                                pos.dialogs,
                                gate,
                                *pos.pref,
                                pos.clock,
                                [this]() { return pos.data.get(); },
                                [this]() {
                                    // Five ports by position, the shell last. The others are null,
                                    // so a test in this fixture can drive only those actions that
                                    // do without them.
                                    return SettingsPorts{nullptr, nullptr, nullptr, nullptr, &shell};
                                },
                                attempts,
                                programSettings()};
    }
    // Replaces the answer for this kind of dialog, and it stays in force until the next call: one
    // confirmAll(true) covers the flips that follow it.
    void confirmAll(bool yes) { pos.host.answers["validateClick"] = answerWith(Json(yes)); }
    // The argument tells two endings apart: std::nullopt is a picker left without "OK", while an
    // empty JSON array is "OK" with nothing chosen.
    void pickerAnswers(RouteResult r) { pos.host.answers[kMultiSelectKind] = answerWith(std::move(r)); }
    // The names the confirmations asked about.
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        // The question's fixed text around the name. "Are you sure to change Retail ?" has 31
        // characters, of which the head takes 23 and the tail 2, so substr(23, 6) gives "Retail".
        const std::string head = "Are you sure to change ", tail = " ?";
        // Keeps the order in which the dialogs appeared, so back() is the latest question.
        // Clearing pos.host.forms also empties this list, which tests use to count from a fresh
        // start.
        for (const auto& f : pos.host.forms)
            if (f.kind == "validateClick" && f.text.starts_with(head) && f.text.ends_with(tail))
                out.push_back(f.text.substr(head.size(), f.text.size() - head.size() - tail.size()));
        return out;
    }
    // Searches from the newest dialog backwards, so a picker opened earlier in the same test, or
    // another dialog shown after it, does not get in the way. Without a picker the result is a
    // null Json.
    Json lastPicker() const {
        for (auto it = pos.host.args.rbegin(); it != pos.host.args.rend(); ++it)
            if (it->value("kind", "") == kMultiSelectKind) return *it;
        return Json();
    }
    Pref& pref() { return *pos.pref; }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The simulator is there before the terminal and outlives it, and the gate and the
    // shell take references to members declared above them.
    SimOnLoopback office;
    Terminal pos{7};
    StaffDirectory staff{pos.db()};
    PinGate gate{pos.nav, *pos.pref, staff};
    AdminCodeAttempts attempts;
    ScriptedShell shell{*pos.pref};
};

// The two tests that walk through the pages take them from here, so a further option page has to
// be added to this list to be covered by both.
std::vector<OptionPage> allPages() { return {shiftOptionsPage(), screenOptionsPage(), dineInPage(), orderOptionsPage(), addOnPage()}; }

// Every row names a setting some area declares, of the kind its control edits, so each shows that
// declaration's default.
TEST(OptionPages, EveryRowEditsADeclaredSetting) {
    const SettingsCatalogue& c = programSettings();
    for (const OptionPage& p : allPages())
        for (const OptionRow& r : p.rows) {
            // A panel row is passed over here; the pager panel, for instance, writes composed
            // keys, which have a test of their own below.
            if (r.kind == OptionKind::Panel) continue;
            const SettingEntry* e = c.find(r.key);
            // Has to be an ASSERT, because the next line dereferences the entry; the message names
            // the page and the key.
            ASSERT_TRUE(e) << p.title.toStdString() << ": " << r.key << " is declared nowhere";
            // Works in both directions: a switch over a text setting fails, and so does a stepper
            // or a field over a flag.
            EXPECT_EQ(e->isFlag, r.kind == OptionKind::Switch) << r.key;
        }
}

// What each page shows over an empty store, and over a store holding the other value of every flag.
TEST_F(OptionPagesTest, RowsShowTheStoredValueOrTheDeclaredDefault) {
    struct Shown {
        const char* label;
        bool empty;  // shown over an empty store
    };
    // One table for all pages. Each label is looked up on each page and checked where it is found,
    // so the texts must match the captions letter for letter.
    const std::vector<Shown> flags = {
        {"Make This main Terminal for Shift Start & Close", false},
        {"Grid Style Category Buttons", true},
        {"Disable Table Cover Pop Up", true},
        {"Show Pay on Account in Payment Screen", true},
        {"Switch to Dark Theme", true},
        {"Enable Fast Cash", false},
        {"Disable TABLE LAYOUT in Home Screen", false},  // inverted over a flag that defaults on
        {"Disable PICKUP in Home Screen", true},         // inverted over the one that defaults off
        {"Select Tables from Order Screen", false},      // as the home and payment screens read it
        {"Can process Item with zero price?", true},
        {"Use Hide/Deleted Item In Combo", true},
        {"Customer Display", false},
    };
    for (const OptionPage& page : allPages()) {
        OptionPageState st(services(), page);
        for (const Shown& s : flags) {
            const size_t i = st.indexOf(QString::fromUtf8(s.label));
            // indexOf answers the number of rows when no caption matches, here meaning that the
            // label belongs to another page.
            if (i == page.rows.size()) continue;
            // Starts each row from an empty store, so that what the previous row left behind
            // cannot decide what this one shows.
            pref().clear();
            EXPECT_EQ(st.shownFlag(i), s.empty) << s.label;
            const OptionRow& r = st.row(i);
            // Stores whatever makes the row show the other position. "Disable PICKUP in Home
            // Screen" is inverted and shows true over an empty store; storing true, which equals
            // s.empty, makes it show false. A plain switch that shows true gets false stored.
            pref().set(programSettings().flag(r.key), r.has(option::Inverted) ? s.empty : !s.empty);
            EXPECT_EQ(st.shownFlag(i), !s.empty) << s.label << " (filled)";
        }
    }
    // The loop leaves its last flag filled, and the checks below are about declared defaults, so
    // the store is emptied once more.
    pref().clear();
    OptionPageState screen(services(), screenOptionsPage());
    EXPECT_EQ(screen.shownText(screen.indexOf(QStringLiteral("No: of Product in a Row"))), QStringLiteral("5"));
    EXPECT_EQ(screen.shownText(screen.indexOf(QStringLiteral("Product Name Font Size"))), QStringLiteral("16"));
    EXPECT_EQ(screen.shownText(screen.indexOf(QStringLiteral("Category Button Height"))), QStringLiteral("100"));
    EXPECT_EQ(screen.shownText(screen.indexOf(QStringLiteral("Enlarged Subcategory single line height"))), QStringLiteral("70"));
    EXPECT_EQ(screen.shownText(screen.indexOf(QStringLiteral("Enlarged Subcategory double line height"))), QStringLiteral("100"));
    EXPECT_FALSE(screen.pagerShown());
    OptionPageState dine(services(), dineInPage());
    // Row 0 is addressed by position, not by caption, so moving another row to the top of the
    // dine-in page breaks this line.
    EXPECT_EQ(dine.shownText(0), QStringLiteral("auto"));
    OptionPageState add(services(), addOnPage());
    EXPECT_EQ(add.shownText(add.indexOf(QStringLiteral("KDS Type"))), QStringLiteral("V0"));
}

// A switch stores only after "Ok"; an inverted one stores the opposite of its position; the modifier
// rules wait for "Auto Pop Up Modifiers"; the customer display's switch stores at once.
TEST_F(OptionPagesTest, SwitchesStoreOnlyWhenConfirmedAndAsTheirRuleSays) {
    OptionPageState dine(services(), dineInPage());
    const size_t pickup = dine.indexOf(QStringLiteral("Disable PICKUP in Home Screen"));
    confirmAll(false);
    EXPECT_FALSE(QCoro::waitFor(dine.flip(pickup)));
    // Asks contains and not get: the flag defaults to off, so get would answer false whether or
    // not the refused flip had written something.
    EXPECT_FALSE(pref().contains(key::ENABLE_PICKUP));
    confirmAll(true);
    // The inverted switch shows true over the default false. Flipping it moves the position to
    // false, and the opposite, true, is what reaches the store.
    EXPECT_TRUE(QCoro::waitFor(dine.flip(pickup)));
    EXPECT_TRUE(pref().get(key::ENABLE_PICKUP));
    EXPECT_FALSE(dine.shownFlag(pickup));
    EXPECT_EQ(asked().back(), "Disable PICKUP in Home Screen");
    EXPECT_TRUE(QCoro::waitFor(dine.flip(dine.indexOf(QStringLiteral("Disable TABLE LAYOUT in Home Screen")))));
    // The same rule from the other side: this flag defaults to on, so the switch shows false,
    // moves to true and stores false.
    EXPECT_FALSE(pref().get(key::ENABLE_TABLE));

    OptionPageState order(services(), orderOptionsPage());
    const size_t force = order.indexOf(QStringLiteral("Force to Select Mandatory Modifiers"));
    // Forgets the dine-in questions, so the size check below counts the one question for this flip
    // alone.
    pos.host.forms.clear();
    // The answer is still "yes" from confirmAll(true) above, so the refusal comes from the
    // modifier rule and not from the dialog.
    EXPECT_FALSE(QCoro::waitFor(order.flip(force)));
    EXPECT_TRUE(pos.host.saw("please enable modifier auto popup to continue"));
    EXPECT_EQ(asked().size(), 1u);  // asked first, refused after
    EXPECT_FALSE(pref().contains(programSettings().flag("MODIFIER_FORCE_SELECTION")));
    EXPECT_TRUE(QCoro::waitFor(order.flip(order.indexOf(QStringLiteral("Auto Pop Up Modifiers")))));
    EXPECT_TRUE(QCoro::waitFor(order.flip(force)));
    EXPECT_TRUE(order.shownFlag(force));
    // Switching "AUTO_MODIFIER" off leaves the rule on.
    EXPECT_TRUE(QCoro::waitFor(order.flip(order.indexOf(QStringLiteral("Auto Pop Up Modifiers")))));
    EXPECT_TRUE(order.shownFlag(force));

    OptionPageState add(services(), addOnPage());
    pos.host.forms.clear();
    // Set to "no" on purpose: if this switch did ask, the flip would be refused and the value
    // would not be stored.
    confirmAll(false);
    EXPECT_TRUE(QCoro::waitFor(add.flip(add.indexOf(QStringLiteral("Customer Display")))));
    EXPECT_TRUE(asked().empty());
    EXPECT_TRUE(pref().get(programSettings().flag("CUSTOMER_DISPLAY")));
}

TEST_F(OptionPagesTest, ThemeGoesThroughTheShellAndTrainingModeTakesItsSteps) {
    confirmAll(true);
    OptionPageState st(services(), screenOptionsPage());
    EXPECT_TRUE(QCoro::waitFor(st.flip(st.indexOf(QStringLiteral("Switch to Dark Theme")))));
    // An empty store shows the dark theme as on, so the first flip asks the shell for false,
    // exactly once.
    EXPECT_EQ(shell.themes, std::vector<bool>{false});
    // The question uses a shorter name than the row's caption "Switch to Dark Theme", so the two
    // have to be kept apart when either is reworded.
    EXPECT_EQ(asked().back(), "Dark Theme");

    const size_t training = st.indexOf(QStringLiteral("Enable Training Mode"));
    pos.host.forms.clear();
    EXPECT_TRUE(QCoro::waitFor(st.flip(training)));
    EXPECT_TRUE(pos.host.saw("Training data wont be saved ?"));
    EXPECT_TRUE(pref().get(key::TRAINING_MODE));
    // Switching training on reports one change and switching it off below reports two more, which
    // gives the total of 3. The extra warning belongs to switching on alone, hence the cleared
    // forms before the second flip.
    EXPECT_EQ(shell.changes, 1);
    pos.host.forms.clear();
    EXPECT_TRUE(QCoro::waitFor(st.flip(training)));
    EXPECT_FALSE(pos.host.saw("Training data wont be saved ?"));
    EXPECT_FALSE(pref().get(key::TRAINING_MODE));
    EXPECT_EQ(shell.changes, 3);
}

// Steppers: the column counts keep 2 to 10, the sizes stop at 1, a stored text that is no whole number
// steps from the default, and the two height rows edit one key.
TEST_F(OptionPagesTest, SteppersKeepTheirBounds) {
    OptionPageState st(services(), screenOptionsPage());
    struct Case {
        const char* label;
        const char* stored;  // nullptr: nothing stored
        // A direction, not an amount: +1 takes a font size from 16 to 17 but the button height
        // from 100 to 105.
        int delta;
        bool stepped;
        const char* after;
    };
    // The height moves by 5 and may not fall below 1: "6" goes down to "1", while "5" would reach
    // 0 and is refused. "big" is no number, so the step starts from the default 16 and gives 17.
    // With nothing stored the modifier count goes from its default 5 to 6.
    const std::vector<Case> cases = {
        {"No: of Product in a Row", "2", -1, false, "2"},    {"No: of Product in a Row", "10", 1, false, "10"},
        {"No: of Modifier in a Row", nullptr, 1, true, "6"}, {"Product Name Font Size", "1", -1, false, "1"},
        {"Categroy Name Font Size", "2", -1, true, "1"},     {"Combo Name Font Size", "big", 1, true, "17"},
        {"Category Button Height", "5", -1, false, "5"},     {"Adjust Height for Categroy button in Order Screen", "6", -1, true, "1"},
        {"Category Button Height", nullptr, 1, true, "105"},
    };
    for (const Case& c : cases) {
        const size_t i = st.indexOf(QString::fromUtf8(c.label));
        // Stops the test before row(i) is asked for a row past the end.
        ASSERT_LT(i, st.page().rows.size()) << c.label;
        const Setting<std::string> s = programSettings().text(st.row(i).key);
        // Removing matters as much as setting: the two height captions share a key, so without it
        // the last case would start from the "1" left by the case before, not from the default.
        if (c.stored) pref().set(s, c.stored);
        else pref().remove(s);
        // Has to be asked before step moves the value: from "2" a step down is allowed, but from
        // the resulting "1" it no longer is.
        EXPECT_EQ(st.canStep(i, c.delta), c.stepped) << c.label << " from " << (c.stored ? c.stored : "nothing");
        EXPECT_EQ(st.step(i, c.delta), c.stepped) << c.label;
        // Checked for refused steps too, where the shown text has to stay what was stored.
        EXPECT_EQ(st.shownText(i).toStdString(), c.after) << c.label;
    }
    const size_t a = st.indexOf(QStringLiteral("Adjust Height for Categroy button in Order Screen"));
    const size_t b = st.indexOf(QStringLiteral("Category Button Height"));
    st.step(a, 1);
    // Stepped through one caption and read through the other; they agree because both rows hold
    // the same key.
    EXPECT_EQ(st.shownText(b), st.shownText(a));
}

TEST_F(OptionPagesTest, FieldsStoreAsTheirRuleSays) {
    OptionPageState screen(services(), screenOptionsPage());
    OptionPageState order(services(), orderOptionsPage());
    struct Case {
        // Lets one table serve two pages; the states are declared before the table and so outlive
        // these pointers.
        OptionPageState* page;
        const char* label;
        QString typed;
        bool stored;
        const char* after;  // nullptr: the key is absent
    };
    // The order of the cases matters, since nothing is cleared in between. A refused text must
    // leave the value of an earlier case: "ten" and "150" leave the "" stored just before, and the
    // empty text and "0" leave the height at "80". An empty text has three meanings: the discount
    // stores it, the logout duration drops its key and the height refuses it.
    const std::vector<Case> cases = {
        {&order, "Exclude Size On Promo", QStringLiteral("Large, XL"), true, "large, xl"},
        {&order, "Order Number Prefix", QStringLiteral("A7"), true, "A7"},
        {&order, "Automatic discount", QStringLiteral("12.5"), true, "12.5"},
        {&order, "Automatic discount", QString(), true, ""},
        {&order, "Automatic discount", QStringLiteral("ten"), false, ""},
        {&order, "Automatic discount", QStringLiteral("150"), false, ""},
        {&screen, "Auto Logout User Duration", QStringLiteral("45"), true, "45"},
        {&screen, "Auto Logout User Duration", QString(), true, nullptr},
        {&screen, "Enlarged Subcategory single line height", QStringLiteral("80"), true, "80"},
        {&screen, "Enlarged Subcategory single line height", QString(), false, "80"},
        {&screen, "Enlarged Subcategory single line height", QStringLiteral("0"), false, "80"},
        {&screen, "Enlarged Subcategory double line height", QStringLiteral("1o0"), false, nullptr},
    };
    for (const Case& c : cases) {
        const size_t i = c.page->indexOf(QString::fromUtf8(c.label));
        const Setting<std::string> s = programSettings().text(c.page->row(i).key);
        Status done = c.page->setText(i, c.typed);
        EXPECT_EQ(done.ok(), c.stored) << c.label << " <- " << c.typed.toStdString();
        if (!done) {
            // A refusal has to carry a text that can be shown to the user, not merely a failed
            // status.
            EXPECT_FALSE(done.error().message.empty());
        }
        if (c.after) {
            // stored() does not fall back to the default, and "<absent>" keeps a missing key apart
            // from a key that holds an empty text.
            EXPECT_EQ(pref().stored(s).value_or("<absent>"), c.after) << c.label;
        } else {
            EXPECT_FALSE(pref().contains(s)) << c.label;
        }
    }
}

TEST_F(OptionPagesTest, PagerPanelAndCustomerCardsWriteTheirComposedKeys) {
    confirmAll(true);
    OptionPageState st(services(), screenOptionsPage());
    EXPECT_TRUE(QCoro::waitFor(st.flip(st.indexOf(QStringLiteral("Enable Pager Number Before Create Order")))));
    EXPECT_TRUE(st.pagerShown());
    const PagerSwitch retail = pagerSwitches().front();
    EXPECT_TRUE(QCoro::waitFor(st.flipPager(retail)));
    // The key is the order type followed directly by the panel's suffix, "retail" and
    // "PAGER_ON_POS", so it is spelled out here to pin the stored form.
    EXPECT_TRUE(pref().get(ComposedSetting<bool>{"retailPAGER_ON_POS", false}));
    EXPECT_EQ(asked().back(), "Retail");
    EXPECT_TRUE(QCoro::waitFor(st.flip(st.indexOf(QStringLiteral("Enable Pager Number Before Create Order")))));
    EXPECT_FALSE(st.pagerShown());
    EXPECT_TRUE(st.pagerFlag(retail));  // kept while the panel is hidden

    // Remembers how many questions the pager switches caused, so the check after the cards shows
    // whether those added one.
    const size_t asks = asked().size();
    st.setCustomerRequired("takeout", true);
    st.setCustomerField("takeout", "Telephone", true);
    EXPECT_TRUE(pref().get(ComposedSetting<bool>{"takeout_CUSTOMER_INFO_MANDATORY", false}));
    // A field's key is the card's own key with the field's name appended, so "Telephone" lands
    // beside the type's general rule and the untouched "Name" still reads false.
    EXPECT_TRUE(pref().get(ComposedSetting<bool>{"takeout_CUSTOMER_INFO_MANDATORYTelephone", false}));
    EXPECT_FALSE(st.customerField("takeout", "Name"));
    EXPECT_EQ(asked().size(), asks);  // the cards store without a question
    EXPECT_EQ(customerCardTitle("PICKUP"), QStringLiteral("Pickup"));
}

TEST(MultiSelect, TheChosenListKeepsTheOrderOfChoosing) {
    // Traced: {0} becomes {0,3}, then {0,3,5}; dropping 3 leaves {0,5}, and choosing it again puts
    // it at the end, {0,5,3}.
    std::vector<int64_t> c = {0};
    c = toggleChosen(c, 3, true);
    c = toggleChosen(c, 5, true);
    c = toggleChosen(c, 3, false);
    c = toggleChosen(c, 3, true);
    EXPECT_EQ(c, (std::vector<int64_t>{0, 5, 3}));
    MultiSelectForm f{"T", {{3, "Bar"}, {5, "Front"}}, {9}, true};
    // The form travels to the dialog as JSON arguments, so items, choice and chips all have to
    // survive the way there and back.
    const MultiSelectForm back = MultiSelectForm::fromArgs(f.toArgs());
    EXPECT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.chosen, std::vector<int64_t>{9});  // an id no item carries stays chosen
    EXPECT_TRUE(back.chips);
}

// The cash-up skip list: "" preselects 0, "OK" stores the list joined, a picker left without "OK" keeps
// the stored list. The report's exclusions offer the terminals sorted by name as chips.
TEST_F(OptionPagesTest, TerminalPickersStoreWhatOkAnswersAndKeepTheListOtherwise) {
    // Deliberately not in order of name, so that the sorting checked further down has something to
    // do.
    shell.terminals = {{5, "Patio"}, {3, "Bar"}, {8, "Counter"}};
    OptionPageState shift(services(), shiftOptionsPage());
    // Loads the list into the shift page's state before its picker opens; the screen page below
    // opens its picker without this call.
    QCoro::waitFor(shift.fetchTerminals());
    ASSERT_EQ(shift.terminals().size(), 3u);
    pickerAnswers(Json::array({0, 3, 5}));
    QCoro::waitFor(shift.pickSkippedTerminals());
    // Nothing was stored before, so 0 came preselected; the answer then replaced the whole list
    // rather than adding to it.
    EXPECT_EQ(lastPicker()["chosen"], Json::array({0}));
    EXPECT_EQ(lastPicker()["title"], "Select Terminals To Skip Cash up");
    EXPECT_EQ(pref().get(programSettings().text("CASHUP_SKIP_TERMINALS")), "0,3,5");
    pref().set(programSettings().text("CASHUP_SKIP_TERMINALS"), "3,5");
    pickerAnswers(std::nullopt);
    QCoro::waitFor(shift.pickSkippedTerminals());
    EXPECT_EQ(lastPicker()["chosen"], Json::array({3, 5}));
    EXPECT_EQ(pref().get(programSettings().text("CASHUP_SKIP_TERMINALS")), "3,5");
    pickerAnswers(Json::array());
    // "OK" with nothing chosen is an answer and empties the list, unlike the picker left without
    // "OK" just above.
    QCoro::waitFor(shift.pickSkippedTerminals());
    EXPECT_EQ(pref().get(programSettings().text("CASHUP_SKIP_TERMINALS")), "");

    OptionPageState screen(services(), screenOptionsPage());
    pickerAnswers(std::nullopt);
    QCoro::waitFor(screen.pickExcludedTerminals());
    const Json args = lastPicker();
    EXPECT_TRUE(args["chips"].get<bool>());
    // Unlike the skip list, an empty exclusion list preselects nothing, not even 0.
    EXPECT_EQ(args["chosen"], Json::array());
    // Guards the indexing below. Sorted by name the list is Bar, Counter, Patio, so indexes 0 and
    // 2 are its ends.
    ASSERT_EQ(args["items"].size(), 3u);
    EXPECT_EQ(args["items"][0]["name"], "Bar");
    EXPECT_EQ(args["items"][2]["name"], "Patio");
    EXPECT_FALSE(pref().contains(programSettings().text("SELECTED_EXCLUSION_TERMINALS")));
    pickerAnswers(Json::array());
    QCoro::waitFor(screen.pickExcludedTerminals());
    // Reads stored() because get would answer the same for an absent key with an empty default;
    // here the key must exist and hold an empty text.
    EXPECT_EQ(pref().stored(programSettings().text("SELECTED_EXCLUSION_TERMINALS")), std::optional<std::string>(""));
}

TEST(CategoryGrouping, OnlyACompactListOfWholeNumbersPreselects) {
    // A list counts as a whole or not at all: [3,"x"] preselects nothing, not 3. "1" and the
    // object are valid JSON but no lists, and they count as no choice, as the empty text does.
    const std::vector<std::pair<std::string, std::vector<int64_t>>> cases = {
        {"[]", {}}, {"null", {}}, {"", {}}, {"1", {}}, {"[3,\"x\"]", {}}, {"[3, 5]", {3, 5}}, {"[7]", {7}}, {"{\"a\":1}", {}},
    };
    for (const auto& [stored, ids] : cases) EXPECT_EQ(CategoryGroupingState::preselection(stored), ids) << stored;
    // Encoded without blanks, although preselection reads "[3, 5]" with one as well.
    EXPECT_EQ(CategoryGroupingState::encode({3, 5}), "[3,5]");
    EXPECT_EQ(CategoryGroupingState::encode({}), "[]");
}

TEST_F(OptionPagesTest, CategoryChoicesAreStoredPerOrderTypeAndACancelKeepsTheList) {
    CategoryGroupingState st(services());
    pickerAnswers(Json::array({3, 5}));
    QCoro::waitFor(st.choose("PICKUP"));
    EXPECT_EQ(pref().stored(key::PICKUPCATEGORY), std::optional<std::string>("[3,5]"));
    EXPECT_EQ(lastPicker()["title"], "Select Categories");
    // Another type starts from its own list.
    pickerAnswers(std::nullopt);
    QCoro::waitFor(st.choose("Bar"));
    EXPECT_EQ(lastPicker()["chosen"], Json::array());
    EXPECT_FALSE(pref().contains(key::BAR_CATEGORY));
    // The picker is still left without "OK" here, so this checks both that the stored list is
    // preselected and that a cancel leaves it alone.
    QCoro::waitFor(st.choose("PICKUP"));
    EXPECT_EQ(lastPicker()["chosen"], Json::array({3, 5}));
    EXPECT_EQ(pref().get(key::PICKUPCATEGORY), "[3,5]");
    pickerAnswers(Json::array());
    QCoro::waitFor(st.choose("Dine-in"));
    // Choosing nothing with "OK" stores an empty list, whereas the cancelled "Bar" above has no
    // key at all.
    EXPECT_EQ(pref().get(key::DINE_IN_CATEGORY), "[]");
}

TEST_F(OptionPagesTest, PriceTagsAreStoredUnderTheComposedKeyOfTheirOrderType) {
    PriceTagState st(services());
    st.choose("Dine-in", QStringLiteral("4"));
    // The type's name goes into the key in capitals: "Dine-in" becomes DINE-IN between the
    // PRICETAG_DEFAULT prefix and the _CATEGORY suffix.
    EXPECT_EQ(pref().get(ComposedSetting<std::string>{"PRICETAG_DEFAULTDINE-IN_CATEGORY", ""}), "4");
    EXPECT_EQ(st.current("Dine-in"), QStringLiteral("4"));
    EXPECT_EQ(st.current("Bar"), QString());
    // Counts the keys, since an unknown type has no key of its own that could be looked up.
    const size_t before = pref().keys().size();
    st.choose("Elsewhere", QStringLiteral("9"));  // no such type: nothing stored
    EXPECT_EQ(pref().keys().size(), before);
    st.remove("Dine-in");
    // Removing a tag drops the key itself instead of storing an empty text under it.
    EXPECT_FALSE(pref().contains("PRICETAG_DEFAULTDINE-IN_CATEGORY"));
}

TEST_F(OptionPagesTest, DisplayIconsWantADisplayId) {
    OptionPageState st(services(), addOnPage());
    st.refreshDisplay();
    st.openDisplayPictures();
    // Neither call above is awaited, so the event loop gets a moment before the counters and
    // dialogs are read.
    test::spin(20);
    EXPECT_EQ(shell.refreshes, 0);
    int invalid = 0;
    for (const auto& f : pos.host.forms) invalid += f.text == "Invalid customer id";
    // One message for each of the two refused calls, refreshing and opening the pictures.
    EXPECT_EQ(invalid, 2);
    EXPECT_FALSE(std::count(pos.host.shown.begin(), pos.host.shown.end(), routes::kDisplayPictures.toStdString()));
    pref().set(key::CUS_DIS_ID, "disp-1");
    st.refreshDisplay();
    st.openDisplayPictures();
    test::spin(20);
    EXPECT_EQ(shell.refreshes, 1);
    EXPECT_TRUE(std::count(pos.host.shown.begin(), pos.host.shown.end(), routes::kDisplayPictures.toStdString()));
}

// The search of each page: a row shows while its caption holds the text, case aside.
TEST(OptionPages, EachPagesSearchNarrowsToTheRowsWhoseCaptionHoldsTheText) {
    struct Case {
        OptionPage page;
        QString text;
        std::vector<std::string> shown;
    };
    // The expected captions stand in the order of the page's rows, because the vectors are
    // compared whole. "Categroy" matches the rows spelled that way and leaves out "Category Button
    // Height".
    const std::vector<Case> cases = {
        {shiftOptionsPage(),
         QStringLiteral("cash"),
         {"Enable Shift Start & Cash Up", "Print CashUp on Start Shift", "Select Terminals To Skip Cash up"}},
        {screenOptionsPage(), QStringLiteral("Font"), {"Product Name Font Size", "Categroy Name Font Size", "Combo Name Font Size"}},
        {screenOptionsPage(), QStringLiteral("Categroy"), {"Categroy Name Font Size", "Adjust Height for Categroy button in Order Screen"}},
        {dineInPage(),
         QStringLiteral("Disable"),
         {"Disable TABLE LAYOUT in Home Screen", "Disable BAR in Home Screen", "Disable DELIVERY in Home Screen",
          "Disable TAKEOUT in Home Screen", "Disable PICKUP in Home Screen"}},
        {orderOptionsPage(), QStringLiteral("void"), {"Make Void Reason Mandatory", "Can Void Paid Orders"}},
        {addOnPage(), QStringLiteral("scale"), {"Enable Weight Scale Add onn", "Enable CAS Barcode Weight Scale Scanning"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown;
        for (const OptionRow& r : c.page.rows)
            if (searchCondition(QString::fromUtf8(r.label), c.text)) shown.push_back(r.label);
        EXPECT_EQ(shown, c.shown) << c.page.title.toStdString() << " / " << c.text.toStdString();
    }
}

// The pictures against the simulator: listed for the account, uploaded with the bearer token, refused
// registration, deleted with the node service's code and the token, an id with "/" and "?" sent encoded.
TEST_F(OptionPagesTest, DisplayPicturesListUploadAndDelete) {
    QTemporaryDir dir;
    // The blank in the name is there to check that the upload's form data carries the file name
    // unchanged.
    const QString png = QDir(dir.path()).filePath(QStringLiteral("menu board.png"));
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(png));
    // Named like a picture but filled with words, so the refusal has to come from the content and
    // not from the ending.
    const QString notPicture = QDir(dir.path()).filePath(QStringLiteral("notes.png"));
    {
        // The inner scope closes the file, and with that writes it out, before the upload reads
        // it.
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some words");
    }
    DisplayPicturesState st(services(), "disp-1");
    QCoro::waitFor(st.load());
    EXPECT_EQ(st.pictures().size(), 3u);  // the demo's slides

    office.sim.clearRequests();
    QCoro::waitFor(st.upload(notPicture));
    // The refusal happens before anything is sent: since the log was cleared, no upload request
    // has reached the simulator.
    EXPECT_TRUE(office.sim.requestsTo(QStringLiteral("/api/uploads3")).isEmpty());
    EXPECT_FALSE(DisplayPicturesState::refusal(notPicture).isEmpty());

    QCoro::waitFor(st.upload(png));
    const auto uploads = office.sim.requestsTo(QStringLiteral("/api/uploads3"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].header("authorization"), QByteArray("Bearer sim-demo-token-7f3c2a"));
    EXPECT_TRUE(uploads[0].body.contains("filename=\"menu board.png\""));
    // A good upload takes two requests, the file itself and then this registration, which ties it
    // to the display and the account.
    const auto regs = office.sim.requestsTo(QStringLiteral("/node/customer/customerdisplayim"));
    ASSERT_EQ(regs.size(), 1);
    EXPECT_EQ(regs[0].json()["customer_display_id"], "disp-1");
    EXPECT_EQ(regs[0].json()["user_id"], "42");
    EXPECT_EQ(st.pictures().size(), 4u);
    // Still 1, so the refused notes.png above did not make the display reload.
    EXPECT_EQ(shell.refreshes, 1);
    EXPECT_TRUE(pos.host.saw("Upload successfully"));

    // A registration the node service refuses: said so, and the display is told to reload all the same.
    office.sim.on(QStringLiteral("POST"), QStringLiteral("/node/customer/customerdisplayim"), [](const sim::BackofficeSim::Request&) {
        // The reply itself arrives normally and the refusal sits in its body, so the upload has to
        // read the status field.
        return sim::BackofficeSim::Reply::json(Json{{"status", false}});
    });
    QCoro::waitFor(st.upload(png));
    EXPECT_TRUE(pos.host.saw("Unable to upload images"));
    EXPECT_EQ(shell.refreshes, 2);
    // An upload reply without a path: the loading dialog goes and the reason is told.
    office.sim.on(QStringLiteral("POST"), QStringLiteral("/api/uploads3"), [](const sim::BackofficeSim::Request&) {
        // A reply whose body is plain text, so there is no path to register.
        return sim::BackofficeSim::Reply{502, "Bad gateway", "text/plain", 0};
    });
    QCoro::waitFor(st.upload(png));
    test::spin(20);
    EXPECT_FALSE(pos.nav.currentName().contains(QLatin1String("showLoadingDialog")));
    bool told = false;
    for (const auto& f : pos.host.forms) told |= f.text.find("not JSON") != std::string::npos;
    EXPECT_TRUE(told);

    // Deletion by id: the demo's first slide, then an id that would reach another path unencoded.
    office.sim.clearRequests();
    QCoro::waitFor(st.remove(0));
    auto deletes = office.sim.requestsTo(QStringLiteral("/node/customer/deletecustomerdisplayim/demo-1"));
    ASSERT_EQ(deletes.size(), 1);
    // This header carries the code from the settings, next to the usual bearer token; both are
    // needed in the request.
    EXPECT_EQ(deletes[0].header("auth"), QByteArray::fromStdString(pref().get(key::NODE_DELETE_AUTH)));
    EXPECT_EQ(deletes[0].header("authorization"), QByteArray("Bearer sim-demo-token-7f3c2a"));
    // The list held 4 after the one good upload, and neither failed upload added to it, so one
    // deletion leaves 3.
    EXPECT_EQ(st.pictures().size(), 3u);
    EXPECT_TRUE(pos.host.saw("Delete successfully"));

    office.sim.on(
        QStringLiteral("GET"), QStringLiteral("/node/customer/getcustomerdisplayimage/*"), [](const sim::BackofficeSim::Request&) {
            // Replaces the listing with a single picture whose id holds both awkward characters,
            // so index 0 below is certain to be that one.
            return sim::BackofficeSim::Reply::json(
                Json{{"datas", {{"customerdisplayImages", Json::array({Json{{"id", "a/b?c"}, {"image", "http://127.0.0.1:1/x.png"}}})}}}});
        });
    QCoro::waitFor(st.load());
    office.sim.clearRequests();
    QCoro::waitFor(st.remove(0));
    bool encoded = false;
    QString seen;
    for (const auto& r : office.sim.requests()) {
        seen += r.method + QLatin1Char(' ') + r.rawPath + QLatin1Char(';');
        // Looks at the path as it was sent: "/" has to arrive as %2F and "?" as %3F. Unencoded,
        // the "?" would turn the "c" after it into a query, which is why the query must be empty
        // too.
        encoded |= r.method == "DELETE" && r.rawPath.endsWith(QLatin1String("/a%2Fb%3Fc")) && r.query.isEmpty();
    }
    EXPECT_TRUE(encoded) << seen.toStdString();
    EXPECT_TRUE(pos.host.saw("something went wrong"));  // no such picture there
}

}  // namespace
}  // namespace vorn::test
