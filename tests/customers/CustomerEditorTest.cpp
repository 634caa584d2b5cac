/*
 * Drives the customer form, the customer list and the HTTP place search over the fixture's real
 * data service. A form test stores the customers it needs, gets a loaded form, fills its fields
 * and presses its final button. It then checks the returned outcome (close, alert, result) and
 * what the store now holds. A refused form stays usable, so some tests correct the same form and
 * press again. New customers take their id from the clock, so loops that add several must advance
 * it between cases.
 */
#include "CustomersFixture.h"
#include "customers/CustomerEditorState.h"
#include "customers/CustomerListState.h"
#include "customers/CustomerSettings.h"
#include "data/DataSettings.h"

using namespace vorn;

namespace {

class EditorTest : public test::CustomersTest {
protected:
    // The form gets the fixture's masterId at this call, so a test that needs another owner sets
    // masterId first. load() has already run on the returned form, so its fields can be read or
    // typed over at once.
    CustomerEditorState form(CustomerEditorState::Args a = {}) {
        CustomerEditorState f(*data, *pref, clock, std::move(a), masterId);
        f.load();
        return f;
    }
    // A customerId in the arguments turns the form into an edit of that stored customer; without
    // one it adds a new customer.
    static CustomerEditorState::Args editing(const std::string& id) {
        CustomerEditorState::Args a;
        a.customerId = id;
        return a;
    }
};

}  // namespace

// Numbers are compared on their digits exactly; "*" and "?" are characters, never wildcards.
TEST_F(EditorTest, ADuplicateNumberIsFoundOnItsDigitsOnly) {
    // Its digits are 0215551234. "021-555-1234" and "0215551234*" reduce to the same digits and
    // are refused, while "021*" reduces to 021 and "+64 21 555 1234" to 64215551234, which are
    // other numbers.
    store(customer("C-1", "Aroha", "021 555 1234"));
    CustomerObject gone = customer("C-2", "Gone", "09 777");
    gone.isDelete = 1;
    store(gone);
    struct Case {
        const char* tel;
        bool refused;
    } cases[] = {
        {"0215551234", true},
        {"021-555-1234", true},
        {"09 777", true},  // a deleted customer's number stays taken
        {"021*", false},
        {"021 555 123?", false},
        {"*", false},
        {"0215551234*", true},  // the star is no digit
        {"+64 21 555 1234", false},
    };
    int n = 0;
    for (const Case& k : cases) {
        CustomerEditorState f = form();
        f.fields().name = "New " + std::to_string(++n);
        f.fields().tel = k.tel;
        // A new id is the terminal number followed by the clock's milliseconds, so customers added
        // at one clock reading would share an id.
        clock.advance(5);
        CustomerEditorState::Outcome out = f.finalButtonClick();
        EXPECT_EQ(!out.close, k.refused) << k.tel;
        if (k.refused) {
            EXPECT_EQ(out.alert, "Already a customer with this number") << k.tel;
        }
    }
}

TEST_F(EditorTest, AddingRefusesWhatCannotBeStoredAndSaysWhy) {
    store(customer("C-1", "Aroha Ngata", "", "aroha@example.com"));
    CustomerObject gone = customer("C-2", "Gone", "", "old@example.com");
    // Deleting frees an e-mail address but not a phone number: the third case below reuses this
    // address and is added, while the test above still refuses a deleted customer's number.
    gone.isDelete = 1;
    store(gone);
    // Only one field is filled per case, so the alert can come from that field alone. The e-mail
    // comparison ignores case, and its alert names the owner and id so that the operator can pick
    // that customer instead.
    struct Case {
        const char* tel;
        const char* email;
        const char* alert;  // empty: added
    } cases[] = {
        {"me@example.com", "", "Enter a valid Phone no"},
        {"", "AROHA@example.com", "This e-mail address already belongs to Aroha Ngata (#C-1): use another address or pick that customer."},
        {"", "old@example.com", ""},
        {"", "a%b_c@example.com", ""},  // typed text is a value, not a pattern
    };
    int n = 0;
    for (const Case& k : cases) {
        CustomerEditorState f = form();
        f.fields().name = "Someone " + std::to_string(++n);
        f.fields().tel = k.tel;
        f.fields().email = k.email;
        clock.advance(5);
        CustomerEditorState::Outcome out = f.finalButtonClick();
        EXPECT_EQ(out.alert, k.alert) << k.email;
        EXPECT_EQ(out.close, std::string(k.alert).empty()) << k.email;
    }
}

// What a customer form cannot hold is refused with the field named, and the form keeps what was typed.
TEST_F(EditorTest, ANewCustomersFieldsAreCheckedAndKept) {
    const std::string longName(274, 'a');
    struct Case {
        std::string name, tel, email, address;
        const char* alert;  // empty: added
    };
    // The limit is inclusive: the last case has exactly 100 characters and is added, while 274 is
    // refused with the length in the message. Phone numbers may hold a plus, spaces, brackets and
    // dashes, but no letters.
    const std::vector<Case> cases = {
        {"", "021 555 1234", "", "1 Queen St", "Enter the customer's name: nothing was saved, and what you typed is kept."},
        {longName, "", "", "", "A name can be at most 100 characters (this one has 274): nothing was saved."},
        {"Tama", "call me", "", "", "Enter a valid Phone no"},
        {"Tama", "021 555 abc", "", "", "Enter a valid Phone no"},
        {"Tama", "", "tama@", "", "Enter a valid e-mail address, like name@example.com: nothing was saved."},
        {"Tama", "+64 (21) 555-1234", "tama@example.co.nz", "", ""},
        {std::string(100, 'b'), "", "", "", ""},
    };
    for (const auto& k : cases) {
        CustomerEditorState f = form();
        f.fields().name = k.name;
        f.fields().tel = k.tel;
        f.fields().email = k.email;
        f.fields().address = k.address;
        clock.advance(5);
        const CustomerEditorState::Outcome out = f.finalButtonClick();
        EXPECT_EQ(out.alert, k.alert) << k.name.substr(0, 10) << " " << k.tel << " " << k.email;
        EXPECT_EQ(out.close, std::string(k.alert).empty()) << k.alert;
        // After a refusal the same form object is read again, since the operator has to be able to
        // correct one field without retyping the rest.
        if (!out.close) {
            EXPECT_EQ(f.fields().tel, k.tel);
            EXPECT_EQ(f.fields().address, k.address);
        }
    }
    // An empty form still closes with no customer.
    CustomerEditorState blank = form();
    // Unlike the first case above, where a phone number and an address were typed without a name,
    // nothing at all is filled in here. That counts as leaving without a customer, answered with
    // -1 and not with an alert.
    EXPECT_EQ(blank.finalButtonClick().result, Json(-1));
}

TEST_F(EditorTest, ANewCustomerGetsItsIdOwnerAndCode) {
    masterId = "900";
    CustomerEditorState f = form();
    f.fields().name = "Wiremu";
    // The typed code is dropped for a new customer: the stored customerCode is checked below to be
    // the generated id.
    f.fields().code = "typed code";
    CustomerEditorState::Outcome out = f.finalButtonClick();
    ASSERT_TRUE(out.close);
    // This matches only while the clock stands where it stood at the click, so don't advance it in
    // between.
    const std::string id = std::to_string(kTerminal) + std::to_string(clock.nowMs());
    EXPECT_EQ(out.result, Json(id));
    auto c = data->customers().getCustomerById(id);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->customerCode, id);
    EXPECT_EQ(c->userId, 900);
    EXPECT_EQ(c->isSync, 0);
    EXPECT_EQ(relay.count("CUSTOMER"), 1);
}

// A numeric master id wins over this account's own. "NOT_A_CHILD" and "0" are markers and must not
// be stored as owners, so both fall back to the second argument.
TEST(CustomerOwnership, MasterAccountOwnsAChildsCustomers) {
    EXPECT_EQ(CustomerEditorState::customerOwnership("NOT_A_CHILD", "42"), 42);
    EXPECT_EQ(CustomerEditorState::customerOwnership("0", "42"), 42);  // not fetched yet: this account
    EXPECT_EQ(CustomerEditorState::customerOwnership("900", "42"), 900);
}

// An edit keeps the record's owner and everything the form does not show; an edit that cannot be saved
// says why and stays open.
TEST_F(EditorTest, AnEditKeepsTheStoredOwner) {
    CustomerObject c = customer("C-1", "Aroha", "021 1");
    // Differs from the 42 that customer() sets, so an edit that recomputed the owner would show up
    // in the check below.
    c.userId = 99;
    c.credit = 12.5;
    store(c);
    store(customer("C-2", "Other"));
    CustomerEditorState f = form(editing("C-1"));
    EXPECT_EQ(f.mainButtonText(), "Update");
    // C-2 belongs to the other customer. Going back to C-1 further down is accepted, so a
    // customer's own code doesn't count as a duplicate.
    f.fields().code = "C-2";
    EXPECT_EQ(f.finalButtonClick().alert, "Customer Code already exists");
    f.fields().code = "";
    CustomerEditorState::Outcome empty = f.finalButtonClick();
    EXPECT_FALSE(empty.close);
    EXPECT_EQ(empty.alert, "Enter a customer code: the changes were not saved.");
    f.fields().code = "C-1";
    f.fields().name = "Aroha Ngata";
    CustomerEditorState::Outcome saved = f.finalButtonClick();
    EXPECT_TRUE(saved.close);
    // An update closes without a result, whereas adding a customer answers with the new id.
    EXPECT_FALSE(saved.result);
    auto after = data->customers().getCustomerById("C-1");
    EXPECT_EQ(after->name, "Aroha Ngata");
    EXPECT_EQ(after->userId, 99);
    EXPECT_DOUBLE_EQ(after->credit, 12.5);
    EXPECT_EQ(after->isSync, 0);
}

TEST_F(EditorTest, PickerAnswersTheStoredCustomerOrMinusOne) {
    store(customer("C-1", "Aroha", "021 1"));
    CustomerEditorState::Args a;
    a.picker = true;
    a.orderType = "delivery";
    // The mandatory fields are set per order type, so this key has to name the same type as the
    // form's orderType.
    pref->set(key::customerInfoMandatory("delivery", "Address"), true);
    CustomerEditorState f = form(a);
    EXPECT_EQ(f.mainButtonText(), "Proceed");
    CustomerEditorState::Outcome none = f.finalButtonClick();
    EXPECT_EQ(none.alert, "Please add Customer Address forward");
    auto found = f.suggestions(CustomerEditorState::Field::Name, "aro");
    ASSERT_EQ(found.size(), 1u);
    f.selectCustomer(found[0]);
    f.fields().address = "1 Queen St";
    CustomerEditorState::Outcome out = f.finalButtonClick();
    ASSERT_TRUE(out.close && out.result && out.result->is_object());
    // The picker answers with the whole customer as JSON, including the address typed after the
    // selection, and not just with an id as adding does.
    EXPECT_EQ(CustomerObject::fromJson(*out.result).addressLine1, "1 Queen St");
    // An empty name means no customer, even though one was selected before and the mandatory
    // address is still filled in.
    f.fields().name = "";
    EXPECT_EQ(f.finalButtonClick().result, Json(-1));
}

TEST_F(EditorTest, SuggestionsMatchTheTypedTextAsText) {
    store(customer("C-1", "Aroha", "021 555"));
    store(customer("C-2", "50% Off Club", "09 1"));
    using F = CustomerEditorState::Field;
    CustomerEditorState f = form();
    // Case is ignored. "%" finds only the name that contains that character and "_" finds nothing;
    // as SQL patterns, both would match each of the two names.
    EXPECT_EQ(f.suggestions(F::Name, "AROHA").size(), 1u);
    EXPECT_EQ(f.suggestions(F::Name, "%").size(), 1u);
    EXPECT_EQ(f.suggestions(F::Name, "_").size(), 0u);
    EXPECT_EQ(f.suggestions(F::Phone, "555").size(), 1u);
    EXPECT_EQ(f.suggestions(F::Phone, "0*").size(), 0u);
    // Neither customer has an e-mail address, so a letter that occurs in a name must not match
    // through this field.
    EXPECT_EQ(f.suggestions(F::Email, "a").size(), 0u);
}

// With no network the place search says so (the page shows it) and the customer still saves.
TEST_F(EditorTest, APlaceFillsAddressAndKeepsZipWithoutPostcode) {
    CustomerEditorState f = form();
    f.fields().zip = "1010";
    // The country is cut off and a full stop closes the address. With no postcode in the place,
    // the typed 1010 stays; the second place brings 6011, which replaces it.
    f.applyPlace(PlaceDetails{"1 Queen Street, Auckland, New Zealand", std::nullopt});
    EXPECT_EQ(f.fields().address, "1 Queen Street, Auckland.");
    EXPECT_EQ(f.fields().zip, "1010");
    f.applyPlace(PlaceDetails{"2 King St", std::string("6011")});
    EXPECT_EQ(f.fields().zip, "6011");
}

TEST_F(EditorTest, ThePlaceKeyIsNeverLogged) {
    pref->set(key::PLACES_API_KEY, "secret-places-key");
    // Points the search at the simulator, where the request can be inspected afterwards.
    pref->set(key::PLACES_URL, (sim.baseUrl() + QStringLiteral("/places/")).toStdString());
    HttpPlaceSearch search(&nam, *pref, 2000);
    // Capturing starts before the request, so whatever is logged when it fails is covered too.
    test::LogCapture log;
    std::string text = "1 Queen", country = "nz";
    auto r = test::awaitTask(search.autocomplete(text, country));
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(log.contains(QStringLiteral("secret-places-key")));
    auto reqs = sim.requestsTo(QStringLiteral("/places/autocomplete/json"));
    ASSERT_EQ(reqs.size(), 1);
    // Shows that the key really was sent; otherwise its absence from the log would prove nothing.
    EXPECT_EQ(reqs[0].query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), QStringLiteral("secret-places-key"));
}

// Delete marks the stored record, not the list's older copy: a change made since the list was read stays.
TEST_F(EditorTest, DeleteRereadsTheStoredCustomer) {
    store(customer("C-1", "Aroha", "021 1"));
    store(customer("C-2", "Bea", "021 2"));
    CustomerListState list(*data, *pref);
    list.load();
    ASSERT_EQ(list.shown().size(), 2u);
    // Changes the record behind the list's back: the list still holds the copy with 021 1 and no
    // credit. Writing that copy back on delete would lose the new number and the 40.
    CustomerObject elsewhere = *data->customers().getCustomerById("C-1");
    elsewhere.tel = "027 999";
    elsewhere.credit = 40;
    ASSERT_TRUE(data->customers().updateCustomer("C-1", elsewhere).ok());
    ASSERT_TRUE(list.deleteCustomer("C-1").ok());
    auto stored = data->customers().getCustomerById("C-1");
    // Deleting only sets a mark, so the record can still be read by its id. isSync 0 leaves the
    // deletion waiting to be uploaded.
    EXPECT_EQ(stored->isDelete, 1);
    EXPECT_EQ(stored->isSync, 0);
    EXPECT_EQ(stored->tel, "027 999");
    EXPECT_DOUBLE_EQ(stored->credit, 40);
    // The deleted row is gone without another load(), and the filtered load below doesn't bring it
    // back.
    ASSERT_EQ(list.shown().size(), 1u);
    EXPECT_EQ(list.shown()[0].customerId, "C-2");
    list.load("aroha");
    EXPECT_TRUE(list.shown().empty());
    EXPECT_FALSE(list.deleteCustomer("C-404").ok());
}

// One match in any of the three fields is enough: "e" finds Bea by name and Aroha only through her
// e-mail address. "%" is plain text and finds nobody, and an empty filter lists both.
TEST_F(EditorTest, TheListFiltersOnNameNumberOrEmail) {
    store(customer("C-1", "Aroha", "021 555", "aroha@example.com"));
    store(customer("C-2", "Bea", "09 1", "bea@mail.test"));
    CustomerListState list(*data, *pref);
    struct Case {
        const char* text;
        size_t found;
    } cases[] = {{"ARO", 1}, {"555", 1}, {"mail.test", 1}, {"e", 2}, {"%", 0}, {"", 2}};
    for (const Case& k : cases) {
        list.load(k.text);
        EXPECT_EQ(list.shown().size(), k.found) << k.text;
    }
}
