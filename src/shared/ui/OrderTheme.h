#pragma once
// The order screen's colours in the light and the dark theme, and the style sheet of its buttons.
#include <QColor>
#include <QString>

namespace vorn::ui {

struct OrderTheme {
    bool dark = false;

    static OrderTheme of(bool dark) { return OrderTheme{dark}; }

    QColor canvas() const { return dark ? QColor(0x30, 0x30, 0x30) : QColor(0xFA, 0xFA, 0xFA); }
    QColor panel() const { return dark ? QColor(0x21, 0x21, 0x21) : QColor(0xFF, 0xFF, 0xFF); }
    QColor text() const { return dark ? QColor(0xFA, 0xFA, 0xFA) : QColor(0x1D, 0x1D, 0x1F); }
    // Combo headers, price-tag names, promotions: white at 24 % in the dark theme, black at 26 % in the light.
    QColor dim() const { return dark ? QColor(255, 255, 255, 61) : QColor(0, 0, 0, 66); }
    QColor border() const { return dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 38); }
    QColor indicator() const { return dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xE6, 0x51, 0x00); }
    QColor buttonFace() const { return dark ? QColor(0x42, 0x42, 0x42) : QColor(0xF2, 0xF2, 0xF4); }
    // A highlighted subcategory: white at 38 % on the dark canvas; the brand's amber on the light one.
    QColor subHighlight() const { return dark ? QColor(255, 255, 255, 97) : QColor(0xFE, 0xBF, 0x01, 150); }

    static QColor primary() { return QColor::fromRgba(0xFFFEBF01); }
    static QColor primaryDark() { return QColor::fromRgba(0xFFFF8100); }
    static QColor pay() { return QColor::fromRgba(0xFFEC6744); }
    static QColor red() { return QColor(0xE5, 0x39, 0x35); }
    static QColor green() { return QColor(0x43, 0xA0, 0x47); }
    static QColor orange() { return QColor(0xFB, 0x8C, 0x00); }
    static QColor amber() { return QColor(0xFF, 0xC1, 0x07); }

    // The order screen's own style sheet, set on its page so it travels with it.
    QString styleSheet() const;
};

}  // namespace vorn::ui
