#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/Codec.h"
#include "record/JsonParse.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"

using namespace vorn;

namespace {

Json ticket(const Json& members) {
    TicketsObject t;
    t.ticketId = "T-1";
    t.ticketStatus = "UNPAID";
    t.subtotal = 26;
    t.paid = 0;
    Json j = t.toJson();
    for (const auto& [k, v] : members.items()) j[k] = v;
    return j;
}

Json payment(const Json& members) {
    PaymentRecordObject p;
    p.recordId = "P-1";
    p.name = "CASH";
    p.amount = 26;
    p.ticketId = "T-1";
    Json j = p.toJson();
    for (const auto& [k, v] : members.items()) j[k] = v;
    return j;
}

// The JSON text of `j` as a peer writes it, with `raw` put in place of the text "@" (a number no JSON value
// holds, a byte no string may).
std::string text(const Json& j, const std::string& raw = {}) {
    std::string t = rec::dumpJson(j);
    if (auto at = t.find("\"@\""); at != std::string::npos) t.replace(at, 3, raw);
    return t;
}

bool decodes(const std::string& recordText, std::string* why) {
    const std::string root = R"({"status":true,"data":[)" + recordText + R"(],"lastUpdatedTime":"1"})";
    auto tickets = ticketsResponseRootFromJson(root);
    if (!tickets && why) *why = tickets.error().message;
    return tickets.ok();
}

}  // namespace

// The record check every decoded record passes, from a peer's frame or a download: money finite, a ticket's
// figures within any sale and not below zero, no control character in an id. A download that holds one
// refused record fails its kind's batch.
TEST(RecordCheck, ATicketsFiguresAndIdsAreChecked) {
    struct Case {
        const char* what;
        std::string record;
        bool valid;
    };
    const double most = TicketsObject::kMostOfAnySale;
    const std::vector<Case> cases = {
        {"a plain ticket", text(ticket({})), true},
        {"a paid ticket", text(ticket({{"ticket_status", "PAID"}, {"paid", 26.0}})), true},
        {"the most any sale comes to", text(ticket({{"subtotal", most}, {"paid", most}})), true},
        {"a name in any script", text(ticket({{"ticket_id", "T-\xc3\xa9\xe2\x82\xac"}})), true},
        {"subtotal 1e308", text(ticket({{"subtotal", 1e308}})), false},
        {"paid 1.8e19", text(ticket({{"paid", 1.8e19}})), false},
        {"past any sale", text(ticket({{"subtotal", most * 2}})), false},
        {"a paid ticket of -500", text(ticket({{"ticket_status", "PAID"}, {"subtotal", -500.0}})), false},
        {"paid below zero", text(ticket({{"paid", -0.01}})), false},
        {"a number beyond any double", text(ticket({{"discount", "@"}}), "1e400"), false},
        {"an id with a NUL byte", text(ticket({{"ticket_id", std::string("9990000000\0X", 12)}})), false},
        {"an id with a line break", text(ticket({{"ticket_id", "T-1\nT-2"}})), false},
        {"a customer id with a control character", text(ticket({{"customer_id", "C\x1f"}})), false},
        {"an id with DEL", text(ticket({{"ticket_id", "T\x7f"}})), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(decodes(c.record, &why), c.valid) << why;
        // The same check where a peer's frame is read as a document.
        const Json j = rec::parseJsonText(c.record);
        if (j.is_discarded()) {
            EXPECT_FALSE(c.valid);
            continue;
        }
        bool read = true;
        try {
            (void)TicketsObject::fromJson(j);
        } catch (const rec::DecodeError& e) {
            read = false;
            EXPECT_NE(std::string(e.what()).find("TicketsObject"), std::string::npos) << e.what();
        }
        EXPECT_EQ(read, c.valid);
    }
    // One refused record fails the whole batch it came in, and says which record it is.
    std::string why;
    EXPECT_FALSE(decodes(text(ticket({})) + "," + text(ticket({{"ticket_id", "T-9"}, {"subtotal", 1e308}})), &why));
    EXPECT_NE(why.find("T-9"), std::string::npos) << why;
}

// Refunds, cash-outs and customer-account payments are payment records with their sign: they stay valid.
TEST(RecordCheck, NegativePaymentRecordsStayValid) {
    struct Case {
        const char* what;
        Json record;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"a refund", payment({{"name", "REFUND"}, {"amount", -26.0}, {"refund", 1}}), true},
        {"a cash-out", payment({{"amount", -50.0}, {"cash_out", -50.0}}), true},
        {"an account payment", payment({{"name", "ACCOUNT"}, {"amount", -120.5}, {"credit", 1}}), true},
        {"a record id with a control character", payment({{"record_id", "P\x02"}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool read = true;
        try {
            (void)PaymentRecordObject::fromJson(c.record);
        } catch (const rec::DecodeError&) {
            read = false;
        }
        EXPECT_EQ(read, c.valid);
    }
}

// The bounded reader every reply and frame from outside goes through, with the size its reply can hold.
TEST(RecordCheck, TheBoundedReaderRefusesWhatNoReplyHolds) {
    const size_t cap = 1024 * 1024;
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"nested 100,000 deep", std::string(100000, '[') + std::string(100000, ']')},
        {"nested 600 deep", std::string(600, '[') + std::string(600, ']')},
        {"past the size", R"({"a":")" + std::string(cap, 'x') + "\"}"},
        {"a member named twice", R"({"TransactionResult":"DECLINED","TransactionResult":"OK-ACCEPTED"})"},
        {"invalid UTF-8", "{\"a\":\"OK\xff\"}"},
        {"a lone surrogate", R"({"a":"\ud800"})"},
        {"a value behind the value", R"({"a":1}{"a":2})"},
        {"a NUL byte behind the value", std::string("{\"a\":1}\0{\"a\":2}", 15)},
        {"a number that is no JSON number", R"({"a":01})"},
        {"not a number at all", R"({"a":NaN})"},
    };
    for (const auto& [what, t] : bad) EXPECT_TRUE(rec::parseJsonText(t, cap).is_discarded()) << what;
    EXPECT_EQ(rec::parseJsonText(R"({"a":[1,{"b":"\u00e9"}]})", cap)["a"][1]["b"], "\xc3\xa9");
    EXPECT_FALSE(rec::parseJsonText(std::string(500, '[') + std::string(500, ']'), cap).is_discarded());
}
