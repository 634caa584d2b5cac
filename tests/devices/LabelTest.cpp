// Product labels byte for byte and as a printer reads them, the label dialog's price and copies, and the
// visibility switches of products, categories and modifiers.
#include <gtest/gtest.h>

#include "EscPosDecoder.h"
#include "base/BaseSettings.h"
#include "devices/DevicePorts.h"
#include "devices/DevicesSettings.h"
#include "devices/LabelJob.h"
#include "devices/LabelPrintController.h"
#include "devices/ProductLabelState.h"
#include "devices/VisibilityLists.h"
#include "fakes/RecordingRelay.h"
#include "printing/EscPosText.h"
#include "printing/PrintingSettings.h"
#include "support/TerminalDatabase.h"

using namespace vorn;
using printsink::EscPosDecoder;

namespace {

// Turns hex text into raw bytes, so 1b6404 gives the three bytes 1B 64 04. fromHex skips
// characters that are not hex digits instead of failing, so a typing slip in an expected value
// shows up only as a comparison that does not match.
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// ESC d 2, five line feeds and GS V 0: the default cut after the label's four-line feed.
const QByteArray kEnd = hex("1b6404") + hex("1b6402") + QByteArray(5, '\n') + hex("1d5630");

// The second line repeats the print position and the single-byte mode but not the alignment, bold
// or size, which are still in force from the first line. Sending them again would print the same
// label and still fail here, because the bytes are compared exactly.
TEST(LabelJob, NameAndPriceCarryOnlyTheStyleThatChanges) {
    LabelJob::Content c{QStringLiteral("Flat White"), 12.5, std::nullopt, QStringLiteral("Kg")};
    Result<QByteArray> job = LabelJob::build(c, {});
    ASSERT_TRUE(job.ok());
    // ESC @ resets the printer and ESC M 0 selects the font. The first line then sets position 0,
    // centring, bold, double width with double height, and leaves the double-byte mode, in that
    // order.
    const QByteArray want = hex("1b40") + hex("1b4d00") +                                      //
                            hex("1b240000") + hex("1b6131") + hex("1b4501") + hex("1d2111") +  // first line: all the style
                            hex("1c2e") + "Flat White\n" +                                     //
                            hex("1b240000") + hex("1c2e") + "$12.50/Kg\n" + kEnd;              // second: none of it
    // Compared as spaced hex so that a failure shows readable bytes instead of control characters.
    EXPECT_EQ(job->toHex(' '), want.toHex(' '));
}

// The size byte of GS ! holds the width in its high half and the height in its low half, so 11
// doubles both and 01 doubles only the height. The decoder writes the height first, which is why
// 01 reads as 2x1.
TEST(LabelJob, EachSizePrintsAtItsWidthAndHeight) {
    struct Case {
        const char* size;
        const char* sizeCommand;  // hex, empty: none sent
        const char* decoded;
    };
    // Small needs no command because 1x1 is what the reset leaves behind. NONE and an empty size
    // both fall back to Large.
    const Case cases[] = {
        {"Large", "1d2111", "@0 2x2 B \"Tea\""}, {"Medium", "1d2101", "@0 2x1 B \"Tea\""}, {"Small", "", "@0 1x1 B \"Tea\""},
        {"NONE", "1d2111", "@0 2x2 B \"Tea\""},  {"", "1d2111", "@0 2x2 B \"Tea\""},
    };
    for (const Case& c : cases) {
        LabelJob::Options o;
        o.size = QString::fromLatin1(c.size);
        Result<QByteArray> job = LabelJob::build({QStringLiteral("Tea"), std::nullopt, std::nullopt, {}}, o);
        ASSERT_TRUE(job.ok());
        // Bold comes before the size and the single-byte mode comes last, straight before the
        // text. For Small the size command drops out and its neighbours close up.
        const QByteArray head =
            hex("1b40") + hex("1b4d00") + hex("1b240000") + hex("1b6131") + hex("1b4501") + hex(c.sizeCommand) + hex("1c2e");
        EXPECT_TRUE(job->startsWith(head)) << c.size << ": " << job->toHex(' ').toStdString();
        // The prefix check stops before the text, so the decoded line shows which style the
        // printer really has in force when it reaches the word.
        EXPECT_TRUE(EscPosDecoder::render(*job).contains(QString::fromLatin1(c.decoded))) << c.size << "\n"
                                                                                          << EscPosDecoder::render(*job).toStdString();
    }
}

// A label without name, price or barcode is not an error: the build succeeds and the paper is
// still fed and cut.
TEST(LabelJob, AnEmptyLabelIsTheResetTheFeedAndTheCut) {
    Result<QByteArray> job = LabelJob::build({}, {});
    ASSERT_TRUE(job.ok());
    EXPECT_EQ(*job, hex("1b40") + hex("1b4d00") + kEnd);
}

// This form of GS k carries no length, so the printer reads barcode data until the NUL. Without
// that byte it would take the feed and the cut that follow as part of the code.
TEST(LabelJob, CodabarGoesOutNulEndedInPlainCentredText) {
    LabelJob::Content c{QStringLiteral("Tea"), std::nullopt, QStringLiteral("A1234B"), {}};
    Result<QByteArray> job = LabelJob::build(c, {});
    ASSERT_TRUE(job.ok());
    // After a bold double-size line: bold off and size back, no alignment (already centred).
    EXPECT_TRUE(job->contains(hex("1b4500") + hex("1d2100") + hex("1c2e") + hex("1d4802") + hex("1d6b06") + "A1234B" + QByteArray(1, '\0') +
                              hex("1b6404")));
    const QStringList commands = EscPosDecoder::commands(EscPosDecoder::decode(*job));
    EXPECT_TRUE(commands.filter(QStringLiteral("BARCODE C codabar \"A1234B\"")).size() == 1) << commands.join('\n').toStdString();

    // Alone on the label it sets the centring itself.
    Result<QByteArray> alone = LabelJob::build({std::nullopt, std::nullopt, QStringLiteral("123"), {}}, {});
    ASSERT_TRUE(alone.ok());
    // With no text line before it there is no bold or size to undo, so centring is the only style
    // sent. The code also goes out as given, without start and stop letters being added.
    EXPECT_EQ(*alone, hex("1b40") + hex("1b4d00") + hex("1b6131") + hex("1c2e") + hex("1d4802") + hex("1d6b06") + "123" +
                          QByteArray(1, '\0') + kEnd);
}

// The table fixes the rule: at least two characters, and a code that starts with a letter must end
// with one of the same case. A12B and a12d pass while A123 and a12D do not. A letter in the
// middle, as in 1A2, is accepted, but E, a space or a control character is refused.
TEST(LabelJob, CodesCodabarCannotCarryAreRefused) {
    const std::pair<const char*, bool> cases[] = {
        {"12", true}, {"A12B", true},  {"a12d", true},  {"$+-./:09", true}, {"1A2", true},   {"1", false},
        {"", false},  {"A123", false}, {"a12D", false}, {"12E4", false},    {"12 4", false}, {"AB-12\x01", false},
    };
    for (const auto& [code, ok] : cases) {
        Result<QByteArray> job = LabelJob::build({std::nullopt, std::nullopt, QString::fromLatin1(code), {}}, {});
        // A bad code fails the whole build, so the caller gets an error and not a label that lacks
        // its barcode.
        EXPECT_EQ(job.ok(), ok) << code;
    }
}

// The content is empty in each case so that only the tail differs. The four-line feed belongs to
// the label and stays the same; the two-line feed and what follows it belong to the cut.
TEST(LabelJob, TheCutFollowsTheVenuesSetting) {
    // The setting 1 selects ESC m, while a setting that already holds command bytes, GS V 1, is
    // sent as it stands. The five line feeds come with the default cut only.
    const std::pair<const char*, QByteArray> cases[] = {
        {"", hex("1b6402") + QByteArray(5, '\n') + hex("1d5630")},
        {"1", hex("1b6402") + hex("1b6d")},
        {"\x1d"
         "V1",
         hex("1b6402") + hex("1d5631")},
    };
    for (const auto& [cut, tail] : cases) {
        LabelJob::Options o;
        o.cut = QString::fromLatin1(cut);
        Result<QByteArray> job = LabelJob::build({}, o);
        ASSERT_TRUE(job.ok());
        EXPECT_EQ(*job, hex("1b40") + hex("1b4d00") + hex("1b6404") + tail) << cut;
    }
}

// Printer text is reduced to characters that a single-byte mode can print. With the Chinese
// option, text is split into runs, and each run is introduced by the mode it needs.
TEST(LabelJob, TextIsSafeSingleByteOrGbkRuns) {
    Result<QByteArray> latin =
        LabelJob::build({QString::fromUtf8("Joe\u2019s \u00bbbest\u00ab caf\u00e9 \u2022\x1b@"), std::nullopt, std::nullopt, {}}, {});
    ASSERT_TRUE(latin.ok());
    // The curly apostrophe and the opening quote get plain forms, the bullet becomes a full stop,
    // and the closing quote and the accented letter become spaces. ESC followed by @ would reset
    // the printer in the middle of the label, so the ESC turns into a space and only the @ prints.
    EXPECT_TRUE(latin->contains("Joe's \"best  caf  . @\n")) << latin->toHex(' ').toStdString();

    // The skip comes after the single-byte half, so that half is still checked in a build without
    // the encoder.
    if (!EscPosText::gbkAvailable()) GTEST_SKIP() << "no GBK encoder in this build";
    LabelJob::Options o;
    o.chinese = true;
    Result<QByteArray> mixed = LabelJob::build({QString::fromUtf8("Tea \u7eff\u8336 L"), std::nullopt, std::nullopt, {}}, o);
    ASSERT_TRUE(mixed.ok());
    // Only the first run gets the print position; each run its own mode.
    EXPECT_TRUE(mixed->contains(hex("1b240000") + hex("1b6131") + hex("1b4501") + hex("1d2111") + hex("1c2e") + "Tea " + hex("1c26") +
                                hex("c2ccb2e8") + hex("1c2e") + " L\n"))
        << mixed->toHex(' ').toStdString();
    // A second position command would send the next run back to the left edge of the same line,
    // over the text already placed there.
    EXPECT_EQ(mixed->count(hex("1b240000")), 1);
}

// The first check passes the currency sign itself; the second goes through build, where the
// default options supply it. Without a name the price is the only text line on the label.
TEST(LabelJob, PriceLineHasTwoDecimalsAndTheUnit) {
    EXPECT_EQ(LabelJob::priceLine(12.5, QStringLiteral("Kg"), QStringLiteral("$")), QStringLiteral("$12.50/Kg"));
    Result<QByteArray> job = LabelJob::build({std::nullopt, 12.5, std::nullopt, QStringLiteral("Kg")}, {});
    ASSERT_TRUE(job.ok());
    EXPECT_TRUE(EscPosDecoder::lines(EscPosDecoder::decode(*job)).contains(QStringLiteral("$12.50/Kg")));
}

// The printers a label can go to, recording what was sent.
class RecordingLabelPrinter : public LabelPrinter {
public:
    // The flag picks which of the two printers is meant. Both are present until a test clears one.
    bool hasPrinter(bool receipt) override { return receipt ? receiptPrinter : labelPrinter; }
    // Records the job even when the printer is marked as missing, so a test sees at once if the
    // controller sends without asking hasPrinter first.
    void send(QByteArray bytes, bool receipt) override { jobs.push_back({std::move(bytes), receipt}); }
    bool receiptPrinter = true, labelPrinter = true;
    // Each job is kept with the receipt flag it was sent with. Tests that count jobs clear the
    // list before each round.
    std::vector<std::pair<QByteArray, bool>> jobs;
};

// Gives each test a fresh catalogue of three products, of which number 3 is hidden, inactive and
// the only one given a barcode. The controllers under test are opened by the tests or by a derived
// fixture.
class CatalogueFixture : public ::testing::Test, public test::TerminalDatabase<FakeClock> {
protected:
    CatalogueFixture() : TerminalDatabase<FakeClock>(int64_t{1762000000000}) {}
    // The database was opened with the relay, which is a member here and is destroyed before the
    // base class. Closing in this body ends the use of the relay while it still exists.
    ~CatalogueFixture() override { close(); }
    void SetUp() override {
        open(relay, {});
        ASSERT_TRUE(data);
        addProduct(1, "Flat White", 4.5);
        addProduct(2, "Espresso", 3.0);
        addProduct(3, "Hidden Scone", 5.0);
        // The stored product is read back, changed and written again, so it keeps the other fields
        // that addProduct gave it.
        ProductObject scone = *data->menu().getFoodById(3);
        scone.isHidden = 1;
        scone.is_inactive = 1;
        scone.code = "A1234B";
        ASSERT_TRUE(db().putLocal(scone).ok());
    }
    // Reads the record afresh on each call, so a test sees what was stored and not a list held by
    // a controller. The id must exist, because the result is not checked.
    ProductObject stored(int64_t id) { return *data->menu().getFoodById(id); }
    test::RecordingRelay relay;
    RecordingLabelPrinter printer;
    // Stays null in the tests that use CatalogueFixture directly; LabelFixture fills it.
    std::unique_ptr<LabelPrintController> labels;
};

// Opens the controller once the database is there.
class LabelFixture : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        labels = std::make_unique<LabelPrintController>(data->menu(), printer, *pref);
        // The products must be stored before this load, since the lists the tests read come from
        // it.
        labels->loadProducts();
    }
    // Keeps the order of the list, so a comparison of ids checks the order too.
    static std::vector<int64_t> ids(const std::vector<ProductObject>& list) {
        std::vector<int64_t> out;
        for (const ProductObject& p : list) out.push_back(p.id);
        return out;
    }
};

// The switches speak the positive sense while the record stores the negative one: setVisible(1,
// false) writes isHidden 1, and setActive(3, true) writes is_inactive 0.
TEST_F(LabelFixture, SwitchesAreOnForVisibleAndActiveAndSaveForUpload) {
    EXPECT_EQ(ids(labels->products()), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(ids(labels->hiddenOrInactive()), (std::vector<int64_t>{3}));  // hidden and inactive, once

    ASSERT_TRUE(labels->setVisible(1, false).ok());
    EXPECT_EQ(stored(1).isHidden, 1);
    // Zero marks the change as waiting for upload; a switch that left the old value would change
    // the product on this terminal alone.
    EXPECT_EQ(stored(1).is_sync, 0);
    EXPECT_EQ(ids(labels->hiddenOrInactive()), (std::vector<int64_t>{1, 3}));

    // Both switches of the scone turned on in the "Inactive" tab take it out of that tab.
    ASSERT_TRUE(labels->setVisible(3, true).ok());
    EXPECT_EQ(ids(labels->hiddenOrInactive()), (std::vector<int64_t>{1, 3}));
    ASSERT_TRUE(labels->setActive(3, true).ok());
    EXPECT_EQ(ids(labels->hiddenOrInactive()), (std::vector<int64_t>{1}));
    EXPECT_EQ(stored(3).is_inactive, 0);
    EXPECT_EQ(stored(3).isHidden, 0);

    // A search narrows the lists; a switch after it reloads everything.
    labels->search(QStringLiteral("espr"));
    // The search ignores case and matches part of a name, so espr finds Espresso.
    EXPECT_EQ(ids(labels->products()), (std::vector<int64_t>{2}));
    ASSERT_TRUE(labels->setActive(2, false).ok());
    EXPECT_EQ(ids(labels->products()), (std::vector<int64_t>{1, 2, 3}));
    // An unknown id comes back as an error and creates no record.
    EXPECT_EQ(labels->setActive(99, false).error().code, Error::Code::NotFound);
}

TEST_F(LabelFixture, PrintSaysWhyNothingWentOut) {
    LabelPrintController::Verdict v = labels->printLabel(QStringLiteral("Tea"), 2.0, std::nullopt, QStringLiteral("Each"), false);
    ASSERT_TRUE(v.sent);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_FALSE(printer.jobs[0].second);

    // Only the label printer is taken away. The same label then goes out when the receipt printer
    // is asked for, so the controller checks the printer it is about to use and does not switch to
    // the other by itself.
    printer.labelPrinter = false;
    v = labels->printLabel(QStringLiteral("Tea"), std::nullopt, std::nullopt, {}, false);
    EXPECT_FALSE(v.sent);
    EXPECT_TRUE(v.message.contains(QStringLiteral("No label printer"))) << v.message.toStdString();
    v = labels->printLabel(QStringLiteral("Tea"), std::nullopt, std::nullopt, {}, true);
    EXPECT_TRUE(v.sent);
    EXPECT_TRUE(printer.jobs.back().second);

    // A receipt printer is present, so this refusal comes from the barcode: A12 starts with a
    // letter and ends with a digit. The message quotes the code so that the user can find it.
    v = labels->printLabel(std::nullopt, std::nullopt, QStringLiteral("A12"), {}, true);
    EXPECT_FALSE(v.sent);
    EXPECT_TRUE(v.message.contains(QStringLiteral("\"A12\""))) << v.message.toStdString();
    EXPECT_EQ(printer.jobs.size(), 2u);
}

TEST_F(LabelFixture, PickerProductsFollowCategorySubcategoryAndThePrintersCategories) {
    // Product 2 moves to category 5 and subcategory 50 while the other two stay in category 1,
    // which lets each filter below be told apart by its ids.
    ProductObject other = stored(2);
    other.categoryId = 5;
    other.subcategoryId = 50;
    ASSERT_TRUE(db().putLocal(other).ok());
    EXPECT_EQ(ids(labels->getALlProducts(std::nullopt, std::nullopt, {1})), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(ids(labels->getALlProducts(std::nullopt, std::nullopt, {1, 5})), (std::vector<int64_t>{1, 2, 3}));
    CategoryObject five;
    five.catId = 5;
    SubCategoryObject fifty, other51;
    fifty.subId = 50;
    other51.subId = 51;
    EXPECT_EQ(ids(labels->getALlProducts(five, std::nullopt, {1, 5})), (std::vector<int64_t>{2}));
    EXPECT_EQ(ids(labels->getALlProducts(five, fifty, {1, 5})), (std::vector<int64_t>{2}));
    EXPECT_TRUE(labels->getALlProducts(five, other51, {1, 5}).empty());
    // The printer's categories limit the result even when a category is chosen: 5 is not in the
    // list, so its product is not offered.
    EXPECT_TRUE(labels->getALlProducts(five, std::nullopt, {1}).empty());
}

TEST_F(LabelFixture, CopiesMakeThatManyLabels) {
    // Text that is no number counts as one copy, while zero and negative numbers make none. The
    // upper limit is 100, and 101 is refused as a whole, not cut down to 100.
    const std::pair<const char*, size_t> cases[] = {{"3", 3}, {"0", 0},     {"-2", 0},  {"abc", 1},
                                                    {"", 1},  {"100", 100}, {"101", 0}, {"10000", 0}};
    for (const auto& [copies, labelsMade] : cases) {
        printer.jobs.clear();
        ProductLabelState s(stored(1), data->menu(), *labels);
        s.copiesText = QString::fromLatin1(copies);
        const QString said = s.print();
        EXPECT_EQ(printer.jobs.size(), labelsMade) << copies;
        // Limits the message check to positive numbers that made no label, which are 101 and
        // 10000. For 0 and -2 there is nothing to explain about a maximum.
        if (labelsMade == 0 && std::atoi(copies) > 0) {
            EXPECT_TRUE(said.contains(QStringLiteral("At most 100"))) << said.toStdString();
        }
    }
    // All switches off: the feed and the cut alone; a product without a code gets no barcode.
    printer.jobs.clear();
    ProductLabelState s(stored(1), data->menu(), *labels);
    s.printName = s.printPrice = false;
    s.printBarcode = true;
    s.print();
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].first, hex("1b40") + hex("1b4d00") + kEnd);
}

TEST_F(LabelFixture, ThePriceIsSavedOnceAndOnlyAsANumber) {
    ProductLabelState s(stored(1), data->menu(), *labels);
    // The edit field shows the number without padding, 4.5, whereas the label prints two decimals.
    EXPECT_EQ(s.priceText, QStringLiteral("4.5"));
    // Typing does not store: nothing until the dialog prints or closes.
    s.priceText = QStringLiteral("1");
    s.priceText = QStringLiteral("15");
    EXPECT_DOUBLE_EQ(stored(1).salePrice, 4.5);
    EXPECT_EQ(stored(1).is_sync, 1);
    // An empty answer from close() means that the price was accepted; the record changes here for
    // the first time and is marked for upload.
    EXPECT_TRUE(s.close().isEmpty());
    EXPECT_DOUBLE_EQ(stored(1).salePrice, 15.0);
    EXPECT_EQ(stored(1).is_sync, 0);

    // The whole text has to be a number, so 12.5x is not read as 12.5. The words nan and inf are
    // included because number parsers can accept them, and neither may become a price.
    for (const char* bad : {"12.5x", "", "-3", "nan", "inf"}) {
        ProductLabelState t(stored(1), data->menu(), *labels);
        t.priceText = QString::fromLatin1(bad);
        const QString said = t.print();
        EXPECT_TRUE(said.contains(QStringLiteral("was not saved"))) << bad << ": " << said.toStdString();
        EXPECT_DOUBLE_EQ(stored(1).salePrice, 15.0) << bad;
    }

    // "Print" saves before it prints, so the label carries the new price.
    printer.jobs.clear();
    ProductLabelState u(stored(1), data->menu(), *labels);
    u.priceText = QStringLiteral("2.25");
    u.selectedUnit = QStringLiteral("Kg");
    u.print();
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(printer.jobs[0].first.contains("$2.25/Kg"));
    EXPECT_DOUBLE_EQ(stored(1).salePrice, 2.25);
}

// These switches take the sense of the stored fields, the opposite of the product switches: true
// hides the category or makes it inactive.
TEST_F(CatalogueFixture, CategorySwitchesAreOnForHiddenAndInactive) {
    for (int64_t id : {10, 11, 12}) {
        CategoryObject c;
        c.id = c.catId = id;
        c.catName = id == 10 ? "Hot Drinks" : id == 11 ? "Cold Drinks" : "Cakes";
        c.hideFromMenu = 0;
        c.inactive = 0;
        ASSERT_TRUE(db().putLocal(c).ok());
    }
    CategoryListingController c(data->menu());
    c.loadCategory();
    ASSERT_EQ(c.categories().size(), 3u);
    ASSERT_TRUE(c.setHidden(10, true).ok());
    ASSERT_TRUE(c.setInactive(10, true).ok());
    ASSERT_TRUE(c.setInactive(12, true).ok());
    auto catIds = [](const std::vector<CategoryObject>& l) {
        std::vector<int64_t> out;
        for (const CategoryObject& x : l) out.push_back(x.catId);
        return out;
    };
    // Category 10 has both marks and still appears once, so the tab joins the two conditions and
    // does not append two lists.
    EXPECT_EQ(catIds(c.inactiveTab()), (std::vector<int64_t>{10, 12}));  // hidden and inactive, once
    EXPECT_EQ(data->menu().getCategoryByCategoryId(10)->is_sync, 0);
    ASSERT_TRUE(c.setHidden(10, false).ok());
    ASSERT_TRUE(c.setInactive(10, false).ok());
    EXPECT_EQ(catIds(c.inactiveTab()), (std::vector<int64_t>{12}));

    c.search(QStringLiteral("DRINKS"));
    EXPECT_EQ(catIds(c.categories()), (std::vector<int64_t>{10, 11}));
    ASSERT_TRUE(c.setHidden(11, true).ok());
    EXPECT_EQ(c.categories().size(), 3u);  // the switch reloaded the whole list
}

// Modifiers follow the sense of the product switch again: false puts one into the hidden tab, true
// takes it out.
TEST_F(CatalogueFixture, TheModifierSwitchIsOnForVisible) {
    for (int64_t id : {20, 21}) {
        ModifiersObject m;
        m.id = id;
        m.modifiersName = id == 20 ? "Oat Milk" : "Extra Shot";
        m.hideOnline = 0;
        m.isDelete = 0;
        ASSERT_TRUE(db().putLocal(m).ok());
    }
    ModifierListingController c(data->menu());
    c.loadModifier();
    ASSERT_EQ(c.modifiers().size(), 2u);
    ASSERT_TRUE(c.setVisible(20, false).ok());
    ASSERT_EQ(c.hiddenTab().size(), 1u);
    EXPECT_EQ(c.hiddenTab()[0].id, 20);
    c.search(QStringLiteral("MILK"));
    ASSERT_EQ(c.modifiers().size(), 1u);
    ASSERT_TRUE(c.setVisible(20, true).ok());
    EXPECT_TRUE(c.hiddenTab().empty());
    // The search had narrowed the list to one entry; the switch reloads it without the filter, so
    // both modifiers are back.
    EXPECT_EQ(c.modifiers().size(), 2u);
}

}  // namespace
