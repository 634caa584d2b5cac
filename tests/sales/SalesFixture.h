/*
 * Gives the sales tests repeatable surroundings: a standing clock, in-memory settings and, on
 * request, a store in a temporary directory. gtest runs SetUp before a test body and TearDown
 * after it, while openStore is left to the tests that need the database. The free functions build
 * small JSON records, which patched alters and whose written member order keysOf reads back.
 */
#pragma once
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <optional>

#include "base/Pref.h"
#include "core/Clock.h"
#include "record/Codec.h"
#include "sales/SalesQueries.h"
#include "store/Store.h"
#include "support/TestSupport.h"

namespace vorn::test {

// A standing clock, this terminal's id in the settings and, for the store tests, an open sales database.
class SalesFixture : public ::testing::Test {
protected:
    // Expected defaults are derived from this value, such as an order's batch text "2025-11-01
    // 12:26:40.000", so changing it means changing them too.
    static constexpr int64_t kNow = 1762000000000;  // 2025-11-01T12:26:40Z

    void SetUp() override {
        clock = std::make_shared<FakeClock>(kNow, QTimeZone::utc());
        Clock::install(clock);
        Pref::install(Pref::inMemory());
        ASSERT_TRUE(Pref::instance().setPref("TERMINAL_ID", "42").ok());
    }
    // The clock is taken out, but the in-memory settings stay installed until the next SetUp
    // replaces them.
    void TearDown() override { Clock::install(nullptr); }
    // What a decode on this terminal is given: the id in its settings and the standing clock.
    rec::DecodeContext ctx() const { return decodeContextOf(Pref::instance(), *clock); }

    // A failed ASSERT leaves this function alone, not the test that called it; a test that must
    // stop then checks HasFatalFailure().
    void openStore() {
        ASSERT_TRUE(dir.isValid());
        auto s = store::Store::open(dir.path(), QStringLiteral("sales.db"), store::Store::Options{false, 2000});
        ASSERT_TRUE(s.ok()) << s.error().message;
        db = std::move(*s);
        ASSERT_TRUE(sales::registerSalesCollections(*db).ok());
    }

    std::shared_ptr<FakeClock> clock;
    // Declared before db on purpose of order: members are destroyed in reverse, so the store goes
    // before the directory holding its file is removed.
    QTemporaryDir dir;
    std::unique_ptr<store::Store> db;
};

inline std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

// Sets (or, for a member given as "<erase>", removes) members of a JSON object.
inline Json patched(Json base, const Json& changes) {
    // The string test comes first because get<std::string>() throws on other types. A null change
    // sets the member to null, which is not the same as erasing it, and erasing an absent member
    // does nothing.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it->is_string() && it->get<std::string>() == "<erase>") base.erase(it.key());
        else base[it.key()] = *it;
    }
    return base;
}

// Minimal valid JSON forms of each kind, as the back office or another terminal sends them.
inline Json ticketJson() {
    // Both times lie 10,000 seconds before kNow, so a time that was read can be told from one
    // filled in by the clock.
    return Json{{"ticket_id", "421762000000000"},
                {"terminal_id", 42},
                {"ticket_type", "dining"},
                {"ticket_status", "UNPAID"},
                {"surcharge", 0},
                {"discount", 5.5},
                {"gratuity", 0},
                {"subtotal", 20},
                {"paid", 0},
                {"create_at", 1761990000000},
                {"update_at", 1761990000000}};
}
inline Json orderJson() {
    // edited_terminal, batch and is_sync are left out so that a decode has to fill in their
    // defaults.
    return Json{{"order_id", "4217620000000001"},
                {"ticket_id", "421762000000000"},
                {"user_id", 1},
                {"product_id", 9},
                {"product_count", 2},
                {"terminal_id", 42},
                {"temp_rate", 4.5},
                {"void_item", 0},
                {"create_by", 3},
                {"kot_print", 0},
                {"paidcount", 0},
                {"update_at", 1761990000000},
                {"trans_id", "1761990000000512"}};
}
inline Json modifierJson() {
    return Json{{"ordermodifier_id", "4217620000000002"},
                {"order_id", "4217620000000001"},
                {"product_id", 9},
                {"modifier_id", 4},
                {"modifier_count", 1},
                {"user_id", 1},
                {"price", 0.5},
                {"modifier", "Oat milk"}};
}
inline Json paymentJson() {
    return Json{{"record_id", "4217620000001234"}, {"name", "Cash"},    {"amount", 20.0},
                {"ticket_id", "421762000000000"},  {"terminal_id", 42}, {"user_id", 1},
                {"date", 1761990000000},           {"credit", 1},       {"refund", 0}};
}
inline Json attendanceJson() {
    // Without checkOutTime this is an open record, and without terminal_id the decode takes the
    // terminal from its context.
    return Json{
        {"attendanceId", "1761987600000123"}, {"currentDate", "2025-11-01"}, {"checkInTime", 1761987600000}, {"userId", 1}, {"staffId", 5},
        {"updateAt", 1761987600000}};
}
inline Json paymentTypeJson() {
    return Json{{"id", 3},
                {"user_id", 1},
                {"name", "Gift card"},
                {"color", "GREEN"},
                {"is_delete", 0},
                {"created_at", "2025-11-01T08:00:00.000Z"},
                {"updated_at", "2025-11-01T08:00:00.000Z"}};
}
inline Json drawerJson() { return Json{{"drawer_id", "421761990000000"}, {"terminal_id", 42}, {"time", 1761990000000}, {"user_id", 1}}; }
inline Json voucherJson() {
    return Json{{"voucher_code", "40000000017"},
                {"value", 25},
                {"claimed", 0},
                {"cus_id", "C-1"},
                {"updated_at", "2025-11-01T08:00:00.000Z"},
                {"created_at", "2025-11-01T08:00:00.000Z"},
                {"id", 1}};
}

}  // namespace vorn::test
