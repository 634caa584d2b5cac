// Reading the shop's orders: the members' quirks, the list that keeps its readable orders, and what the
// written form leaves out.
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "online/AcceptTimeFrameState.h"
#include "online/OnlineOrderPayloads.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace vorn::online;

namespace {

// Checks how the shop's order JSON is decoded, from one line's members up to a whole pending list,
// and how a typed ready time is taken. Most tests start from one readable order, change a few
// members and look at the outcome: a value, a default or a refusal. Lists are also read both from
// the parsed document and from its text, and the two outcomes compared. Where the moment of
// reading matters, a frozen clock is passed in through the decode context.
Json line() { return Json{{"count", 2}, {"price", 4.5}, {"product_id", 17}, {"kitchen_note", ""}}; }

// The readable starting point. Surcharge and total are texts, and there is no deliver_time, so
// what is read for it depends on the clock.
Json order() {
    return Json{{"data", Json::array({line()})}, {"browserId", "b"},        {"payment_type", "card"},
                {"server_secret", "secret"},     {"restaurant_key", "key"}, {"online_order_id", "OOT1"},
                {"payment_status", "PAID"},      {"surcharge", "0"},        {"total", "9.00"}};
}

// One entry of the back office's pending list, the shop's order data inside it.
Json entry(const std::string& id, Json data) {
    // The entry's order_id and the id inside the order data are separate: the data from order()
    // keeps OOT1 whatever id is passed, so a test that expects OOT3 is reading the entry's.
    return Json{{"id", 1},
                {"order_id", id},
                {"res_id", 2},
                {"orderData", std::move(data)},
                {"payment_status", "PAID"},
                {"created_at", "2025-11-01T10:00:00.000Z"},
                {"updated_at", "2025-11-01T10:00:00.000Z"},
                {"order_status", "PENDING"},
                {"payment_type", "card"}};
}

// Reads the order with one line member changed (null: removed).
std::optional<OrderDataDatum> withLine(const char* key, const Json& value) {
    // A nullptr arrives as JSON null and removes the member, so these cases test absence, not an
    // explicit null. The whole order is decoded, and a refused line member therefore refuses the
    // order; that DecodeError becomes nullopt, while other exceptions pass through.
    Json o = order();
    if (value.is_null()) o["data"][0].erase(key);
    else o["data"][0][key] = value;
    try {
        return OrderData::fromJson(o).data.at(0);
    } catch (const rec::DecodeError&) {
        return std::nullopt;
    }
}

// Does for the order's own members what withLine does for a line's, with the same meaning of null
// and of an empty result.
std::optional<OrderData> withOrder(const char* key, const Json& value) {
    Json o = order();
    if (value.is_null()) o.erase(key);
    else o[key] = value;
    try {
        return OrderData::fromJson(o);
    } catch (const rec::DecodeError&) {
        return std::nullopt;
    }
}

// The rules differ by member. A price that is missing or no number falls back to 0, product_id
// takes "17" but refuses "17a", count refuses a text, and kitchen_note may be empty but not
// missing.
TEST(OnlinePayloads, LineMembersReadByTheirOwnRules) {
    EXPECT_DOUBLE_EQ(withLine("price", "4.50")->price, 4.5);
    EXPECT_DOUBLE_EQ(withLine("price", 4.5)->price, 4.5);
    EXPECT_DOUBLE_EQ(withLine("price", "four")->price, 0);
    EXPECT_DOUBLE_EQ(withLine("price", nullptr)->price, 0);
    EXPECT_EQ(withLine("product_id", "17")->product_id, 17);
    EXPECT_FALSE(withLine("product_id", "17a"));
    EXPECT_FALSE(withLine("kitchen_note", nullptr));
    EXPECT_EQ(withLine("kitchen_note", "")->kitchen_note, "");
    // An absent combo_id reads as the text "null", so a check for an empty text would not
    // recognise a line without a combo.
    EXPECT_EQ(withLine("combo_id", nullptr)->combo_id, "null");
    EXPECT_EQ(withLine("comboBatch", 12)->comboBatch, "12");
    EXPECT_FALSE(withLine("count", "2"));

    // Alone, dicount supplies the discount of 10; once discount is there too, its 5 wins.
    Json o = order();
    o["data"][0]["dicount"] = 10;
    EXPECT_DOUBLE_EQ(OrderData::fromJson(o).data[0].discount, 10);
    o["data"][0]["discount"] = 5;
    EXPECT_DOUBLE_EQ(OrderData::fromJson(o).data[0].discount, 5);
    EXPECT_DOUBLE_EQ(withLine("discount", nullptr)->discount, 0);
}

// The shop writes its prices, totals and surcharges as plain decimal texts; what reads as one and what
// does not, whatever the number's form.
TEST(OnlinePayloads, DecimalTextsReadAsTheShopWritesThem) {
    // Pairs a text with its value, or with nullopt where it must be refused. Leading blanks, tabs
    // and newlines are allowed, and so is a trailing tab, but not a trailing newline. A sign must
    // stand directly before the number. Hex, inf and nan are refused, as are numbers beyond a
    // double's range at either end, such as 1e999 and 1e-400.
    const struct {
        std::string_view text;
        std::optional<double> value;
    } cases[] = {
        {"4.50", 4.5},
        {" 4.50\t", 4.5},
        {"\t\t12", 12.0},
        {"\n4.5", 4.5},
        {"+4.5", 4.5},
        {"-2", -2.0},
        {"-0.10", -0.1},
        {".5", 0.5},
        {"4.", 4.0},
        {"1e2", 100.0},
        {"0.1", 0.1},
        {"123456.789", 123456.789},
        {"12.3456789012345", 12.3456789012345},
        {"1234567890.1234567", 1234567890.1234567},
        {"007.5", 7.5},
        {"-0.5", -0.5},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"\n", std::nullopt},
        {"4,50", std::nullopt},
        {"4.50 EUR", std::nullopt},
        {"4.5\n", std::nullopt},
        {"$4.50", std::nullopt},
        {"0x10", std::nullopt},
        {"1p3", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
        {"1e-400", std::nullopt},
        {"++4", std::nullopt},
        {"+-4", std::nullopt},
        {"- 4", std::nullopt},
        {"+ 4", std::nullopt},
        {"4 .5", std::nullopt},
        {"e5", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> read = decimalOf(c.text);
        ASSERT_EQ(read.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (read) {
            // Exact equality, since EXPECT_DOUBLE_EQ would let a difference in the last digits
            // through: the text must give the same double as the literal.
            EXPECT_EQ(*read, *c.value) << '"' << c.text << '"';
        }
    }
}

// Surcharge has to be a text and discount a number, while total takes either and is kept as text.
// An absent total is held as "null", for which totalAmount gives no amount.
TEST(OnlinePayloads, OrderMembersReadByTheirOwnRules) {
    EXPECT_FALSE(withOrder("surcharge", 0));
    EXPECT_EQ(withOrder("surcharge", "0")->surcharge, "0");
    EXPECT_FALSE(withOrder("discount", "5"));
    EXPECT_EQ(withOrder("delivery_type", nullptr)->delivery_type, "ASAP");
    EXPECT_EQ(withOrder("order_type", nullptr)->order_type, "dinein");
    EXPECT_EQ(withOrder("guest_count", nullptr)->guest_count, 1);
    EXPECT_EQ(withOrder("total", 25)->total, "25");
    EXPECT_EQ(withOrder("total", nullptr)->total, "null");
    EXPECT_FALSE(withOrder("total", nullptr)->totalAmount());
    EXPECT_FALSE(withOrder("server_secret", nullptr));
    EXPECT_FALSE(withOrder("deliver_time", "tomorrow"));
    EXPECT_EQ(withOrder("deliver_time", "2025-11-01T10:00:00.000Z")->deliver_time.ms(), 1761991200000);

    // Without deliver_time the order takes the moment of reading from the context's clock;
    // freezing the clock makes that moment checkable.
    FakeClock frozen(1762000000000);
    rec::DecodeContext ctx;
    ctx.clock = &frozen;
    EXPECT_EQ(OrderData::fromJson(order(), ctx).deliver_time.ms(), 1762000000000);
}

// After writing and reading again, the members left out are back at their defaults: 4 guests
// become 1 and the size is gone. toJson is therefore no full copy of an order.
TEST(OnlinePayloads, WrittenFormLeavesOutGuestsTableSideAndSizes) {
    Json o = order();
    o["guest_count"] = 4;
    o["is_tableside"] = true;
    o["data"][0]["sizeenabled"] = true;
    o["data"][0]["size"] = Json::array({Json{{"id", 3}, {"size_name", "Large"}, {"size_amount", 1.0}, {"user_id", 42}}});
    const OrderData read = OrderData::fromJson(o);
    // Shows that the first read did take the size in, so its later absence comes from the writing.
    ASSERT_EQ(read.data[0].size.size(), 1u);
    const OrderData back = OrderData::fromJson(read.toJson());
    EXPECT_EQ(back.guest_count, 1);
    EXPECT_FALSE(back.is_tableside);
    EXPECT_TRUE(back.data[0].size.empty());
    EXPECT_EQ(back.online_order_id, "OOT1");
    EXPECT_EQ(back.total, "9.00");
}

// One unreadable order is set aside with its id and a reason naming the faulty member. The log
// must name the order too, but without the customer's e-mail or the order's secret.
TEST(OnlinePayloads, ListKeepsItsReadableOrdersAndNamesTheOthers) {
    Json broken = order();
    broken["surcharge"] = 3;  // a number where the shop writes text
    broken["customer_email"] = "private@example.org";
    const Json reply{{"status", true}, {"data", Json::array({entry("OOT1", order()), entry("OOT2", broken), entry("OOT3", order())})}};
    test::LogCapture log;
    Result<OnlineOrderList> list = readOnlineOrderList(reply);
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->orders.size(), 2u);
    EXPECT_EQ(list->orders[0].order_id, "OOT1");
    EXPECT_EQ(list->orders[1].order_id, "OOT3");
    ASSERT_EQ(list->skipped.size(), 1u);
    EXPECT_EQ(list->skipped[0].orderId, "OOT2");
    EXPECT_NE(list->skipped[0].reason.find("surcharge"), std::string::npos);
    EXPECT_TRUE(log.contains(QStringLiteral("OOT2")));
    EXPECT_FALSE(log.contains(QStringLiteral("private@example.org")));
    EXPECT_FALSE(log.contains(QStringLiteral("secret")));

    EXPECT_FALSE(readOnlineOrderList(Json{{"status", true}}).ok());
    EXPECT_FALSE(readOnlineOrderList(Json{{"data", Json::array()}}).ok());
}

// What a list holds, members the written form leaves out included.
Json listed(const Result<OnlineOrderList>& list) {
    // A failed result becomes its message, so two failures can be compared in the same way as two
    // lists.
    if (!list) return Json{{"error", list.error().message}};
    Json orders = Json::array();
    for (const auto& o : list->orders) {
        Json sizes = Json::array();
        for (const auto& l : o.orderData.data) {
            Json ls = Json::array();
            for (const auto& z : l.size)
                ls.push_back(Json{{"id", z.id}, {"name", z.size_name}, {"amount", z.size_amount}, {"user", z.user_id}});
            sizes.push_back(Json{{"enabled", l.sizeenabled ? Json(*l.sizeenabled) : Json()}, {"sizes", ls}});
        }
        orders.push_back(Json{{"order", o.toJson()},
                              {"uber_order", o.uber_order},
                              {"is_tableside", o.orderData.is_tableside},
                              {"guest_count", o.orderData.guest_count},
                              {"sizes", sizes}});
    }
    Json skipped = Json::array();
    for (const auto& k : list->skipped) skipped.push_back(Json{{"index", k.index}, {"orderId", k.orderId}, {"reason", k.reason}});
    return Json{{"status", list->status}, {"orders", orders}, {"skipped", skipped}};
}

// The pending list is read from its text as the text comes; each reply must read exactly as its document
// does: the same orders member by member, the same orders left out for the same reasons, the same faults.
TEST(OnlinePayloads, ListReadFromItsTextIsTheListReadFromItsDocument) {
    // Unlike withLine, this returns the changed order undecoded, so that both readers can be given
    // it. Null again removes the member.
    auto lineWith = [](const char* key, Json value) {
        Json o = order();
        if (value.is_null()) o["data"][0].erase(key);
        else o["data"][0][key] = std::move(value);
        return o;
    };
    auto orderWith = [](const char* key, Json value) {
        Json o = order();
        if (value.is_null()) o.erase(key);
        else o[key] = std::move(value);
        return o;
    };
    const Json modifier{{"count", 2}, {"price", 0.5}, {"addOnId", 11}, {"groupId", 1}, {"addOnName", "Extra"}};
    const Json size{{"id", 3}, {"size_name", "Large"}, {"size_amount", 1.0}, {"user_id", 42}};
    // Gathers many quirks in one order: an explicit null price, numbers as texts, an unknown
    // nested member, and quotes and a newline that have to be escaped in the text.
    Json full = order();
    full["data"] = Json::array({line(), line(), line()});
    full["data"][0]["modifiers"] = Json::array({modifier, modifier});
    full["data"][1]["sizeenabled"] = true;
    full["data"][1]["size"] = Json::array({size});
    full["data"][1]["dicount"] = 10;
    full["data"][1]["price"] = nullptr;
    full["data"][2]["price"] = "3.20";
    full["data"][2]["product_id"] = "18";
    full["data"][2]["combo_id"] = 4;
    full["data"][2]["comboBatch"] = nullptr;
    full["data"][2]["orderId"] = "L3";
    full["data"][2]["unknown"] = Json{{"deep", Json::array({1, 2})}};
    full["guest_count"] = 4;
    full["is_tableside"] = true;
    full["table_id"] = 9;
    full["deliver_time"] = "2025-11-01T10:00:00.000Z";
    full["customer_email"] = "a@example.org";
    full["uber_order"] = true;
    full["notes"] = "ring \"twice\"\n";
    full["total"] = 25;

    // Orders that read, and orders that do not for a member of each kind of rule or nesting.
    const std::vector<Json> orders = {
        order(),
        full,
        lineWith("price", "four"),
        lineWith("price", nullptr),
        lineWith("price", true),
        lineWith("price", Json::array({4})),
        lineWith("price", 18446744073709551615ULL),
        lineWith("product_id", "17a"),
        lineWith("product_id", nullptr),
        lineWith("kitchen_note", nullptr),
        lineWith("count", "2"),
        lineWith("modifiers", "none"),
        lineWith("modifiers", Json::array({modifier, 7})),
        lineWith("modifiers", Json::array({Json{{"count", "2"}, {"addOnId", 1}}})),
        lineWith("modifiers", nullptr),
        lineWith("size", Json{{"id", 1}}),
        lineWith("size", Json::array({Json{{"id", "x"}}})),
        orderWith("surcharge", 0),
        orderWith("discount", "5"),
        orderWith("server_secret", nullptr),
        orderWith("deliver_time", "tomorrow"),
        orderWith("data", Json::object()),
        orderWith("data", Json::array({Json::array()})),
        orderWith("data", nullptr),
        orderWith("total", Json::array({1})),
    };
    Json entries = Json::array();
    for (size_t i = 0; i < orders.size(); ++i) entries.push_back(entry("OOT" + std::to_string(i), orders[i]));
    // From here on the fault lies in the entry around the order: an id that is a number, order
    // data that is a text or an array, and entries that are no objects.
    Json unnamed = entry("", order());
    unnamed["order_id"] = 12;
    unnamed["orderData"] = "none";
    Json asList = entry("OOTL", order());
    asList["orderData"] = Json::array({order()});
    entries.push_back(unnamed);
    entries.push_back(asList);
    entries.push_back(7);
    entries.push_back(Json::array());

    // Puts entries into replies of different shapes: data before status, either one missing or of
    // the wrong type, an extra member, and documents that are no object. With data first, a reader
    // going through the text meets the orders before it knows the status.
    const std::vector<Json> replies = {
        Json{{"status", true}, {"data", entries}},
        Json{{"data", entries}, {"status", false}},
        Json{{"status", true}, {"data", Json::array()}},
        Json{{"status", true}},
        Json{{"data", entries}},
        Json{{"status", 1}, {"data", entries}},
        Json{{"status", true}, {"data", Json::object()}},
        Json{{"status", true}, {"data", entries}, {"more", Json{{"x", Json::array({1})}}}},
        Json::array({Json{{"status", true}}}),
        Json("text"),
    };
    FakeClock frozen(1762000000000);  // an order without a wanted time reads the moment of reading
    rec::DecodeContext ctx;
    ctx.clock = &frozen;
    for (const Json& reply : replies) {
        const std::string text = reply.dump();
        QStringList documentLog, textLog;
        Json fromDocument;
        std::optional<Result<OnlineOrderList>> fromText;
        {
            // The two captures have scopes of their own, so the first has ended before the second
            // starts and neither holds the other's lines.
            test::LogCapture log;
            fromDocument = listed(readOnlineOrderList(reply, ctx));
            documentLog = log.lines;
        }
        {
            test::LogCapture log;
            fromText = readOnlineOrderList(std::string_view(text), ctx);
            textLog = log.lines;
        }
        // There are two levels of failure: an empty optional means that the text itself was
        // refused, while a Result with an error stands for sound JSON that is no usable list.
        // These texts come from dump, so the optional must be filled.
        ASSERT_TRUE(fromText.has_value()) << text;
        EXPECT_EQ(listed(*fromText), fromDocument) << text;
        EXPECT_EQ(textLog, documentLog) << text;
    }
    // Texts refused as such: a member given twice, at the top or deep inside an order, and a
    // broken token after a complete entry.
    EXPECT_FALSE(readOnlineOrderList(std::string_view(R"({"status": true, "data": [], "status": true})")).has_value());
    EXPECT_FALSE(readOnlineOrderList(std::string_view(R"({"status": true, "data": [{"orderData": {"a": 1, "a": 2}}]})")).has_value());
    EXPECT_FALSE(readOnlineOrderList(std::string_view(R"({"status": true, "data": [{"id": 1}, tru]})")).has_value());
    // The length is spelled out to take the NUL into the view: the document has 28 characters and
    // the NUL makes 29. Built from the pointer alone, the view would end before it.
    EXPECT_FALSE(readOnlineOrderList(std::string_view("{\"status\": true, \"data\": []}\0", 29)).has_value());
}

TEST(OnlinePayloads, SettingsReplyKeepsNullApartFromZero) {
    // A null pickup time leaves its optional empty, while a delivery time of 0 is a value. A reply
    // without data throws instead of giving defaults.
    const OnlineOrderMeta m =
        OnlineOrderMeta::fromJson(Json{{"status", true}, {"data", {{"pickup_buffer_time", nullptr}, {"delivery_buffer_time", 0}}}});
    EXPECT_FALSE(m.data.pickup_buffer_time);
    EXPECT_EQ(m.data.delivery_buffer_time, 0);
    EXPECT_THROW(OnlineOrderMeta::fromJson(Json{{"status", true}}), rec::DecodeError);
}

// accept has three outcomes: no result for an empty entry, a result without a time for "abc" or
// "-5", and otherwise a result with base plus the minutes. Blanks around the number or the word
// minutes after it do no harm; "25" gives base plus 1500 seconds.
TEST(ReadyTimeDialog, EntryBecomesAReadyTimeOnlyWhenItIsAWholeNumberOfMinutes) {
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(1762000000000);
    struct Case {
        const char* entry;
        bool answers;
        std::optional<int> minutes;
    };
    const Case cases[] = {{"30 minutes", true, 30},    {"25", true, 25},           {" 40 ", true, 40},
                          {"abc", true, std::nullopt}, {"-5", true, std::nullopt}, {"", false, std::nullopt}};
    for (const Case& c : cases) {
        AcceptTimeFrameState s(base);
        s.setEntry(QString::fromLatin1(c.entry));
        const std::optional<AcceptResult> r = s.accept();
        ASSERT_EQ(r.has_value(), c.answers) << c.entry;
        if (!r) continue;
        ASSERT_EQ(r->readyAt.has_value(), c.minutes.has_value()) << c.entry;
        if (c.minutes) {
            EXPECT_EQ(*r->readyAt, base.addSecs(*c.minutes * 60)) << c.entry;
        }
    }
}

}  // namespace
