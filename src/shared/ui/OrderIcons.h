#pragma once
// The order screen's small icons, drawn as vectors so they stay sharp at any size and need no files.
#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace vorn::ui::icons {

enum class Kind {
    MinusCircle,  // remove one / reduce a modifier
    PlusCircle,   // add one
    Cross,        // a voided line
    Trash,        // delete a line
    Printer,      // sent to the kitchen
    PrinterOff,   // not printed yet
    Pencil,       // edit a combo / a note
    People,       // customer
    Search,
    Menu,  // three dots
    Clock,
    Refund,     // circular arrow
    Hamburger,  // side menu
};

// Draws the icon centred in `box`.
void paint(QPainter& p, Kind kind, const QRectF& box, const QColor& color);
// The same as an icon for buttons.
QIcon icon(Kind kind, const QColor& color, int size = 32);

}  // namespace vorn::ui::icons
