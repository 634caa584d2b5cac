// The direction of includes between the areas of src/: one table says which areas each area may use, and
// every file's quoted includes are held against it; no group of files may include one another in a loop.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What each area may include, lower areas first; what an area may include, the areas above it may too.
// A widget folder `<area>/ui` may include what `<area>` may and the widget folders of those areas; the
// shell's widgets (`app/ui`) host every area's widgets. Entry points (`main*.cpp`) may include anything.
struct AreaRule {
    std::string area;
    std::vector<std::string> uses;
};
const std::vector<AreaRule>& layerTable() {
    static const std::vector<AreaRule> t = {
        {"core", {}},
        {"record", {"core"}},
        {"store", {"record"}},
        {"base", {"store"}},
        {"platform", {"base"}},
        // The record areas. Only sales looks into another: a ticket names the venue's customers.
        {"catalogue", {"base"}},
        {"venue", {"base"}},
        {"deals", {"base"}},
        {"sales", {"base", "venue"}},
        {"data", {"catalogue", "venue", "sales", "deals"}},
        {"access", {"data"}},
        {"shared", {"access"}},
        // Feature areas: each on what lies below, never on one another (they meet through ports).
        {"order", {"access", "platform", "shared"}},
        {"orderlists", {"access", "platform"}},
        {"printing", {"access", "platform"}},
        {"terminals", {"access", "platform"}},
        {"payments", {"access", "platform", "terminals", "shared"}},
        {"sync", {"access", "platform"}},
        {"events", {"access", "platform"}},
        {"tables", {"access", "platform"}},
        {"kds", {"access", "platform"}},
        {"online", {"access", "platform"}},
        {"shifts", {"access", "platform"}},
        {"customers", {"access", "platform"}},
        {"kiosk", {"access", "platform"}},
        {"settings", {"access", "platform"}},
        {"devices", {"access", "platform"}},
        {"customerdisplay", {"access", "platform"}},
        {"cluster", {"access", "platform"}},
        {"session", {"access", "platform"}},
        {"app", {"shared", "session", "terminals", "cluster", "order", "orderlists", "printing", "payments", "sync", "events", "tables", "kds", "online", "shifts",
                 "customers", "kiosk", "settings", "devices", "customerdisplay"}},
    };
    return t;
}

// Every area each area may include, itself included.
std::map<std::string, std::set<std::string>> reachable() {
    std::map<std::string, std::set<std::string>> out;
    std::function<const std::set<std::string>&(const std::string&)> reach = [&](const std::string& a) -> const std::set<std::string>& {
        auto it = out.find(a);
        if (it != out.end()) return it->second;
        std::set<std::string> r{a};
        for (const auto& rule : layerTable())
            if (rule.area == a)
                for (const auto& u : rule.uses) {
                    const auto& below = reach(u);
                    r.insert(below.begin(), below.end());
                }
        return out[a] = std::move(r);
    };
    for (const auto& rule : layerTable()) reach(rule.area);
    return out;
}

// The area of a path relative to src/: its first folder, "<area>/ui" for widgets, "main" for entry points.
std::string areaOf(const std::string& rel) {
    const std::string name = fs::path(rel).filename().string();
    if (name.rfind("main", 0) == 0 && fs::path(rel).extension() == ".cpp") return "main";
    const auto slash = rel.find('/');
    const std::string top = slash == std::string::npos ? std::string() : rel.substr(0, slash);
    return rel.find("/ui/") != std::string::npos ? top + "/ui" : top;
}

bool mayInclude(const std::map<std::string, std::set<std::string>>& reach, const std::string& from, const std::string& to) {
    if (from == "main") return true;
    const bool fromUi = from.size() > 3 && from.ends_with("/ui");
    const bool toUi = to.size() > 3 && to.ends_with("/ui");
    const std::string fromArea = fromUi ? from.substr(0, from.size() - 3) : from;
    const std::string toArea = toUi ? to.substr(0, to.size() - 3) : to;
    auto below = reach.find(fromArea);
    if (below == reach.end()) return false;
    const bool areaAllowed = below->second.count(toArea) > 0;
    if (!fromUi) return !toUi && areaAllowed;
    if (from == "app/ui") return true;  // the window hosts every area's widgets
    return areaAllowed;
}

struct SourceFile {
    std::string rel;                    // relative to src/, with "/" separators
    std::vector<std::string> includes;  // quoted includes, as written
};

std::vector<SourceFile> readTree(const fs::path& src) {
    static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<SourceFile> out;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        const auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        SourceFile f;
        f.rel = fs::relative(e.path(), src).generic_string();
        std::ifstream in(e.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, include)) f.includes.push_back(m[1]);
        out.push_back(std::move(f));
    }
    std::sort(out.begin(), out.end(), [](const SourceFile& a, const SourceFile& b) { return a.rel < b.rel; });
    return out;
}

// A class is its header and its source together: two classes that use each other form a loop even when
// no header includes the other's header.
std::string unitOf(const std::string& rel) { return fs::path(rel).replace_extension().generic_string(); }

std::vector<std::string> directionProblems(const fs::path& src, const std::vector<SourceFile>& files) {
    const auto reach = reachable();
    std::vector<std::string> out;
    std::set<std::string> unknown;
    for (const auto& f : files) {
        const std::string from = areaOf(f.rel);
        const std::string fromArea = from.ends_with("/ui") ? from.substr(0, from.size() - 3) : from;
        if (from != "main" && !reach.count(fromArea)) {
            if (unknown.insert(fromArea).second)
                out.push_back("src/" + fromArea + " has no row in the layer table (tests/layout/LayerTest.cpp)");
            continue;
        }
        for (const auto& inc : f.includes) {
            if (!fs::exists(src / inc)) {
                out.push_back("src/" + f.rel + " includes \"" + inc + "\", which is no file under src/");
                continue;
            }
            const std::string to = areaOf(inc);
            if (!mayInclude(reach, from, to))
                out.push_back("src/" + f.rel + " includes \"" + inc + "\": " + from + " may not depend on " + to);
        }
    }
    return out;
}

std::vector<std::string> loopProblems(const std::vector<SourceFile>& files) {
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& f : files) {
        const std::string u = unitOf(f.rel);
        edges[u];
        for (const auto& inc : f.includes)
            if (unitOf(inc) != u) edges[u].insert(unitOf(inc));
    }
    // Depth-first search; a unit met again while still on the path closes a loop.
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path, out;
    std::set<std::set<std::string>> reported;
    std::function<void(const std::string&)> visit = [&](const std::string& u) {
        state[u] = 1;
        path.push_back(u);
        for (const auto& v : edges[u]) {
            if (state[v] == 1) {
                auto start = std::find(path.begin(), path.end(), v);
                std::set<std::string> members(start, path.end());
                if (reported.insert(members).second) {
                    std::string text = "include loop:";
                    for (auto it = start; it != path.end(); ++it) text += " " + *it + " ->";
                    out.push_back(text + " " + v);
                }
            } else if (state[v] == 0) {
                visit(v);
            }
        }
        path.pop_back();
        state[u] = 2;
    };
    for (const auto& [u, _] : edges)
        if (state[u] == 0) visit(u);
    return out;
}

std::vector<std::string> checkTree(const fs::path& src) {
    const auto files = readTree(src);
    auto out = directionProblems(src, files);
    auto loops = loopProblems(files);
    out.insert(out.end(), loops.begin(), loops.end());
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

TEST(Layers, EveryIncludeRunsDownwardAndNoFilesIncludeEachOther) {
    const fs::path src = fs::path(VORN_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const auto problems = checkTree(src);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The check itself, on a small tree: an upward include, a loop through a header and a source, an area
// without a row, and what is allowed.
TEST(Layers, TheCheckNamesTheFileTheIncludeAndTheLoop) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path src = fs::path(dir.path().toStdString());
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((src / rel).parent_path());
        std::ofstream(src / rel) << text;
    };
    write("core/Clock.h", "#pragma once\n");
    write("base/Pref.h", "#pragma once\n#include \"core/Clock.h\"\n");
    write("app/Shell.h", "#pragma once\n#include \"base/Pref.h\"\n");
    write("app/ui/Window.h", "#pragma once\n#include \"app/Shell.h\"\n#include \"catalogue/ui/Tile.h\"\n");
    write("catalogue/ui/Tile.h", "#pragma once\n#include \"base/Pref.h\"\n#include \"app/Shell.h\"\n");
    write("catalogue/Product.cpp", "#include \"app/Shell.h\"\n#include <vector>\n");
    write("access/Gate.h", "#pragma once\n");
    write("access/Gate.cpp", "#include \"access/Gate.h\"\n#include \"access/Lock.h\"\n");
    write("access/Lock.h", "#pragma once\n");
    write("access/Lock.cpp", "#include \"access/Lock.h\"\n#include \"access/Gate.h\"\n");
    write("gadgets/Thing.h", "#pragma once\n");
    write("app/main.cpp", "#include \"app/ui/Window.h\"\n");
    write("base/Missing.cpp", "#include \"base/Nowhere.h\"\n");

    const auto problems = checkTree(src);
    const std::vector<std::string> expected = {
        "src/base/Missing.cpp includes \"base/Nowhere.h\", which is no file under src/",
        "src/catalogue/Product.cpp includes \"app/Shell.h\": catalogue may not depend on app",
        "src/catalogue/ui/Tile.h includes \"app/Shell.h\": catalogue/ui may not depend on app",
        "src/gadgets has no row in the layer table (tests/layout/LayerTest.cpp)",
        "include loop: access/Gate -> access/Lock -> access/Gate",
    };
    EXPECT_EQ(problems, expected) << joined(problems);
}

TEST(Layers, WidgetFoldersFollowTheirAreaAndTheShellHostsThemAll) {
    const auto reach = reachable();
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"sales", "venue", true},       {"venue", "sales", false},     {"catalogue", "deals", false},
        {"events", "base", true},       {"events", "app", false},      {"kiosk", "events", false},
        {"app", "events", true},        {"app", "app/ui", false},      {"kiosk/ui", "app", false},
        {"kiosk/ui", "access/ui", true}, {"kiosk/ui", "app/ui", false}, {"app/ui", "kiosk/ui", true},
        {"access/ui", "kiosk/ui", false}, {"main", "app/ui", true},    {"record", "store", false},
    };
    for (const auto& c : cases) EXPECT_EQ(mayInclude(reach, c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

}  // namespace
