// Opening the order session (new and stored tickets, the lock) and adding products to its cart.
#include "OrderFixture.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/ProductModifierObject.h"
#include "catalogue/SizesObject.h"
#include "deals/CustomerPromotions.h"
#include "sales/OrderObject.h"
#include "venue/CustomerObject.h"
#include "base/BaseSettings.h"
#include "order/OrderSettings.h"

namespace vorn::test {
namespace {

// The tests on this fixture call open() or build the session themselves, so settings, stored rows
// and dialog answers can be put in place before the opening load runs.
class OrderOpen : public OrderTest {};

TEST_F(OrderOpen, NewTicketTakesNoLockAndMirrorsAnEmptyCart) {
    // Switched on before open(), because the cart expected below is the one mirrored while the
    // session opens. With nothing in the cart the display still gets an empty array rather than no
    // message at all.
    pref->set(key::CUSTOMER_DISPLAY, true);
    OrderSession& s = open();
    EXPECT_FALSE(s.ticket());
    EXPECT_TRUE(s.unorderedList().empty());
    ASSERT_FALSE(display.carts.empty());
    EXPECT_EQ(display.carts.back(), Json::array());
    EXPECT_EQ(relay.count("TICKET"), 0);
    EXPECT_TRUE(host.shown.empty()) << "no question for a new ticket";
}

// The customer sees the ticket in the order it was built: what was sent first, then what is being added.
TEST_F(OrderOpen, TheCustomerDisplayListsSentLinesBeforeUnsentOnes) {
    pref->set(key::CUSTOMER_DISPLAY, true);
    auto id = create(ticket({line(1, 1, 4.5), line(2, 2, 3.0)}));
    ASSERT_TRUE(id.ok());
    OrderSession& s = open(existing(*id));
    ASSERT_EQ(s.orderedList().size(), 2u);
    ASSERT_TRUE(add(1));
    // Guards the back() that follows, which has no element to return when nothing was mirrored.
    ASSERT_FALSE(display.carts.empty());
    const Json cart = display.carts.back();
    ASSERT_EQ(cart.size(), 3u);
    std::vector<std::string> ids;
    for (const auto& l : cart) ids.push_back(l.value("id", Json()).is_string() ? l["id"].get<std::string>() : "");
    // The two fallbacks differ on purpose of the comparison: a sent line without an id gives an
    // empty text on one side and "?" on the other, so two missing ids fail here instead of
    // matching.
    EXPECT_EQ(ids[0], s.orderedList()[0].id.value_or("?"));
    EXPECT_EQ(ids[1], s.orderedList()[1].id.value_or("?"));
    EXPECT_EQ(ids[2], s.unorderedList().at(0).id.value_or(""));
}

TEST_F(OrderOpen, StoredTicketComesBackWithItsLinesBatchesNoteCustomerAndLock) {
    CustomerObject c;
    c.customerId = "C1";
    c.name = "Ann";
    // The stored counts are a JSON object in text form, with the product id as key and the number
    // of purchases as value: here two of product 1. The session has to hand the same object back
    // through customerPromoMap().
    c.cussstomerMapp = R"({"1": 2})";
    ASSERT_TRUE(db().putLocal(c).ok());
    NewTicket t = ticket({line(1, 1, 4.5), line(2, 2, 3.0)});
    t.customerId = "C1";
    t.note = "window seat";
    t.guests = 4;
    auto id = create(t);
    ASSERT_TRUE(id.ok());
    relay.frames.clear();

    OrderSession& s = open(existing(*id));
    ASSERT_TRUE(s.ticket());
    EXPECT_EQ(s.ticketNote(), "window seat");
    EXPECT_EQ(s.guest(), 4);
    ASSERT_EQ(s.orderedList().size(), 2u);
    // Both lines were stored by one create call, so they come back as one batch of two, not as two
    // batches.
    ASSERT_EQ(s.orderedByBatch().size(), 1u);
    EXPECT_EQ(s.orderedByBatch()[0].lines.size(), 2u);
    ASSERT_TRUE(s.customer());
    EXPECT_EQ(s.customerPromoMap(), Json::parse(R"({"1": 2})"));
    // The lock is read from the stored ticket, not from the session, since the stored value is
    // what another terminal would see.
    EXPECT_EQ(data->tickets().getTicketById(*id)->locked_by, kTerminal);
    // 1 x 4.50 plus 2 x 3.00 gives 10.50.
    EXPECT_EQ(s.totalText(), "10.50");

    // A reload replaces the stored counts: they are never added a second time.
    run(s.loadData(true));
    run(s.loadData(false));
    EXPECT_EQ(s.customerPromoMap(), Json::parse(R"({"1": 2})"));

    // Destroying the session is what frees the lock, and it does so before reset() returns: the
    // next line reads the store without running the event loop.
    session.reset();  // the screen goes: this terminal's lock is released
    EXPECT_FALSE(data->tickets().getTicketById(*id)->locked_by);
}

// A send is shown at its own time; a batch key that reads as no time a send could have had (made from ids
// that ran years ahead of the clock, or no number) shows the ticket's stored creation time instead.
TEST_F(OrderOpen, EachSendShowsItsTimeAndAKeyOfNoPossibleTimeTheTicketsCreation) {
    const std::string id = storedTicket({line(1, 1, 4.0), line(2, 1, 3.0)});
    const TicketsObject ticket = data->tickets().getTicketById(id).value();
    std::vector<OrderObject> lines = data->tickets().getOrdersByTicketId(id);
    ASSERT_EQ(lines.size(), 2u);
    // One minute before the test clock, so a time that a send could really have had. Batch keys
    // count microseconds while the shown time is in milliseconds, hence the factor of 1000 in the
    // first case below.
    const int64_t sentMs = clock.nowMs() - 60000;
    struct Case {
        const char* what;
        std::string batch;
        int64_t shown;
    };
    for (const Case& c : std::vector<Case>{{"its own time", std::to_string(sentMs * 1000), sentMs},
                                           {"a key in 2057", "2745000000000000", ticket.createAt},
                                           {"no number", "soon", ticket.createAt}}) {
        // Both lines get the same key because lines are grouped by it. With different keys the
        // ticket would come back as two sends and the size check below would fail.
        for (OrderObject& o : lines) {
            o.batch = c.batch;
            ASSERT_TRUE(db().putLocal(o).ok());
        }
        // Each round opens the same ticket again. The assignment inside open() destroys the
        // previous session, and with it that session's hold on the ticket, before the new one is
        // started.
        open(existing(id));
        ASSERT_EQ(session->orderedByBatch().size(), 1u) << c.what;
        EXPECT_EQ(session->orderedByBatch()[0].sentAtMs, c.shown) << c.what;
    }
}

TEST_F(OrderOpen, OnlineOrderingFlavoursHandTheTicketToThePaymentScreen) {
    // SetUp has already chosen the ordinary flavour, so this one must be set after it and before
    // open(). TearDown puts back the flavour that was active before the test.
    Config::setAppFlavor(Flavor::VORN_ONLINE_ORDERING);
    std::string id = storedTicket({line(1, 1, 4.5)});
    open(existing(id));
    // The hand-over may come after the load has finished, so the test waits up to a second for the
    // first recorded step. Comparing the whole list then proves that it was the single step taken.
    ASSERT_TRUE(waitUntil([&] { return !shell.steps.empty(); }, 1000));
    EXPECT_EQ(shell.steps, std::vector<std::string>{"replaceWithPayment " + id});
}

TEST_F(OrderOpen, ANewDeliveryTicketAsksForItsPriceTagWhenTheVenueWantsIt) {
    pref->set(key::AUTO_PRICE_TAG_POPUP, true);
    // Built by hand instead of through open(), which also calls start(): the signal must be
    // connected between construction and start, or a request made during the opening would be
    // missed.
    session = std::make_unique<OrderSession>(services(), OrderParams::newTicket("delivery", true));
    int asked = 0;
    QObject::connect(session.get(), &OrderSession::priceTagDialogRequested, [&] { ++asked; });
    session->start();
    spin(50);
    EXPECT_EQ(asked, 1);
}

TEST_F(OrderOpen, TheTicketTypesDefaultPriceTagApplies) {
    PriceTagObject tag;
    tag.id = 5;
    tag.tagName = "Delivery prices";
    ASSERT_TRUE(db().putLocal(tag).ok());
    // The default is kept per ticket type, as the tag's id in text form. The "delivery" ticket
    // type reads the setting made for "DELIVERY_CATEGORY", and the tag row must be stored as well,
    // because the name is expected along with the id.
    pref->set(key::priceTagDefault("DELIVERY_CATEGORY"), "5");
    OrderSession& s = open(OrderParams::newTicket("delivery", true));
    EXPECT_EQ(s.priceTagId(), 5);
    EXPECT_EQ(s.priceTagName(), "Delivery prices");
}

// One starting state of the lock and its outcome. The holder is the terminal stored on the ticket
// before opening, where none means unlocked. An answer of none stands for a question closed
// without a choice. The last two fields give the lock after opening and whether the screen was
// left.
struct LockCase {
    const char* name;
    std::optional<int64_t> holder;
    RouteResult answer;
    bool asked;
    std::optional<int64_t> lockAfter;
    bool left;
};

class ForeignLock : public OrderTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ForeignLock, IsAskedAboutAndTakenOverOnlyOnConfirm) {
    const LockCase& c = GetParam();
    std::string id = storedTicket({line(1, 1, 4.5)});
    TicketsObject t = *data->tickets().getTicketById(id);
    // Written straight into the store, past the session, so that the ticket looks as if the given
    // terminal had locked it earlier.
    t.locked_by = c.holder;
    ASSERT_TRUE(db().putLocal(t).ok());
    // The answer has to be registered before open(), because the question comes up during the
    // opening load and open() does not return until that load is done.
    answer("confirmAlert", c.answer);
    LogCapture log;
    open(existing(id));
    // For the unlocked case this builds a text naming terminal 0, and for our own lock one naming
    // terminal 7. Both cases expect that no such question was shown.
    const std::string question =
        "Ticket is locked by another terminal (terminal " + std::to_string(c.holder.value_or(0)) + ") would you like to continue?";
    EXPECT_EQ(host.saw(question), c.asked);
    EXPECT_EQ(data->tickets().getTicketById(id)->locked_by, c.lockAfter);
    EXPECT_EQ(!shell.steps.empty() && shell.steps.back() == "leave", c.left);
    // Only the confirmed foreign case gets in here, which is why the log text can name terminals 9
    // and 7 outright. The unlocked and own cases also end with lock 7, but they asked nothing and
    // took nothing over.
    if (c.asked && c.lockAfter == kTerminal) {
        EXPECT_TRUE(log.contains("lock of terminal 9 taken over by terminal 7"));
    }
    session.reset();
    // Only this terminal's own lock is released when the screen goes.
    EXPECT_EQ(data->tickets().getTicketById(id)->locked_by, c.lockAfter == kTerminal ? std::nullopt : c.holder);
}

// Closing the question counts the same as answering no: the lock stays with terminal 9 and the
// screen is left. Only a clear yes moves the lock to terminal 7.
INSTANTIATE_TEST_SUITE_P(Cases, ForeignLock,
                         ::testing::Values(LockCase{"unlocked", std::nullopt, std::nullopt, false, int64_t{7}, false},
                                           LockCase{"ours", int64_t{7}, std::nullopt, false, int64_t{7}, false},
                                           LockCase{"foreignConfirmed", int64_t{9}, Json(true), true, int64_t{7}, false},
                                           LockCase{"foreignCancelled", int64_t{9}, Json(false), true, int64_t{9}, true},
                                           LockCase{"foreignClosed", int64_t{9}, std::nullopt, true, int64_t{9}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- adding products ---

class OrderAdd : public OrderTest {
protected:
    // Opens an empty takeout ticket before each test, after the base has built the services that
    // the session needs. Settings and product edits made in a test body therefore reach a session
    // that is already running.
    void SetUp() override {
        OrderTest::SetUp();
        open();
    }
    // For tests that expect exactly one unsent line. The result refers into the session's cart, so
    // call it again after each change instead of keeping it, and copy an id that must outlive the
    // line.
    const OrderModel& only() {
        EXPECT_EQ(session->unorderedList().size(), 1u);
        return session->unorderedList().front();
    }
};

// The three flags are 0 or 1 and say what the product asks for. An answer of none means the keypad
// was cancelled. Where the count is none the test returns before it compares the price, so the 0
// given there has no effect.
struct AskCase {
    const char* name;
    int64_t askprice, askqty, weight;
    RouteResult answer;
    std::optional<double> count;  // none: nothing is added
    double price;
};

class AskedProduct : public OrderAdd, public ::testing::WithParamInterface<AskCase> {};

TEST_P(AskedProduct, TakesWhatTheKeypadGave) {
    const AskCase& c = GetParam();
    // The edit takes effect although the session is already open, because add() reads the product
    // from the store again for each call.
    editProduct(1, [&](ProductObject& p) {
        p.askprice = c.askprice;
        p.askqty = c.askqty;
        p.weight = c.weight;
    });
    answer("AskPrice", c.answer);
    std::optional<OrderModel> made = add(1);
    ASSERT_EQ(made.has_value(), c.count.has_value());
    if (!c.count) {
        EXPECT_TRUE(session->unorderedList().empty());
        return;
    }
    EXPECT_DOUBLE_EQ(only().count, *c.count);
    EXPECT_DOUBLE_EQ(only().tempRate, c.price);
}

// The keypad's answer as texts, the way they were typed. An empty text means that the field was
// left blank, which is different from cancelling the whole dialog.
Json keys(const char* price, const char* qty, const char* weight) { return Json{{"price", price}, {"quantity", qty}, {"weight", weight}}; }

// Product 1 costs 4.50, and that price stays when the keyed one is blank or unreadable, as with
// "1..5". When weight and quantity are both given, 1.25 wins over 3. Two blanks count as one unit,
// while a keyed 0 or -2 adds no line.
INSTANTIATE_TEST_SUITE_P(Cases, AskedProduct,
                         ::testing::Values(AskCase{"price", 1, 0, 0, keys("2.5", "", ""), 1.0, 2.5},
                                           AskCase{"priceNotANumberKeepsOwn", 1, 0, 0, keys("1..5", "", ""), 1.0, 4.5},
                                           AskCase{"emptyOkIsNoCancel", 1, 0, 0, keys("", "", ""), 1.0, 4.5},
                                           AskCase{"quantity", 0, 1, 0, keys("", "3", ""), 3.0, 4.5},
                                           AskCase{"weightBeforeQuantity", 0, 1, 1, keys("", "3", "1.25"), 1.25, 4.5},
                                           AskCase{"bothEmptyCountsOne", 0, 1, 1, keys("", "", ""), 1.0, 4.5},
                                           AskCase{"zeroQuantityAddsNothing", 0, 1, 0, keys("", "0", ""), std::nullopt, 0},
                                           AskCase{"negativeQuantityAddsNothing", 0, 1, 0, keys("", "-2", ""), std::nullopt, 0},
                                           AskCase{"cancelled", 1, 1, 0, std::nullopt, std::nullopt, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderAdd, AskPriceDialogIsToldWhatToAsk) {
    editProduct(1, [](ProductObject& p) { p.askqty = 1; });
    answer("AskPrice", keys("", "2", ""));
    add(1);
    ASSERT_EQ(host.args.size(), 1u);
    EXPECT_EQ(host.args[0]["product"]["askqty"], 1);
    EXPECT_EQ(host.args[0]["dismissible"], false);
}

struct WeighCase {
    const char* name;
    int64_t askprice;
    RouteResult weight;
    std::optional<double> count;
    double price;
};

class WeighedProduct : public OrderAdd, public ::testing::WithParamInterface<WeighCase> {};

TEST_P(WeighedProduct, TakesTheScalesWeightAsItsCount) {
    const WeighCase& c = GetParam();
    // With the scale on, the weight comes from the weighing dialog instead of the keypad's weight
    // field used in the cases above.
    pref->set(key::SCALE, true);
    editProduct(1, [&](ProductObject& p) {
        p.weight = 1;
        p.askprice = c.askprice;
    });
    // Registered for all cases, but it matters only where the product asks for its price.
    // "ownPrice" has that flag at 0 and so keeps 4.50 although a 6 is waiting here; "askedPrice"
    // takes the 6 and the weight of 0.5 from two separate dialogs.
    answer("AskPrice", keys("6", "", ""));
    answer("WeightDialog", c.weight);
    std::optional<OrderModel> made = add(1);
    ASSERT_EQ(made.has_value(), c.count.has_value());
    if (!c.count) {
        EXPECT_TRUE(session->unorderedList().empty()) << "a dismissed or empty weighing adds nothing";
        return;
    }
    EXPECT_DOUBLE_EQ(only().count, *c.count);
    EXPECT_DOUBLE_EQ(only().tempRate, c.price);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeighedProduct,
                         ::testing::Values(WeighCase{"ownPrice", 0, Json(0.75), 0.75, 4.5}, WeighCase{"askedPrice", 1, Json(0.5), 0.5, 6.0},
                                           WeighCase{"dismissed", 0, std::nullopt, std::nullopt, 0},
                                           WeighCase{"noWeight", 0, Json(0.0), std::nullopt, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderAdd, SizesAskWhichAndCancellingAddsNothing) {
    SizesObject small, large;
    small.id = 11;
    small.productId = 1;
    small.sizeName = "Small";
    small.sizeAmount = 3.8;
    large.id = 12;
    large.productId = 1;
    large.sizeName = "Large";
    large.sizeAmount = 0;
    ASSERT_TRUE(db().putLocal(small).ok());
    ASSERT_TRUE(db().putLocal(large).ok());

    // No answer is registered for the size dialog yet, and this stands for the cancel.
    EXPECT_FALSE(add(1));
    EXPECT_TRUE(session->unorderedList().empty());
    EXPECT_EQ(host.args.back()["sizes"].size(), 2u);

    // The chosen size replaces the product's price when its amount is above zero: Small sells at
    // 3.80. Large carries 0, so that line falls back to the product's 4.50.
    answer("ProductSizeDialog", Json{{"amount", 3.8}, {"id", 11}, {"name", "Small"}});
    ASSERT_TRUE(add(1));
    answer("ProductSizeDialog", Json{{"amount", 0}, {"id", 12}, {"name", "Large"}});
    ASSERT_TRUE(add(1));
    ASSERT_EQ(session->unorderedList().size(), 2u) << "a product with sizes is never merged";
    EXPECT_DOUBLE_EQ(session->unorderedList()[0].tempRate, 3.8);
    EXPECT_EQ(session->unorderedList()[0].size, "Small");
    EXPECT_EQ(session->unorderedList()[0].sizeId, 11);
    EXPECT_DOUBLE_EQ(session->unorderedList()[1].tempRate, 4.5) << "a size without a price keeps the product's";

    // The id is a word instead of a number. The whole choice is refused, rather than a line being
    // added without its size.
    answer("ProductSizeDialog", Json{{"id", "twelve"}});
    EXPECT_FALSE(add(1)) << "a malformed choice adds nothing";
    EXPECT_EQ(session->unorderedList().size(), 2u);
}

TEST_F(OrderAdd, EqualPlainLinesMergeOnlyWithMergeOrder) {
    add(2);
    add(2);
    EXPECT_EQ(session->unorderedList().size(), 2u);

    pref->set(key::MERGE_ORDER, true);
    // The reload makes the session pick up the merge setting and also drops the two unsent lines:
    // after two more adds the cart holds one line, not three.
    run(session->loadData(true));
    add(2);
    EXPECT_FALSE(add(2)) << "a merge returns no new line";
    ASSERT_EQ(session->unorderedList().size(), 1u);
    EXPECT_DOUBLE_EQ(only().count, 2);
    add(1);
    EXPECT_EQ(session->unorderedList().size(), 2u);
    // The first two lines used up two ids, and dropping them did not free those ids, so the next
    // line is "2". The merged add took no id of its own, which is why product 1 gets "3".
    EXPECT_EQ(session->unorderedList()[0].id, "2");
    EXPECT_EQ(session->unorderedList()[1].id, "3") << "ids only grow";
}

TEST_F(OrderAdd, KitchenNoteProductAsksForTheNoteAndCancellingStillAdds) {
    editProduct(3, [](ProductObject& p) { p.kitchennote = 1; });
    answer("Note", Json{{"note", "no ice"}, {"price", "0.5"}});
    add(3);
    // Replaces the earlier answer: this time the note dialog is cancelled. The line is still
    // added, without a note and without a note price.
    answer("Note", std::nullopt);
    add(3);
    ASSERT_EQ(session->unorderedList().size(), 2u);
    EXPECT_EQ(session->unorderedList()[0].kitchenNote, "no ice");
    EXPECT_EQ(session->unorderedList()[0].notePrice, 0.5);
    EXPECT_FALSE(session->unorderedList()[1].kitchenNote);
    // Two units at 3.50 make 7.00, and the one note adds 0.50. The note's price arrives as text
    // and is kept as a number.
    EXPECT_EQ(session->totalText(), "7.50");
}

TEST_F(OrderAdd, PriceTagPricesLinesUnlessThePriceIsAsked) {
    PriceTagObject tag;
    tag.id = 5;
    tag.tagName = "Happy hour";
    ASSERT_TRUE(db().putLocal(tag).ok());
    // The row that ties tag 5 to product 2 and holds the price under that tag. With the tag set on
    // the session, the croissant is added at 2.20 instead of its own 3.00, and the line keeps the
    // tag it was priced with.
    ProductPriceTagObject row;
    row.id = 1;
    row.pricetagsId = 5;
    row.productId = 2;
    row.price = 2.2;
    ASSERT_TRUE(db().putLocal(row).ok());
    session->setPriceTag(tag);
    add(2);
    EXPECT_DOUBLE_EQ(only().tempRate, 2.2);
    ASSERT_TRUE(only().tag);
    EXPECT_EQ(only().tag->tagName, "Happy hour");
}

TEST_F(OrderAdd, PreselectedModifiersAreAddedAsOftenAsTheirGroupsMinimum) {
    // Builds a modifier group. A minimum of none is the case that matters: a preselected modifier
    // of such a group is not added at all.
    auto group = [](int64_t id, std::optional<int64_t> min) {
        ModifierCategoryObject g;
        g.id = g.modicatId = id;
        g.modifierscategoriesName = "group " + std::to_string(id);
        g.minModifier = min;
        g.maxModifier = 5;
        return g;
    };
    ModifierCategoryObject g1 = group(201, 2), g2 = group(202, std::nullopt);
    ASSERT_TRUE(db().putLocal(g1).ok());
    ASSERT_TRUE(db().putLocal(g2).ok());
    auto mod = [](int64_t id, int64_t g) {
        ModifiersObject m;
        m.id = id;
        m.modifiersCategoryId = g;
        m.modifiersName = "mod " + std::to_string(id);
        m.price = 0.5;
        m.preselect = 1;
        m.isDelete = 0;
        return m;
    };
    ModifiersObject m1 = mod(301, 201), m2 = mod(302, 202);
    ASSERT_TRUE(db().putLocal(m1).ok());
    ASSERT_TRUE(db().putLocal(m2).ok());
    // Links both groups to product 1, so the missing modifier 302 below is due to its group having
    // no minimum and not to a missing link.
    for (int64_t g : {201, 202}) {
        ProModiCatObject l;
        l.id = g;
        l.productId = 1;
        l.modfiercatId = g;
        l.isDelete = 0;
        ASSERT_TRUE(db().putLocal(l).ok());
    }
    add(1);
    // The minimum of 2 gives one modifier entry with quantity 2, not two entries. The total is
    // 4.50 plus 2 x 0.50, which is 5.50.
    ASSERT_EQ(only().modifiers.size(), 1u);
    EXPECT_EQ(only().modifiers[0].id, 301);
    EXPECT_EQ(only().modifiers[0].quantity, 2);
    EXPECT_EQ(session->totalText(), "5.50");
}

struct ScaleCase {
    const char* name;
    const char* code;
    double salePrice;
    std::optional<double> count;
    double price;
};

class ScaleBarcode : public OrderAdd, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleBarcode, CarriesTheProductCodeAndThePrice) {
    const ScaleCase& c = GetParam();
    editProduct(1, [&](ProductObject& p) {
        p.code = "1234";
        p.salePrice = c.salePrice;
    });
    pref->set(key::CAS_BARCODE, true);
    KeyInputResult r;
    // Types the code one key at a time, as a scanner does, and then sends Enter to close it. Only
    // the result of Enter is checked.
    for (char ch : std::string(c.code)) r = session->keyInput(std::string(1, ch), false);
    r = session->keyInput("Enter", true);
    EXPECT_FALSE(r.searchText) << "a scale code opens no search";
    // The product is added after keyInput() has returned, so the event loop has to run before the
    // cart is read.
    spin(20);
    // The buffer is emptied in the failing cases too, so that an unknown code cannot run into the
    // next scan.
    EXPECT_TRUE(session->barcodeBuffer().empty());
    if (!c.count) {
        EXPECT_TRUE(session->unorderedList().empty());
        return;
    }
    EXPECT_DOUBLE_EQ(only().count, *c.count);
    EXPECT_DOUBLE_EQ(only().tempRate, c.price);
}

// In "011234902507" the digits 1234 match the product code and 0250 is read as 2.50. At a sale
// price of 5.00 this makes a count of 2.50 / 5.00 = 0.5. Without a sale price there is nothing to
// divide by, so one unit is sold at 2.50. A price of 1.00 at 3.00 gives 0.333. An unknown code or
// a price of zero adds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ScaleBarcode,
                         ::testing::Values(ScaleCase{"priced", "011234902507", 5.0, 0.5, 5.0},
                                           ScaleCase{"unpriced", "011234902507", 0.0, 1.0, 2.5},
                                           ScaleCase{"roundsToThreeDecimals", "011234901003", 3.0, 0.333, 3.0},
                                           ScaleCase{"unknownCode", "010123902507", 5.0, std::nullopt, 0},
                                           ScaleCase{"zeroPrice", "011234900007", 5.0, std::nullopt, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderAdd, OtherCodesOpenTheSearchWithTheLettersAndDigitsTyped) {
    // "-" is no letter or digit and "Shift" is the name of a key, so neither enters the buffer:
    // six keys leave the four characters "01A7".
    for (const char* k : {"0", "1", "A", "-", "Shift", "7"}) session->keyInput(k, false);
    KeyInputResult r = session->keyInput("Enter", true);
    EXPECT_EQ(r.searchText, "01A7");
    EXPECT_TRUE(session->barcodeBuffer().empty());
}

// --- steps and removal ---

TEST_F(OrderAdd, StepsKeepModifiersPerUnitAndACountAtZeroRemovesTheLine) {
    add(1);
    // Copied, because the line is removed further down while its id is still needed.
    const std::string id = *only().id;
    ModifiersObject m;
    m.id = 301;
    m.modifiersName = "oat milk";
    m.price = 0.6;
    // addModifier() takes no line id and works on the selected line, so the selection has to come
    // first.
    session->onOrderSelect(id);
    session->addModifier(m);
    run(session->incrementOrder(id));
    EXPECT_DOUBLE_EQ(only().count, 2);
    // The modifier follows the count, one for each unit: 1 becomes 2 on the plus and goes back to
    // 1 on the minus. The next minus brings the count to 0, and the line goes together with its
    // selection.
    EXPECT_EQ(only().modifiers[0].quantity, 2);
    session->removeOrder(id);
    EXPECT_DOUBLE_EQ(only().count, 1);
    EXPECT_EQ(only().modifiers[0].quantity, 1);
    session->removeOrder(id);
    EXPECT_TRUE(session->unorderedList().empty());
    EXPECT_FALSE(session->selectedOrder());
}

TEST_F(OrderAdd, AWeighedLineBelowOneLeavesOnTheMinusAndStepsUpWithoutDividingByZero) {
    pref->set(key::SCALE, true);
    editProduct(1, [](ProductObject& p) { p.weight = 1; });
    answer("WeightDialog", Json(0.4));
    add(1);
    const std::string id = *only().id;
    run(session->incrementOrder(id));
    EXPECT_DOUBLE_EQ(only().count, 1.4);
    // The first minus takes 1.4 back to 0.4, which is above zero, so the line stays. The second
    // one would give -0.6 and removes it.
    session->removeOrder(id);
    session->removeOrder(id);
    EXPECT_TRUE(session->unorderedList().empty()) << "0.4 - 1 is below zero: the line goes";
}

TEST_F(OrderAdd, QuantityOfZeroFromTheKeypadRemovesTheLine) {
    answer("/lock", Json(true));  // the PIN for "Discount"
    add(1);
    add(2);
    session->onOrderSelect(*session->unorderedList()[0].id);
    answer("ChangeQuantityDialog", Json("0"));
    run(session->selectChangeQuanity());
    ASSERT_EQ(session->unorderedList().size(), 1u);
    EXPECT_EQ(session->unorderedList()[0].menu.id, 2);
    // The selected line was removed by the quantity of 0, so the remaining one must be selected
    // before the next dialog can act on it.
    session->onOrderSelect(*session->unorderedList()[0].id);
    answer("ChangeQuantityDialog", Json("2.5"));
    run(session->selectChangeQuanity());
    EXPECT_DOUBLE_EQ(only().count, 2.5);
    answer("ChangePriceDialog", Json("x"));
    run(session->selectChangePrice());
    EXPECT_DOUBLE_EQ(only().tempRate, 3.0) << "a text that is no number changes nothing";
}

TEST_F(OrderAdd, AKeyedFigureThatIsNoNumberOrOutOfBoundsChangesNothingAndSaysSo) {
    answer("/lock", Json(true));
    add(1);
    session->onOrderSelect(*session->unorderedList()[0].id);
    // Held as a value, to compare with after each refused entry.
    const double price = only().tempRate;
    const struct {
        const char* dialog;
        const char* typed;
        const char* told;
    } cases[] = {
        {"ChangeQuantityDialog", "999999999999", "A line holds at most 9,999: key in a smaller quantity, or add a second line."},
        {"ChangeQuantityDialog", "10000", "A line holds at most 9,999: key in a smaller quantity, or add a second line."},
        {"ChangeQuantityDialog", "2x", "\"2x\" is not a quantity: key in digits, with a point for a part (0.5)."},
        {"ChangePriceDialog", "abc", "\"abc\" is not a price: key in digits, with a point for the cents (4.50)."},
        {"ChangePriceDialog", "-1", "A price cannot be below 0: key in the price without a minus sign."},
        {"ChangePriceDialog", "1000000", "A price is at most $999,999.99: check the figure and key it again."},
    };
    // Refused entries leave the line and its selection alone, so one selected line serves all
    // cases. Count and price are both checked each time, so that a refused quantity cannot slip
    // through as a price change or the other way round.
    for (const auto& c : cases) {
        answer(c.dialog, Json(c.typed));
        if (std::string(c.dialog) == "ChangeQuantityDialog") run(session->selectChangeQuanity());
        else run(session->selectChangePrice());
        EXPECT_TRUE(host.saw(c.told)) << c.typed;
        EXPECT_DOUBLE_EQ(only().count, 1) << c.typed;
        EXPECT_DOUBLE_EQ(only().tempRate, price) << c.typed;
    }
    // The limit is inclusive: 9999 is taken, while 10000 was refused above.
    answer("ChangeQuantityDialog", Json("9999"));
    run(session->selectChangeQuanity());
    EXPECT_DOUBLE_EQ(only().count, 9999) << "the bound itself is taken";
}

TEST_F(OrderAdd, TheLineAskedAboutIsChangedByItsIdentityWhateverLeftMeanwhile) {
    answer("/lock", Json(true));
    add(1);
    add(2);
    add(3);
    session->onOrderSelect(*session->unorderedList()[1].id);
    // The keypad stands open while the cart changes underneath it.
    host.answers["ChangeQuantityDialog"] = [this](const Json&) {
        // Removing the first line moves the croissant from index 1 to index 0 and the juice from 2
        // to 1. If the session had remembered the position, the keyed 0 would now remove the
        // juice.
        session->removeOrder(*session->unorderedList()[0].id);
        return RouteResult(Json("0"));
    };
    run(session->selectChangeQuanity());
    ASSERT_EQ(session->unorderedList().size(), 1u);
    EXPECT_EQ(session->unorderedList()[0].menu.id, 3) << "the croissant was asked about and went, the juice stays";
}

TEST_F(OrderAdd, ClearCartAsksAndGivesBackTheCountsOfItsLines) {
    CustomerPromotions promo;
    promo.idd = 1;
    promo.rule_set = "2";
    // A target of 5 stays out of reach with two purchases, so both adds are ordinary counted lines
    // and no free line disturbs the counts.
    promo.rule_count = 5;
    promo.result_set = "3";
    promo.enabled = true;
    promo.name = std::string("Fifth free");
    ASSERT_TRUE(db().putLocal(promo).ok());
    add(2);
    add(2);
    EXPECT_EQ(session->customerPromoMap(), Json::parse(R"({"2": 2})"));
    answer("confirmAlert", Json(false));
    run(session->clearCart());
    EXPECT_EQ(session->unorderedList().size(), 2u);
    answer("confirmAlert", Json(true));
    run(session->clearCart());
    EXPECT_TRUE(session->unorderedList().empty());
    // The key is gone altogether instead of standing at 0, so the map equals an empty object.
    EXPECT_EQ(session->customerPromoMap(), Json::object()) << "purchases that left the cart are not counted";
}

TEST_F(OrderAdd, AReachedLoyaltyTargetMakesTheNextRuleProductAFreeLine) {
    CustomerPromotions promo;
    promo.idd = 77;
    promo.rule_set = "2";
    promo.rule_count = 3;
    promo.result_set = "2";
    promo.enabled = true;
    promo.name = std::string("Croissant club");
    ASSERT_TRUE(db().putLocal(promo).ok());
    CustomerObject c;
    c.customerId = "C1";
    c.name = "Ann";
    c.cussstomerMapp = R"({"2": 2})";
    ASSERT_TRUE(db().putLocal(c).ok());
    // Sets the customer before the add, so the session starts from the two stored purchases and
    // the next croissant makes three.
    session->setCustomer(c);
    add(2);  // the third purchase reaches the target
    EXPECT_EQ(session->customerPromoMap(), Json::parse(R"({"2": 3})"));
    std::optional<OrderModel> free = add(2);
    ASSERT_TRUE(free);
    EXPECT_TRUE(free->isCustomerReward);
    EXPECT_EQ(free->rateOfDiscount, 100);
    EXPECT_EQ(free->kitchenNote, "Free Product");
    EXPECT_EQ(free->customerPromoId, 77);
    // The free line records the three purchases that paid for it. They leave the running count,
    // and the free unit is not counted itself, so the map is empty and the total is the one paid
    // croissant at 3.00.
    EXPECT_EQ(free->rewardProductIds.size(), 3u);
    EXPECT_EQ(session->customerPromoMap(), Json::object());
    EXPECT_EQ(session->totalText(), "3.00");
    // Taking the reward away gives the units back.
    run(session->deleteOrder(*free->id));
    EXPECT_EQ(session->customerPromoMap(), Json::parse(R"({"2": 3})"));
}

}  // namespace
}  // namespace vorn::test
