/*
 * Checks how the sales records and the replies that carry them are read from JSON and written
 * back. Most tests take a kind's minimal JSON from SalesFixture.h, patch a few members, decode it
 * and look at the record or its written form. The kinds() table lets one loop run over different
 * record types by name, and ctx() supplies the terminal id and time for defaults. The remaining
 * tests cover copying, download roots with their log lines, and voucher replies.
 */
#include <cmath>
#include <functional>
#include <map>

#include "sales/AttendanceObject.h"
#include "sales/CashInRecordObject.h"
#include "sales/DrawerObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentTypeObject.h"
#include "sales/TicketsObject.h"
#include "sales/VoucherMessages.h"
#include "support/TestSupport.h"
#include "SalesFixture.h"

using namespace vorn;
using vorn::test::keysOf;
using vorn::test::patched;

namespace {

// Hides the record type behind two functions, so that a table of cases can pick a kind by name and
// treat tickets, orders and the rest alike.
struct Kind {
    // A function rather than a stored value: every call builds a new form, so a patch made for one
    // case does not reach the next.
    std::function<Json()> base;
    std::function<Json(const Json&, const rec::DecodeContext&)> roundTrip;  // fromJson, then the record's toJson
};

template <class R>
Kind kind(std::function<Json()> base) {
    // R is fixed when the template is instantiated, so the lambda captures nothing. A DecodeError
    // from fromJson passes straight through to the caller, which the failure tests rely on.
    return Kind{std::move(base), [](const Json& j, const rec::DecodeContext& ctx) { return R::fromJson(j, ctx).toJson(); }};
}

const std::map<std::string, Kind>& kinds() {
    // The keys are the names used in the case tables below. They are looked up with at(), so a
    // misspelt kind throws std::out_of_range instead of adding an empty entry.
    static const std::map<std::string, Kind> k = {
        {"ticket", kind<TicketsObject>(test::ticketJson)},
        {"order", kind<OrderObject>(test::orderJson)},
        {"modifier", kind<OrderModifierObject>(test::modifierJson)},
        {"payment", kind<PaymentRecordObject>(test::paymentJson)},
        {"attendance", kind<AttendanceObject>(test::attendanceJson)},
        {"paymenttype", kind<PaymentTypeObject>(test::paymentTypeJson)},
        {"drawer", kind<DrawerObject>(test::drawerJson)},
        {"voucher", kind<Voucher>(test::voucherJson)},
    };
    return k;
}

class SalesJson : public test::SalesFixture {};

}  // namespace

TEST_F(SalesJson, WritersKeepTheirKeyOrder) {
    TicketsObject t = TicketsObject::fromJson(test::ticketJson());
    // Cart lines are set so that the two written forms differ: toJson leaves them out, while
    // toJsonN writes them under "orders".
    t.orders = {Json{{"id", 1}}};
    const std::vector<std::string> ticketKeys = {"id",
                                                 "ticket_id",
                                                 "table_id",
                                                 "guest",
                                                 "user_id",
                                                 "terminal_id",
                                                 "customer_id",
                                                 "tag_id",
                                                 "ticket_type",
                                                 "ticket_status",
                                                 "surcharge",
                                                 "discount",
                                                 "gratuity",
                                                 "subtotal",
                                                 "paid",
                                                 "short_id",
                                                 "create_by",
                                                 "is_sync",
                                                 "created_at",
                                                 "updated_at",
                                                 "create_at",
                                                 "pay_at",
                                                 "pay_by",
                                                 "update_at",
                                                 "trans_id",
                                                 "edited_terminal",
                                                 "discount_reason",
                                                 "void_reason",
                                                 "co_ref_note",
                                                 "delivery_time",
                                                 "deliver_type",
                                                 "order_state",
                                                 "payment_type",
                                                 "agreed_delivery_time",
                                                 "kiosk_buffer_time",
                                                 "pager_no",
                                                 "uber_order",
                                                 "marked_as_complete_by_kds",
                                                 "readKds",
                                                 "writeKds",
                                                 "trainingMode",
                                                 "locked_by"};
    // The invoice: the first 38 keys, then the cart lines, the lists, the name and the lock.
    std::vector<std::string> invoiceKeys(ticketKeys.begin(), ticketKeys.begin() + 38);
    // The 38 copied keys end at marked_as_complete_by_kds. With these five the invoice has 43 keys
    // against the ticket's 42, and trainingMode is not among them. A key added to the ticket
    // before that point needs the 38 raised as well.
    invoiceKeys.insert(invoiceKeys.end(), {"orders", "readKds", "writeKds", "customer_name", "locked_by"});
    struct Case {
        const char* what;
        Json written;
        std::vector<std::string> keys;
    };
    // Most inputs hold fewer members than the writer puts out: the drawer form has 4, yet 9 keys
    // are expected, so absent members must still be written. The cash-in record is not decoded at
    // all but written from its default state, and its keys are those of a payment without
    // trainingMode and cash_out.
    const std::vector<Case> cases = {
        {"ticket", t.toJson(), ticketKeys},
        {"ticket invoice", t.toJsonN(), invoiceKeys},
        {"order",
         OrderObject::fromJson(test::orderJson()).toJson(),
         {"id",
          "order_id",
          "ticket_id",
          "user_id",
          "product_id",
          "tag_id",
          "product_count",
          "terminal_id",
          "rate_of_discount",
          "temp_rate",
          "modifier",
          "void_item",
          "void_reason",
          "kitchen_note",
          "note_price",
          "create_by",
          "created_at",
          "updated_at",
          "kot_print",
          "refund",
          "refund_reason",
          "size_id",
          "size",
          "paidcount",
          "stock_update",
          "stock_reflection",
          "update_at",
          "status",
          "batch_id",
          "trans_id",
          "customerPromoId",
          "customerid",
          "edited_terminal",
          "batch",
          "order_prepared",
          "is_sync",
          "promo_id",
          "combo_id",
          "comboBatchId",
          "marked_as_complete_by_kds",
          "trainingMode"}},
        {"modifier",
         OrderModifierObject::fromJson(test::modifierJson()).toJson(),
         {"id", "ordermodifier_id", "order_id", "product_id", "modifier_id", "modifier_count", "user_id", "price", "modifier", "created_at",
          "updated_at", "is_sync", "trainingMode", "createAt"}},
        {"payment",
         PaymentRecordObject::fromJson(test::paymentJson()).toJson(),
         {"id", "record_id", "name", "amount", "ticket_id", "terminal_id", "user_id", "date", "created_at", "updated_at", "customer_id",
          "credit", "refund", "is_sync", "staff_id", "reason", "trainingMode", "cash_out"}},
        {"attendance",
         AttendanceObject::fromJson(test::attendanceJson()).toJson(),
         {"id", "attendanceId", "currentDate", "checkInTime", "total_break", "checkOutTime", "userId", "staffId", "updateAt", "created_at",
          "updated_at", "terminal_id", "breaks", "is_sync", "notes"}},
        {"payment type",
         PaymentTypeObject::fromJson(test::paymentTypeJson()).toJson(),
         {"id", "user_id", "name", "color", "is_delete", "created_at", "updated_at", "is_pos"}},
        {"drawer",
         DrawerObject::fromJson(test::drawerJson()).toJson(),
         {"id", "drawer_id", "terminal_id", "time", "user_id", "created_at", "updated_at", "staff_id", "is_sync"}},
        {"cash-in",
         CashInRecordObject{}.toJson(),
         {"id", "record_id", "name", "amount", "ticket_id", "terminal_id", "user_id", "date", "created_at", "updated_at", "customer_id",
          "credit", "refund", "is_sync", "staff_id", "reason"}},
        {"voucher",
         Voucher::fromJson(test::voucherJson()).toJson(),
         {"voucher_code", "value", "claimed", "cus_id", "updated_at", "created_at", "id"}},
        {"voucher transaction",
         TransactionId::fromJson(Json{{"voucher_id", 1},
                                      {"payment_id", "VA-1"},
                                      {"cus_id", "C"},
                                      {"type", "t"},
                                      {"flow", "f"},
                                      {"updated_at", "u"},
                                      {"created_at", "c"},
                                      {"id", 2}})
             .toJson(),
         {"voucher_id", "payment_id", "cus_id", "type", "flow", "updated_at", "created_at", "id"}},
    };
    // Comparing vectors checks the order as well as the names. EXPECT lets the loop go on, so one
    // run reports every kind that differs.
    for (const auto& c : cases) EXPECT_EQ(keysOf(c.written), c.keys) << c.what;
}

// What a member reads as: defaults for absent or null members, conversions, fallbacks. Each case patches
// the kind's minimal JSON and looks at one member of the record's own JSON form.
TEST_F(SalesJson, MembersReadAsTheirRules) {
    // changes is merged into the kind's minimal JSON and may be empty. key names the member in the
    // written form, which can differ from the one read: "co_ref-note" goes in and "co_ref_note"
    // comes out.
    struct Case {
        const char* what;
        const char* kind;
        Json changes;
        const char* key;
        Json expect;
    };
    // Similar members follow different rules per kind. An absent edited_terminal becomes 1 on a
    // ticket but 42, this terminal's id, on an order. An absent KDS flag is false on a ticket and
    // null on an order; on a ticket just true and the number 1 count as true, so 2 and the text
    // "true" read as false. Where two keys feed one member, a null under the first key lets the
    // second one through.
    const std::vector<Case> cases = {
        {"ticket: a received id is never read", "ticket", {{"id", 99}}, "id", nullptr},
        {"ticket: edited terminal defaults to 1", "ticket", {}, "edited_terminal", 1},
        {"ticket: delivery time defaults to 0", "ticket", {}, "delivery_time", 0},
        {"ticket: short id defaults to empty", "ticket", {{"short_id", nullptr}}, "short_id", ""},
        {"ticket: sync flag stays null", "ticket", {}, "is_sync", nullptr},
        {"ticket: training flag defaults to false", "ticket", {}, "trainingMode", false},
        {"ticket: uber flag defaults to false", "ticket", {{"uber_order", nullptr}}, "uber_order", false},
        {"ticket: integer surcharge reads as a double", "ticket", {{"surcharge", 10}}, "surcharge", 10.0},
        {"ticket: numeric tag id reads as its text", "ticket", {{"tag_id", 12}}, "tag_id", "12"},
        {"ticket: note from the hyphenated key", "ticket", {{"co_ref-note", "ring twice"}}, "co_ref_note", "ring twice"},
        {"ticket: the underscored note key wins", "ticket", {{"co_ref-note", "b"}, {"co_ref_note", "a"}}, "co_ref_note", "a"},
        {"ticket: null note falls back", "ticket", {{"co_ref-note", "b"}, {"co_ref_note", nullptr}}, "co_ref_note", "b"},
        {"ticket: kds flag 1 is true", "ticket", {{"marked_as_complete_by_kds", 1}}, "marked_as_complete_by_kds", true},
        {"ticket: kds flag 2 is false", "ticket", {{"marked_as_complete_by_kds", 2}}, "marked_as_complete_by_kds", false},
        {"ticket: kds flag 0 is false", "ticket", {{"marked_as_complete_by_kds", 0}}, "marked_as_complete_by_kds", false},
        {"ticket: kds flag text is false", "ticket", {{"marked_as_complete_by_kds", "true"}}, "marked_as_complete_by_kds", false},
        {"ticket: kds flag true is true", "ticket", {{"marked_as_complete_by_kds", true}}, "marked_as_complete_by_kds", true},
        {"ticket: kds flag absent is false", "ticket", {}, "marked_as_complete_by_kds", false},
        {"order: a received id is never read", "order", {{"id", 5}}, "id", nullptr},
        {"order: sync flag defaults to 1", "order", {}, "is_sync", 1},
        {"order: sync flag 0 is kept", "order", {{"is_sync", 0}}, "is_sync", 0},
        {"order: discount defaults to 0.0", "order", {{"rate_of_discount", nullptr}}, "rate_of_discount", 0.0},
        {"order: note price defaults to 0.0", "order", {}, "note_price", 0.0},
        {"order: integer count reads as a double", "order", {}, "product_count", 2.0},
        {"order: edited terminal defaults to this terminal", "order", {}, "edited_terminal", 42},
        {"order: batch defaults to the local time", "order", {}, "batch", "2025-11-01 12:26:40.000"},
        {"order: comboBatch is read first", "order", {{"comboBatch", "A"}, {"comboBatchId", "B"}}, "comboBatchId", "A"},
        {"order: null comboBatch falls back", "order", {{"comboBatch", nullptr}, {"comboBatchId", "B"}}, "comboBatchId", "B"},
        {"order: kds flag stays null", "order", {}, "marked_as_complete_by_kds", nullptr},
        {"modifier: received id is read", "modifier", {{"id", 8}}, "id", 8},
        {"modifier: sync flag defaults to 1", "modifier", {}, "is_sync", 1},
        {"modifier: creation time defaults to now", "modifier", {}, "createAt", 1762000000000},
        {"modifier: integer price reads as a double", "modifier", {{"price", 2}}, "price", 2.0},
        {"payment: sync flag defaults to 1", "payment", {}, "is_sync", 1},
        {"payment: reason defaults to empty", "payment", {}, "reason", ""},
        {"payment: cash-out defaults to 0.0", "payment", {}, "cash_out", 0.0},
        {"payment: integer cash-out reads as a double", "payment", {{"cash_out", 2}}, "cash_out", 2.0},
        {"payment: integer amount reads as a double", "payment", {{"amount", 5}}, "amount", 5.0},
        {"attendance: sync flag defaults to 1", "attendance", {}, "is_sync", 1},
        {"attendance: terminal defaults to this terminal", "attendance", {}, "terminal_id", 42},
        {"attendance: no breaks are written as an empty list", "attendance", {}, "breaks", Json::array()},
        {"attendance: an empty break list stays empty", "attendance", {{"breaks", Json::array()}}, "breaks", Json::array()},
        {"attendance: open record writes a null check-out", "attendance", {}, "checkOutTime", nullptr},
        {"payment type: offered when the flag is absent", "paymenttype", {}, "is_pos", 1},
        {"payment type: kept off when the flag says so", "paymenttype", {{"is_pos", 0}}, "is_pos", 0},
        {"drawer: received id is kept", "drawer", {{"id", 12}}, "id", 12},
        {"drawer: staff defaults to 0", "drawer", {}, "staff_id", 0},
        {"drawer: sync flag defaults to 1", "drawer", {}, "is_sync", 1},
        {"voucher: integer value reads as a double", "voucher", {}, "value", 25.0},
    };
    for (const auto& c : cases) {
        const Kind& k = kinds().at(c.kind);
        Json out = k.roundTrip(patched(k.base(), c.changes), ctx());
        // Must be an ASSERT: operator[] on a non-const Json object inserts a null for a missing
        // key, so a case that expects null would pass although nothing was written.
        ASSERT_TRUE(out.contains(c.key)) << c.what;
        // Json's == treats 2 and 2.0 as equal, so a double written as an integer passes here and
        // is caught by the type comparison that follows.
        EXPECT_EQ(out[c.key], c.expect) << c.what;
        // 2.0 and 2 are different on the wire.
        EXPECT_EQ(out[c.key].type(), c.expect.type()) << c.what;
    }
}

// A record that does not decode fails: the reason is a missing member or one of the wrong type.
TEST_F(SalesJson, BadMembersFailTheRecord) {
    // The marker that patched takes as an order to remove the member, as opposed to nullptr, which
    // leaves it there with a null value.
    const Json erase = "<erase>";
    struct Case {
        const char* what;
        const char* kind;
        Json changes;
    };
    // The JSON type decides, not the value: 1.0 for kot_print and 0.0 for void_item fail although
    // both are whole numbers. The opposite direction is allowed, as the previous test reads a
    // surcharge of 10 as 10.0. A null fails where the member has no default, such as surcharge or
    // amount.
    const std::vector<Case> cases = {
        {"ticket: null surcharge", "ticket", {{"surcharge", nullptr}}},
        {"ticket: no ticket id", "ticket", {{"ticket_id", erase}}},
        {"ticket: fraction for an integer", "ticket", {{"create_at", 1.5}}},
        {"ticket: number for a text", "ticket", {{"ticket_type", 3}}},
        {"ticket: text for a double", "ticket", {{"paid", "0"}}},
        {"order: no count", "order", {{"product_count", erase}}},
        {"order: null unit price", "order", {{"temp_rate", nullptr}}},
        {"order: fraction for the kitchen flag", "order", {{"kot_print", 1.0}}},
        {"order: fraction for the void flag", "order", {{"void_item", 0.0}}},
        {"order: fraction for the paid count", "order", {{"paidcount", 1.5}}},
        {"order: text batch is required to be text", "order", {{"batch", 5}}},
        {"order: edited terminal must be an integer", "order", {{"edited_terminal", "1"}}},
        {"modifier: no price", "modifier", {{"price", erase}}},
        {"modifier: no name", "modifier", {{"modifier", erase}}},
        {"payment: null amount", "payment", {{"amount", nullptr}}},
        {"payment: no record id", "payment", {{"record_id", erase}}},
        {"attendance: text sync flag", "attendance", {{"is_sync", "0"}}},
        {"attendance: fraction for the terminal", "attendance", {{"terminal_id", 1.5}}},
        {"attendance: no staff", "attendance", {{"staffId", erase}}},
        {"payment type: null colour", "paymenttype", {{"color", nullptr}}},
        {"payment type: no update time", "paymenttype", {{"updated_at", erase}}},
        {"drawer: no drawer id", "drawer", {{"drawer_id", erase}}},
        {"voucher: text value", "voucher", {{"value", "25"}}},
        {"voucher: null claimed", "voucher", {{"claimed", nullptr}}},
    };
    for (const auto& c : cases) {
        const Kind& k = kinds().at(c.kind);
        // Another exception type fails the check too, so a bad member has to surface as
        // DecodeError and not as an error of the JSON library.
        EXPECT_THROW(k.roundTrip(patched(k.base(), c.changes), ctx()), rec::DecodeError) << c.what;
    }
}

TEST_F(SalesJson, DecodeFailuresNameTheRecordByTheKeyTheBackOfficeKnows) {
    struct Case {
        const char* kind;
        Json changes;
        const char* named;
    };
    // Each input carries both a numeric id and the record's own key, and one null member that
    // makes the decode fail. The message has to name the own key: the ticket is reported as T-77,
    // not as 7.
    const std::vector<Case> cases = {
        {"ticket", {{"id", 7}, {"ticket_id", "T-77"}, {"surcharge", nullptr}}, "TicketsObject ticket_id T-77"},
        {"order", {{"id", 7}, {"order_id", "O-77"}, {"temp_rate", nullptr}}, "OrderObject order_id O-77"},
        {"modifier", {{"id", 7}, {"ordermodifier_id", "M-77"}, {"price", nullptr}}, "ordermodifier_id M-77"},
    };
    for (const auto& c : cases) {
        const Kind& k = kinds().at(c.kind);
        // The message has to be inspected, hence a try block in place of EXPECT_THROW.
        try {
            k.roundTrip(patched(k.base(), c.changes), ctx());
            // Reached when the decode did not throw. It does not end the test, so the kinds after
            // it are still tried.
            ADD_FAILURE() << c.kind;
        } catch (const rec::DecodeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

// The decode context an entry point builds from the settings carries this terminal's id into the defaults.
TEST_F(SalesJson, EditedTerminalOfAnOrderFollowsTheTerminalSetting) {
    struct Case {
        std::optional<std::string> setting;
        int64_t expect;
    };
    // Three states of the setting: a number is used as it is, text that is no number gives 1, and
    // a missing setting gives 0. The 1 and the 0 keep a malformed setting apart from an absent
    // one.
    for (const Case& c : std::vector<Case>{{"7", 7}, {"not a number", 1}, {std::nullopt, 0}}) {
        if (c.setting) ASSERT_TRUE(Pref::instance().setPref("TERMINAL_ID", *c.setting).ok());
        else ASSERT_TRUE(Pref::instance().remove("TERMINAL_ID").ok());
        // Built again in each round, after the setting was changed, so that the defaults come from
        // this round's value and not from the 42 that SetUp stored.
        const rec::DecodeContext context = decodeContextOf(Pref::instance(), *clock);
        EXPECT_EQ(OrderObject::fromJson(test::orderJson(), context).editedTerminal, c.expect) << c.setting.value_or("unset");
        // Attendance takes its absent terminal_id from the same context, so it has to give the
        // same three results.
        EXPECT_EQ(AttendanceObject::fromJson(test::attendanceJson(), context).terminal_id, c.expect);
    }
}

TEST_F(SalesJson, KitchenDisplayListsRoundTripAsCommaTexts) {
    const Json erase = "<erase>";
    struct Case {
        const char* what;
        Json member;
        rec::TextList list;
        std::string written;
    };
    // The text is split at every comma and empty pieces are kept: "1,,2" gives "1", "" and "2",
    // and an empty text gives one empty entry. An absent or null member becomes a list holding the
    // word "null", which is written back as that word.
    const std::vector<Case> cases = {
        {"two terminals", "12,34", {"12", "34"}, "12,34"},         {"one terminal", "12", {"12"}, "12"},
        {"empty text is one empty entry", "", {""}, ""},           {"absent is the text null", erase, {"null"}, "null"},
        {"null is the text null", nullptr, {"null"}, "null"},      {"a number is split as its text", 5, {"5"}, "5"},
        {"empty entries survive", "1,,2", {"1", "", "2"}, "1,,2"},
    };
    for (const auto& c : cases) {
        // Both lists get the same member, so one case covers the two fields. For the absent case
        // the marker removes nothing, since the minimal ticket has neither member.
        auto t = TicketsObject::fromJson(patched(test::ticketJson(), {{"readKds", c.member}, {"writeKds", c.member}}));
        EXPECT_EQ(t.readKds, c.list) << c.what;
        EXPECT_EQ(t.writeKds, c.list) << c.what;
        Json j = t.toJson();
        EXPECT_EQ(j["readKds"], c.written) << c.what;
        EXPECT_EQ(j["writeKds"], c.written) << c.what;
        // The invoice form writes the list as a JSON array, where toJson joins it into one text.
        EXPECT_EQ(t.toJsonN()["readKds"], Json(c.list)) << c.what;
    }
    TicketsObject fresh = TicketsObject::fromJson(test::ticketJson());
    // A list without entries is written as "" by toJson, just like a list with one empty entry,
    // and "" reads back as the latter. The array in toJsonN keeps the two apart: [] against [""].
    fresh.readKds.clear();
    fresh.writeKds.clear();
    EXPECT_EQ(fresh.toJson()["readKds"], "");
    EXPECT_EQ(fresh.toJsonN()["writeKds"], Json::array());
}

TEST_F(SalesJson, InvoiceFormCarriesTheCartLinesAndTheCustomerName) {
    TicketsObject t = TicketsObject::fromJson(test::ticketJson());
    // The cart lines are plain JSON values with no record type behind them, and the invoice has to
    // repeat them unchanged and in this order.
    t.orders = {Json{{"id", "a"}, {"count", 2}}, Json{{"id", "b"}, {"count", 1}}};
    t.customerName = "Ada";
    Json n = t.toJsonN();
    EXPECT_EQ(n["orders"], Json::array({t.orders[0], t.orders[1]}));
    EXPECT_EQ(n["customer_name"], "Ada");
    // Each form has a member the other lacks: trainingMode belongs to toJson and customer_name to
    // toJsonN.
    EXPECT_FALSE(n.contains("trainingMode"));
    EXPECT_FALSE(t.toJson().contains("customer_name"));
}

TEST_F(SalesJson, CopiesReplaceOnlyWhatTheyMayAndNeverClear) {
    TicketsObject t = TicketsObject::fromJson(test::ticketJson());
    t.id = 17;
    t.locked_by = 3;
    t.orders = {Json{{"id", 1}}};
    t.customerName = "Ada";
    // Passing nullopt for tableId must be accepted without a throw. That it leaves the old value
    // standing is shown further down, where an order keeps its tagId.
    TicketsObject paid = t.copyWith(rec::change(&TicketsObject::ticketStatus, "PAID"), rec::change(&TicketsObject::tableId, std::nullopt));
    EXPECT_EQ(paid.ticketStatus, "PAID");
    EXPECT_EQ(paid.locked_by, 3);
    EXPECT_EQ(paid.id, 17);
    // Cart lines and customer name do not travel with a copy, unlike id and locked_by. Code that
    // needs them on the copy has to set them again.
    EXPECT_TRUE(paid.orders.empty());
    EXPECT_FALSE(paid.customerName.has_value());
    EXPECT_EQ(t.ticketStatus, "UNPAID");
    EXPECT_TRUE(rec::storedEqual(t.copyWith(), t));
    // Naming a field that a ticket's copy may not replace throws std::logic_error rather than
    // being ignored. The lock and the ticket id are such fields; locked_by still reaches the copy
    // with its old value.
    EXPECT_THROW(t.copyWith(rec::change(&TicketsObject::locked_by, 1)), std::logic_error);
    EXPECT_THROW(t.copyWith(rec::change(&TicketsObject::ticketId, "x")), std::logic_error);

    OrderObject o = OrderObject::fromJson(test::orderJson());
    o.id = 4;
    o.tagId = 2;
    // An order's copyWith takes the sync flag as its first argument, ahead of the changes. The
    // decoded order already has isSync 1 by default, so the copy with 0 is the one that proves the
    // flag is replaced.
    OrderObject synced = o.copyWith(1);
    EXPECT_EQ(synced.isSync, 1);
    EXPECT_EQ(synced.copyWith(0).isSync, 0);
    // The flag is set back to the source's value before comparing, which leaves any other
    // difference to show up as a failure.
    synced.isSync = o.isSync;
    EXPECT_TRUE(rec::storedEqual(synced, o));
    // nullopt as first argument keeps the sync flag, and nullopt as a change keeps tagId at 2.
    // kotPrint goes from 0 to 1, so the same call also carries out a real change.
    OrderObject kept = o.copyWith(std::nullopt, rec::change(&OrderObject::tagId, std::nullopt), rec::change(&OrderObject::kotPrint, 1));
    EXPECT_EQ(kept.tagId, 2);
    EXPECT_EQ(kept.kotPrint, 1);
    EXPECT_EQ(kept.isSync, o.isSync);
    // The flag can be set through the first argument alone; given as a change it throws, like the
    // order id after it.
    EXPECT_THROW(o.copyWith(0, rec::change(&OrderObject::isSync, 1)), std::logic_error);
    EXPECT_THROW(o.copyWith(0, rec::change(&OrderObject::orderId, "x")), std::logic_error);

    // A modifier reads the id it receives, so 6 is in place without an assignment and takes part
    // in the comparison of the unchanged copy.
    OrderModifierObject m = OrderModifierObject::fromJson(patched(test::modifierJson(), {{"id", 6}}));
    // Here the sync flag is an ordinary change, unlike on an order; it goes from the default 1 to
    // 0.
    EXPECT_EQ(m.copyWith(rec::change(&OrderModifierObject::isSync, 0)).isSync, 0);
    EXPECT_TRUE(rec::storedEqual(m.copyWith(), m));
    EXPECT_THROW(m.copyWith(rec::change(&OrderModifierObject::orderId, "x")), std::logic_error);

    AttendanceObject a = AttendanceObject::fromJson(test::attendanceJson());
    // An open record is closed by a copy: checkOutTime goes from empty to a time, and the sync
    // flag from its default 1 to 0 in the same call.
    AttendanceObject out =
        a.copyWith(rec::change(&AttendanceObject::checkOutTime, 1762000000000), rec::change(&AttendanceObject::isSync, 0));
    EXPECT_EQ(out.checkOutTime, 1762000000000);
    EXPECT_EQ(out.isSync, 0);
    EXPECT_THROW(a.copyWith(rec::change(&AttendanceObject::staffId, 2)), std::logic_error);
}

TEST_F(SalesJson, OwnOutputReadsBackTheSame) {
    OrderObject o = OrderObject::fromJson(patched(test::orderJson(), {{"note_price", nullptr}, {"tag_id", 3}}));
    // The id is written but not read back, so this 9 has to be missing from the decoded order.
    o.id = 9;
    o.notePrice.reset();  // a line made on a terminal may hold no note price
    OrderObject back = OrderObject::fromJson(o.toJson());
    EXPECT_FALSE(back.id.has_value());
    EXPECT_EQ(back.notePrice, 0.0);
    // Two differences are expected after the round trip: the id is lost and the empty note price
    // has become 0.0. Both are undone by hand, so storedEqual then tests that the other stored
    // fields came through unchanged.
    back.id = o.id;
    back.notePrice.reset();
    EXPECT_TRUE(rec::storedEqual(back, o));

    // The break list survives: written as a list, read back into the same JSON text.
    Json breaks = Json::array(
        {Json{{"breakStart", 1}, {"breakEnd", 2}, {"breakDiff", 0}, {"type", "unpaid"}}, Json{{"breakStart", 5}, {"type", "paid"}}});
    AttendanceObject a = AttendanceObject::fromJson(patched(test::attendanceJson(), {{"breaks", breaks}}));
    // The second break has no breakEnd or breakDiff, and the equality shows that the writer adds
    // neither.
    EXPECT_EQ(a.toJson()["breaks"], breaks);
    EXPECT_EQ(AttendanceObject::fromJson(a.toJson()).breaks, a.breaks);
    // The breaks field holds JSON text, so an empty list is kept as the two characters "[]".
    EXPECT_EQ(AttendanceObject::fromJson(patched(test::attendanceJson(), {{"breaks", Json::array()}})).breaks, "[]");

    PaymentRecordObject p = PaymentRecordObject::fromJson(test::paymentJson());
    // An empty cash-out is written as null and reads back as 0.0, so empty and zero are no longer
    // distinct after a round trip.
    p.cashOut.reset();
    EXPECT_EQ(p.toJson()["cash_out"], nullptr);
    EXPECT_EQ(PaymentRecordObject::fromJson(p.toJson()).cashOut, 0.0);
}

// Download roots: one bad record loses the batch, and the log says which kind and record.
TEST_F(SalesJson, DownloadRoots) {
    // Wraps one record as a download reply. A discarded value for last means leaving the time out;
    // null could not serve as that sign because it is a JSON value a reply may hold.
    auto wrap = [](const Json& record, const Json& last) {
        Json j = Json{{"status", true}, {"data", Json::array({record})}};
        if (!last.is_discarded()) j["lastUpdatedTime"] = last;
        return j.dump();
    };
    const Json none(Json::value_t::discarded);
    struct Case {
        const char* what;
        std::function<Result<std::string>(const std::string&)> decode;  // answers lastUpdatedTime
        std::string text;
        std::optional<std::string> last;  // nullopt: the decode fails
    };
    // The roots have different types, so this takes any of them and reduces it to its time or its
    // error. The return type is spelled out because the two branches return different types that
    // both convert to Result<std::string>.
    auto lastOf = [](auto r) -> Result<std::string> {
        if (!r) return r.error();
        return *r->lastUpdatedTime;
    };
    auto tickets = [&](const std::string& t) { return lastOf(ticketsResponseRootFromJson(t)); };
    auto orders = [&](const std::string& t) { return lastOf(orderResponseRootFromJson(t)); };
    auto mods = [&](const std::string& t) { return lastOf(orderModifierRootFromJson(t)); };
    auto payments = [&](const std::string& t) { return lastOf(paymentRecordModelFromJson(t)); };
    auto attendance = [&](const std::string& t) { return lastOf(attendanceResponseRootFromJson(t)); };
    auto types = [&](const std::string& t) { return lastOf(paymentTypesResponseRootFromJson(t)); };
    // The rule for the time depends on the kind. Tickets and attendance turn a number into its
    // text and an absent time into the word "null". Orders fail on both, and payment types fail on
    // a number. The order cases also cover the root's shape: a status of 1 is no bool, and an
    // object is no list.
    const std::vector<Case> cases = {
        {"tickets: absent time is the text null", tickets, wrap(test::ticketJson(), none), "null"},
        {"tickets: numeric time is its text", tickets, wrap(test::ticketJson(), 17), "17"},
        {"tickets: a bad ticket fails the batch", tickets, wrap(patched(test::ticketJson(), {{"surcharge", nullptr}}), "1"), std::nullopt},
        {"orders: time must be there", orders, wrap(test::orderJson(), none), std::nullopt},
        {"orders: time must be text", orders, wrap(test::orderJson(), 5), std::nullopt},
        {"orders: good batch", orders, wrap(test::orderJson(), "9"), "9"},
        {"orders: data must be a list", orders, R"({"status":true,"data":{},"lastUpdatedTime":"1"})", std::nullopt},
        {"orders: status must be a bool", orders, R"({"status":1,"data":[],"lastUpdatedTime":"1"})", std::nullopt},
        {"orders: not an object", orders, "[]", std::nullopt},
        {"orders: not JSON", orders, "{", std::nullopt},
        {"modifiers: good batch", mods, wrap(test::modifierJson(), "3"), "3"},
        {"payments: bad record", payments, wrap(patched(test::paymentJson(), {{"amount", nullptr}}), "3"), std::nullopt},
        {"attendance: numeric time is its text", attendance, wrap(test::attendanceJson(), 123), "123"},
        {"attendance: absent time is the text null", attendance, wrap(test::attendanceJson(), none), "null"},
        {"payment types: time must be text", types, wrap(test::paymentTypeJson(), 4), std::nullopt},
        {"payment types: good batch", types, wrap(test::paymentTypeJson(), "4"), "4"},
    };
    for (const auto& c : cases) {
        auto r = c.decode(c.text);
        EXPECT_EQ(r.ok(), c.last.has_value()) << c.what;
        // Both sides are tested first, so a wrong outcome reported above does not lead to reading
        // a value that is not there.
        if (r && c.last) {
            EXPECT_EQ(*r, *c.last) << c.what;
        }
    }

    // Created after the table has run, so the failures provoked there are not among the lines
    // searched below.
    test::LogCapture log;
    // The text "yes" for credit breaks the record. Since the input also has an id of 77, finding
    // R-77 shows that the log names the payment by its record_id; the log must mention the
    // offending member too.
    auto bad = paymentRecordModelFromJson(wrap(patched(test::paymentJson(), {{"id", 77}, {"record_id", "R-77"}, {"credit", "yes"}}), "3"));
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(log.contains("PaymentRecordObject record_id R-77")) << log.all().toStdString();
    EXPECT_TRUE(log.contains("credit"));
}

TEST_F(SalesJson, VoucherReplies) {
    auto list = ListVouchers::fromJson(Json{{"status", true}, {"data", Json::array({test::voucherJson()})}});
    // An ASSERT because the next lines index the first voucher, which would be out of range in an
    // empty list.
    ASSERT_EQ(list.data.size(), 1u);
    EXPECT_EQ(list.data[0].value, 25.0);
    // The written reply consists of status and data alone, with each voucher in its own written
    // form.
    EXPECT_EQ(list.toJson(), (Json{{"status", true}, {"data", Json::array({list.data[0].toJson()})}}));
    EXPECT_TRUE(ListVouchers::fromJson(Json{{"status", true}, {"data", Json::array()}}).data.empty());
    EXPECT_THROW(ListVouchers::fromJson(Json{{"status", true}, {"data", "none"}}), rec::DecodeError);
    // The list's time is none of its business: whatever the back office puts there, the vouchers read.
    for (const Json& time : {Json(1734567890123), Json("2026-12-15 10:00:00"), Json(nullptr), Json::object()}) {
        Json reply = {{"status", true}, {"data", Json::array({test::voucherJson()})}, {"lastUpdatedTime", time}};
        EXPECT_EQ(ListVouchers::fromJson(reply).data.size(), 1u) << time.dump();
    }

    Json tx = {{"voucher_id", 1}, {"payment_id", "VA-1"}, {"cus_id", "C-1"},   {"type", "sale"},
               {"flow", "in"},    {"updated_at", "u"},    {"created_at", "c"}, {"id", 3}};
    // Despite their names, voucherId and transactionId hold whole objects here, a voucher and its
    // transaction, and not bare ids.
    Json sale = {{"status", true}, {"voucherId", test::voucherJson()}, {"transactionId", tx}};
    CreateVouchers c = CreateVouchers::fromJson(sale);
    EXPECT_EQ(c.voucherId.voucherCode, "40000000017");
    EXPECT_EQ(c.transactionId.paymentId, "VA-1");
    EXPECT_EQ(keysOf(c.toJson()), (std::vector<std::string>{"status", "voucherId", "transactionId"}));
    for (const char* missing : {"transactionId", "voucherId", "status"}) {
        // Starts from the full reply in every round, so exactly one member is missing at a time
        // and none of the three can be optional.
        Json broken = sale;
        broken.erase(missing);
        EXPECT_THROW(CreateVouchers::fromJson(broken), rec::DecodeError) << missing;
    }
}
