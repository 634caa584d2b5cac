/*
 * Checks how payment records turn into statement rows, totals and printed output, and how a coupon
 * list reacts to a typed code. The first test calls the row rules directly on single records. The
 * second sends records through the simulated back office and an account load, then builds the
 * statement from the loaded aggregate and decodes its print to text. The coupon tests need no
 * fixture: they build a choice in memory, set its code and compare what is shown with what is
 * selected.
 */
#include "CustomersFixture.h"
#include "EscPosDecoder.h"
#include "customers/CouponChoice.h"
#include "customers/CustomerAccount.h"
#include "customers/CustomerStatement.h"
#include "venue/PrinterObject.h"

using namespace vorn;

namespace {

// Every record belongs to C-7, the customer the statement test loads. Passing std::nullopt as the
// ticket makes a record without one, which is what changes a row's description and its share in
// the total.
PaymentRecordObject record(const std::string& id, const std::string& name, double amount, int64_t credit, std::optional<std::string> ticket,
                           int64_t date) {
    PaymentRecordObject r;
    r.recordId = id;
    r.name = name;
    r.amount = amount;
    r.credit = credit;
    r.ticketId = std::move(ticket);
    r.date = date;
    r.customerId = "C-7";
    return r;
}

}  // namespace

// Each kind of record on an account: its columns and description.
TEST(Statement, RowsAreClassifiedByTheirRules) {
    // Each amount lands in one column and the other holds a plain "0". Rows c and d differ in sign
    // and ticket: 30 with a ticket reads as received from credit, -30 without one as consumed. Row
    // e shows that a credit flag of 0 does not change this for "Customer".
    struct Case {
        PaymentRecordObject r;
        const char* credit;
        const char* debit;
        const char* type;
    } cases[] = {
        {record("a", "Cash", 50, 1, std::nullopt, 1), "$ 50.00", "0", "Payment Received on Account"},
        {record("b", "EFTPOS", 12, 1, std::string("T-1"), 2), "$ 12.00", "0", "Paid with EFTPOS"},
        {record("c", "Customer", 30, 1, std::string("T-2"), 3), "0", "$ 30.00", "Payment Received from credit"},
        {record("d", "Customer", -30, 1, std::nullopt, 3), "0", "$ -30.00", "Consumed from account credit"},
        {record("e", "Customer", 8, 0, std::string("T-3"), 4), "0", "$ 8.00", "Payment Received from credit"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(CustomerStatement::creditAmount(k.r), k.credit) << k.r.recordId;
        EXPECT_EQ(CustomerStatement::debitAmount(k.r), k.debit) << k.r.recordId;
        EXPECT_EQ(CustomerStatement::getType(k.r), k.type) << k.r.recordId;
    }
}

// The statement from a decoded aggregate: newest first, undated last, "Total Paid" only over ticket rows,
// and the print's figures.
class StatementTest : public test::CustomersTest {};

TEST_F(StatementTest, TheStatementOfADecodedAggregate) {
    CustomerObject c = store(customer("C-7", "Ngaio", "", "", 15));
    atOffice(c);
    Json recs = Json::array();
    // Records c and d share the newest date, so the check on the first row compares the date and
    // not the id.
    for (const auto& r :
         {record("a", "Cash", 50, 1, std::nullopt, kNow - 3000), record("c", "Customer", 30, 1, std::string("T-2"), kNow - 1000),
          record("d", "Customer", -30, 1, std::nullopt, kNow - 1000)})
        recs.push_back(r.toJson());
    PaymentRecordObject undated = record("z", "EFTPOS", 12, 1, std::string("T-9"), 0);
    // The helper always sets a date, so it is removed here to get the row that must sort last.
    undated.date.reset();
    recs.push_back(undated.toJson());
    sim.upsert(QStringLiteral("paymentrecord"), recs, "record_id");
    auto acc = std::make_shared<CustomerAccount>(*services, "C-7");
    // The load has to finish before the customer and the aggregate are dereferenced; on failure
    // the assertion ends the test here.
    ASSERT_TRUE(test::awaitTask(acc->load())) << acc->lastError();
    CustomerStatement st(*acc->localCustomer(), acc->aggregate()->all_transaction, 4.5);
    ASSERT_EQ(st.rows().size(), 4u);
    EXPECT_EQ(st.rows().front().date, kNow - 1000);
    EXPECT_EQ(st.rows().back().recordId, "z");
    // Only c (30) and z (12) carry a ticket, giving 42; the 50 of a and the -30 of d are left out.
    EXPECT_DOUBLE_EQ(st.getTotalPaid(), 42);
    PrinterObject printer;
    printer.header = "Harbour Cafe";
    printer.footer = "Thank you";
    printer.font = "1";
    auto bytes = st.printBytes(printer, *pref, clock);
    ASSERT_TRUE(bytes.ok());
    const QString text = printsink::EscPosDecoder::render(*bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("Amount to Pay 4.50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Remainig Credits 15.0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total Paid 42.0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("@232 1x1 \"-30.00\" | @465 1x1 \"Consume\""))) << text.toStdString();  // its debit, no ticket
    EXPECT_TRUE(text.contains(QStringLiteral("CUT"))) << text.toStdString();
}

namespace {

coupon::CouponData makeCoupon(const std::string& name, const std::string& code, int64_t exposed) {
    coupon::CouponData c;
    c.name = name;
    c.code = code;
    c.isExposed = exposed;
    return c;
}

// Copies the names in the order shown, so a comparison checks order as well as content.
std::vector<std::string> names(const CouponChoice& ch) {
    std::vector<std::string> out;
    for (const auto* c : ch.shown()) out.push_back(c->name);
    return out;
}

}  // namespace

// Exposed coupons are listed; a hidden one only for its whole code, in any case, blanks trimmed.
TEST(CouponChoice, HiddenCouponsNeedTheirWholeCode) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* typed;
        Names shown;
        const char* selected;  // empty: none
    } cases[] = {
        {"", {"Open"}, "Open"},  // the only exposed coupon is chosen without a tap
        {"secret42 ", {"Hidden"}, "Hidden"},
        {"SECRET42", {"Hidden"}, "Hidden"},
        {"SECRET4", {}, ""},
        {"open10", {"Open"}, "Open"},
    };
    for (const Case& k : cases) {
        // A fresh choice per case, because a selection outlives a change of text and would leak
        // into the next row.
        CouponChoice ch({makeCoupon("Open", "OPEN10", 1), makeCoupon("Hidden", "Secret42", 0)});
        ch.setCode(k.typed);
        EXPECT_EQ(names(ch), k.shown) << k.typed;
        if (k.shown.empty()) {
            EXPECT_TRUE(ch.placeholder()) << k.typed;
        }
        // "SECRET4" is one character short of the hidden code. Nothing is shown, yet the exposed
        // coupon chosen at the start may still be selected; the hidden one must not be.
        if (std::string(k.selected).empty() && std::string(k.typed) != "") {
            EXPECT_TRUE(!ch.selected() || ch.selected()->name == "Open") << k.typed;
        } else {
            ASSERT_TRUE(ch.selected()) << k.typed;
            EXPECT_EQ(ch.selected()->name, k.selected) << k.typed;
        }
    }
}

TEST(CouponChoice, TheChoiceStaysWhenTheTextChanges) {
    CouponChoice ch({makeCoupon("A", "AAA", 1), makeCoupon("B", "BBB", 1), makeCoupon("Hidden", "XYZ", 0)});
    EXPECT_FALSE(ch.selected());  // two exposed: no choice without a tap
    // The full code selects the hidden coupon as the only match. Clearing the text lists A and B
    // again, without the hidden one, but the selection remains.
    ch.setCode("xyz");
    ch.setCode("");
    ASSERT_TRUE(ch.selected());
    EXPECT_EQ(ch.selected()->name, "Hidden");
    EXPECT_EQ(names(ch), (std::vector<std::string>{"A", "B"}));
    // The index counts within the coupons shown, so 1 is B.
    EXPECT_EQ(ch.tap(1)->name, "B");
    CouponChoice none({});
    EXPECT_TRUE(none.placeholder());
    EXPECT_FALSE(none.selected());
}
