/*
 * Builds the ticket list and the small labels that turn ids into names. SelectorScreen makes one
 * Selector per ticket and passes its taps and menu choices on as signals that carry the ticket. A
 * Selector gathers customer, table, time and amount in its constructor and reads the database for
 * what it was not given. The lookup labels likewise query once while being built, so a changed
 * record shows when the widget is built anew. MarqueeLabel, the base of the customer label,
 * scrolls a text that is too wide.
 */
#include "shared/ui/TileButton.h"
#include "base/ShownMoney.h"
#include "shared/ui/LookupViews.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/FitLabel.h"
#include "data/CartAmounts.h"
#include "data/DatabaseController.h"
#include "shared/OrderAmounts.h"
#include "shared/ui/OrderFormat.h"
#include "shared/ui/OrderIcons.h"
#include "shared/ui/OrderTheme.h"
#include "shared/ui/PressTracker.h"

namespace vorn::ui {

namespace {

constexpr double kMarqueeSpeed = 80.0;  // px per second
constexpr int kMarqueeGap = 60;

// Sizes the text through the font and not through a style sheet, so callers can later set a sheet
// with just a colour and keep the size.
QLabel* label(const QString& text, int px, bool bold, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

}  // namespace

// --- MarqueeLabel ---

MarqueeLabel::MarqueeLabel(QWidget* parent) : QWidget(parent) {
    // About 30 frames a second, or some 2.6 px of movement per frame at 80 px per second. The
    // timer is not started here; restart() decides that.
    timer_.setInterval(33);
    // update() is overloaded, so qOverload picks the form without arguments for the timer's
    // signal.
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MarqueeLabel::setText(const QString& text) {
    text_ = text;
    restart();
    // sizeHint() depends on the text, so the layout has to be told to ask for it again.
    updateGeometry();
}

void MarqueeLabel::setFontSpec(int px, bool bold) {
    QFont f = font();
    f.setPixelSize(px);
    f.setBold(bold);
    setFont(f);
    // The height is fixed from the font, with 4 px to spare, so the font must be set before it is
    // measured.
    setFixedHeight(QFontMetrics(f).height() + 4);
    restart();
}

QSize MarqueeLabel::sizeHint() const {
    const QFontMetrics fm(font());
    // The cap keeps a long name from widening its layout: a text 100 px wide asks for 104, one of
    // 500 px for 320 and then scrolls if it gets no more.
    return QSize(std::min(320, fm.horizontalAdvance(text_) + 4), fm.height() + 4);
}

// Decides between scrolling and standing still, and must run after anything that changes the text,
// the font, the width or the visibility. The timer's running state is also the flag that
// paintEvent reads, so there is no second one to keep in step. Starting the clock again puts the
// text back at its left edge.
void MarqueeLabel::restart() {
    const bool overflow = QFontMetrics(font()).horizontalAdvance(text_) > width();
    if (overflow && isVisible()) {
        clock_.start();
        timer_.start();
    } else {
        timer_.stop();
    }
    update();
}

void MarqueeLabel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    restart();
}
void MarqueeLabel::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Text set before the first show found the label invisible and left the timer stopped, so the
    // scrolling has to be started here.
    restart();
}
void MarqueeLabel::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // A hidden label needs no repaints; the next show starts them again.
    timer_.stop();
}

void MarqueeLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    if (!timer_.isActive()) {
        // Reached when the text stands still; elision matters only if it is painted too wide
        // before the timer runs.
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(text_, Qt::ElideRight, width()));
        return;
    }
    // One lap is the text plus the gap. A text of 340 px gives a span of 400 and a lap of 5
    // seconds; after 6 seconds the offset is 480 % 400 = 80, so the copies are drawn at -80 and
    // 320. When the offset wraps to 0 the first copy stands where the second was, and the loop
    // shows no jump.
    const int span = fm.horizontalAdvance(text_) + kMarqueeGap;
    const int shift = static_cast<int>(static_cast<double>(clock_.elapsed()) / 1000.0 * kMarqueeSpeed) % span;
    p.drawText(QRect(-shift, 0, span, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
    p.drawText(QRect(span - shift, 0, span, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

// --- lookups ---

FutureCustomer::FutureCustomer(DatabaseController& data, const std::optional<std::string>& customerId, int px, bool bold, QWidget* parent)
    : MarqueeLabel(parent) {
    setFontSpec(px, bold);
    const auto c = customerId ? data.customers().getCustomerById(customerId) : std::nullopt;
    // A missing id and an id with no record both leave the label empty.
    setText(c ? QString::fromStdString(c->name) : QString());
}

// Called while the QLabel base is still being constructed, so it must work from its arguments
// alone.
QString FutureStaff::nameOf(DatabaseController& data, std::optional<int64_t> staffId) {
    if (!staffId) return {};
    const auto s = data.attendance().getStaffById(staffId);
    return s ? QString::fromStdString(s->name) : QString();
}

FutureStaff::FutureStaff(std::optional<int64_t> staffId, DatabaseController& data, QWidget* parent)
    : QLabel(nameOf(data, staffId), parent) {
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    setStyleSheet(QStringLiteral("color: white;"));
}

QString FutureTable::textOf(DatabaseController& data, std::optional<int64_t> guests, std::optional<int64_t> tableId) {
    const auto t = tableId ? data.venue().getTableById(tableId) : std::nullopt;
    // The guest count is dropped along with a missing or unknown table. A table named 5 without a
    // count reads "Table 5 , 0 guests".
    if (!t) return QStringLiteral("No Table");
    return QStringLiteral("Table %1 , %2 guests").arg(QString::fromStdString(t->name)).arg(guests.value_or(0));
}

FutureTable::FutureTable(std::optional<int64_t> guests, std::optional<int64_t> tableId, DatabaseController& data, QWidget* parent)
    : QLabel(textOf(data, guests, tableId), parent) {}

FutureTableName::FutureTableName(std::optional<int64_t> tableId, DatabaseController& data, int size, bool fromTableResevation,
                                 QWidget* parent)
    : QLabel(parent) {
    QFont f = font();
    f.setPixelSize(size);
    setFont(f);
    const auto t = tableId ? data.venue().getTableById(tableId) : std::nullopt;
    // The fallback covers an absent id as well as one that finds no table; the flag only chooses
    // its wording.
    setText(t ? QString::fromStdString(t->name) : (fromTableResevation ? QStringLiteral("Allocate") : QStringLiteral("--")));
}

PayRecordList::PayRecordList(const std::string& ticketId, DatabaseController& data, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto row = [&](const QString& left, const QString& right) {
        auto* r = new QHBoxLayout;
        r->addWidget(label(left, 15, false));
        r->addStretch();
        r->addWidget(label(right, 15, true));
        // The labels were made without a parent; adding the row to the column's layout gives them
        // to this widget, which then deletes them.
        col->addLayout(r);
        // Keeps each row as plain text, such as "Cashout|" followed by the amount, for rows() to
        // return.
        rows_ << left + QLatin1Char('|') + right;
    };
    for (const PaymentRecordObject& rec : data.payments().getPaymentRecordByTicket(ticketId)) {
        row(QString::fromStdString(rec.name), shownMoney(rec.amount));
        // A record takes a second row only for a cash-out that is present and not zero.
        if (rec.cashOut && *rec.cashOut != 0) row(QStringLiteral("Cashout"), shownMoney(*rec.cashOut));
    }
}

QStringList PayRecordList::rows() const { return rows_; }

// The void and refund marks lie over the tile's texts, so they are drawn by a child on top.
namespace {
class StatusMark : public QWidget {
public:
    // Mouse events pass through the mark, so a void or refunded ticket can still be tapped and
    // held.
    StatusMark(bool refund, QWidget* parent) : QWidget(parent), refund_(refund) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The mark is the largest centred square with 4 px to spare: on a tile of 300 by 88 it is
        // 80 px wide and starts at 110, 4. The partial alpha lets the texts show through.
        const int s = std::min(width(), height()) - 8;
        const QRectF box(width() / 2.0 - s / 2.0, height() / 2.0 - s / 2.0, s, s);
        QColor c = refund_ ? OrderTheme::green() : OrderTheme::red();
        c.setAlpha(170);
        icons::paint(p, refund_ ? icons::Kind::Refund : icons::Kind::Cross, box, c);
    }

private:
    bool refund_;
};
}  // namespace

// --- Selector ---

Selector::Selector(const TicketsObject& ticket, bool selected, DatabaseController& data, bool dark, QWidget* parent,
                   std::optional<int64_t> amountCents)
    : QFrame(parent), ticket_(ticket), selected_(selected), dark_(dark) {
    setObjectName(QStringLiteral("selector"));
    setMinimumHeight(88);
    setCursor(Qt::PointingHandCursor);
    // Light text is used only on an unselected dark tile; the selected tile has its own gradient,
    // which takes dark text in both themes.
    const QColor fg = selected || !dark ? QColor(0x1D, 0x1D, 0x1F) : QColor(0xFA, 0xFA, 0xFA);
    const QString fgCss = QStringLiteral("color: %1;").arg(fg.name());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(4);
    MarqueeLabel* customer = nullptr;
    // A customer carried by the ticket itself wins over the id, and saves the lookup.
    if (ticket.customer) {
        customer = new MarqueeLabel(this);
        customer->setFontSpec(18, true);
        customer->setText(QString::fromStdString(ticket.customer->name));
    } else {
        customer = new FutureCustomer(data, ticket.customerId, 18, true, this);
    }
    // MarqueeLabel paints with the palette's text colour, so a style sheet like the one on the
    // other labels would not reach it.
    QPalette pal = customer->palette();
    pal.setColor(QPalette::WindowText, fg);
    customer->setPalette(pal);
    col->addWidget(customer);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    QLabel* shortId = label(QString::fromStdString(ticket.shortId.value_or("")), 18, true);
    auto* typeBox = new QHBoxLayout;
    QLabel* type = label(ticketTypeName(ticket.ticketType), 18, false);
    type->setMinimumWidth(40);
    // With its width hint ignored, a long type name cannot widen the tile; it takes what the
    // stretch leaves.
    type->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    typeBox->addWidget(type, 1);
    // A dining ticket gets the label even without a table, and then reads "--"; other types get it
    // only with a table id.
    if (ticket.ticketType == "dining" || ticket.tableId) {
        // The table's name as FutureTableName names it, cut with "…" so the time and the amount keep their room.
        const auto found = ticket.tableId ? data.venue().getTableById(ticket.tableId) : std::nullopt;
        auto* table = new FitLabel(found ? QString::fromStdString(found->name) : QStringLiteral("--"), FitLabel::Mode::Elide);
        QFont tf = table->font();
        tf.setPixelSize(20);
        table->setFont(tf);
        table->setStyleSheet(fgCss);
        typeBox->addWidget(table);
    }
    QLabel* time = label(clockTime(ticket.createAt), 18, true);
    const TicketAmounts amounts{ticket.ticketId, ticket.surcharge, ticket.discount, ticket.gratuity};
    // An amount passed in is shown as given. Without one the price is worked out from the ticket's
    // order lines, which costs a database read for the tile.
    amount_ =
        shownMoney(amountCents ? fromCents(*amountCents) : ticketPrice(amounts, amountLinesOf(data.tickets().getTickets(ticket.ticketId))));
    QLabel* amount = label(amount_, 18, true);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {shortId, type, time, amount}) l->setStyleSheet(fgCss);
    // The stretches share the row as 1, 3, 2 and 1 for id, type with table, time and amount, so
    // the columns stay roughly aligned from tile to tile.
    row->addWidget(shortId, 1);
    row->addLayout(typeBox, 3);
    auto* timeBox = new QHBoxLayout;
    timeBox->setSpacing(4);
    auto* clock = new QLabel;
    clock->setPixmap(icons::icon(icons::Kind::Clock, fg, 18).pixmap(18, 18));
    timeBox->addWidget(clock);
    timeBox->addWidget(time, 1);
    row->addLayout(timeBox, 2);
    row->addWidget(amount, 1);
    col->addLayout(row);
    if (ticket.co_ref_note) {
        QLabel* note = label(QString::fromStdString(*ticket.co_ref_note), 15, false);
        QFont f = note->font();
        f.setItalic(true);
        note->setFont(f);
        note->setStyleSheet(fgCss);
        note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        col->addWidget(note);
    }
    if (ticket.ticketStatus == "VOID" || ticket.ticketStatus == "REFUND") {
        mark_ = new StatusMark(ticket.ticketStatus == "REFUND", this);
        mark_->setObjectName(QStringLiteral("statusMark"));
    }
    longPress_.setSingleShot(true);
    longPress_.setInterval(PressTracker::kLongPressMs);
    // The timer only records that the press was long; the menu waits for the release.
    connect(&longPress_, &QTimer::timeout, this, [this]() { longFired_ = true; });
}

void Selector::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // The mark belongs to no layout, so it is sized by hand and raised above the labels at each
    // resize.
    if (mark_) {
        mark_->setGeometry(rect());
        mark_->raise();
    }
}

void Selector::mousePressEvent(QMouseEvent* e) {
    // Cleared at each press; otherwise the tap after a long press would open the menu again.
    longFired_ = false;
    pressAt_ = e->position().toPoint();
    longPress_.start();
}

void Selector::mouseReleaseEvent(QMouseEvent* e) {
    // Stopped first, so the timer cannot fire after the finger is up. A release outside the tile
    // then counts as neither a tap nor a long press.
    longPress_.stop();
    if (!rect().contains(e->position().toPoint())) return;
    // The menu opens where the finger was lifted, at the end of the long press.
    if (longFired_) openMenu(e->globalPosition().toPoint());
    else Q_EMIT tapped();
}

void Selector::openMenu(QPoint at) {
    auto* menu = new QMenu(this);
    // Each opening builds a new menu, so a closed one must delete itself or they would pile up
    // under the tile. popup() returns at once, and the choice arrives later through the signal.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The numbers are what menuChosen carries, so receivers depend on them and not on the texts or
    // their order.
    const QList<std::pair<QString, int>> entries = {
        {QStringLiteral("Ready"), 1}, {QStringLiteral("Completed"), 2}, {QStringLiteral("Update Ready Time"), 3}};
    for (const auto& [text, value] : entries) {
        QAction* a = menu->addAction(text);
        // A lambda cannot capture a structured binding before C++20, so the value is copied into
        // an ordinary variable.
        const int v = value;
        connect(a, &QAction::triggered, this, [this, v]() { Q_EMIT menuChosen(v); });
    }
    menu->popup(at);
}

void Selector::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1 px outline on whole pixels and keeps it inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (selected_) {
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, OrderTheme::primary());
        g.setColorAt(1, OrderTheme::primaryDark());
        p.fillPath(shape, g);
    } else {
        p.fillPath(shape, dark_ ? QColor(0x42, 0x42, 0x42) : QColor(Qt::white));
        p.setPen(QPen(OrderTheme::of(dark_).border(), 1));
        p.drawPath(shape);
    }
    // The state is painted on the tile itself, 4 px from the top and 10 from the right, so child
    // widgets there would cover it. An absent or empty state draws nothing.
    if (ticket_.order_state && !ticket_.order_state->empty()) {
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(OrderTheme::green());
        p.drawText(rect().adjusted(0, 4, -10, 0), Qt::AlignTop | Qt::AlignRight, QString::fromStdString(*ticket_.order_state));
    }
    QFrame::paintEvent(e);
}

// --- SelectorScreen ---

SelectorScreen::SelectorScreen(DatabaseController& data, QWidget* parent) : QScrollArea(parent), data_(data) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(
        QStringLiteral("SelectorScreen, SelectorScreen > QWidget, SelectorScreen > QWidget > QWidget { background: transparent; }"));
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("selectorColumn"));
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(5);
    // The stretch stays the last item and pushes the tiles to the top; setTickets() relies on it
    // being there.
    column_->addStretch();
    setWidget(content_);
    viewport()->setAutoFillBackground(false);
}

void SelectorScreen::setTickets(const std::vector<TicketsObject>& tickets, const std::optional<std::string>& selectedId, bool dark) {
    // With no amounts given, the tiles work out their own prices.
    setTickets(tickets, selectedId, dark, {});
}

void SelectorScreen::setTickets(const std::vector<TicketsObject>& tickets, const std::optional<std::string>& selectedId, bool dark,
                                const std::map<std::string, int64_t>& amountsCents) {
    // Each call rebuilds the whole list; no tile is reused, so a changed selection or theme also
    // takes new tiles.
    for (Selector* s : tiles_) retire(s);
    tiles_.clear();
    for (const TicketsObject& t : tickets) {
        std::optional<int64_t> cents;
        // Presence in the map is what counts: an entry of 0 is shown as zero, while a missing one
        // leaves the tile to compute its price.
        if (auto it = amountsCents.find(t.ticketId); it != amountsCents.end()) cents = it->second;
        auto* tile = new Selector(t, selectedId && *selectedId == t.ticketId, data_, dark, content_, cents);
        // The ticket is captured by value, because the caller's vector may be gone when the tile
        // is tapped.
        connect(tile, &Selector::tapped, this, [this, t]() { Q_EMIT ticketTapped(t); });
        connect(tile, &Selector::menuChosen, this, [this, t](int v) { Q_EMIT ticketMenu(t, v); });
        // Inserts before the closing stretch: with two tiles the count is 3, so the third goes in
        // at index 2 and the tickets keep their given order.
        column_->insertWidget(column_->count() - 1, tile);
        tiles_.push_back(tile);
    }
}

}  // namespace vorn::ui
