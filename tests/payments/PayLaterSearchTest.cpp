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

}  // namespace
}  // namespace vorn::test
