#include <gtest/gtest.h>

#include <QTimeZone>

#include "data/DataFixture.h"
#include "payments/PayLaterSearch.h"
#include "payments/PayLaterState.h"

namespace vorn::test {
namespace {

class PayLaterSearchTest : public DataTest {};

// A date typed wrong is refused with what to type, whatever else the fields hold, and the list stays.
TEST_F(PayLaterSearchTest, ADateTypedWrongIsRefusedAndTheListStays) {
    struct Case {
        const char *what, *from, *to, *customer;
        bool searched;
    };
    const std::vector<Case> cases = {
        {"letters, no customer", "abc", "", "", false},
        {"letters as the end", "2026-12-01", "abc", "", false},
        {"letters with a customer", "abc", "2026-12-18", "Hemi", false},
        {"a day that does not exist", "2026-02-30", "2026-03-01", "Hemi", false},
        {"no dates: every later ticket", "", "", "", true},
        {"blanks count as empty", "  ", " ", "", true},
        {"both dates and a customer", "2026-12-01", "2026-12-18", "Hemi", true},
    };
    for (const auto& c : cases) {
        PayLaterState fields;
        fields.startDateField = c.from;
        fields.endDateField = c.to;
        fields.customerField = c.customer;
        const PayLaterSearch r = filterPayLater(*data, fields, QTimeZone::utc());
        EXPECT_EQ(r.searched, c.searched) << c.what;
        if (!c.searched) {
            EXPECT_NE(r.message.find("is not a date: enter it as yyyy-MM-dd"), std::string::npos) << c.what << ": " << r.message;
        } else {
            EXPECT_EQ(r.message, "success") << c.what;
        }
    }
}

// The list names who a ticket is for: the name kept on it, else its customer's stored name, never a bare
// id when the customer is known here.
TEST_F(PayLaterSearchTest, ATicketIsListedUnderItsCustomersName) {
    CustomerObject c;
    c.customerId = "C-1";
    c.name = "Hemi Walker";
    ASSERT_TRUE(db().putLocal(c).ok());
    struct Case {
        const char* what;
        std::optional<std::string> name, id;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"only the id of a stored customer", std::nullopt, "C-1", "Hemi Walker"},
        {"an empty name and the id", "", "C-1", "Hemi Walker"},
        {"the name kept on the ticket", "Aroha", "C-1", "Aroha"},
        {"a customer not stored here", std::nullopt, "C-9", "C-9"},
        {"nobody", std::nullopt, std::nullopt, ""},
    };
    for (const auto& k : cases) {
        TicketsObject t;
        t.customerName = k.name;
        t.customerId = k.id;
        EXPECT_EQ(payLaterCustomer(*data, t), k.shown) << k.what;
    }
}

}  // namespace
}  // namespace vorn::test
