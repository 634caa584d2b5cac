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

// The tiers, lowest first. An area's declared edges run to lower tiers only; within the foundation, the
// record areas and the data tier an area may also use an earlier area of its own tier (the table's order).
// Services and features never use an area of their own tier: a feature reaches a service directly and
// another feature only through the shell.
enum class Tier { Foundation, Records, Data, Shared, Service, Feature, Shell };

const char* tierName(Tier t) {
    switch (t) {
        case Tier::Foundation:
            return "foundation";
        case Tier::Records:
            return "record areas";
        case Tier::Data:
            return "data";
        case Tier::Shared:
            return "shared";
        case Tier::Service:
            return "service";
        case Tier::Feature:
            return "feature";
        case Tier::Shell:
            return "shell";
    }
    return "?";
}

bool sameTierAllowed(Tier t) { return t == Tier::Foundation || t == Tier::Records || t == Tier::Data; }

// Each area with its tier and the areas it declares it uses; what those use, it may use too. A widget
// folder `<area>/ui` may include what `<area>` may and the widget folders of those areas; the shell's
// widgets (`app/ui`) host every area's widgets. Entry points (`main*.cpp`) may include anything.
struct AreaRule {
    std::string area;
    Tier tier;
    std::vector<std::string> uses;
};
using LayerTable = std::vector<AreaRule>;

const LayerTable& layerTable() {
    static const LayerTable t = {
        {"core", Tier::Foundation, {}},
        {"record", Tier::Foundation, {"core"}},
        {"store", Tier::Foundation, {"record"}},
        {"base", Tier::Foundation, {"store"}},
        {"platform", Tier::Foundation, {"base"}},
        // Only sales looks into another record area: a ticket names the venue's customers.
        {"catalogue", Tier::Records, {"base"}},
        {"venue", Tier::Records, {"base"}},
        {"deals", Tier::Records, {"base"}},
        {"sales", Tier::Records, {"base", "venue"}},
        {"data", Tier::Data, {"catalogue", "venue", "sales", "deals"}},
        {"access", Tier::Data, {"data"}},
        // What several features draw or compute alike: amounts, keypads, list views, cart rows.
        {"shared", Tier::Shared, {"access"}},
        {"terminals", Tier::Service, {"access", "platform"}},
        {"printing", Tier::Service, {"access", "platform"}},
        {"sync", Tier::Service, {"access", "platform"}},
        {"cluster", Tier::Service, {"access", "platform"}},
        {"events", Tier::Service, {"access", "platform"}},
        {"order", Tier::Feature, {"shared", "platform", "terminals", "printing"}},
        {"payments", Tier::Feature, {"shared", "platform", "terminals", "printing"}},
        {"kiosk", Tier::Feature, {"shared", "platform", "terminals", "printing"}},
        {"orderlists", Tier::Feature, {"shared", "platform", "printing"}},
        {"session", Tier::Feature, {"access", "platform", "events"}},
        {"tables", Tier::Feature, {"shared", "platform", "terminals", "printing", "cluster", "sync"}},
        {"kds", Tier::Feature, {"shared", "platform"}},
        {"online", Tier::Feature, {"shared", "access", "platform", "sync", "printing", "cluster"}},
        {"shifts", Tier::Feature, {"shared", "access", "platform", "printing", "events"}},
        {"customers", Tier::Feature, {"shared", "access", "platform", "terminals", "printing", "sync"}},
        {"settings", Tier::Feature, {"access", "platform", "printing", "terminals"}},
        {"devices", Tier::Feature, {"shared", "access", "platform", "printing"}},
        {"customerdisplay", Tier::Feature, {"access", "platform", "events", "cluster"}},
        {"app",
         Tier::Shell,
         {"session", "order", "orderlists", "payments", "tables", "kds", "online", "shifts", "customers", "kiosk", "settings", "devices",
          "customerdisplay", "terminals", "printing", "sync", "cluster", "events"}},
    };
    return t;
}

// Includes that cross the tiers on purpose, each with its reason. A feature's route names (the
// `<area>/<Area>Routes.h` header, which may include no header of ours) are how one screen opens another
// through the navigator: any feature may name them. Nothing else is excused.
bool isRouteNames(const std::string& rel) {
    const fs::path p(rel);
    return p.parent_path().has_parent_path() == false && p.filename().string().ends_with("Routes.h");
}

// What is wrong with a table itself: an edge to an area without a row, an edge that does not run down the
// tiers, and a loop of edges.
std::vector<std::string> tableProblems(const LayerTable& table) {
    std::vector<std::string> out;
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < table.size(); ++i) index[table[i].area] = i;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& rule = table[i];
        for (const auto& u : rule.uses) {
            auto it = index.find(u);
            if (it == index.end()) {
                out.push_back(rule.area + " uses " + u + ", which has no row");
                continue;
            }
            const auto& target = table[it->second];
            const bool down = target.tier < rule.tier || (target.tier == rule.tier && sameTierAllowed(rule.tier) && it->second < i);
            if (!down) out.push_back(rule.area + " (" + tierName(rule.tier) + ") may not use " + u + " (" + tierName(target.tier) + ")");
        }
    }
    return out;
}

// Every area each area may include, itself included.
std::map<std::string, std::set<std::string>> reachable(const LayerTable& table = layerTable()) {
    std::map<std::string, std::set<std::string>> out;
    std::set<std::string> onPath;
    std::function<const std::set<std::string>&(const std::string&)> reach = [&](const std::string& a) -> const std::set<std::string>& {
        auto it = out.find(a);
        if (it != out.end()) return it->second;
        std::set<std::string> r{a};
        if (onPath.insert(a).second) {  // a loop in the table is reported by tableProblems, not followed here
            for (const auto& rule : table)
                if (rule.area == a)
                    for (const auto& u : rule.uses) {
                        const auto& below = reach(u);
                        r.insert(below.begin(), below.end());
                    }
            onPath.erase(a);
        }
        return out[a] = std::move(r);
    };
    for (const auto& rule : table) reach(rule.area);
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

Tier tierOf(const std::string& area) {
    for (const auto& rule : layerTable())
        if (rule.area == area) return rule.tier;
    return Tier::Foundation;
}

std::vector<std::string> directionProblems(const fs::path& src, const std::vector<SourceFile>& files) {
    const auto reach = reachable();
    std::vector<std::string> out;
    std::set<std::string> routeHeaders;
    for (const auto& f : files)
        if (isRouteNames(f.rel) && tierOf(areaOf(f.rel)) == Tier::Feature) routeHeaders.insert(f.rel);
    std::set<std::string> unknown;
    for (const auto& f : files) {
        const std::string from = areaOf(f.rel);
        const std::string fromArea = from.ends_with("/ui") ? from.substr(0, from.size() - 3) : from;
        if (from != "main" && !reach.count(fromArea)) {
            if (unknown.insert(fromArea).second)
                out.push_back("src/" + fromArea + " has no row in the layer table (tests/layout/LayerTest.cpp)");
            continue;
        }
        if (routeHeaders.count(f.rel) && !f.includes.empty()) {
            out.push_back("src/" + f.rel + " includes \"" + f.includes.front() + "\": a feature's route names include nothing of ours");
            continue;
        }
        for (const auto& inc : f.includes) {
            if (!fs::exists(src / inc)) {
                out.push_back("src/" + f.rel + " includes \"" + inc + "\", which is no file under src/");
                continue;
            }
            const std::string to = areaOf(inc);
            const bool fromFeature = reach.count(fromArea) && tierOf(fromArea) == Tier::Feature;
            if (fromFeature && routeHeaders.count(inc)) continue;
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

// The check itself, on a small tree: an upward include, a feature on another and on a service it does not
// declare, a service on a feature's route names, a loop through a header and a source, an area without a
// row, and what is allowed.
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
    // Features meet through the shell; a route-name header is the one thing of another feature they name.
    write("tables/TableRoutes.h", "#pragma once\n#include <QString>\n");
    write("order/OrderRoutes.h", "#pragma once\n#include \"core/Clock.h\"\n");
    write("kds/KdsScreen.h", "#pragma once\n#include \"tables/TableRoutes.h\"\n#include \"order/OrderRoutes.h\"\n");
    write("kds/KdsScreen.cpp", "#include \"kds/KdsScreen.h\"\n#include \"tables/TableScreen.h\"\n");
    write("tables/TableScreen.h", "#pragma once\n#include \"payments/Pay.h\"\n");
    write("payments/Pay.h", "#pragma once\n");
    write("printing/Printer.h", "#pragma once\n#include \"access/Gate.h\"\n");
    write("printing/Printer.cpp", "#include \"printing/Printer.h\"\n#include \"tables/TableRoutes.h\"\n");

    const auto problems = checkTree(src);
    const std::vector<std::string> expected = {
        "src/base/Missing.cpp includes \"base/Nowhere.h\", which is no file under src/",
        "src/catalogue/Product.cpp includes \"app/Shell.h\": catalogue may not depend on app",
        "src/catalogue/ui/Tile.h includes \"app/Shell.h\": catalogue/ui may not depend on app",
        "src/gadgets has no row in the layer table (tests/layout/LayerTest.cpp)",
        "src/kds/KdsScreen.cpp includes \"tables/TableScreen.h\": kds may not depend on tables",
        "src/order/OrderRoutes.h includes \"core/Clock.h\": a feature's route names include nothing of ours",
        "src/printing/Printer.cpp includes \"tables/TableRoutes.h\": printing may not depend on tables",
        "src/tables/TableScreen.h includes \"payments/Pay.h\": tables may not depend on payments",
        "include loop: access/Gate -> access/Lock -> access/Gate",
    };
    EXPECT_EQ(problems, expected) << joined(problems);
}

TEST(Layers, TheTableRunsDownTheTiers) {
    const auto problems = tableProblems(layerTable());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The table check on small tables: each shows one edge the tiers forbid.
TEST(Layers, TheTableCheckNamesTheEdgeAgainstTheTiers) {
    struct Case {
        const char* what;
        LayerTable table;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a feature on another",
         {{"access", Tier::Data, {}}, {"order", Tier::Feature, {"access"}}, {"kiosk", Tier::Feature, {"order"}}},
         {"kiosk (feature) may not use order (feature)"}},
        {"a service on a feature",
         {{"access", Tier::Data, {}}, {"order", Tier::Feature, {"access"}}, {"printing", Tier::Service, {"order"}}},
         {"printing (service) may not use order (feature)"}},
        {"a service on another",
         {{"sync", Tier::Service, {}}, {"printing", Tier::Service, {"sync"}}},
         {"printing (service) may not use sync (service)"}},
        {"a loop within a tier",
         {{"core", Tier::Foundation, {"base"}}, {"base", Tier::Foundation, {"core"}}},
         {"core (foundation) may not use base (foundation)"}},
        {"the shared tier on a feature",
         {{"order", Tier::Feature, {}}, {"shared", Tier::Shared, {"order"}}},
         {"shared (shared) may not use order (feature)"}},
        {"an area without a row", {{"order", Tier::Feature, {"gadgets"}}}, {"order uses gadgets, which has no row"}},
        {"what is allowed",
         {{"core", Tier::Foundation, {}},
          {"base", Tier::Foundation, {"core"}},
          {"access", Tier::Data, {"base"}},
          {"shared", Tier::Shared, {"access"}},
          {"printing", Tier::Service, {"access"}},
          {"order", Tier::Feature, {"shared", "printing"}},
          {"app", Tier::Shell, {"order"}}},
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(tableProblems(c.table), c.expected) << c.what;
}

TEST(Layers, WidgetFoldersFollowTheirAreaAndTheShellHostsThemAll) {
    const auto reach = reachable();
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"sales", "venue", true},
        {"venue", "sales", false},
        {"catalogue", "deals", false},
        {"events", "base", true},
        {"events", "app", false},
        {"kiosk", "events", false},
        {"app", "events", true},
        {"app", "app/ui", false},
        {"kiosk/ui", "app", false},
        {"kiosk/ui", "access/ui", true},
        {"kiosk/ui", "app/ui", false},
        {"app/ui", "kiosk/ui", true},
        {"access/ui", "kiosk/ui", false},
        {"main", "app/ui", true},
        {"record", "store", false},
        {"order", "terminals", true},
        {"order", "payments", false},
        {"terminals", "order", false},
        {"payments/ui", "shared/ui", true},
        {"shared", "order", false},
        {"session", "events", true},
        {"printing", "sync", false},
        {"shared", "terminals", false},
        {"app", "session", true},
    };
    for (const auto& c : cases) EXPECT_EQ(mayInclude(reach, c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

}  // namespace
