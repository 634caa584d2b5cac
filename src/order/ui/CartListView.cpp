/*
 * Draws the cart as one scrolled column of headers, dividers and rows, and turns presses on a row
 * into signals. setItems stores the items and relayout gives each a top and a height in geo_,
 * which painting and hit-testing both search. Mouse events go to press_, whose callbacks reach
 * handle; that finds the item, then the part under the finger, and emits tapped or longPressed
 * with the row's list and line. No cart data is changed here. geo_ must have one entry per item,
 * so a change of items has to go through relayout.
 */
#include "order/ui/CartListView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "shared/ui/OrderIcons.h"
#include "shared/ui/OrderTheme.h"
#include "shared/ui/PressTracker.h"

namespace vorn::ui {

namespace {

// Heights in pixels, except kPrintSlot, which is a width, and kTouch, the side of a touch target.
// Row heights do not follow the font size.
constexpr int kHeaderH = 40;
constexpr int kDividerH = 8;
constexpr int kComboH = 44;
constexpr int kMainH = 48;
constexpr int kSubH = 24;
constexpr int kSubGap = 5;
constexpr int kPrintSlot = 28;
constexpr int kTouch = 44;

int textWidth(const QFont& f, const QString& t) { return QFontMetrics(f).horizontalAdvance(t); }

}  // namespace

CartListView::CartListView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    // The viewport paints no background of its own, so whatever lies behind the list shows between
    // and below the items.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    press_ = new PressTracker(this);
    press_->onTap = [this](QPoint at) { handle(at, false); };
    press_->onLongPress = [this](QPoint at) { handle(at, true); };
    // Dragging down by 10 lowers the scroll value by 10, so the content follows the finger.
    press_->onDrag = [this](QPoint d) { verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y()); };
    // Builds the fonts, which the cell widths and the painting rely on.
    setNameSize(16);
}

CartListView::~CartListView() = default;

void CartListView::setNameSize(int px) {
    // Sizes outside 10 to 40 are pulled to the nearer end, as the main line of a row stays 48 high
    // at any size.
    nameSize_ = std::clamp(px, 10, 40);
    base_ = font();
    base_.setPixelSize(nameSize_);
    bold_ = base_;
    bold_.setBold(true);
    small_ = font();
    small_.setPixelSize(14);
    comboFont_ = font();
    comboFont_.setPixelSize(22);
    comboFont_.setItalic(true);
    relayout();
}

void CartListView::setDark(bool dark) {
    dark_ = dark;
    viewport()->update();
}

// With it on, the widget is as tall as its content and leaves scrolling to the column around it.
void CartListView::setShrinkWrap(bool on) {
    shrinkWrap_ = on;
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, on ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    relayout();
}

// The name as last drawn, shortened if it had to be. It is empty for a bad index, for headers and
// dividers, and for a row not painted since the last setItems.
QString CartListView::paintedName(int item) const {
    return item >= 0 && item < static_cast<int>(painted_.size()) ? painted_[static_cast<size_t>(item)] : QString();
}

void CartListView::setItems(std::vector<Item> items) {
    items_ = std::move(items);
    painted_.assign(items_.size(), QString());
    relayout();
}

// Stacks the items from 0 downwards in content coordinates, before any scrolling. A header
// followed by a plain row with two sub-rows gives tops 0 and 40, a row height of 48 + 2 * 24 + 5 =
// 101 and a total of 141. The tops rise from item to item, which the binary searches in itemAt and
// paintEvent need.
void CartListView::relayout() {
    geo_.assign(items_.size(), {});
    int y = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        Geometry g;
        g.top = y;
        switch (it.kind) {
            case Item::Kind::Header:
                g.height = kHeaderH;
                break;
            case Item::Kind::Divider:
                g.height = kDividerH;
                break;
            case Item::Kind::Row: {
                g.headerH = it.row.comboHeader ? kComboH : 0;
                g.mainH = kMainH;
                const int subs = static_cast<int>(it.row.subRows.size());
                g.height = g.headerH + g.mainH + subs * kSubH + (subs ? kSubGap : 0);
                break;
            }
        }
        y += g.height;
        geo_[i] = g;
    }
    total_ = y;
    if (shrinkWrap_) {
        setFixedHeight(total_);
        updateGeometry();
    }
    // The range ends where the last item meets the lower edge: 900 of content in a viewport of 400
    // scrolls from 0 to 500. Content that fits gives 0.
    verticalScrollBar()->setRange(0, std::max(0, total_ - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

QSize CartListView::sizeHint() const { return QSize(320, shrinkWrap_ ? total_ : 400); }
QSize CartListView::minimumSizeHint() const { return QSize(200, shrinkWrap_ ? total_ : 48); }

// Item heights do not depend on the width, so a resize needs new scroll limits but no relayout.
void CartListView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    verticalScrollBar()->setRange(0, std::max(0, total_ - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void CartListView::scrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

QRect CartListView::rowBox(int index) const {
    const Geometry& g = geo_[static_cast<size_t>(index)];
    return QRect(0, g.top, viewport()->width(), g.height);
}

// Splits a row's main line into cells, for painting and hit-testing alike, so that a press lands
// on what is drawn. Quantity, amount and delete get shares of 20, 14 and 20 out of 124, or 20 and
// 14 out of 104 without delete, and the name takes the rest. At 312 usable pixels without delete
// that is 60, 42 and 210, as long as the texts fit.
CartListView::Cells CartListView::cellsOf(int index, const QRect& main) const {
    const CartRowView& r = items_[static_cast<size_t>(index)].row;
    Cells c;
    const int printSlot = r.print == CartRowView::Print::None ? 0 : kPrintSlot;
    const int avail = std::max(120, main.width() - printSlot - 8);
    const int units = r.showRemove ? 124 : 104;
    QFont qf = base_;
    qf.setPixelSize(17);
    int q = avail * 20 / units;
    // The 34 is the room paintRow gives the minus icon before the quantity text; the two must
    // change together.
    const int qNeed = (r.showRemove ? 34 : 0) + textWidth(qf, r.quantity) + 10;
    q = std::max({q, qNeed, r.showRemove ? kTouch : 0});
    int a = std::max(avail * 14 / units, textWidth(base_, r.amount) + 12);
    int d = r.showRemove ? std::max(avail * 20 / units, kTouch) : 0;
    int n = avail - q - a - d;
    // Delete gives up its spare width before the name shrinks further. With 310 usable, quantity
    // 53, amount 150 and delete 50, the name gets 57; it lacks 3, so delete drops to 47 and the
    // name reaches 60. Delete stops at kTouch, and beyond that the name does shrink.
    if (n < 60) {  // a narrow pane: the amount keeps its digits, the name gives way first
        const int lack = 60 - n;
        d = r.showRemove ? std::max(kTouch, d - lack) : 0;
        n = avail - q - a - d;
    }
    int x = main.left() + 4;
    c.quantity = QRect(x, main.top(), q, main.height());
    x += q;
    c.name = QRect(x, main.top(), std::max(20, n), main.height());
    x += std::max(20, n);
    c.amount = QRect(x, main.top(), a, main.height());
    x += a;
    if (r.showRemove) c.del = QRect(x, main.top(), d, main.height());
    x += d;
    if (printSlot) c.print = QRect(x, main.top(), printSlot, main.height());
    // Laid over the right end of the name cell, not beside it. QRect::right() is the last pixel
    // inside, hence the + 1.
    if (r.showAdd) c.add = QRect(c.name.right() - kTouch + 1, main.top() + (main.height() - kTouch) / 2, kTouch, kTouch);
    return c;
}

// Answers in viewport coordinates, with the scroll offset taken off. A part the row does not have
// gives an empty rectangle, which contains no point, so partAt passes over it.
QRect CartListView::partRect(int item, Part part) const {
    if (item < 0 || item >= static_cast<int>(items_.size())) return {};
    const Item& it = items_[static_cast<size_t>(item)];
    if (it.kind != Item::Kind::Row) return part == Part::Row ? rowBox(item).translated(0, -verticalScrollBar()->value()) : QRect();
    const Geometry& g = geo_[static_cast<size_t>(item)];
    const QRect box = rowBox(item);
    const QRect main(box.left(), box.top() + g.headerH, box.width(), g.mainH);
    const Cells c = cellsOf(item, main);
    QRect r;
    switch (part) {
        case Part::Row:
            r = box;
            break;
        case Part::Count:
            r = it.row.showRemove ? c.quantity : QRect();
            break;
        case Part::Add:
            r = c.add;
            break;
        case Part::Delete:
            r = c.del;
            break;
        case Part::ComboEdit:
            r = it.row.comboHeader ? QRect(box.right() - kTouch - 4, box.top(), kTouch, kComboH) : QRect();
            break;
    }
    return r.translated(0, -verticalScrollBar()->value());
}

int CartListView::itemAt(QPoint viewportPos) const {
    const int y = viewportPos.y() + verticalScrollBar()->value();
    // Finds the first item that starts below y; the one before it is the candidate. With tops 0,
    // 40 and 141, y = 100 stops at 141 and gives item 1.
    auto it = std::upper_bound(geo_.begin(), geo_.end(), y, [](int v, const Geometry& g) { return v < g.top; });
    if (it == geo_.begin()) return -1;
    const int index = static_cast<int>(std::distance(geo_.begin(), it)) - 1;
    const Geometry& g = geo_[static_cast<size_t>(index)];
    // Fails only below the last item, since the others touch each other.
    return y < g.top + g.height ? index : -1;
}

CartListView::Part CartListView::partAt(int index, QPoint viewportPos) const {
    // Add comes before Count because on a narrow pane the plus target can reach into the quantity
    // cell, and it must win there. Whatever no part claims counts as the row.
    for (Part p : {Part::ComboEdit, Part::Add, Part::Count, Part::Delete})
        if (partRect(index, p).contains(viewportPos)) return p;
    return Part::Row;
}

void CartListView::handle(QPoint at, bool longPress) {
    const int index = itemAt(at);
    if (index < 0) return;
    const Item& it = items_[static_cast<size_t>(index)];
    if (it.kind != Item::Kind::Row) return;
    const CartRowView& r = it.row;
    const Part part = partAt(index, at);
    const int line = static_cast<int>(r.line);
    if (longPress) {
        // Delete answers a long press even when hasLongPress is off. A long press anywhere else on
        // the row is reported as Part::Row.
        if (part == Part::Delete) Q_EMIT longPressed(it.list, line, Part::Delete);
        else if (r.hasLongPress) Q_EMIT longPressed(it.list, line, Part::Row);
        return;
    }
    switch (part) {
        case Part::ComboEdit:
            // A plain tap on the pencil is sent as longPressed, so it needs hasLongPress just as
            // holding the row does.
            if (r.hasLongPress) Q_EMIT longPressed(it.list, line, Part::ComboEdit);
            return;
        case Part::Count:
            if (r.showRemove) Q_EMIT tapped(it.list, line, Part::Count);
            return;
        case Part::Add:
            if (r.showAdd) Q_EMIT tapped(it.list, line, Part::Add);
            return;
        case Part::Delete:
            // Without the icon a tap in this cell does nothing; it does not fall through to the
            // row's own tap.
            if (r.showDeleteIcon) Q_EMIT tapped(it.list, line, Part::Delete);
            return;
        case Part::Row:
            if (r.tapEnabled) Q_EMIT tapped(it.list, line, Part::Row);
            return;
    }
}

void CartListView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press_->press(e->position().toPoint());
}
// Qt reports no button for a move event, so there is none to test here.
void CartListView::mouseMoveEvent(QMouseEvent* e) { press_->move(e->position().toPoint()); }
void CartListView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press_->release(e->position().toPoint());
}
void CartListView::wheelEvent(QWheelEvent* e) {
    if (shrinkWrap_) {
        e->ignore();  // the outer column scrolls
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

void CartListView::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int offset = verticalScrollBar()->value();
    const QRect clip = e->rect().translated(0, offset);
    // From here on everything is drawn in content coordinates, the same ones geo_ holds.
    p.translate(0, -offset);
    // Only the items that meet the exposed area.
    auto first = std::upper_bound(geo_.begin(), geo_.end(), clip.top(), [](int v, const Geometry& g) { return v < g.top; });
    // One step back, because the item that starts above the exposed area may reach into it. With
    // no items the loop does not run.
    size_t i = first == geo_.begin() ? 0 : static_cast<size_t>(std::distance(geo_.begin(), first) - 1);
    for (; i < items_.size(); ++i) {
        const Geometry& g = geo_[i];
        // The tops rise, so nothing after this item can be visible either.
        if (g.top > clip.bottom()) break;
        const QRect box(0, g.top, viewport()->width(), g.height);
        const Item& it = items_[i];
        if (it.kind == Item::Kind::Row) paintRow(p, static_cast<int>(i), box);
        else if (it.kind == Item::Kind::Header) paintHeader(p, it, box);
        else p.fillRect(QRect(box.left() + 8, box.center().y() - 1, box.width() - 16, 3), OrderTheme::amber());
    }
}

void CartListView::paintHeader(QPainter& p, const Item& it, const QRect& box) {
    const OrderTheme th = OrderTheme::of(dark_);
    p.fillRect(box, dark_ ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 14));
    QFont f = small_;
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(th.text());
    const QRect inner = box.adjusted(12, 0, -12, 0);
    const QFontMetrics fm(f);
    const int rightW = fm.horizontalAdvance(it.headerRight);
    p.drawText(QRect(inner.right() - rightW, inner.top(), rightW, inner.height()), Qt::AlignVCenter | Qt::AlignRight, it.headerRight);
    // The right text is kept whole and the left one is shortened to what remains after a gap of
    // 12.
    p.drawText(QRect(inner.left(), inner.top(), inner.width() - rightW - 12, inner.height()), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(it.headerLeft, Qt::ElideRight, inner.width() - rightW - 12));
}

void CartListView::paintRow(QPainter& p, int index, const QRect& box) {
    const Item& it = items_[static_cast<size_t>(index)];
    const CartRowView& r = it.row;
    const Geometry& g = geo_[static_cast<size_t>(index)];
    const OrderTheme th = OrderTheme::of(dark_);
    const QColor text = r.selected ? QColor(Qt::white) : th.text();
    const QColor dim = r.selected ? QColor(255, 255, 255, 170) : th.dim();

    p.fillRect(box, r.background);
    p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), th.border());

    if (r.comboHeader) {
        // Ends before the pencil's target, so a long combo name or its price cannot run under the
        // icon.
        const QRect h(box.left() + 10, box.top(), box.width() - 20 - kTouch, kComboH);
        p.setFont(comboFont_);
        p.setPen(dim);
        const QFontMetrics fm(comboFont_);
        const int priceW = fm.horizontalAdvance(r.comboPrice);
        p.drawText(QRect(h.right() - priceW, h.top(), priceW, h.height()), Qt::AlignVCenter | Qt::AlignRight, r.comboPrice);
        p.drawText(QRect(h.left(), h.top(), h.width() - priceW - 10, h.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(r.comboName, Qt::ElideRight, h.width() - priceW - 10));
        // Dimmed when hasLongPress is off, since handle ignores a tap on it then.
        const QColor editColor = r.hasLongPress ? th.text() : dim;
        icons::paint(p, icons::Kind::Pencil, QRectF(box.right() - kTouch - 4 + 10, box.top() + 10, 24, 24), editColor);
    }

    const QRect main(box.left(), box.top() + g.headerH, box.width(), g.mainH);
    const Cells c = cellsOf(index, main);

    // Quantity cell.
    QFont qf = base_;
    qf.setPixelSize(17);
    qf.setItalic(r.italic);
    int qx = c.quantity.left() + 2;
    if (r.showRemove) {
        icons::paint(p, icons::Kind::MinusCircle, QRectF(qx, main.center().y() - 15, 30, 30), OrderTheme::red());
        qx += 34;
    }
    p.setFont(qf);
    p.setPen(text);
    const QRect qText(qx, main.top(), c.quantity.right() - qx, main.height());
    p.drawText(qText, Qt::AlignVCenter | Qt::AlignLeft, r.quantity);
    std::vector<std::pair<int, int>> strikes;  // x ranges to strike through on a voided line
    if (r.voided) strikes.push_back({qx, qx + QFontMetrics(qf).horizontalAdvance(r.quantity)});

    // Name cell, right to left: plus button, void cross, "(paid)", then the name with its tag.
    int right = c.name.right() - 2;
    if (r.showAdd) {
        icons::paint(p, icons::Kind::PlusCircle, QRectF(c.add.center().x() - 15, c.add.center().y() - 15, 30, 30), OrderTheme::green());
        right = c.add.left() - 2;
    }
    if (r.voided) {
        icons::paint(p, icons::Kind::Cross, QRectF(right - 35, main.center().y() - 17, 35, 35), OrderTheme::red());
        right -= 37;
    }
    QFont nf = r.selectedCount > 0 ? bold_ : base_;
    nf.setItalic(r.italic);
    QFont nfPlain = base_;
    nfPlain.setItalic(r.italic);
    if (r.paidCount > 0) {
        const QString paid = QStringLiteral("(%1)").arg(r.paidCount);
        const int w = textWidth(nfPlain, paid);
        p.setFont(nfPlain);
        p.setPen(text);
        p.drawText(QRect(right - w, main.top(), w, main.height()), Qt::AlignVCenter, paid);
        right -= w + 4;
    }
    int x = c.name.left() + 2;
    if (r.selectedCount > 0) {
        const QString picked = QStringLiteral("%1 x ").arg(r.selectedCount);
        p.setFont(bold_);
        p.setPen(text);
        const int w = textWidth(bold_, picked);
        p.drawText(QRect(x, main.top(), w, main.height()), Qt::AlignVCenter, picked);
        x += w;
    }
    const int room = std::max(0, right - x);
    QFont tagFont = base_;
    tagFont.setItalic(true);
    const QString tag = r.tagName.isEmpty() ? QString() : QStringLiteral(" ( %1 ) ").arg(r.tagName);
    int tagW = tag.isEmpty() ? 0 : textWidth(tagFont, tag);
    int nameW = textWidth(nfPlain, r.name);
    QString shownName = r.name;
    // The tag is held to two fifths of the room and the name gets the rest: with room 200, a name
    // of 180 and a tag of 100, the tag is cut to 80 and the name to 120. Without a tag the name
    // has it all.
    if (nameW + tagW > room) {
        tagW = std::min(tagW, room * 2 / 5);
        nameW = std::max(0, room - tagW);
        shownName = QFontMetrics(nfPlain).elidedText(r.name, Qt::ElideRight, nameW);
    }
    p.setFont(nfPlain);
    p.setPen(text);
    p.drawText(QRect(x, main.top(), nameW + 4, main.height()), Qt::AlignVCenter | Qt::TextDontClip, shownName);
    if (painted_.size() != items_.size()) painted_.assign(items_.size(), QString());
    painted_[static_cast<size_t>(index)] = shownName;
    // Measured on the shortened name, so the strike ends where the drawn text ends.
    if (r.voided) strikes.push_back({x, x + QFontMetrics(nfPlain).horizontalAdvance(shownName)});
    if (tagW > 0) {
        p.setFont(tagFont);
        p.setPen(dim);
        p.drawText(QRect(x + nameW, main.top(), tagW, main.height()), Qt::AlignVCenter,
                   QFontMetrics(tagFont).elidedText(tag, Qt::ElideRight, tagW));
    }

    // Amount, delete, print state.
    p.setFont(nfPlain);
    p.setPen(text);
    p.drawText(c.amount.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, r.amount);
    if (r.voided && !r.amount.isEmpty()) {
        const int w = textWidth(nfPlain, r.amount);
        // The 6 matches the right margin the amount was drawn with.
        strikes.push_back({c.amount.right() - 6 - w, c.amount.right() - 6});
    }
    if (r.showRemove && r.showDeleteIcon)
        icons::paint(p, icons::Kind::Trash, QRectF(c.del.center().x() - 15, main.center().y() - 15, 30, 30), OrderTheme::orange());
    if (r.print != CartRowView::Print::None) {
        const bool printed = r.print == CartRowView::Print::Printed;
        icons::paint(p, printed ? icons::Kind::Printer : icons::Kind::PrinterOff,
                     QRectF(c.print.center().x() - 11, main.center().y() - 11, 22, 22), printed ? OrderTheme::green() : OrderTheme::red());
    }
    // Drawn after the texts, so the red lines lie on top of them.
    if (!strikes.empty()) {
        p.setPen(QPen(OrderTheme::red(), 2));
        for (const auto& [a, b] : strikes) p.drawLine(a, main.center().y(), b, main.center().y());
    }

    // Sub-rows: an empty first column, the text, the amount (20 : 60 : 20).
    int y = main.bottom() + 1;
    const int w = box.width();
    for (const CartSubRow& s : r.subRows) {
        QFont sf = small_;
        sf.setItalic(s.italic);
        p.setFont(sf);
        p.setPen(s.dim ? dim : text);
        // Shares of the full row width, not of the cells above: at 320 the text runs from 64 over
        // 192 pixels and the amount starts at 256. The kSubGap counted in relayout stays free
        // below the last sub-row.
        const QRect t(box.left() + w * 20 / 100, y, w * 60 / 100, kSubH);
        p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(sf).elidedText(s.text, Qt::ElideRight, t.width()));
        p.drawText(QRect(box.left() + w * 80 / 100, y, w * 20 / 100 - 8, kSubH), Qt::AlignVCenter | Qt::AlignRight, s.amount);
        y += kSubH;
    }
}

}  // namespace vorn::ui
