// Reads of settings name a declared setting and take its declared default: the store's untyped readers,
// which take a key name and a default of the caller's, are left to the store itself and to the few places
// that read keys no area declares.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Files (relative to the scanned root) that may call the untyped readers, and why.
const std::map<std::string, std::string>& allowed() {
    static const std::map<std::string, std::string> m = {
        {"src/base/Pref.h", "the store's own readers"},
        {"src/base/Pref.cpp", "the store's own readers"},
        {"src/sync/SyncTimes.cpp", "last-sync times, named by the record kinds' download tables"},
    };
    return m;
}

// Every call of an untyped reader outside the allowed files, as "file:line: text".
std::vector<std::string> untypedReads(const fs::path& root) {
    static const std::regex call(R"re(\b(getPref|getPrefDef|getPrefBool|getPrefBoolDef|getNumber)\s*\()re");
    std::vector<std::string> out;
    for (const char* top : {"src", "tools"}) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string rel = fs::relative(e.path(), root).generic_string();
            if (allowed().count(rel)) continue;
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (std::regex_search(line, call)) out.push_back(rel + ":" + std::to_string(n) + ": " + line);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST(SettingsReads, NoCallSiteGivesADefaultOfItsOwn) {
    const auto found = untypedReads(fs::path(VORN_SOURCE_DIR));
    EXPECT_TRUE(found.empty()) << "read these through their declared settings (pref.get(key::X)):\n" << joined(found);
}

TEST(SettingsReads, TheCheckFindsUntypedReadsAndSparesTheStore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = fs::path(dir.path().toStdString());
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("src/base/Pref.cpp", "std::string Pref::getPref(const std::string& k, const std::string& d) const;\n");
    write("src/order/Screen.cpp", "bool a = pref.get(key::FAST_CASH);\nbool b = pref.getPrefBool(\"FAST_CASH\", true);\n");
    write("tools/sim/Main.cpp", "auto t = p->getPrefDef(\"TOKEN\", \"\");\n");
    const std::vector<std::string> expected = {
        "src/order/Screen.cpp:2: bool b = pref.getPrefBool(\"FAST_CASH\", true);",
        "tools/sim/Main.cpp:1: auto t = p->getPrefDef(\"TOKEN\", \"\");",
    };
    EXPECT_EQ(untypedReads(root), expected) << joined(untypedReads(root));
}
