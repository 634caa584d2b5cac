#pragma once
#include <QPixmap>

#include "tables/TableMenu.h"

namespace vorn::ui {

// The pictures of the large order-type tiles, drawn here in the program's colours (a table, a scooter, a
// cocktail glass, a carry bag, a courier and a list of orders), `side` pixels square.
QPixmap orderTypePicture(TableTile tile, int side);

}  // namespace vorn::ui
