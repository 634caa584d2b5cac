/*
 * Covers finding, listing, changing and crediting customers through the customers() part of the
 * controller. Four stored customers, one of them marked as deleted, are laid out so that a search
 * term can match by name, e-mail, phone or address and show which fields a method looks at. Writes
 * are checked twice, in the database and in the frames the recording relay received. Deleting only
 * sets a mark on the record, so methods differ in whether they still return such a customer.
 */
#include "DataFixture.h"

#include "venue/CustomerObject.h"
#include "base/BaseSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class Customers : public DataTest {
protected:
    // Starts with isSync at 1, so that a change which resets it to 0 can be seen.
    static CustomerObject customer(const std::string& id, const std::string& name, const std::string& tel, const std::string& email,
                                   int64_t deleted = 0) {
        CustomerObject c;
        c.customerId = id;
        c.name = name;
        c.tel = tel;
        c.email = email;
        c.isDelete = deleted;
        c.isSync = 1;
        return c;
    }
    // The data overlaps on purpose: "ann" is in the names of c1 and c3, but for c2 only in the
    // e-mail JOANNE, and c3 also has it in the address. c4 has empty contact fields, which an
    // empty search key must not match.
    void SetUp() override {
        DataTest::SetUp();
        std::vector<CustomerObject> all = {
            customer("c1", "Anna Berg", "+61 400 555 111", "anna@example.com"),
            customer("c2", "Bob Stone", "0400 555 222", "JOANNE@EXAMPLE.COM"),
            customer("c3", "Annie Gone", "0400555333", "annie@example.com", 1),
            customer("c4", "No Number", "", ""),
        };
        all[0].customerCode = "K-1";
        all[0].addressLine1 = "1 Harbour Rd";
        all[2].addressLine1 = "3 Anne St";
        for (auto& c : all) ASSERT_TRUE(db().put(c).ok());
    }
    static std::vector<std::string> ids(const std::vector<CustomerObject>& cs) {
        std::vector<std::string> out;
        for (const auto& c : cs) out.push_back(c.customerId);
        return out;
    }
    // Turns a lookup that found no one into "-", so hits and misses fit in one table.
    static std::string idOf(const std::optional<CustomerObject>& c) { return c ? c->customerId : "-"; }
};

// Numbers match on their digits exactly, however they are spaced; a number without digits, or one that
// only begins or ends like a stored one, finds no one.
TEST_F(Customers, LookupsByKey) {
    struct Case {
        const char* name;
        std::optional<CustomerObject> got;
        const char* id;
    };
    // The lookups run while this table is built, all against the unchanged set-up data. Phone,
    // code-free id and loose e-mail reads differ from the exact e-mail read, which passes over a
    // deleted customer.
    const std::vector<Case> cases = {
        {"phone, other spacing", data->customers().getCustomerByPhone("61400555111"), "c1"},
        {"phone of a deleted customer", data->customers().getCustomerByPhone("0400 555 333"), "c3"},
        {"phone, a part only", data->customers().getCustomerByPhone("555"), "-"},
        {"phone, empty", data->customers().getCustomerByPhone(""), "-"},
        {"phone, none", data->customers().getCustomerByPhone(std::nullopt), "-"},
        {"phone, a pattern", data->customers().isCustomerAvailableInThisPhoneNumber("0400*"), "-"},
        {"phone, no digits", data->customers().isCustomerAvailableInThisPhoneNumber("  -  "), "-"},
        {"phone, exact", data->customers().isCustomerAvailableInThisPhoneNumber("0400 555 222"), "c2"},
        {"e-mail contains, any case", data->customers().getCustomerByEmail("joanne@"), "c2"},
        {"e-mail contains, empty", data->customers().getCustomerByEmail(""), "-"},
        {"e-mail equals, typed in capitals", data->customers().findCustomerByEmail("ANNA@example.com"), "c1"},
        {"e-mail equals, deleted customer", data->customers().findCustomerByEmail("annie@example.com"), "-"},
        {"e-mail equals, empty", data->customers().findCustomerByEmail(""), "-"},
        {"code", data->customers().getCustomerByCustomerCode("K-1"), "c1"},
        {"code in other case", data->customers().getCustomerByCustomerCode("k-1"), "-"},
        {"code, empty", data->customers().getCustomerByCustomerCode(""), "-"},
        {"id of a deleted customer", data->customers().getCustomerById("c3"), "c3"},
        {"id, none", data->customers().getCustomerById(std::nullopt), "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(idOf(c.got), c.id) << c.name;
}

TEST_F(Customers, ListsAndSearches) {
    EXPECT_EQ(ids(data->customers().getAllCustomer()), (std::vector<std::string>{"c1", "c2", "c4"}));
    EXPECT_EQ(ids(data->customers().filterCustomer("ann")), (std::vector<std::string>{"c1", "c2"}));  // Anna, joANNe
    EXPECT_EQ(ids(data->customers().filterCustomer("ANN")), (std::vector<std::string>{"c1", "c2"}));
    // Matches the phone as it is stored, space included: "555 2" is part of "0400 555 222" but not
    // of "+61 400 555 111".
    EXPECT_EQ(ids(data->customers().filterCustomer("555 2")), (std::vector<std::string>{"c2"}));
    EXPECT_EQ(ids(data->customers().filterCustomer("")), (std::vector<std::string>{"c1", "c2", "c4"}));
    // The second argument limits the number of results; without it c2 would match on its e-mail
    // too.
    EXPECT_EQ(ids(data->customers().filterCustomer("example", 1)), (std::vector<std::string>{"c1"}));
    // The voucher search does not find c2, whose only match is the e-mail, but it does look at the
    // address, as the next search shows.
    EXPECT_EQ(ids(data->customers().getCustomersForVoucher("ann")), (std::vector<std::string>{"c1", "c3"}));  // deleted too
    EXPECT_EQ(ids(data->customers().getCustomersForVoucher("harbour")), (std::vector<std::string>{"c1"}));
}

// Training mode is switched on first to show that it does not hold back customer writes. The same
// customer is then added, renamed and marked as deleted.
TEST_F(Customers, WritesAreStoredAndRelayedEvenInTrainingMode) {
    pref->set(key::TRAINING_MODE, true);
    CustomerObject fresh = customer("c9", "Cara", "0411 000 999", "cara@example.com");
    fresh.isSync = 0;
    fresh.selected = true;
    auto id = data->customers().addCustomer(fresh);
    ASSERT_TRUE(id.ok());
    auto stored = db().get<CustomerObject>(*id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, "Cara");
    // The selected flag belongs to the screen and is not stored with the record.
    EXPECT_FALSE(stored->selected);

    stored->name = "Cara Lee";
    ASSERT_TRUE(data->customers().updateCustomer("c9", stored).ok());
    // Updating with no customer succeeds without changing or relaying anything, which is why the
    // relay count below is 3 and not 4.
    ASSERT_TRUE(data->customers().updateCustomer("c9", std::nullopt).ok());
    EXPECT_EQ(data->customers().getCustomerById("c9")->name, "Cara Lee");

    CustomerObject gone = *data->customers().getCustomerById("c9");
    gone.isDelete = 1;
    ASSERT_TRUE(data->customers().deleteCustomer(gone).ok());
    EXPECT_EQ(data->customers().getCustomerById("c9")->isDelete, 1);
    EXPECT_EQ(relay.count("CUSTOMER"), 3);
    EXPECT_EQ(relay.frames.back().data.value("name", ""), "Cara Lee");
    // Four from the set-up plus the new one: a deleted customer keeps its row.
    EXPECT_EQ(db().query<CustomerObject>().count(), 5);
}

// The amount passed is a signed change, not a new balance: 20 - 12.5 = 7.5, then 7.5 + 2.5 = 10.
// Each change resets isSync and leaves the other fields alone.
TEST_F(Customers, CreditChangesAddToTheStoredBalance) {
    CustomerObject c = *data->customers().getCustomerById("c2");
    c.credit = 20;
    ASSERT_TRUE(db().put(c).ok());
    ASSERT_TRUE(data->customers().updateCustomerCredit("c2", -12.5).ok());
    auto after = data->customers().getCustomerById("c2");
    EXPECT_DOUBLE_EQ(after->credit, 7.5);
    EXPECT_EQ(after->isSync, 0);
    EXPECT_EQ(after->name, "Bob Stone");
    ASSERT_TRUE(data->customers().addCreditToCustomer("c2", 2.5).ok());
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById("c2")->credit, 10.0);
    EXPECT_EQ(relay.count("CUSTOMER"), 2);
    // The frame carries the resulting balance, not the 2.5 that was added.
    EXPECT_DOUBLE_EQ(relay.frames.back().data.value("credit", 0.0), 10.0);

    // Success here does not mean that a customer was found; the counts below show that no record
    // was created either.
    ASSERT_TRUE(data->customers().addCreditToCustomer("nobody", 5).ok());
    EXPECT_EQ(relay.count("CUSTOMER"), 2) << "an unknown customer changes nothing and goes nowhere";
    EXPECT_EQ(db().query<CustomerObject>().count(), 4);
}

}  // namespace
