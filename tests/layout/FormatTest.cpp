// The code follows the tree's .clang-format: a file that drifts is named with the command that mends it,
// so a reviewer never has to argue about layout.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> sources(const fs::path& root) {
    std::vector<fs::path> out;
    for (const char* top : {"src", "tests", "bench", "tools"}) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) out.push_back(e.path());
        }
    }
    return out;
}

// Runs clang-format over a batch; returns the files it would change (its -Werror output names them).
std::string drift(const std::vector<fs::path>& batch, int& status) {
    std::string cmd = "clang-format --dry-run -Werror --ferror-limit=1";
    for (const auto& p : batch) cmd += " '" + p.string() + "'";
    cmd += " 2>&1";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        status = -1;
        return "could not start clang-format";
    }
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    status = pclose(pipe);
    return out;
}

}  // namespace

TEST(Format, EverySourceFollowsTheClangFormatFile) {
    const fs::path root = VORN_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(root / ".clang-format"));
    ASSERT_EQ(std::system("clang-format --version > /dev/null 2>&1"), 0) << "clang-format is not installed (it is in packages.txt)";
    const auto files = sources(root);
    ASSERT_FALSE(files.empty());
    std::string report;
    for (size_t i = 0; i < files.size(); i += 100) {
        std::vector<fs::path> batch(files.begin() + i, files.begin() + std::min(files.size(), i + 100));
        int status = 0;
        const std::string out = drift(batch, status);
        if (status != 0) report += out;
    }
    EXPECT_TRUE(report.empty()) << "files out of format; mend with: clang-format -i <file>\n" << report.substr(0, 4000);
}
