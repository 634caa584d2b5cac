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

Json line() { return Json{{"count", 2}, {"price", 4.5}, {"product_id", 17}, {"kitchen_note", ""}}; }

Json order() {
    return Json{{"data", Json::array({line()})}, {"browserId", "b"},        {"payment_type", "card"},
                {"server_secret", "secret"},     {"restaurant_key", "key"}, {"online_order_id", "OOT1"},
                {"payment_status", "PAID"},      {"surcharge", "0"},        {"total", "9.00"}};
}

// Reads the order with one line member changed (null: removed).
std::optional<OrderDataDatum> withLine(const char* key, const Json& value) {
    Json o = order();
    if (value.is_null()) o["data"][0].erase(key);
    else o["data"][0][key] = value;
    try {
        return OrderData::fromJson(o).data.at(0);
    } catch (const rec::DecodeError&) {
        return std::nullopt;
    }
}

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

TEST(OnlinePayloads, LineMembersReadByTheirOwnRules) {
    EXPECT_DOUBLE_EQ(withLine("price", "4.50")->price, 4.5);
    EXPECT_DOUBLE_EQ(withLine("price", 4.5)->price, 4.5);
    EXPECT_DOUBLE_EQ(withLine("price", "four")->price, 0);
    EXPECT_DOUBLE_EQ(withLine("price", nullptr)->price, 0);
    EXPECT_EQ(withLine("product_id", "17")->product_id, 17);
    EXPECT_FALSE(withLine("product_id", "17a"));
    EXPECT_FALSE(withLine("kitchen_note", nullptr));
    EXPECT_EQ(withLine("kitchen_note", "")->kitchen_note, "");
    EXPECT_EQ(withLine("combo_id", nullptr)->combo_id, "null");
    EXPECT_EQ(withLine("comboBatch", 12)->comboBatch, "12");
    EXPECT_FALSE(withLine("count", "2"));

    Json o = order();
    o["data"][0]["dicount"] = 10;
    EXPECT_DOUBLE_EQ(OrderData::fromJson(o).data[0].discount, 10);
    o["data"][0]["discount"] = 5;
    EXPECT_DOUBLE_EQ(OrderData::fromJson(o).data[0].discount, 5);
    EXPECT_DOUBLE_EQ(withLine("discount", nullptr)->discount, 0);
}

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

    FakeClock frozen(1762000000000);
    rec::DecodeContext ctx;
    ctx.clock = &frozen;
    EXPECT_EQ(OrderData::fromJson(order(), ctx).deliver_time.ms(), 1762000000000);
}

TEST(OnlinePayloads, WrittenFormLeavesOutGuestsTableSideAndSizes) {
    Json o = order();
    o["guest_count"] = 4;
    o["is_tableside"] = true;
    o["data"][0]["sizeenabled"] = true;
    o["data"][0]["size"] = Json::array({Json{{"id", 3}, {"size_name", "Large"}, {"size_amount", 1.0}, {"user_id", 42}}});
    const OrderData read = OrderData::fromJson(o);
    ASSERT_EQ(read.data[0].size.size(), 1u);
    const OrderData back = OrderData::fromJson(read.toJson());
    EXPECT_EQ(back.guest_count, 1);
    EXPECT_FALSE(back.is_tableside);
    EXPECT_TRUE(back.data[0].size.empty());
    EXPECT_EQ(back.online_order_id, "OOT1");
    EXPECT_EQ(back.total, "9.00");
}

TEST(OnlinePayloads, ListKeepsItsReadableOrdersAndNamesTheOthers) {
    auto entry = [](const std::string& id, Json data) {
        return Json{{"id", 1},
                    {"order_id", id},
                    {"res_id", 2},
                    {"orderData", data},
                    {"payment_status", "PAID"},
                    {"created_at", "2025-11-01T10:00:00.000Z"},
                    {"updated_at", "2025-11-01T10:00:00.000Z"},
                    {"order_status", "PENDING"},
                    {"payment_type", "card"}};
    };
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

TEST(OnlinePayloads, SettingsReplyKeepsNullApartFromZero) {
    const OnlineOrderMeta m =
        OnlineOrderMeta::fromJson(Json{{"status", true}, {"data", {{"pickup_buffer_time", nullptr}, {"delivery_buffer_time", 0}}}});
    EXPECT_FALSE(m.data.pickup_buffer_time);
    EXPECT_EQ(m.data.delivery_buffer_time, 0);
    EXPECT_THROW(OnlineOrderMeta::fromJson(Json{{"status", true}}), rec::DecodeError);
}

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
