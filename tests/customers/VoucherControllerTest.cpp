#include <set>

#include "CustomersFixture.h"
#include "shared/VoucherSettings.h"

using namespace vorn;

namespace {

// The sale's screens as a test scripts them: the buyer and the money are given, prints are kept.
class ScriptedSale : public VoucherSalePort {
public:
    QCoro::Task<std::optional<CustomerObject>> pickCustomer() override { co_return picked; }
    QCoro::Task<std::optional<Paid>> takePayment(std::optional<std::string>) override { co_return paid; }
    void printVoucher(const Voucher& v) override { printed.push_back(v); }
    std::optional<CustomerObject> picked;
    std::optional<Paid> paid;
    std::vector<Voucher> printed;
};

class VoucherTest : public test::CustomersTest {
protected:
    void SetUp() override {
        CustomersTest::SetUp();
        vouchers->setSalePort(&sale);
    }
    Json simVouchers(const std::string& customerId) {
        auto r = test::awaitTask(VoucherApi(transport()).vouchersOfCustomer(customerId));
        Json out = Json::array();
        if (r)
            for (const auto& v : r->data) out.push_back(v.toJson());
        return out;
    }
    ScriptedSale sale;
};

bool allDigits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

// The creation fails once: the payment stays stored, the voucher waits here and is created on the retry
// under the same code and payment, and is printed then.
TEST_F(VoucherTest, ASaleWhoseCreationFailsIsKeptAndRetried) {
    CustomerObject c = store(customer("C-5", "Hemi"));
    sale.paid = VoucherSalePort::Paid{40, "Cash", std::nullopt, std::nullopt};
    failing(QStringLiteral("POST"), QStringLiteral("/api/vouchers/create"), 1);
    QCoro::waitFor(vouchers->addVoucher(c));
    ASSERT_EQ(vouchers->pendingCreations().size(), 1u);
    const PendingVoucher waiting = vouchers->pendingCreations().front();
    EXPECT_EQ(waiting.cusId, "C-5");
    EXPECT_TRUE(sale.printed.empty());
    EXPECT_TRUE(
        host.saw("The payment is stored, but the back office did not create the voucher. It is kept on this terminal and sent "
                 "again; the voucher prints once it is created."));
    auto records = data->payments().getPaymentRecordsByCustomer("C-5");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].recordId, waiting.paymentId);
    EXPECT_EQ(records[0].recordId.substr(0, 2), "VA");
    EXPECT_EQ(records[0].recordId.size(), 38u);
    EXPECT_EQ(records[0].reason, "Voucher Transaction");
    EXPECT_DOUBLE_EQ(records[0].amount, 40);
    EXPECT_TRUE(simVouchers("C-5").empty());

    EXPECT_EQ(test::awaitTask(vouchers->retryPending()), 1);
    EXPECT_TRUE(vouchers->pendingCreations().empty());
    Json made = simVouchers("C-5");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]["voucher_code"], waiting.code);
    ASSERT_EQ(sale.printed.size(), 1u);
    EXPECT_EQ(data->payments().getPaymentRecordsByCustomer("C-5").size(), 1u);  // the money is not taken twice
}

TEST_F(VoucherTest, ASaleThatGoesThroughPrintsAndKeepsNothing) {
    CustomerObject c = store(customer("C-5", "Hemi"));
    sale.paid = VoucherSalePort::Paid{25, "EFTPOS", std::nullopt, std::nullopt};
    test::LogCapture log;
    QCoro::waitFor(vouchers->addVoucher(c));
    EXPECT_TRUE(vouchers->pendingCreations().empty());
    ASSERT_EQ(sale.printed.size(), 1u);
    EXPECT_TRUE(host.saw("Voucher added succesfully"));
    EXPECT_FALSE(log.contains(QString::fromStdString(sale.printed[0].voucherCode)));
}

// Codes are the 11 data digits of the printed barcode; with the longest ids, five digits of them give way
// so six stay random, and no code repeats.
TEST_F(VoucherTest, CodesStayElevenDigitsAndUniqueWithTheLongestPrefix) {
    pref->set(key::USER_ID, "12345678");
    pref->set(key::TERMINAL_ID, "9999");
    std::set<std::string> seen;
    for (int i = 0; i < 100000; ++i) {
        const std::string code = vouchers->makeCode();
        ASSERT_EQ(code.size(), 11u) << code;
        ASSERT_TRUE(allDigits(code)) << code;
        ASSERT_EQ(code.substr(0, 5), "12345") << code;
        ASSERT_TRUE(seen.insert(code).second) << code;
    }
}

TEST_F(VoucherTest, TheCodePrefixGivesWayToRandomDigits) {
    struct Case {
        const char* account;
        const char* terminal;
        const char* prefix;
    } cases[] = {{"12", "3", "123"}, {"42", "7", "427"}, {"1234567", "89", "12345"}, {"", "0", "0"}};
    for (const Case& k : cases) EXPECT_EQ(VoucherController::codePrefix(k.account, k.terminal), k.prefix) << k.account << k.terminal;
}

// A zero draw carries nothing random and is drawn again.
TEST_F(VoucherTest, AZeroDrawIsDrawnAgain) {
    pref->set(key::USER_ID, "12");
    pref->set(key::TERMINAL_ID, "3");
    std::vector<uint64_t> draws{0, 42};
    size_t at = 0;
    vouchers->setRandomSource([&](uint64_t) { return draws[std::min(at++, draws.size() - 1)]; });
    EXPECT_EQ(vouchers->makeCode(), "12300000042");
}

// The claim's body in its member order, whole and part use.
TEST_F(VoucherTest, ClaimSendsWholeOrPartUse) {
    Voucher v;
    v.voucherCode = "40000000017";
    v.value = 25.0;  // as the back office holds it
    struct Case {
        double due;
        bool flowFull;
        bool rest;
    } cases[] = {{12.5, false, true}, {25.0, true, false}};
    for (const Case& k : cases) {
        sim.clearRequests();
        std::optional<Json> reply = test::awaitTask(vouchers->claimVoucher(v.voucherCode, k.due, v, std::string("C-1")));
        auto reqs = sim.requestsTo(QStringLiteral("/api/vouchers/claim"));
        ASSERT_EQ(reqs.size(), 1);
        Json body = reqs[0].json();
        std::vector<std::string> keys;
        for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"flowFull", "cusId", "voucherValue", "amount", "voucher_code", "newCode"}));
        EXPECT_EQ(body["flowFull"], k.flowFull);
        EXPECT_EQ(body["voucherValue"], 25.0);
        EXPECT_EQ(body["amount"], k.due);
        EXPECT_EQ(body["newCode"].get<std::string>().size(), 11u);
        if (k.rest) {
            ASSERT_TRUE(reply && reply->contains("voucherNew"));
            EXPECT_EQ((*reply)["voucherNew"]["value"], 12.5);
        }
        // The first claim used the voucher; the back office refuses the second, and the refusal is an
        // answer (nothing to send again), not a lost request.
        if (!k.rest) {
            ASSERT_TRUE(reply);
            EXPECT_NE(reply->value("status", Json()), Json(true));
        }
    }
}

TEST_F(VoucherTest, CheckingACodeSaysWhyItCannotBeUsed) {
    struct Case {
        const char* code;
        const char* says;
        bool answer;
        bool usable;
    } cases[] = {{"40000000017", "Would you like to pay $10.00 using this voucher \n remaining $15.00 will be created as another voucher ?",
                  true, true},
                 {"40000000017", "Would you like to pay $10.00 using this voucher \n remaining $15.00 will be created as another voucher ?",
                  false, false},
                 {"40000000024", "Sorry voucher is already claimed", true, false},
                 {"99999999999", "No Voucher found", true, false}};
    for (const Case& k : cases) {
        host.forms.clear();
        host.answers["message"] = test::answerWith(Json(k.answer));
        std::optional<Voucher> v = test::awaitTask(vouchers->checkVoucher(k.code, 10.0));
        EXPECT_EQ(v.has_value(), k.usable) << k.code;
        EXPECT_TRUE(host.saw(k.says)) << k.code;
    }
}

namespace {
// Codes drawn from a script (prefix 123, eight random digits); every other draw (the record's id) is fixed.
VoucherController::RandomSource scriptedCodes(std::vector<uint64_t> codes) {
    auto at = std::make_shared<size_t>(0);
    return [codes, at](uint64_t bound) -> uint64_t {
        if (bound != 100'000'000ULL) return 7;
        return codes[std::min((*at)++, codes.size() - 1)];
    };
}
}  // namespace

// The back office created the voucher but its answer was lost (and the look-up failed too): the retry asks
// for the code first, finds this sale's voucher and prints it, without creating it again.
TEST_F(VoucherTest, ARetryFindsAVoucherWhoseAnswerWasLost) {
    pref->set(key::USER_ID, "12");
    pref->set(key::TERMINAL_ID, "3");
    vouchers->setRandomSource(scriptedCodes({42}));
    CustomerObject c = store(customer("C-5", "Hemi"));
    sale.paid = VoucherSalePort::Paid{40, "Cash", std::nullopt, std::nullopt};
    auto real = sim.handler(QStringLiteral("POST"), QStringLiteral("/api/vouchers/create"));
    sim.on(QStringLiteral("POST"), QStringLiteral("/api/vouchers/create"), [real](const sim::BackofficeSim::Request& r) {
        (void)real(r);  // stored, but the answer never arrives
        return sim::BackofficeSim::Reply::json(Json{{"status", false}, {"message", "gateway timeout"}}, 504);
    });
    failing(QStringLiteral("GET"), QStringLiteral("/api/vouchers/get/code"), 1);
    QCoro::waitFor(vouchers->addVoucher(c));
    ASSERT_EQ(vouchers->pendingCreations().size(), 1u);
    EXPECT_TRUE(sale.printed.empty());

    EXPECT_EQ(test::awaitTask(vouchers->retryPending()), 1);
    EXPECT_TRUE(vouchers->pendingCreations().empty());
    ASSERT_EQ(sale.printed.size(), 1u);
    EXPECT_EQ(sale.printed[0].voucherCode, "12300000042");
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/api/vouchers/create")).size(), 1);
    EXPECT_EQ(simVouchers("C-5").size(), 1u);
}

// A freshly drawn code that another voucher holds is refused as existing: a new code is drawn and the
// sale's voucher is created under it, at the sale or at a retry.
TEST_F(VoucherTest, ACodeThatCollidesIsDrawnAgain) {
    pref->set(key::USER_ID, "12");
    pref->set(key::TERMINAL_ID, "3");
    struct Case {
        const char* name;
        bool offlineAtSale;  // the back office cannot be reached during the sale: the retry meets the collision
    } cases[] = {{"at the sale", false}, {"at the retry", true}};
    int n = 0;
    for (const Case& k : cases) {
        const std::string cid = "K-" + std::to_string(++n);
        clock.advance(1000);  // each sale's record id is its own
        const uint64_t taken = 40 + static_cast<uint64_t>(n), fresh = 70 + static_cast<uint64_t>(n);
        ASSERT_TRUE(test::awaitTask(VoucherApi(transport()).createVoucher("123000000" + std::to_string(taken), 99, "C-other", "P-x")));
        vouchers->setRandomSource(scriptedCodes({taken, fresh}));
        CustomerObject c = store(customer(cid, "Hemi"));
        sale.paid = VoucherSalePort::Paid{40, "Cash", std::nullopt, std::nullopt};
        sale.printed.clear();
        if (k.offlineAtSale) failing(QStringLiteral("POST"), QStringLiteral("/api/vouchers/create"), 1);
        if (k.offlineAtSale) failing(QStringLiteral("GET"), QStringLiteral("/api/vouchers/get/code"), 1);
        QCoro::waitFor(vouchers->addVoucher(c));
        if (k.offlineAtSale) {
            EXPECT_EQ(test::awaitTask(vouchers->retryPending()), 1) << k.name;
        }
        EXPECT_TRUE(vouchers->pendingCreations().empty()) << k.name;
        ASSERT_EQ(sale.printed.size(), 1u) << k.name;
        EXPECT_EQ(sale.printed[0].voucherCode, "123000000" + std::to_string(fresh)) << k.name;
        Json mine = simVouchers(cid);
        ASSERT_EQ(mine.size(), 1u) << k.name;
        EXPECT_DOUBLE_EQ(mine[0]["value"].get<double>(), 40) << k.name;
    }
}
