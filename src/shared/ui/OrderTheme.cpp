/*
 * Builds the order screen's style sheet by filling the theme's colours into one fixed template.
 * Colours that follow the theme go in through numbered markers, while accents such as the pay
 * button's are written out and look the same in both themes. The text is made afresh on each call,
 * so a change of theme shows only after the new sheet has been set.
 */
#include "shared/ui/OrderTheme.h"

namespace vorn::ui {

QString OrderTheme::styleSheet() const {
    // The locals share their names with the colour methods, hence this-> in the calls. name()
    // gives "#rrggbb" without alpha, which suits these opaque colours.
    const QString text = this->text().name();
    const QString canvas = this->canvas().name();
    const QString panel = this->panel().name();
    const QString face = buttonFace().name();
    // Written as rgba() text because the border is translucent and name() would drop its alpha.
    const QString border = dark ? QStringLiteral("rgba(255,255,255,0.16)") : QStringLiteral("rgba(0,0,0,0.14)");
    // Markers: %1 text, %2 canvas, %3 panel, %4 button face, %5 border, %6 the pressed and
    // send-button grey. The argument order at the end must match. Rules match on object names and
    // the "selected" property; Qt does not restyle a widget by itself when such a property
    // changes, so it has to be polished again.
    return QStringLiteral(R"(
QWidget#orderScreen, QWidget#orderPane { background: %2; }
QWidget#orderScreen QLabel { color: %1; }
QWidget#orderScreen QPushButton, QWidget#orderPanel QPushButton {
    min-height: 44px; padding: 0 10px; border-radius: 6px; border: 1px solid %5; background: %4;
    color: %1; font-size: 16px; }
QWidget#orderScreen QPushButton:pressed, QWidget#orderPanel QPushButton:pressed { background: %6; }
QWidget#orderScreen QPushButton#toolbarButton, QWidget#orderPanel QPushButton#toolbarButton { font-weight: 400; }
QPushButton#categoryButton, QPushButton#subcategoryButton { border-radius: 4px; }
QPushButton#categoryButton[selected="true"] { background: #ff8100; color: white; border: none; font-weight: 700; }
QWidget#orderScreen QPushButton#send, QWidget#orderPanel QPushButton#send { background: %6; font-size: 20px; font-weight: 700; }
QWidget#orderScreen QPushButton#pay, QWidget#orderPanel QPushButton#pay { background: #ec6744; color: white; border: none; font-size: 20px; font-weight: 700; }
QWidget#orderScreen QPushButton#fastCash, QWidget#orderPanel QPushButton#fastCash { min-height: 60px; font-size: 15px; font-weight: 600; padding: 0px; }
QWidget#orderScreen QPushButton#confirm, QWidget#orderPanel QPushButton#confirm { background: #43a047; color: white; border: none; font-weight: 700; }
QWidget#orderScreen QPushButton#groupButton[selected="true"], QWidget#orderPanel QPushButton#groupButton[selected="true"] { background: #febf01; color: #1d1d1f; border: none; font-weight: 700; }
QWidget#orderScreen QPushButton#modifierAction, QWidget#orderPanel QPushButton#modifierAction { font-size: 15px; }
QWidget#cartPane, QWidget#footer { background: %3; }
QFrame#customerBar { background: #c62828; }
QFrame#customerBar QLabel { color: white; font-size: 14px; font-weight: 600; }
QLabel#noteLabel { font-size: 16px; }
QLabel#qtyLabel { font-size: 18px; font-weight: 700; }
QTabBar::tab { min-height: 44px; min-width: 120px; font-size: 17px; color: %1; background: %4; border: none; }
QTabBar::tab:selected { background: #febf01; color: #1d1d1f; font-weight: 700; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
)")
        .arg(text, canvas, panel, face, border, dark ? QStringLiteral("#616161") : QStringLiteral("#e0e0e0"));
}

}  // namespace vorn::ui
