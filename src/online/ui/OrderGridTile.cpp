/*
 * Shows online orders as cards in a grid that adapts to the width. A card copies its ticket and
 * writes its labels once, so the minutes left are those at the time it was made;
 * OrderGrid::setTickets() replaces the cards with new ones. place() then spreads them over the
 * columns, and does so again when a resize changes how many fit. A tap travels from the card's
 * tapped signal to the grid's opened signal, which carries the ticket.
 */
#include "online/ui/OrderGridTile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/ShownMoney.h"
#include "base/ui/AssetImage.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "data/VenueLists.h"
#include "online/OnlineOrderText.h"
#include "online/OnlineScreenServices.h"

namespace vorn::ui {

namespace {
constexpr int kTileMin = 300, kGap = 10, kMargin = 20, kTileHeight = 150;

QLabel* line(const QString& t, const char* style = nullptr) {
    auto* l = new QLabel(t);
    if (style) l->setStyleSheet(QString::fromLatin1(style));
    return l;
}
// An empty result means the order has no table, and the card leaves the table out. A table id that
// finds nothing gives "--", which is shown.
QString tableName(OnlineScreenServices& s, const TicketsObject& t) {
    if (!t.tableId) return {};
    std::optional<TableModelObject> table = s.data.venue().getTableById(t.tableId);
    return table ? QString::fromStdString(table->name) : QStringLiteral("--");
}
}  // namespace

// From here on t is the card's own copy, so the caller's ticket need not outlive the constructor.
OrderGridTile::OrderGridTile(OnlineScreenServices& s, const OnlineTicket& o, QWidget* parent) : QFrame(parent), t_(o) {
    const TicketsObject& t = t_.ticket;
    setObjectName(QStringLiteral("orderTile"));
    setFixedHeight(kTileHeight);
    setMinimumWidth(kTileMin);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
        QStringLiteral("QFrame#orderTile { background: rgba(255,255,255,235); border: 1px solid #d8d8de; border-radius: 10px; }"
                       "QLabel { background: transparent; color: #1d1d1f; font-size: 14px; }"));
    const QTimeZone zone = s.clock.timeZone();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(2);

    auto* top = new QHBoxLayout;
    auto* name = line(onlinetext::cardName(t_), "font-size: 16px; font-weight: 700;");
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Cutting the name at 150 pixels leaves room for the logo and the table; the tooltip keeps it
    // in full.
    name->setText(name->fontMetrics().elidedText(name->text(), Qt::ElideRight, 150));
    name->setToolTip(onlinetext::cardName(t_));
    top->addWidget(name, 1);
    if (t.uber_order.value_or(false)) top->addWidget(new LogoLabel("assets/images/delivery_platform.png", 55, QStringLiteral("Platform")));
    const QString table = tableName(s, t);
    top->addWidget(line(onlinetext::cardType(t) + (table.isEmpty() ? QString() : QStringLiteral(" ") + table), "font-weight: 600;"));
    col->addLayout(top);
    col->addStretch(1);

    col->addWidget(line(onlinetext::cardTiming(t), "color: #6e6e73;"));
    if (onlinetext::cardShowsRequestedTime(t)) col->addWidget(line(QStringLiteral("◷ ") + onlinetext::cardRequestedTime(t, zone)));
    if (!table.isEmpty()) col->addWidget(line(table, "font-size: 20px; font-weight: 700;"));
    if (onlinetext::cardShowsAgreedTime(t))
        col->addWidget(line(onlinetext::getType(t) + QStringLiteral(" ") + onlinetext::cardAgreedTime(t, zone), "font-weight: 600;"));
    col->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(line(shownMoney(onlinetext::orderTotal(t, t_.orders)), "font-size: 16px; font-weight: 700;"));
    bottom->addStretch(1);
    // Only the exact text UNPAID is red. A missing status gives an empty label.
    const QString paid = t.ticketStatus ? QString::fromStdString(*t.ticketStatus) : QString();
    bottom->addWidget(
        line(paid, paid == QLatin1String("UNPAID") ? "color: #c62828; font-weight: 700;" : "color: #2e7d32; font-weight: 700;"));
    bottom->addStretch(1);
    // Compared in milliseconds: one before now is red, exactly now still green. A missing delivery
    // time counts as 0 and is therefore red.
    const bool late = t.deliveryTime.value_or(0) < s.clock.nowMs();
    bottom->addWidget(line(onlinetext::minutesLeftText(t, s.clock.nowMs()),
                           late ? "color: #c62828; font-weight: 700;" : "color: #2e7d32; font-weight: 700;"));
    col->addLayout(bottom);
}

// Gives the texts as the labels hold them, so a long name comes in its cut form.
QString OrderGridTile::text() const {
    QStringList out;
    for (auto* l : findChildren<QLabel*>()) out << l->text();
    return out.join(QLatin1Char('\n'));
}

// Lifting the finger or mouse button outside the card cancels the tap. The base class is called
// after the signal, so the card must still exist when the handlers return.
void OrderGridTile::mouseReleaseEvent(QMouseEvent* e) {
    if (rect().contains(e->position().toPoint())) Q_EMIT tapped();
    QFrame::mouseReleaseEvent(e);
}

OrderGrid::OrderGrid(OnlineScreenServices& s, QString status, QWidget* parent) : QWidget(parent), s_(s), status_(std::move(status)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    empty_ = new QWidget;
    auto* ec = new QVBoxLayout(empty_);
    ec->setAlignment(Qt::AlignCenter);
    auto* pic = new QLabel;
    const QPixmap p = assetPixmap("assets/images/no_delivery.png");
    // If the picture can't be loaded, the text stands alone.
    if (!p.isNull()) pic->setPixmap(p.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pic->setAlignment(Qt::AlignCenter);
    emptyText_ = new QLabel(QStringLiteral("You have no ") + status_ + QStringLiteral(" order"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setStyleSheet(
        QStringLiteral("font-size: 18px; color: #1d1d1f; background: rgba(255,255,255,200); border-radius: 8px; padding: 6px 12px;"));
    ec->addWidget(pic, 0, Qt::AlignCenter);
    ec->addWidget(emptyText_, 0, Qt::AlignCenter);
    col->addWidget(empty_);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    content_ = new QWidget;
    grid_ = new QGridLayout(content_);
    grid_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid_->setSpacing(kGap);
    grid_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(content_);
    col->addWidget(scroll_);
    // Starts on the empty page. It comes last because setTickets() uses the widgets made above.
    setTickets({});
}

// n cards need n * 300 + (n - 1) * 10 plus two margins of 20. Adding one gap to the room turns
// that into a plain division: width 1000 gives 970 / 310 = 3. Width 200 gives 0, raised to 1, and
// 2000 gives 6, held at 5.
int OrderGrid::columnsFor(int width) {
    const int room = width - 2 * kMargin + kGap;
    return std::clamp(room / (kTileMin + kGap), 1, 5);
}

void OrderGrid::setTickets(const std::vector<OnlineTicket>& tickets) {
    // Deleted later, because the call may come from a handler of one of these cards' own taps.
    for (auto* t : tiles_) t->deleteLater();
    tiles_.clear();
    for (const auto& t : tickets) {
        auto* tile = new OrderGridTile(s_, t, content_);
        connect(tile, &OrderGridTile::tapped, this, [this, tile]() { Q_EMIT opened(tile->ticket()); });
        tiles_.push_back(tile);
    }
    // Exactly one of the two parts is visible. This is settled before place(), which asks whether
    // the scroll area can be seen.
    empty_->setVisible(tickets.empty());
    scroll_->setVisible(!tickets.empty());
    place();
}

void OrderGrid::place() {
    // A visible viewport gives the true room, less any scroll bar; otherwise the grid's own width
    // has to do.
    columns_ = columnsFor(scroll_->viewport()->width() > 0 && scroll_->isVisible() ? scroll_->viewport()->width() : width());
    // Each card is taken out before it is added at its new cell. With three columns card 5 goes to
    // row 1, column 2, and card 6 to row 2, column 0.
    for (auto* t : tiles_) grid_->removeWidget(t);
    for (size_t i = 0; i < tiles_.size(); ++i) grid_->addWidget(tiles_[i], static_cast<int>(i) / columns_, static_cast<int>(i) % columns_);
    // Goes through all five possible columns to clear old stretches too. After a change from four
    // columns to two, columns 2 and 3 would otherwise still claim a share of the width.
    for (int c = 0; c < 5; ++c) grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
}

// While the number of columns stays the same, the grid layout widens or narrows the cards itself.
void OrderGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (columnsFor(e->size().width()) != columns_) place();
}

}  // namespace vorn::ui
