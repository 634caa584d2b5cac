/*
 * Builds a reply from the customer download fixture, one ticket and one payment, and checks that
 * the three parts arrive in the decoded root. The same reply without the ticket's id must then
 * fail.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "SalesFixture.h"
#include "sales/CustomerAggragationRoot.h"

namespace vorn::test {
namespace {

Json demoCustomer() {
    QFile f(QStringLiteral(VORN_SOURCE_DIR "/tools/backoffice-sim/fixtures/downloads/customers.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Json::parse(f.readAll().toStdString()).at(0);
}

// The customer screens read one customer with its tickets and tenders; a bad ticket fails the reply.
TEST(CustomerAggragationRoot, CarriesTicketsAndPayments) {
    Json reply = {{"status", true},
                  {"all_transaction", Json::array({paymentJson()})},
                  {"alltickets", Json::array({ticketJson()})},
                  {"data", demoCustomer()}};
    auto r = customerAggragationRootFromJson(reply.dump());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->alltickets.at(0).ticketId, "421762000000000");
    EXPECT_DOUBLE_EQ(r->all_transaction.at(0).amount, 20.0);
    EXPECT_EQ(r->data.name, "Ann Example");

    // Nothing else in the reply changes, so the missing id is the sole cause of the failure
    // expected next.
    reply["alltickets"][0].erase("ticket_id");
    EXPECT_FALSE(customerAggragationRootFromJson(reply.dump()).ok());
}

}  // namespace
}  // namespace vorn::test
