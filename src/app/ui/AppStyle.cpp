/*
 * Builds the plain parts that screens share and the text of the application's style sheet. The
 * parts and the sheet are tied together by object names: pageLayout() and topBar() name their
 * widgets, and the sheet's "#name" rules pick those names up. A name changed on one side alone
 * loses its look without any error.
 */
#include "app/ui/AppStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vorn::ui {

// The page must not have a layout yet, since a Qt widget takes just one. The page owns the
// returned layout, and the caller adds its content there.
QVBoxLayout* pageLayout(QWidget* page) {
    page->setObjectName(QStringLiteral("page"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the "QWidget#page" colour would be missing on such pages.
    page->setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    return lay;
}

// The bar has no parent yet, so the caller must put it into a layout or give it one, or it is
// never freed. Whatever `row` pointed to before is overwritten; the new row belongs to the bar and
// goes with it.
QFrame* topBar(QHBoxLayout*& row) {
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("topBar"));
    row = new QHBoxLayout(bar);
    row->setContentsMargins(120, 10, 24, 10);
    return bar;
}

// Returned without a parent, like the top bar: the caller takes it over by placing it in a layout
// or a stack.
QWidget* spinnerPage() {
    auto* w = new QWidget;
    auto* lay = new QVBoxLayout(w);
    lay->setAlignment(Qt::AlignCenter);
    auto* bar = new QProgressBar;
    // An empty range, minimum equal to maximum, turns a Qt progress bar into a moving busy bar
    // with no percentage. No value has to be set afterwards.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(240);
    lay->addWidget(bar);
    return w;
}

// Rules with an object name outrank those for a bare type, even a type with ":pressed". So
// "#primary" and "#key" bring their own ":pressed" rule to change while held down, whereas
// "#confirm", which has none, stays green under the finger. A widget without a listed name falls
// back to the rule of its type. Tiles and strip buttons set minimum and maximum to the same
// height, which fixes their size whatever the label; "tileSelected" repeats the sizes of "tile",
// so change both together or a tile jumps when selected.
QString appStyleSheet() {
    return QStringLiteral(R"(
* { font-family: "DejaVu Sans", "Noto Sans", sans-serif; font-size: 18px; color: #1d1d1f; }
QWidget#page { background: #f5f5f7; }
QWidget#darkPage { background: #212121; }
QLabel#logo { font-size: 64px; font-weight: 800; color: #ff8100; letter-spacing: 2px; }
QLabel#logoSmall { font-size: 34px; font-weight: 800; color: #ff8100; }
QLabel#codeDigit { font-size: 30px; font-weight: 700; background: white; border: 1px solid #d0d0d0; border-radius: 12px; }
QLabel#countdown { font-size: 20px; font-weight: 700; border: 4px solid #ffc000; border-radius: 32px; }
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
QPushButton#link { background: transparent; border: none; font-style: italic; color: #555; }
QPushButton#key { min-width: 110px; min-height: 80px; font-size: 26px; border-radius: 5px; border: none;
                  background: rgba(255, 255, 255, 0.05); color: #fafafa; }
QPushButton#key:pressed { background: rgba(255, 255, 255, 0.18); }
QPushButton#tile { min-width: 150px; max-width: 150px; min-height: 100px; max-height: 100px; background: white;
                   border: 1px solid #d8d8dc; font-weight: 600; font-size: 16px; padding: 0 4px; }
QPushButton#tileSelected { min-width: 150px; max-width: 150px; min-height: 100px; max-height: 100px; background: white;
                           border: 2px solid #e53935; font-weight: 700; font-size: 16px; padding: 0 4px; }
QPushButton#strip { min-height: 30px; max-height: 30px; padding: 0 10px; border: none; border-radius: 6px;
                    background: rgba(128, 128, 128, 0.18); color: #777; font-size: 13px; }
QToolButton#menu { min-width: 56px; min-height: 56px; font-size: 28px; color: #fafafa; border: none; }
QComboBox { min-height: 48px; padding: 0 12px; border: 1px solid #c7c7cc; border-radius: 8px; background: white; font-size: 18px; }
QFrame#topBar { background: white; border-bottom: 1px solid #e0e0e5; }
QFrame#card { background: white; border-radius: 20px; }
QLabel#dialogTitle { font-size: 24px; font-weight: 700; }
QLabel#dialogText { font-size: 20px; }
QLabel#dialogCaption { font-size: 16px; font-weight: bold; }
QPushButton#confirm { background: #43a047; color: white; border: none; font-weight: 700; }
QPushButton#danger { background: #b71c1c; color: white; border: none; font-weight: 700; }
QPushButton#close { background: rgba(67, 160, 71, 0.5); border: 1px solid #9e9e9e; min-width: 260px; }
QWidget#backdrop { background: rgba(0, 0, 0, 0.55); }
QProgressBar { min-height: 8px; max-height: 8px; border: none; border-radius: 4px; background: #e0e0e0; }
QProgressBar::chunk { background: #febf01; border-radius: 4px; }
)");
}

}  // namespace vorn::ui
