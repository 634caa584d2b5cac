/*
 * Checks the text form of a category id list in both directions: lenient parsing, which keeps the
 * good ids and flags the rest, and formatting to one fixed spelling.
 */
#include <gtest/gtest.h>

#include "base/CategoryList.h"

namespace vorn {
namespace {

TEST(CategoryList, ReadsTheStoredFormAndTellsAnIncompleteList) {
    struct Case {
        const char* text;
        std::vector<int64_t> ids;
        bool complete;
    };
    // An empty list is complete, but an empty piece between or after commas is not: "[1,]" yields
    // 1 with complete false. "[1.5]" yields no id at all rather than 1.
    const Case cases[] = {
        {"[3, 7]", {3, 7}, true},                              // as stored
        {"[3,7]", {3, 7}, true},      {"3, 7", {3, 7}, true},  // without brackets
        {"[ 12 ]", {12}, true},       {"[]", {}, true},       {"[ ]", {}, true},    {"", {}, true},         {"[-4]", {-4}, true},
        {"[3, x, 7]", {3, 7}, false},  // a piece that names no category
        {"[1, , 2]", {1, 2}, false},  {"[1,]", {1}, false},   {"[1.5]", {}, false}, {"[12abc]", {}, false},
    };
    for (const auto& c : cases) {
        const CategoryList l = CategoryList::parse(c.text);
        EXPECT_EQ(l.ids, c.ids) << c.text;
        EXPECT_EQ(l.complete, c.complete) << c.text;
    }
    EXPECT_EQ(CategoryList::format({3, 7}), "[3, 7]");
    EXPECT_EQ(CategoryList::format({}), "[]");
    EXPECT_EQ(CategoryList::format(CategoryList::parse("[3,7]").ids), "[3, 7]");
}

}  // namespace
}  // namespace vorn
