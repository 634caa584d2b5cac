/*
 * Builds the common frame of a page and its top bar and supplies the style sheet that gives the
 * widgets their look. The two are tied together by object names: the builders name their widgets
 * "page" and "topBar", and the sheet's rules select by those names. A name changed on one side
 * only raises no error; the widget just falls back to the general rules. The sheet takes effect
 * only once the caller sets it on the application or on a widget.
 */
#include "base/ui/AppStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/ui/Spinner.h"

namespace vorn::ui {

// Call this once for a page, before it has a layout, because Qt does not install a second layout
// over an existing one. It replaces any object name set earlier, so a page that wants the
// "darkPage" rule must set that name afterwards. The page owns the returned layout.
QVBoxLayout* pageLayout(QWidget* page) {
    page->setObjectName(QStringLiteral("page"));
    // A subclass of QWidget does not paint a style sheet background by itself; without this
    // attribute the page's grey would be missing. The top bar needs no such line, since QFrame
    // draws its styled background on its own.
    page->setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    return lay;
}

// Gives back two things: the bar as the result and its row through the reference, whose former
// value is overwritten. The bar has no parent yet, so the caller must put it into a layout or give
// it one; the row belongs to the bar and goes with it.
QFrame* topBar(QHBoxLayout*& row) {
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("topBar"));
    row = new QHBoxLayout(bar);
    row->setContentsMargins(kStripReserve, 10, 24, 10);
    return bar;
}

QWidget* spinnerPage() { return centredSpinner(); }

// A rule with an object name outranks one without, and properties it leaves out still come from
// the general rule: a "confirm" button is green by its own rule and 56 pixels high by QPushButton.
// For the same reason the pressed colour of a named button with its own background has to come
// from a named rule, as in #primary:pressed. The round tool buttons have a radius of half their
// size, 28 for 56 and 24 for 48, so change both together.
QString appStyleSheet() {
    // The raw string ends at the first closing bracket followed directly by a double quote, so
    // that pair must not occur inside the sheet.
    return QStringLiteral(R"(
* { font-family: "DejaVu Sans", "Noto Sans", sans-serif; font-size: 18px; color: #1d1d1f; }
QWidget#page { background: #f5f5f7; }
QWidget#darkPage { background: #212121; }
QLabel#logoImage { font-size: 34px; font-weight: 800; color: #ff8100; }
QLabel#codeDigit { font-size: 30px; font-weight: 700; background: white; border: 1px solid #d0d0d0; border-radius: 12px; }
QLabel#pinPurpose { font-size: 20px; font-weight: 600; color: #febf01; }
QLabel#splashText { font-size: 30px; color: #1d1d1f; }
QLabel#title { font-size: 28px; font-weight: 700; }
QLabel#subtitle { font-size: 20px; color: #555; }
QLabel#notice { font-size: 25px; color: #333; }
QLabel#placeholderTitle { font-size: 34px; font-weight: 700; color: #1d1d1f; }
QLabel#placeholderText { font-size: 20px; color: #666; }
QLabel#clockTime { font-size: 30px; font-weight: 500; letter-spacing: 5px; color: #fafafa; }
QLabel#clockDate { font-size: 20px; color: #e0e0e0; }
QLabel#footer { font-size: 15px; font-weight: 700; color: #bdbdbd; }
QLabel#pinDot { font-size: 26px; color: #fafafa; min-width: 36px; min-height: 36px; }
QLabel#training { font-size: 55px; font-weight: 800; color: rgba(229, 57, 53, 0.4); }
QLineEdit { min-height: 56px; padding: 0 16px; border: 2px solid #d0d0d5; border-radius: 10px; background: white; font-size: 20px; }
QLineEdit:focus { border-color: #febf01; }
QPushButton { min-height: 56px; padding: 0 24px; border-radius: 10px; border: 1px solid #c7c7cc; background: #f5f5f5; font-size: 20px; }
QPushButton:pressed { background: #e0e0e0; }
QPushButton#primary { background: #febf01; border: none; font-weight: 700; color: #1d1d1f; }
QPushButton#primary:pressed { background: #ff8100; }
QPushButton#link { background: transparent; border: none; font-style: italic; color: #555; padding: 0 8px; }
QPushButton#key { min-width: 44px; min-height: 44px; padding: 0; font-size: 22px; border-radius: 5px; border: none;
                  background: rgba(255, 255, 255, 0.05); color: #fafafa; }
QPushButton#key:pressed { background: rgba(255, 255, 255, 0.18); }
QPushButton#tile { min-width: 150px; max-width: 150px; min-height: 100px; max-height: 100px; background: white;
                   border: 1px solid #d8d8dc; font-weight: 600; font-size: 16px; padding: 0 4px; }
QPushButton#tileSelected { min-width: 150px; max-width: 150px; min-height: 100px; max-height: 100px; background: white;
                           border: 2px solid #e53935; font-weight: 700; font-size: 16px; padding: 0 4px; }
QToolButton#strip { min-width: 44px; max-width: 44px; min-height: 44px; max-height: 44px; padding: 0; border: none;
                    border-radius: 6px; background: rgba(255, 255, 255, 0.72); }
QToolButton#strip:pressed { background: rgba(200, 200, 200, 0.9); }
QWidget#shiftDot { background: rgba(67, 160, 71, 0.8); border-radius: 8px; }
QToolButton#menu { min-width: 56px; min-height: 56px; border: none; border-radius: 28px; }
QToolButton#menu:pressed { background: rgba(255, 255, 255, 0.12); }
QToolButton#icon { min-width: 48px; min-height: 48px; border: none; border-radius: 24px; background: transparent; }
QToolButton#icon:pressed { background: rgba(0, 0, 0, 0.08); }
QToolButton#eye { min-width: 48px; max-width: 48px; min-height: 48px; max-height: 48px; border: none; background: transparent; }
QMenu { background: white; border: 1px solid #d0d0d5; padding: 4px 0; }
QMenu::item { min-height: 48px; padding: 0 32px 0 24px; font-size: 20px; color: #1d1d1f; }
QMenu::item:selected { background: #fff3cd; }
QComboBox { min-height: 48px; padding: 0 12px; border: 1px solid #c7c7cc; border-radius: 8px; background: white; font-size: 18px; }
QComboBox::drop-down { width: 48px; border: none; }
QComboBox::down-arrow { image: url(:/assets/images/chevron-down.png); width: 20px; height: 20px; }
QComboBox QAbstractItemView { font-size: 18px; }
QAbstractItemView#touchRows { font-size: 18px; background: white; border: 1px solid #d0d0d5; }
QFrame#topBar { background: white; border-bottom: 1px solid #e0e0e5; }
QFrame#card { background: white; border-radius: 20px; }
QFrame#cardAlert { background: white; border-radius: 5px; border: 1px solid #9e9e9e; }
QFrame#snackbar { background: #323232; border-radius: 8px; }
QLabel#snackbarTitle { color: white; font-size: 18px; font-weight: 700; }
QLabel#snackbarText { color: white; font-size: 18px; }
QLabel#countdownLine { font-size: 18px; color: #555; }
QLabel#dialogTitle { font-size: 24px; font-weight: 700; }
QLabel#dialogText { font-size: 20px; }
QLabel#dialogCaption { font-size: 16px; font-weight: bold; }
QPushButton#confirm { background: #43a047; color: white; border: none; font-weight: 700; }
QPushButton#danger { background: #b71c1c; color: white; border: none; font-weight: 700; }
QPushButton#close { background: rgba(67, 160, 71, 0.5); border: 1px solid #9e9e9e; min-width: 260px; }
QWidget#backdrop { background: rgba(0, 0, 0, 0.54); }
QWidget#backdropDark { background: rgba(0, 0, 0, 0.9); }
QWidget#banner { background: transparent; }
QToolButton#dialogClose { min-width: 44px; min-height: 44px; border: none; border-radius: 22px; background: transparent; }
QToolButton#dialogClose:pressed { background: rgba(0, 0, 0, 0.08); }
QScrollArea#pageScroll { background: transparent; border: none; }
QWidget#scrollBody { background: transparent; }
)");
}

}  // namespace vorn::ui
