/*
 * Draws the tiles the kiosk's pages are made of: products, combos, category rail entries, cart
 * lines and suggestions. Each tile builds its child widgets once, in its constructor, from the
 * data it is given and has no way to update them, so a change in price, count or selection calls
 * for a new tile. Tiles change no order data themselves; a tap or a button press leaves as a
 * signal for the owner to act on. Long names are held in check by capped or elided text so that
 * content cannot push a tile out of its grid.
 */
#include "kiosk/ui/KioskTiles.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/FitLabel.h"
#include "kiosk/KioskTexts.h"
#include "kiosk/ui/KioskUi.h"
#include "shared/ui/TileButton.h"

namespace vorn::ui::kiosk {

namespace {

// A name cut at a number of lines (the last elided), taking the height of those lines.
class CappedText : public QWidget {
public:
    CappedText(const QString& t, int px, int lines, bool bold, QWidget* parent) : QWidget(parent), text_(t), lines_(lines), font_(font()) {
        font_.setPixelSize(px);
        font_.setBold(bold);
        // The height depends on the font and line count, not on the text, so tiles side by side
        // line up whether a name needs one line or all of them. With a line spacing of 16 and
        // three lines it is 16 * 3 + 2 = 50.
        setFixedHeight(QFontMetrics(font_).lineSpacing() * lines + 2);
        // Ignoring the width hint lets the layout alone decide the width; the part of a long name
        // that is cut off can still be read in the tooltip.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setToolTip(t);
    }
    // Stores the colour without asking for a repaint, which is enough because the tiles call it
    // while they are being built.
    void setColour(QColor c) { colour_ = c; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Its own font, not the application style's: the height was measured for it.
        p.setFont(font_);
        p.setPen(colour_);
        drawWrapped(p, rect(), text_, Qt::AlignLeft | Qt::AlignTop, lines_);
    }

private:
    QString text_;
    int lines_;
    QFont font_;
    QColor colour_ = QColor(0x1D, 0x1D, 0x1F);
};

QLabel* priceLabel(const QString& t, QWidget* parent, int px = 14) {
    auto* l = text(t, px, true, parent);
    // A price must stay on one line; broken across two it could be misread.
    l->setWordWrap(false);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void cardFace(QFrame* f) {
    // The style below selects by this object name, so that border and background apply to the card
    // and do not cascade to its children. Giving a tile another name afterwards would take its
    // card look away.
    f->setObjectName(QStringLiteral("kioskTile"));
    f->setAttribute(Qt::WA_StyledBackground);
    f->setStyleSheet(QStringLiteral("#kioskTile{background:white;border-radius:12px;border:1px solid rgba(0,0,0,35);}"));
}

QWidget* unavailableCover(const QString& t, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    // The background is only partly opaque, so whatever lies behind the text still shows through.
    l->setStyleSheet(
        QStringLiteral("color:#D32F2F;font-weight:800;font-size:16px;background:rgba(255,255,255,200);border-radius:8px;"
                       "padding:6px;"));
    return l;
}

}  // namespace

// Counts as a tap only if the left button is released inside the frame, so sliding off before
// letting go cancels it. Buttons placed on a tile accept their own mouse events, so pressing one
// does not also emit tapped().
void TappableFrame::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    if (tappable_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT tapped();
}

// Returns null if the product has no banner text, so callers must test the result. The chip is
// given to the parent but put in no layout; placing it is the caller's task.
QWidget* bannerChip(const ProductObject& product, bool compact, QWidget* parent) {
    const std::optional<std::string> t = bannerText(product.banner);
    if (!t) return nullptr;
    auto* l = new QLabel(qs(*t), parent);
    l->setObjectName(QStringLiteral("kioskBanner"));
    l->setStyleSheet(
        compact ? QStringLiteral("background:#D32F2F;color:white;border-radius:8px;font-size:10px;font-weight:700;padding:2px 6px;")
                : QStringLiteral("background:#D32F2F;color:white;border-radius:12px;font-size:15px;font-weight:700;padding:4px 14px;"));
    l->setMaximumWidth(compact ? 110 : 360);
    return l;
}

// Returns null for an empty list. Otherwise the tags become a single elided line, for example
// "Vegan • Spicy", with a width limit of 120 in compact form and 420 in full.
QWidget* tagRow(const std::vector<std::string>& tags, bool compact, QWidget* parent) {
    if (tags.empty()) return nullptr;
    QStringList parts;
    for (const auto& t : tags) parts << qs(t);
    auto* l = new FitLabel(parts.join(QStringLiteral(" • ")), FitLabel::Mode::Elide, parent);
    l->setObjectName(QStringLiteral("kioskTags"));
    l->setFixedHeight(compact ? 20 : 30);
    l->setStyleSheet(compact ? QStringLiteral("background:rgba(0,0,0,150);color:white;border-radius:10px;font-size:10px;padding:0 6px;")
                             : QStringLiteral("background:#EDEDF0;color:#1D1D1F;border-radius:15px;font-size:18px;padding:0 10px;"));
    l->setMaximumWidth(compact ? 120 : 420);
    return l;
}

// A missing is_inactive counts as 0, so the product is available; any other number than 0 makes
// the tile unavailable, which turns off tapping and adds the text at the end of the constructor.
// Banner and tags float over the card, everything else is in the column layout.
ProductTile::ProductTile(const ProductObject& product, int count, bool showPrice, double extraPrice, const std::vector<std::string>& tags,
                         TileLook look, const QString& unavailableText, QWidget* parent)
    : TappableFrame(parent), available_(product.is_inactive.value_or(0) == 0) {
    cardFace(this);
    setTappable(available_);
    setProperty("productId", static_cast<qlonglong>(product.id));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(3);
    auto* photo = new Photo(product.photo.value_or(""), Art::Food, this);
    photo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The photo is the only stretching item in the column, so it gives up height when badge, name
    // or prices need more.
    col->addWidget(photo, 1);
    auto* badgeRow = new QHBoxLayout;
    badgeRow->addStretch(1);
    if (count > 0) badgeRow->addWidget(badge(count, this));
    col->addLayout(badgeRow);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* name = new CappedText(qs(product.name), 13, look.threeLines ? 3 : 2, true, this);
    name->setObjectName(QStringLiteral("tileName"));
    row->addWidget(name, 3);
    auto* prices = new QVBoxLayout;
    // look.pricing overrides both prices. With it on, an extra price of 1.5 adds its own line with
    // a leading "+ " above the sale price; zero or a negative extra adds no line.
    if (extraPrice > 0 && look.pricing) prices->addWidget(priceLabel(QStringLiteral("+ ") + money(extraPrice), this, 12));
    if (showPrice && look.pricing) {
        auto* p = priceLabel(money(product.salePrice), this);
        p->setObjectName(QStringLiteral("tilePrice"));
        prices->addWidget(p);
    }
    prices->addStretch(1);
    row->addLayout(prices, 2);
    col->addLayout(row);
    // Over the card: the banner at the top right, the tags at the top left.
    if (QWidget* b = bannerChip(product, true, this)) {
        // Outside a layout nothing sizes the chip, so it has to take its natural size before its
        // width is used to compute the position. A chip 60 wide starts 68 pixels left of the
        // tile's right edge, leaving a gap of 8.
        b->adjustSize();
        b->move(width() - b->width() - 8, 8);
        b->raise();
        // Marks the chip as one that belongs at the right edge, in contrast to the tags, whose
        // place at 8,8 does not depend on the tile's width.
        b->setProperty("corner", QStringLiteral("right"));
    }
    if (QWidget* t = tagRow(tags, true, this)) {
        t->move(8, 8);
        t->raise();
    }
    if (!available_) {
        // Only the photo is faded, so name, price and the unavailable text stay fully legible. The
        // photo takes ownership of the effect.
        auto* fx = new QGraphicsOpacityEffect(this);
        fx->setOpacity(0.5);
        photo->setGraphicsEffect(fx);
        auto* cover = unavailableCover(unavailableText, this);
        cover->setObjectName(QStringLiteral("unavailable"));
        // Index 0 puts the text above the photo in the column instead of over it; the stretching
        // photo gives up the height.
        col->insertWidget(0, cover);
    }
}

// Adds the minus badge after construction, for pages that want it; each call adds another, so call
// it once per tile. It is raised and sits at 4,4, over the place where the tags start. Its click
// emits minusTapped() and does not depend on whether the tile is tappable.
void ProductTile::addMinus() {
    auto* m = new QPushButton(QStringLiteral("−"), this);
    m->setObjectName(QStringLiteral("minusBadge"));
    m->setFixedSize(44, 44);
    m->setStyleSheet(QStringLiteral("background:#C62828;color:white;border-radius:22px;font-size:22px;font-weight:800;padding:0;"));
    m->move(4, 4);
    m->raise();
    connect(m, &QPushButton::clicked, this, &ProductTile::minusTapped);
}

ComboCard::ComboCard(const ComboObject& combo, TileLook look, QWidget* parent) : TappableFrame(parent) {
    cardFace(this);
    setProperty("comboId", static_cast<qlonglong>(combo.comboId));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(3);
    auto* photo = new Photo(combo.image.value_or(""), Art::Food, this);
    photo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    col->addWidget(photo, 1);
    auto* row = new QHBoxLayout;
    auto* name = new CappedText(qs(combo.comboName), 13, look.threeLines ? 3 : 2, true, this);
    name->setObjectName(QStringLiteral("tileName"));
    row->addWidget(name, 3);
    // Without pricing no label is made at all, and the name gets the whole row.
    if (look.pricing) {
        auto* p = priceLabel(money(combo.comboPrice), this);
        p->setObjectName(QStringLiteral("tilePrice"));
        row->addWidget(p, 2, Qt::AlignTop);
    }
    col->addLayout(row);
}

CategoryButton::CategoryButton(const KioskMenuState::RailEntry& entry, bool selected, bool editMode, int height, QWidget* parent)
    : TappableFrame(parent), entry_(entry) {
    setObjectName(QStringLiteral("railEntry"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty("selected", selected);
    setStyleSheet(selected ? QStringLiteral("#railEntry{background:white;border:2px solid black;border-radius:8px;}")
                           : QStringLiteral("#railEntry{background:white;border:none;border-radius:8px;}"));
    // The photo inside is sized from the same height: for 100 it is max(30, 90) = 90, for 35 it
    // stops at 30. The touch minimum keeps the entry easy to hit however small the category height
    // is set, and the 30 added leaves space for the title.
    setMinimumHeight(std::max(kMinTouch, height) + 30);
    auto* row = new QHBoxLayout(this);
    // A selected entry drops its left margin so that the coloured bar lies right against the
    // border.
    row->setContentsMargins(selected ? 0 : 2, 4, 4, 4);
    row->setSpacing(4);
    if (editMode) {
        auto* b = new QPushButton(entry.hidden ? QStringLiteral("+") : QStringLiteral("−"), this);
        b->setObjectName(QStringLiteral("showHide"));
        b->setFixedSize(kMinTouch, kMinTouch);
        b->setStyleSheet(entry.hidden ? QStringLiteral("background:#2E7D32;color:white;border-radius:22px;font-size:22px;padding:0;")
                                      : QStringLiteral("background:#C62828;color:white;border-radius:22px;font-size:22px;padding:0;"));
        // The signal carries the wanted new state, not the current one: a shown entry has "−" and
        // emits hiddenToggled(true), a hidden one has "+" and emits hiddenToggled(false). The sign
        // does not change until the entry is built again.
        const bool hidden = entry.hidden;
        connect(b, &QPushButton::clicked, this, [this, hidden]() { Q_EMIT hiddenToggled(!hidden); });
        row->addWidget(b);
    }
    if (selected) {
        auto* bar = new QFrame(this);
        bar->setFixedWidth(8);
        bar->setStyleSheet(QStringLiteral("background:#FF8100;border:none;"));
        row->addWidget(bar);
    }
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* photo = new Photo(entry.image.value_or(""), Art::Food, this, 5);
    photo->setFixedHeight(std::max(30, height - 10));
    // Applies only to entries that name an image.
    if (entry.image) photo->setPlainPlaceholder(QColor(0xEE, 0xEE, 0xEE));
    col->addWidget(photo);
    auto* title = new CappedText(qs(toTitleCase(kioskLower(entry.name))), 12, 2, selected, this);
    title->setObjectName(QStringLiteral("railTitle"));
    if (selected) title->setColour(kAccent);
    // Comes after the selected colour on purpose: an entry that is both selected and hidden ends
    // up with a grey title.
    if (entry.hidden) title->setColour(QColor(0x99, 0x99, 0x99));
    col->addWidget(title);
    row->addLayout(col, 1);
}

// Serves two uses: with controls it has minus, count, plus and change buttons for a line of its
// own, without them just a count badge. An amount of nullopt leaves the price out, while an amount
// of zero is still shown.
CartLineTile::CartLineTile(const OrderModel& line, std::optional<double> amount, bool controls, QWidget* parent) : QFrame(parent) {
    cardFace(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    auto* row = new QHBoxLayout;
    auto* photo = new Photo(line.menu.photo.value_or(""), Art::Food, this, 8);
    photo->setPlainPlaceholder(QColor(0xE4, 0xE4, 0xE6));
    photo->setFixedSize(80, 60);
    row->addWidget(photo);
    auto* info = new QVBoxLayout;
    auto* name = new FitLabel(qs(line.menu.name), FitLabel::Mode::Wrap, this);
    name->setObjectName(QStringLiteral("lineName"));
    name->setStyleSheet(QStringLiteral("font-size:16px;font-weight:600;"));
    info->addWidget(name);
    if (amount) {
        auto* a = text(money(*amount), 15, true, this);
        a->setObjectName(QStringLiteral("lineAmount"));
        info->addWidget(a);
    }
    // An absent size and an empty one are treated alike, so no blank line appears under the name.
    if (line.size && !line.size->empty()) {
        auto* s = text(qs(*line.size), 12, true, this);
        s->setObjectName(QStringLiteral("lineSize"));
        info->addWidget(s);
    }
    row->addLayout(info, 1);
    if (controls) {
        auto* minusB = button(QStringLiteral("−"), Role::Secondary, this);
        minusB->setObjectName(QStringLiteral("lineMinus"));
        auto* count = text(qs(countText(line.count)), 16, true, this);
        // The badge in the other branch has the same object name, so the count can be found either
        // way. No pointer to it is kept, so the plus and minus buttons only emit and the figure
        // stays until the owner builds a new tile.
        count->setObjectName(QStringLiteral("lineCount"));
        count->setWordWrap(false);
        auto* plusB = button(QStringLiteral("+"), Role::Secondary, this);
        plusB->setObjectName(QStringLiteral("linePlus"));
        auto* changeB = button(QStringLiteral("Change"), Role::Outline, this);
        connect(minusB, &QPushButton::clicked, this, &CartLineTile::minus);
        connect(plusB, &QPushButton::clicked, this, &CartLineTile::plus);
        connect(changeB, &QPushButton::clicked, this, &CartLineTile::change);
        row->addWidget(minusB);
        row->addWidget(count);
        row->addWidget(plusB);
        row->addWidget(changeB);
    } else {
        auto* c = badge(static_cast<int>(line.count), this, QColor(0x33, 0x33, 0x38));
        c->setObjectName(QStringLiteral("lineCount"));
        row->addWidget(c, 0, Qt::AlignVCenter);
    }
    col->addLayout(row);
    // The rule is drawn only together with modifiers, so a plain line does not end in a stray
    // separator.
    if (!line.modifiers.empty()) {
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color:#DDDDE0;"));
        col->addWidget(rule);
        // Chips wrap in a label of their own so a long list never widens the cart.
        QStringList chips;
        for (const auto& m : line.modifiers) chips << qs(modifierChip(m));
        auto* mods = new FitLabel(chips.join(QStringLiteral("   ·   ")), FitLabel::Mode::Wrap, this);
        mods->setObjectName(QStringLiteral("lineModifiers"));
        mods->setStyleSheet(QStringLiteral("font-size:13px;color:#5A3A00;"));
        col->addWidget(mods);
    }
}

// Shows a combo as one unit: delete and change are signalled for the combo as a whole, and only
// its combined price is shown.
ComboCartTile::ComboCartTile(const QString& name, double price, const std::vector<OrderModel>& lines, QWidget* parent) : QFrame(parent) {
    cardFace(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(10);
    auto* row = new QHBoxLayout;
    auto* info = new QVBoxLayout;
    auto* n = new FitLabel(name, FitLabel::Mode::Wrap, this);
    n->setObjectName(QStringLiteral("comboName"));
    n->setStyleSheet(QStringLiteral("font-size:18px;font-weight:700;"));
    info->addWidget(n);
    auto* p = text(money(price), 15, true, this);
    p->setObjectName(QStringLiteral("comboPrice"));
    info->addWidget(p);
    row->addLayout(info, 1);
    auto* del = button(QStringLiteral("Delete"), Role::Outline, this);
    auto* chg = button(QStringLiteral("Change"), Role::Outline, this);
    connect(del, &QPushButton::clicked, this, &ComboCartTile::remove);
    connect(chg, &QPushButton::clicked, this, &ComboCartTile::change);
    row->addWidget(del);
    row->addWidget(chg);
    col->addLayout(row);
    // The lines are built without amount and controls, so a single part of the combo cannot be
    // changed or counted up on its own. They are children of this tile and go with it.
    for (const auto& l : lines) col->addWidget(new CartLineTile(l, std::nullopt, false, this));
}

// Selection is fixed at construction and shows in border, name and price colour; the "selected"
// property lets other code read it back.
SuggestedTile::SuggestedTile(const OrderModel& line, bool selected, QWidget* parent) : TappableFrame(parent) {
    setObjectName(QStringLiteral("suggested"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty("selected", selected);
    setStyleSheet(selected ? QStringLiteral("#suggested{background:white;border:3px solid #FF8100;border-radius:12px;}")
                           : QStringLiteral("#suggested{background:white;border:1px solid rgba(0,0,0,40);border-radius:12px;}"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(6, 6, 6, 6);
    auto* photo = new Photo(line.menu.photo.value_or(""), Art::Food, this);
    photo->setPlainPlaceholder(QColor(0xE4, 0xE4, 0xE6));
    photo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    col->addWidget(photo, 1);
    auto* tags = new QHBoxLayout;
    // Added even if there are no tags: the empty label keeps its stretch and so holds the count
    // badge at the right edge.
    auto* t = new FitLabel(qs(line.menu.tags.value_or("")), FitLabel::Mode::Elide, this);
    t->setStyleSheet(QStringLiteral("font-size:11px;color:#6A6A6E;"));
    tags->addWidget(t, 1);
    if (line.menu.count > 0) tags->addWidget(badge(static_cast<int>(line.menu.count), this, Qt::black));
    col->addLayout(tags);
    auto* row = new QHBoxLayout;
    auto* name = new CappedText(qs(line.menu.name), 13, 2, true, this);
    if (selected) name->setColour(kAccent);
    row->addWidget(name, 3);
    auto* price = priceLabel(money(line.menu.salePrice), this);
    price->setObjectName(QStringLiteral("tilePrice"));
    if (selected) price->setStyleSheet(QStringLiteral("color:#FF8100;"));
    row->addWidget(price, 2, Qt::AlignTop);
    col->addLayout(row);
}

}  // namespace vorn::ui::kiosk
