#pragma once
#include <cstdint>
#include <string>

#include "data/TableDataModel.h"

namespace vorn {

class Pref;

// The placing rules of the table grid: columns of the regular grid, and each table's box in the free
// layout, kept in the settings store under the table's id.
namespace tablegrid {

// Columns for an area of that largest width and height; "auto" follows the width. A setting that is not a
// whole number of at least 1 counts as "auto". An upright area always gets 2.
int columnCount(const std::string& setting, double width, double height);

// Regular grid cells: 20 of padding, 10 between cells, each cell 1.2 times as wide as high.
inline constexpr double kPadding = 20;
inline constexpr double kSpacing = 10;
inline constexpr double kCellAspect = 1.2;

// The box of a table in the free layout: the edges under id + "LEFT", "TOP", "RIGHT", "BOTTOM"
// (5, 5, 250, 200 when unset or not a number).
TableDataModel::Box readBox(const Pref& pref, int64_t tableId);
// Stores the edges in the order LEFT, TOP, RIGHT, BOTTOM as decimal text (250 as "250.0", 40.5 as "40.5").
void writeBox(Pref& pref, int64_t tableId, const TableDataModel::Box& box);
// A double as the settings keep it: the shortest text that reads back the same, with ".0" when whole.
std::string edgeText(double v);

}  // namespace tablegrid
}  // namespace vorn
