/*
 * Shows a combo's groups as tabs and the shown group's products as tiles with count steppers, and
 * lets the user confirm or leave. The choices live in state_, not in the widgets: a tap or a step
 * changes state_, and redraw() then rebuilds the tiles from it. layoutTiles() only sizes and
 * places the existing tiles, so a resize can call it without touching the choices. The view ends
 * by emitting finished, with a result when confirmed or with nothing when closed; a broken rule is
 * reported through ruleBroken and leaves the view open.
 */
#include "order/ui/ComboCustomisationView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScroller>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "base/Pref.h"
#include "base/ShownMoney.h"
#include "order/OrderSettings.h"
#include "shared/ui/Keypads.h"
#include "shared/ui/OrderIcons.h"
#include "shared/ui/OrderTheme.h"
#include "shared/ui/TileButton.h"

namespace vorn::ui {

namespace {

// Settings are stored as text. The text is read as a decimal and rounded, so " 2.6 " gives 3; text
// that is no finite number falls back to the setting's default. The range is not checked here, so
// callers must bound the result.
int prefInt(const Pref& pref, const Setting<std::string>& s) {
    bool ok = false;
    const double v = QString::fromStdString(pref.get(s)).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return QString::fromLatin1(s.def).toInt();
    return static_cast<int>(std::lround(v));
}

// The button has no parent yet; it gets one when its layout is added to the view. The accessible
// name is needed because the visible text is only a symbol.
QToolButton* headerIcon(const QString& text, const QString& name, const QColor& color) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setFixedSize(48, 48);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QToolButton { font-size: 26px; font-weight: 700; color: %1; }").arg(color.name()));
    return b;
}

}  // namespace

ComboCustomisationView::ComboCustomisationView(DatabaseController& data, const Pref& pref, ComboObject combo,
                                               std::optional<ComboSelection> edit, bool dark, QWidget* parent)
    : QWidget(parent),
      pref_(pref),
      dark_(dark),
      state_(std::make_unique<ComboCustomisationState>(data, std::move(combo), std::move(edit))) {
    setObjectName(QStringLiteral("comboCustomisation"));
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(dark_ ? QStringLiteral("QWidget#comboCustomisation { background: rgba(0,0,0,0.35); }")
                        : QStringLiteral("QWidget#comboCustomisation { background: rgba(0,0,0,0.06); }"));
    // Has to come before groups() is read, for the empty check below and for the tabs. When there
    // are no groups the constructor returns before building any widgets, which is why redraw() and
    // layoutTiles() test grid_ and resizeEvent() tests add_.
    state_->loadData();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(6, 4, 6, 6);
    col->setSpacing(4);
    if (state_->groups().empty()) {
        // A combo without groups has nothing to choose; the toolbar's combo button leaves it.
        return;
    }
    const OrderTheme th = OrderTheme::of(dark_);
    auto* header = new QHBoxLayout;
    title_ = new QLabel(QString::fromStdString(state_->combo().comboName));
    title_->setObjectName(QStringLiteral("comboTitle"));
    title_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    // A long combo name is cut off rather than widening the view or pushing the two icons out.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    close_ = headerIcon(QStringLiteral("✕"), QStringLiteral("Close"), OrderTheme::red());
    done_ = headerIcon(QStringLiteral("✓"), QStringLiteral("Done"), OrderTheme::green());
    header->addWidget(title_, 1);
    header->addWidget(close_);
    header->addWidget(done_);
    col->addLayout(header);
    connect(close_, &QToolButton::clicked, this, [this]() { Q_EMIT finished(std::nullopt); });
    connect(done_, &QToolButton::clicked, this, &ComboCustomisationView::confirm);

    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("comboTabs"));
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setDrawBase(false);
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 52px; min-width: 90px; padding: 2px 12px; margin: 2px; "
                                        "border-radius: 6px; border: 1px solid %1; }"
                                        "QTabBar::tab:selected { background: rgba(255,255,255,0.38); font-weight: 700; }")
                             .arg(dark_ ? QStringLiteral("rgba(255,255,255,0.3)") : QStringLiteral("#9e9e9e")));
    // Tabs are added in the order of groups(), because the tab index is passed to showGroup() as
    // the group's index. The signal is connected only afterwards: adding the first tab already
    // makes it current and emits currentChanged. The redraw() at the end of the constructor draws
    // the first tiles instead.
    for (const ComboGroupObject& g : state_->groups()) tabs_->addTab(QString::fromStdString(ComboCustomisationState::tabLabel(g)));
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        state_->showGroup(i);
        redraw();
    });
    col->addWidget(tabs_);

    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    // Lets a drag with the left mouse button scroll the tiles, as a finger would.
    QScroller::grabGesture(scroll_->viewport(), QScroller::LeftMouseButtonGesture);
    tilesBox_ = new QWidget;
    tilesBox_->setAttribute(Qt::WA_TranslucentBackground);
    grid_ = new QGridLayout(tilesBox_);
    grid_->setContentsMargins(0, 0, 0, 100);  // room under the last row for "Add"
    grid_->setSpacing(10);
    grid_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(tilesBox_);
    col->addWidget(scroll_, 1);

    // Belongs to no layout: it floats over the tiles, and resizeEvent() sizes and places it.
    add_ = new QPushButton(QStringLiteral("Add"), this);
    add_->setObjectName(QStringLiteral("comboAdd"));
    add_->setFocusPolicy(Qt::NoFocus);
    add_->setStyleSheet(QStringLiteral("QPushButton#comboAdd { background: %1; color: #1d1d1f; border: none; border-radius: 28px; "
                                       "min-height: 56px; min-width: 120px; font-size: 18px; font-weight: 700; }")
                            .arg(OrderTheme::primary().name()));
    connect(add_, &QPushButton::clicked, this, &ComboCustomisationView::confirm);
    (void)th;
    redraw();
}

ComboCustomisationView::~ComboCustomisationView() = default;

// Shared by the tick and "Add". A message from the validation stops here with the choices
// untouched, so the user can correct them and confirm again; finished is emitted only when there
// is a result.
void ComboCustomisationView::confirm() {
    if (state_->finished()) return;  // a second tap while the first result is being taken
    ComboCustomisationState::Confirmation c = state_->productValidation();
    if (c.message) {
        Q_EMIT ruleBroken(QString::fromStdString(*c.message));
        return;
    }
    if (c.result) Q_EMIT finished(std::move(c.result));
}

// Rebuilds every tile of the shown group from state_, so pointers obtained from tile() or
// stepper() do not hold past this call.
void ComboCustomisationView::redraw() {
    if (!grid_) return;
    const OrderTheme th = OrderTheme::of(dark_);
    // A tap calls redraw() from inside the clicked tile's own signal, so deleting the tiles
    // outright here would destroy the sender while it is still emitting.
    for (Tile& t : tiles_) retire(t.button);
    tiles_.clear();
    const auto& groups = state_->groups();
    const int shown = state_->shownGroup();
    if (shown < 0 || shown >= static_cast<int>(groups.size())) return;
    const int64_t groupId = groups[static_cast<size_t>(shown)].id;
    for (const ComboTile& ct : state_->tiles(groupId)) {
        // A product that is not readable keeps its place as a blank, disabled tile; its name is
        // still in the tooltip.
        auto* b = new TileButton(ct.readable ? QString::fromStdString(ct.name) : QString());
        b->setObjectName(QStringLiteral("comboProduct"));
        b->setFontPx(18, true);
        b->setMaxLines(2);
        b->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        b->setFace(th.buttonFace(), th.text(), th.border());
        if (ct.extraPrice != 0) b->setCornerText(QStringLiteral("+") + shownMoney(ct.extraPrice));
        b->setToolTip(QString::fromStdString(ct.name));
        b->setEnabled(ct.readable);
        auto* stepper = new CountStepper(static_cast<int>(ct.quantity), new StepperController, b);
        // Set before changed is connected below, so filling in the count does not write back to
        // state_.
        stepper->setValue(static_cast<int>(ct.quantity));
        // The handlers copy the ids because the tile list being looped over is gone by the time of
        // a tap.
        const int64_t pid = ct.productId;
        connect(b, &TileButton::clicked, this, [this, groupId, pid]() {
            state_->tap(groupId, pid);
            redraw();
        });
        connect(stepper, &CountStepper::changed, this, [this, groupId, pid](int v) {
            state_->setQuantity(groupId, pid, v);
            // Redrawn after the stepper's own click has ended: the stepper is one of the tiles.
            QMetaObject::invokeMethod(
                this, [this]() { redraw(); }, Qt::QueuedConnection);
        });
        tiles_.push_back({pid, b, stepper});
    }
    layoutTiles();
}

// Empties the grid and fills it again, since the number of columns may have changed. Deleting a
// layout item does not delete its widget, so the buttons in tiles_ survive.
void ComboCustomisationView::layoutTiles() {
    if (!grid_) return;
    while (QLayoutItem* it = grid_->takeAt(0)) delete it;
    const QSize win = window() ? window()->size() : size();
    const bool port = win.height() > win.width();
    // The width sets the columns: 500 pixels allow 500 / 150 = 3, fewer if the setting is lower,
    // and never less than one. Raising the setting to at least 1 also keeps the upper bound of the
    // clamp from falling below the lower one.
    const int avail = std::max(100, scroll_->viewport()->width());
    // A tile keeps room for two lines of its name, its extra price and the stepper: fewer columns on a
    // narrow pane rather than tiles too small to read.
    const int cols = std::clamp(avail / 150, 1, std::max(1, prefInt(pref_, key::PRODUCT_COLUMNS)));
    // Width over height of a tile. Portrait uses 1.6; landscape derives it from the window. A
    // window of 1280 x 800 gives h = 720 / 2 * 1.5 = 540 and an aspect of 640 / 540, about 1.19.
    // At a window height of 80 or less h is not positive, and 1.0 is used.
    double aspect = 1.6;
    if (!port) {
        const double h = (win.height() - 56.0 - 24.0) / 2.0 * 1.5;
        aspect = h > 0 ? (win.width() / 2.0) / h : 1.0;
    }
    // With 620 pixels and 2 columns a tile is (620 - 10) / 2 = 305 wide, so 190 high in portrait.
    // With 4 columns it is 147 wide, and the least height of 130 applies.
    const int w = std::max(60, (avail - (cols - 1) * grid_->spacing()) / cols);
    // Room for two lines of the name and the stepper beneath.
    const int h = std::max(130, static_cast<int>(w / std::max(0.3, aspect)));
    int i = 0;
    for (Tile& t : tiles_) {
        t.button->setFixedSize(w, h);
        // Leaves 2 pixels on each side of a narrow tile; on a wide one the stepper stops at 150
        // and stays at the left.
        t.stepper->setFixedWidth(std::min(w - 4, 150));
        t.stepper->adjustSize();
        t.stepper->move(2, h - t.stepper->height() - 26);  // above the extra price
        grid_->addWidget(t.button, i / cols, i % cols);
        ++i;
    }
}

// The column count and tile size follow the width, so the tiles are laid out again.
void ComboCustomisationView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutTiles();
    if (add_) {
        // No layout sizes this button, so it takes its own preferred size before being set 16
        // pixels in from the bottom right corner. Raising it keeps it above the scroll area, which
        // is its sibling.
        add_->adjustSize();
        add_->move(width() - add_->width() - 16, height() - add_->height() - 16);
        add_->raise();
    }
}

// Finds tiles of the shown group only; a product of another tab gives null.
TileButton* ComboCustomisationView::tile(int64_t productId) const {
    for (const Tile& t : tiles_)
        if (t.productId == productId) return t.button;
    return nullptr;
}

// Same limits as tile(): the shown group only, and null when the product is not there.
CountStepper* ComboCustomisationView::stepper(int64_t productId) const {
    for (const Tile& t : tiles_)
        if (t.productId == productId) return t.stepper;
    return nullptr;
}

}  // namespace vorn::ui
