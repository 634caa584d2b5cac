#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/MemoryReuse.h"

using namespace vorn;

namespace {

long pageFaults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

// About 8 MB in blocks of a list's records, each written as a record is.
std::vector<std::unique_ptr<char[]>> buildList() {
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(4096);
    for (int i = 0; i < 4096; ++i) {
        blocks.emplace_back(new char[2048]);
        std::memset(blocks.back().get(), 1, 2048);
    }
    return blocks;
}

}  // namespace

// A list rebuilt after the one before was freed takes that memory again: none of it was handed back to the
// system, to be faulted in anew page by page.
TEST(MemoryReuse, AListRebuiltAfterItWasFreedFaultsNoPagesIn) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the setting is the system allocator's";
#endif
    keepFreedMemoryForReuse();
    { auto first = buildList(); }
    const long before = pageFaults();
    { auto again = buildList(); }
    EXPECT_LT(pageFaults() - before, 64) << "8 MB faulted in anew would be about 2,000 pages";
}
