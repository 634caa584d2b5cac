/*
 * Builds the list of one day's bookings and keeps it in step with its state object. The
 * constructor lays out the bar, the empty message, the tile grid and the floating add button; the
 * first show then starts the state. Taps go to the state as coroutines, and its changed signal
 * leads back to redraw(), which throws the tiles away and builds them again from the shown
 * bookings. A resize repeats that once the width has moved far enough to matter.
 */
#include "tables/ui/BookingDayListPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "tables/BookingViews.h"
#include "tables/BookingDayListState.h"
#include "tables/ui/BookingWidgets.h"

namespace vorn::ui {

namespace {

// A tile that answers a tap anywhere but on its own buttons.
class Tile : public QFrame {
public:
    // Labels let a press through to the tile, while the table button keeps its own clicks, so this
    // does not run for them.
    std::function<void()> onTap;

protected:
    // Accepting the press stops it from passing on to the widgets behind the tile.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Dragging off the tile before letting go cancels the tap.
        if (rect().contains(e->position().toPoint()) && onTap) onTap();
        e->accept();
    }
};

QLabel* box(const QString& text, const char* name) {
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(35);
    return l;
}

}  // namespace

BookingDayListPage::BookingDayListPage(const BookingServices& s, const RouteEntry& e, bool dark, QWidget* parent)
    : QWidget(parent), dark_(dark) {
    // A missing or unreadable day in the route's arguments falls back to today by the program's
    // clock.
    const QDate day = bookingdates::fromIso(e.args.value("day", std::string()));
    state_ = std::make_unique<BookingDayListState>(s, day.isValid() ? day : s.clock->now().date(), this);
    setObjectName(QStringLiteral("bookingPage"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    const QString card = dark ? QStringLiteral("#424242") : QStringLiteral("#EEEEEE");
    const QString ink = dark ? QStringLiteral("white") : QStringLiteral("black");
    setStyleSheet(booking::pageStyle() +
                  QStringLiteral("QFrame#tile { background: %1; border: 1px solid rgba(255,255,255,0.3); border-radius: 5px; }"
                                 "QFrame#tile QLabel { color: %2; }"
                                 "QLabel#box, QPushButton#tableBox { border: 1px solid #686868; border-radius: 5px; padding: 0 4px; }"
                                 "QLabel#timeBox { border: 1px solid #686868; border-radius: 5px; background: %3; font-weight: 600; }"
                                 "QLabel#name { font-weight: 600; font-size: 16px; }"
                                 "QLabel#tileNotes { color: %4; }"
                                 "QLabel#empty { font-size: 20px; }"
                                 "QCheckBox { color: white; font-size: 17px; } QCheckBox::indicator { width: 40px; height: 28px; }")
                      .arg(card, ink, dark ? QStringLiteral("#3A3A3A") : QStringLiteral("#E0E0E0"),
                           dark ? QStringLiteral("rgba(255,255,255,0.31)") : QStringLiteral("black")));
    accepted_ = new QCheckBox(QStringLiteral("Accepted"));
    accepted_->setMinimumHeight(44);
    // Listens to clicked, not toggled: redraw() sets the box from the state, and toggled would
    // send that change back to the state.
    connect(accepted_, &QCheckBox::clicked, this, [this](bool on) { state_->setAccepted(on); });
    date_ = booking::button(QStringLiteral("Select Date"), "date");
    connect(date_, &QPushButton::clicked, this, [this]() {
        // A QCoro task starts running when called, and dropping its handle does not cancel it, so
        // the click handler returns without waiting.
        QCoro::Task<void> t = state_->pickDate();
        (void)t;
    });
    auto* print = booking::button(QStringLiteral("Print Todays Bookings"), "print");
    connect(print, &QPushButton::clicked, this, [this]() {
        QCoro::Task<int> t = state_->printDay();
        (void)t;
    });
    auto* gap = new QWidget;
    gap->setFixedWidth(40);
    // The close handler outlives the constructor's arguments, so it copies the navigator pointer
    // and the entry id instead of holding references to them.
    Navigator* nav = s.nav;
    const int id = e.id;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(booking::appBar(QStringLiteral("Bookings"), [nav, id]() { nav->close(id); }, {accepted_, date_, print, gap}));

    auto* body = new QWidget;
    // The order of adding matters: redraw() picks index 0 for the empty message and index 1 for
    // the tiles.
    stack_ = new QStackedLayout(body);
    auto* empty = new QLabel(QStringLiteral("No Booking Available For This Day"));
    empty->setObjectName(QStringLiteral("empty"));
    empty->setAlignment(Qt::AlignCenter);
    stack_->addWidget(empty);
    tiles_ = new QWidget;
    grid_ = new QGridLayout(tiles_);
    // The 80 pixels at the bottom let the last tile scroll clear of the add button.
    grid_->setContentsMargins(20, 20, 20, 80);
    grid_->setHorizontalSpacing(16);
    grid_->setVerticalSpacing(20);
    stack_->addWidget(booking::scroll(tiles_));
    lay->addWidget(body, 1);

    auto* add = booking::button(QStringLiteral("+"), "add");
    // The button is a child of the page but in no layout, so it floats over the list;
    // resizeEvent() places it and raise() keeps it above the body.
    add->setParent(this);
    add->setAccessibleName(QStringLiteral("add booking"));
    add->setFixedSize(60, 60);
    add->setStyleSheet(QStringLiteral("QPushButton#add { background: #42a5f5; color: white; border-radius: 30px; font-size: 30px; }"));
    connect(add, &QPushButton::clicked, this, [this]() {
        QCoro::Task<void> t = state_->addBooking();
        (void)t;
    });
    add->raise();
    connect(state_.get(), &BookingDayListState::changed, this, &BookingDayListPage::redraw);
    // Draws once before the state has started, so the widgets already match its initial values.
    redraw();
}

// Defined here because the header only forward-declares the state, and unique_ptr needs the full
// type to delete it.
BookingDayListPage::~BookingDayListPage() = default;

int BookingDayListPage::tileCount() const { return static_cast<int>(tiles_->findChildren<QFrame*>(QStringLiteral("tile")).size()); }

void BookingDayListPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events come again whenever the page is hidden and shown, but the state must start once.
    if (shown_) return;
    shown_ = true;
    // Waits for the event loop, so loading does not run inside the show event; with the page as
    // context, the call is dropped if the page goes first.
    QTimer::singleShot(0, this, [this]() { state_->start(); });
}

void BookingDayListPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The button is 60 pixels wide and high, so an offset of 80 leaves 20 to the right and bottom
    // edges.
    if (auto* add = findChild<QPushButton*>(QStringLiteral("add"))) add->move(width() - 80, height() - 80);
    // Rebuilding the tiles is costly, so small changes are ignored: drawn at 1000, a width of 1015
    // keeps the tiles and 1030 rebuilds them.
    if (std::abs(width() - drawnWidth_) > 20) redraw();
}

void BookingDayListPage::redraw() {
    accepted_->setChecked(state_->accepted());
    date_->setText(state_->dateButtonText());
    while (QLayoutItem* item = grid_->takeAt(0)) {
        if (item->widget()) {
            // Deletion waits for the event loop, since a redraw may come from a click on one of
            // these very tiles; hiding takes the old tile off the screen until then.
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting the item does not delete its widget,
        // hence both steps.
        delete item;
    }
    const auto& shown = state_->shown();
    stack_->setCurrentIndex(shown.empty() ? 0 : 1);
    drawnWidth_ = width();
    // Two columns need 2 * 450 + 16 = 916 pixels inside the side margins of 20, so they begin at a
    // page width of 956.
    columns_ = width() - 40 >= 2 * 450 + 16 ? 2 : 1;
    // At a width of 1000 two columns give (1000 - 40 - 16) / 2 = 472 pixels a tile; the result
    // does not fall below 300.
    const int tileWidth = std::max(300, (width() - 40 - (columns_ - 1) * 16) / columns_);
    for (size_t i = 0; i < shown.size(); ++i) {
        // A copy, because the tile's handlers keep the booking after the state may have replaced
        // its list.
        const TableBookingObject b = shown[i];
        auto* tile = new Tile;
        tile->setObjectName(QStringLiteral("tile"));
        tile->setAttribute(Qt::WA_StyledBackground);
        auto* v = new QVBoxLayout(tile);
        v->setContentsMargins(10, 10, 10, 10);
        auto* row = new QHBoxLayout;
        row->setSpacing(3);
        // A booking without a status compares unequal, so it gets the yellow pending dot.
        const bool accepted = b.reservationStatus == std::string("ACCEPT");
        auto* dot = new QLabel;
        dot->setFixedSize(12, 12);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(accepted ? "#4CAF50" : "#FFEB3B"));
        dot->setToolTip(accepted ? QStringLiteral("Accept") : QStringLiteral("Pending"));
        row->addWidget(dot);
        row->addSpacing(5);
        // The row's stretches add up to six, the time box taking two. A 472 pixel tile gives (472
        // - 60) / 6 = 68 for the name and table texts.
        const int share = (tileWidth - 60) / 6;
        row->addWidget(booking::fitted(QString::fromStdString(b.customerName.value_or(std::string())), share, "name"), 1);
        row->addSpacing(5);
        row->addWidget(box(QString::fromStdString(bookingSpan(b, state_->zone())), "timeBox"), 2);
        const QDate d = bookingdates::fromIso(b.reservationDate.value_or(std::string()));
        row->addWidget(box(d.isValid() ? d.toString(QStringLiteral("MMM/dd")) : QString(), "box"), 1);
        row->addWidget(box(QStringLiteral("👥 ") + QString::number(b.personCount.value_or(0)), "box"), 1);
        auto* table = booking::button(booking::elide(this, state_->tableName(b), share), "tableBox");
        table->setMinimumHeight(44);
        // Ignoring the text's own width lets the row's stretch decide, so a long table name cannot
        // widen the tile.
        table->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(table, &QPushButton::clicked, this, [this, b]() {
            QCoro::Task<void> t = state_->changeTable(b);
            (void)t;
        });
        row->addWidget(table, 1);
        v->addLayout(row);
        const QString notes = QString::fromStdString(b.notes.value_or(std::string()));
        auto* n = booking::fitted(notes, tileWidth - 30, "tileNotes");
        // The tooltip holds the full notes, as the label's text is fitted to the tile.
        n->setToolTip(notes);
        v->addWidget(n);
        tile->onTap = [this, b]() {
            QCoro::Task<void> t = state_->editBooking(b);
            (void)t;
        };
        tile->setMinimumWidth(columns_ == 2 ? 450 : 300);
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        n->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Fills row by row: with two columns, index 3 lands in row 1, column 1.
        grid_->addWidget(tile, static_cast<int>(i) / columns_, static_cast<int>(i) % columns_);
    }
    // The grid remembers stretches, so the second column must go back to 0 when one column is
    // left.
    for (int c = 0; c < 2; ++c) grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
    grid_->setRowStretch(grid_->rowCount(), 1);
}

}  // namespace vorn::ui
