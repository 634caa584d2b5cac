/*
 * Chooses how many columns the table grid has and keeps each table's free-layout box in the
 * settings. A box is stored as four texts, one per edge: writeBox formats them with edgeText, and
 * readBox parses them back through edge, which falls back to defaults.
 */
#include "tables/TableGridLayout.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "tables/TablesSettings.h"
#include "core/ParseInteger.h"

namespace vorn::tablegrid {

namespace {

int autoColumns(double w) {
    if (w < 600) return 2;
    if (w < 800) return 4;
    if (w < 1000) return 5;
    if (w < 1200) return 4;
    return 8;
}

std::optional<double> edgeValue(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be a finite number: "12px", "inf" and an empty text are turned away.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A stored edge that is no number reads as the edge's declared default.
double edge(const Pref& pref, int64_t tableId, const char* side) {
    const ComposedSetting<std::string> setting = key::tableEdge(std::to_string(tableId), side);
    if (auto v = edgeValue(pref.get(setting))) return *v;
    return edgeValue(setting.def).value_or(0);
}

}  // namespace

// The order matters: a fixed count from 1 to 100 replaces the automatic one, and a portrait window
// overrides both. "6" gives 6 at 1280x800 but 2 at 800x1280; "250" is out of range and gives the
// automatic 8 at 1280x800.
int columnCount(const std::string& setting, double width, double height) {
    int n = autoColumns(width);
    if (setting != "auto")
        if (auto fixed = parseInteger(setting); fixed && *fixed >= 1 && *fixed <= 100) n = static_cast<int>(*fixed);
    if (width < height) n = 2;
    return n;
}

std::string edgeText(double v) {
    // Whole values keep a decimal: 120 becomes "120.0", while 12.5 becomes "12.5" below. The 1e15
    // limit keeps the cast to long long in range.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, r.ptr) + ".0";
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

TableDataModel::Box readBox(const Pref& pref, int64_t tableId) {
    TableDataModel::Box b;
    b.left = edge(pref, tableId, "LEFT");
    b.top = edge(pref, tableId, "TOP");
    b.right = edge(pref, tableId, "RIGHT");
    b.bottom = edge(pref, tableId, "BOTTOM");
    return b;
}

void writeBox(Pref& pref, int64_t tableId, const TableDataModel::Box& box) {
    const std::string id = std::to_string(tableId);
    pref.set(key::tableEdge(id, "LEFT"), edgeText(box.left));
    pref.set(key::tableEdge(id, "TOP"), edgeText(box.top));
    pref.set(key::tableEdge(id, "RIGHT"), edgeText(box.right));
    pref.set(key::tableEdge(id, "BOTTOM"), edgeText(box.bottom));
}

}  // namespace vorn::tablegrid
