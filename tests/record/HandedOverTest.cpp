#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "record/Codec.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace vorn::rec;

namespace {

struct Item {
    int64_t id = 0;
    std::string title;

    static const Schema<Item>& schema() {
        static const Schema<Item> s("Item", "id", IdKind::Own, {VORN_FIELD(Item, id).json("id"), VORN_FIELD(Item, title).json("title")});
        return s;
    }
};

using Take = std::function<Status(std::vector<Item>&)>;

Result<HandedOver> read(std::string_view text, size_t size, const Take& take) { return decodeRootInLists<Item>(text, {}, size, take); }

std::string items(int n, const std::string& last = {}) {
    std::string t = R"({"status": true, "data": [)";
    for (int i = 1; i <= n; ++i)
        t += (i > 1 ? "," : "") + (i == n && !last.empty() ? last : R"({"id": )" + std::to_string(i) + R"(, "title": "t"})");
    return t + R"(], "lastUpdatedTime": "42"})";
}

}  // namespace

// Every record is handed over once, in its order, in lists no longer than asked for; the envelope reads as
// the whole-list decoder reads it.
TEST(HandedOver, EveryRecordOnceInOrderInListsOfTheSize) {
    for (int n : {0, 1, 3, 7, 2000}) {
        SCOPED_TRACE(std::to_string(n) + " records");
        std::vector<int64_t> seen;
        size_t longest = 0;
        auto handed = read(items(n), 3, [&](std::vector<Item>& list) -> Status {
            longest = std::max(longest, list.size());
            for (const Item& i : list) seen.push_back(i.id);
            return {};
        });
        ASSERT_TRUE(handed.ok()) << handed.error().message;
        EXPECT_EQ(handed->records, static_cast<size_t>(n));
        EXPECT_EQ(handed->lastUpdatedTime, "42");
        EXPECT_LE(longest, 3u);
        ASSERT_EQ(seen.size(), static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i + 1);
    }
}

// A text that fails anywhere fails as the whole-list decoder fails it, whatever was handed over before; a
// failure of the store ends the read at once and is the answer.
TEST(HandedOver, FailuresAreTheWholeListDecodersOrTheStoresOwn) {
    const std::string cut = items(500).substr(0, items(500).size() - 30);
    struct Case {
        const char* name;
        std::string text;
        int refuseList;  // the list the store refuses (0: none)
    };
    const Case cases[] = {
        {"cut short", cut, 0},
        {"a bad last record", items(500, R"({"id": "x", "title": "t"})"), 0},
        {"a record without its title", items(500, R"({"id": 500})"), 0},
        {"a bad envelope", R"({"status": true, "data": [{"id": 1, "title": "t"}], "lastUpdatedTime": 5})", 0},
        {"the store refuses the second list", items(2000), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int lists = 0;
        auto handed = read(c.text, 10, [&](std::vector<Item>&) -> Status {
            ++lists;
            if (lists == c.refuseList) return fail("disk full", Error::Code::Failed);
            return {};
        });
        ASSERT_FALSE(handed.ok());
        if (c.refuseList) {
            EXPECT_EQ(handed.error().message, "disk full");
            EXPECT_EQ(lists, c.refuseList);  // nothing more is stored once the store has failed
        } else {
            auto whole = decodeRoot<Item>(c.text);
            ASSERT_FALSE(whole.ok());
            EXPECT_EQ(handed.error().message, whole.error().message);
            EXPECT_EQ(handed.error().code, Error::Code::Decode);
        }
    }
}

// The store is the calling thread's: every list reaches it there, however the text is read. A store that
// throws ends the read and the exception reaches the caller.
TEST(HandedOver, ListsReachTheCallingThreadAndWhatTheStoreThrowsReachesTheCaller) {
    const std::thread::id caller = std::this_thread::get_id();
    int lists = 0;
    bool elsewhere = false;
    auto handed = read(items(2000), 10, [&](std::vector<Item>&) -> Status {
        ++lists;
        if (std::this_thread::get_id() != caller) elsewhere = true;
        return {};
    });
    ASSERT_TRUE(handed.ok()) << handed.error().message;
    EXPECT_EQ(lists, 200);
    EXPECT_FALSE(elsewhere);

    lists = 0;
    EXPECT_THROW(read(items(2000), 10,
                      [&](std::vector<Item>&) -> Status {
                          if (++lists == 3) throw std::runtime_error("store gone");
                          return {};
                      }),
                 std::runtime_error);
    EXPECT_EQ(lists, 3);
}
