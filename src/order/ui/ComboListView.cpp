/*
 * Builds the combo picker from the list state: the search text and the selected category go into
 * the state, and the widgets are then rebuilt from what it returns. A redraw replaces the category
 * buttons and tiles and lays both grids out again, while a resize only places the existing ones
 * anew. Adding a combo is not done here: the tiles emit quickAdd or customise with a copy of their
 * combo. Widget pointers handed out by the lookup methods therefore hold only until the next
 * redraw.
 */
#include "order/ui/ComboListView.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScroller>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "base/Pref.h"
#include "base/ShownMoney.h"
#include "order/OrderSettings.h"
#include "shared/ui/OrderIcons.h"
#include "shared/ui/OrderTheme.h"
#include "shared/ui/TileButton.h"

namespace vorn::ui {

namespace {

// Reads a number kept as text and rounds it, so "2.6" gives 3. Text that is no finite number falls
// back to the setting's default, and a default that is not an integer gives 0. The callers clamp
// the result, so zero or a negative number does not reach the layout.
int prefInt(const Pref& pref, const Setting<std::string>& s) {
    bool ok = false;
    const double v = QString::fromStdString(pref.get(s)).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return QString::fromLatin1(s.def).toInt();
    return static_cast<int>(std::lround(v));
}

}  // namespace

ComboListView::ComboListView(DatabaseController& data, const Pref& pref, bool dark, QWidget* parent)
    : QWidget(parent), pref_(pref), dark_(dark), state_(std::make_unique<ComboListState>(data)) {
    setObjectName(QStringLiteral("comboList"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(6);
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("comboSearch"));
    search_->setPlaceholderText(QStringLiteral("Search combos ..."));
    search_->setMinimumHeight(48);
    search_->addAction(icons::icon(icons::Kind::Search, QColor(0x75, 0x75, 0x75), 24), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    col->addWidget(search_);
    categoryBox_ = new QWidget;
    categoryGrid_ = new QGridLayout(categoryBox_);
    categoryGrid_->setContentsMargins(0, 0, 0, 0);
    categoryGrid_->setSpacing(6);
    col->addWidget(categoryBox_);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScroller::grabGesture(scroll_->viewport(), QScroller::LeftMouseButtonGesture);
    tilesBox_ = new QWidget;
    tilesGrid_ = new QGridLayout(tilesBox_);
    tilesGrid_->setContentsMargins(0, 0, 0, 0);
    tilesGrid_->setSpacing(8);
    tilesGrid_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(tilesBox_);
    col->addWidget(scroll_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
        state_->setSearch(t.toStdString());
        redraw();
    });
    // The state must be loaded before the first redraw, which reads its categories and combos. The
    // sizes used here are provisional, since resizeEvent() lays both grids out again.
    state_->load();
    redraw();
}

ComboListView::~ComboListView() = default;

// The shape of the top-level window decides, not that of this view, which may be a tall pane in a
// wide window. A square window counts as landscape.
bool ComboListView::portrait() const {
    const QWidget* w = window();
    return w && w->height() > w->width();
}

void ComboListView::redraw() {
    const OrderTheme th = OrderTheme::of(dark_);
    // A category click calls redraw() from inside that button's own signal, so the old buttons go
    // to retire() and are not deleted on the spot.
    for (auto& [id, b] : categoryButtons_) retire(b);
    categoryButtons_.clear();
    const int catHeight = std::max(44, prefInt(pref_, key::ENLARDED_SUB_CATEGORY_SINGLE_HEIGHT));
    for (const ComboCategoryGroupingObject& c : state_->categories()) {
        auto* b = new TileButton(QString::fromStdString(c.catName));
        b->setFixedHeight(catHeight);
        b->setMinimumWidth(10);
        b->setMaxLines(2);
        b->setFace(th.buttonFace(), th.text(), th.border());
        b->setSelectedFace(th.subHighlight(), th.text());
        b->setSelected(state_->selectedCategoryId() == c.id);
        // The id is copied because c refers into the state's list, while the click comes long
        // after this loop.
        const int64_t id = c.id;
        connect(b, &TileButton::clicked, this, [this, id]() {
            state_->selectCategory(id);
            redraw();
        });
        categoryButtons_.push_back({id, b});
    }
    layoutCategories();

    for (Tile& t : tiles_) retire(t.button);
    tiles_.clear();
    const int nameSize = std::max(8, prefInt(pref_, key::COMBO_NAME));
    for (const ComboObject& c : state_->combos()) {
        auto* b = new TileButton(QString::fromStdString(c.comboName));
        b->setObjectName(QStringLiteral("comboTile"));
        b->setFontPx(nameSize, true);
        b->setMaxLines(3);
        b->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        b->setRadius(5);
        b->setFace(dark_ ? QColor(0x42, 0x42, 0x42) : QColor(Qt::white), th.text(), QColor(0x9E, 0x9E, 0x9E));
        b->setCornerText(shownMoney(c.comboPrice));
        b->setToolTip(QString::fromStdString(c.comboName));
        // The pencil is a child of its tile and goes with it, so only t.button is retired above.
        // As a separate button it takes its own clicks, which keeps a tap on it from counting as a
        // quick add.
        auto* edit = new QToolButton(b);
        edit->setObjectName(QStringLiteral("comboEdit"));
        edit->setAccessibleName(QStringLiteral("Customise"));
        edit->setIcon(icons::icon(icons::Kind::Pencil, th.text(), 22));
        edit->setIconSize(QSize(22, 22));
        edit->setFixedSize(44, 44);
        edit->setAutoRaise(true);
        edit->setFocusPolicy(Qt::NoFocus);
        // The handlers keep their own copy of the combo and so do not depend on the state's list
        // after a later search or category change.
        const ComboObject combo = c;
        connect(edit, &QToolButton::clicked, this, [this, combo]() { Q_EMIT customise(combo); });
        connect(b, &TileButton::clicked, this, [this, combo]() { Q_EMIT quickAdd(combo); });
        connect(b, &TileButton::longPressed, this, [this, combo]() { Q_EMIT customise(combo); });
        tiles_.push_back({c.comboId, b, edit});
    }
    layoutTiles();
}

// Deleting a layout item leaves its widget alive, so the same buttons can be added again at new
// positions.
void ComboListView::layoutCategories() {
    while (QLayoutItem* it = categoryGrid_->takeAt(0)) delete it;
    // 12 is the left and right margin of 6 each. A view 800 wide gives 788 / 150 = 5 buttons per
    // row, so the sixth starts a second row; a very narrow view still gets one.
    const int perRow = std::max(1, (width() - 12) / 150);
    int i = 0;
    for (auto& [id, b] : categoryButtons_) {
        categoryGrid_->addWidget(b, i / perRow, i % perRow);
        ++i;
    }
    categoryBox_->setVisible(!categoryButtons_.empty());
}

void ComboListView::layoutTiles() {
    while (QLayoutItem* it = tilesGrid_->takeAt(0)) delete it;
    const bool port = portrait();
    const int configured = prefInt(pref_, key::PRODUCT_COLUMNS);
    // Portrait takes two columns fewer; never none.
    const int cols = std::max(1, port ? configured - 2 : configured);
    const QSize win = window() ? window()->size() : size();
    double aspect = 1.6;
    // In landscape the tile's shape follows the window. At 1280 x 800, h is (800 - 80) / 2 * 1.5 =
    // 540 and the aspect 640 / 540, about 1.19. A window no higher than 80 would give zero or
    // less, so it gets square tiles instead.
    if (!port) {
        const double h = (win.height() - 56.0 - 24.0) / 2.0 * 1.5;
        aspect = h > 0 ? (win.width() / 2.0) / h : 1.0;
    }
    const int avail = std::max(100, scroll_->viewport()->width());
    // The gaps come off before dividing: 800 available and 5 columns give (800 - 32) / 5 = 153,
    // and with the aspect above a height of 129.
    const int w = std::max(60, (avail - (cols - 1) * tilesGrid_->spacing()) / cols);
    const int h = std::max(60, static_cast<int>(w / std::max(0.3, aspect)));
    int i = 0;
    for (Tile& t : tiles_) {
        t.button->setFixedSize(w, h);
        // The pencil is in no layout, so it has to be moved to the top right corner whenever the
        // tile width changes.
        t.edit->move(w - t.edit->width() - 2, 2);
        tilesGrid_->addWidget(t.button, i / cols, i % cols);
        ++i;
    }
}

void ComboListView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutCategories();
    layoutTiles();
}

// Finds only combos that are drawn at the moment; one filtered out by the search or category gives
// nullptr.
TileButton* ComboListView::tile(int64_t comboId) const {
    for (const Tile& t : tiles_)
        if (t.comboId == comboId) return t.button;
    return nullptr;
}

QWidget* ComboListView::editIcon(int64_t comboId) const {
    for (const Tile& t : tiles_)
        if (t.comboId == comboId) return t.edit;
    return nullptr;
}

TileButton* ComboListView::categoryButton(int64_t categoryId) const {
    for (const auto& [id, b] : categoryButtons_)
        if (id == categoryId) return b;
    return nullptr;
}

}  // namespace vorn::ui
