// The customer-details form: which names and addresses pass, and what "Share" answers.
#include <gtest/gtest.h>

#include "shared/CustomerDetailsForm.h"

namespace vorn {
namespace {

TEST(CustomerDetailsForm, EmailRule) {
    struct Case {
        const char* email;
        bool valid;
    };
    const std::vector<Case> cases{
        {"ana@example.co", true},
        {"ana.tane@mail.example.com", true},
        {"first-last+tag@sub-domain.example.org", true},
        {"\"ana tane\"@example.com", true},
        {"ana@[10.0.0.1]", true},
        {"ana@example.c", false},  // last label of one letter
        {"ana@example", false},    // no dot after the at sign
        {"ana..tane@example.com", false},
        {".ana@example.com", false},
        {"ana.@example.com", false},
        {"ana tane@example.com", false},
        {"ana@exa_mple.com", false},
        {"ana@example.c0m", false},
        {"ana@[10.0.0.1000]", false},
        {"ana@@example.com", false},
        {"ana@example.com\n", false},  // a final line break is not the end of the text
        {"", false},
        {"@example.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CustomerDetailsForm::emailValid(QString::fromUtf8(c.email)), c.valid) << c.email;
}

TEST(CustomerDetailsForm, ShareAnswersOnlyWhenBothFieldsPass) {
    CustomerDetailsForm f;
    EXPECT_FALSE(f.share());
    EXPECT_EQ(f.nameError(), QStringLiteral("Enter Customer Name"));
    EXPECT_EQ(f.emailError(), QStringLiteral("Enter Valid email"));

    f.name = QStringLiteral(" ");  // only an empty name is refused
    f.email = QStringLiteral("ana@example");
    EXPECT_FALSE(f.share());
    EXPECT_TRUE(f.nameError().isEmpty());
    EXPECT_EQ(f.emailError(), QStringLiteral("Enter Valid email"));

    f.email = QStringLiteral("ana@example.nz");
    std::optional<Json> r = f.share();
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (Json{{"name", " "}, {"email", "ana@example.nz"}}));
    EXPECT_TRUE(f.emailError().isEmpty());
}

}  // namespace
}  // namespace vorn
