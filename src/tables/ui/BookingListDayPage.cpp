/*
 * Shows the bookings handed over in the route's arguments as cards by hour, with a grid of tiles
 * in each card. The constructor copies the rows into a BookingListDayState, which then supplies
 * the groups and decides which answers a tile offers. Nothing is updated in place: a changed
 * signal, or a resize that moves the width far enough, makes redraw drop all cards and build them
 * again. The add button lies outside the layout and is placed by resizeEvent, so it must exist
 * before the first resize event arrives.
 */
#include "tables/ui/BookingListDayPage.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "tables/BookingListState.h"
#include "tables/BookingViews.h"
#include "tables/ui/BookingWidgets.h"

namespace vorn::ui {

BookingListDayPage::BookingListDayPage(const BookingServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent) {
    std::vector<Json> rows;
    // Each row is copied, so the state does not depend on the route entry afterwards. Missing
    // arguments give an empty list, the status PENDING and an empty day text.
    for (const auto& r : e.args.value("rows", Json::array())) rows.push_back(r);
    state_ = std::make_unique<BookingListDayState>(s, std::move(rows), e.args.value("status", std::string("PENDING")),
                                                   e.args.value("dayText", std::string()), this);
    setObjectName(QStringLiteral("bookingPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(booking::pageStyle() +
                  QStringLiteral("QFrame#hourCard { background: #3a3a3a; border-radius: 6px; }"
                                 "QLabel#hour { font-size: 20px; font-weight: 700; }"
                                 "QFrame#rowTile { background: #424242; border: 1px solid #616161; border-radius: 6px; }"
                                 "QLabel#guest { font-size: 17px; font-weight: 600; }"
                                 "QLabel#notesBox { border: 1px solid #686868; border-radius: 5px; padding: 4px; }"
                                 "QLabel#acceptedMark { color: #e53935; font-size: 30px; font-weight: 800; background: transparent; }"
                                 "QPushButton#accept { background: #43a047; color: white; }"
                                 "QPushButton#reject { background: #e53935; color: white; }"
                                 "QPushButton#icon { background: transparent; color: white; border: none; font-size: 20px; }"));
    Navigator* nav = s.nav;
    const int id = e.id;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(
        booking::appBar(QStringLiteral("Days Bookings · ") + QString::fromStdString(state_->dayText()), [nav, id]() { nav->close(id); }));
    auto* body = new QWidget;
    groups_ = new QVBoxLayout(body);
    // The bottom margin of 80 lets the last card scroll clear of the floating add button, which
    // covers the lowest 80 pixels less its 20 pixel gap.
    groups_->setContentsMargins(12, 12, 12, 80);
    groups_->setSpacing(12);
    lay->addWidget(booking::scroll(body), 1);
    auto* add = booking::button(QStringLiteral("+"), "add");
    // A child of the page but in no layout, so it floats above the scroll area instead of taking
    // space from it.
    add->setParent(this);
    add->setAccessibleName(QStringLiteral("add booking"));
    add->setFixedSize(60, 60);
    add->setStyleSheet(QStringLiteral("QPushButton#add { background: #42a5f5; color: white; border-radius: 30px; font-size: 30px; }"));
    connect(add, &QPushButton::clicked, this, [this]() {
        QCoro::Task<void> t = state_->addBooking();
        (void)t;
    });
    add_ = add;
    connect(state_.get(), &BookingListDayState::changed, this, &BookingListDayPage::redraw);
    redraw();
}

// Needs the complete BookingListDayState, which the header only forward-declares.
BookingListDayPage::~BookingListDayPage() = default;

void BookingListDayPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The button is 60 pixels square, so an offset of 80 leaves 20 to the right and below. On a
    // page of 800 by 1200 its corner is at 720, 1120.
    add_->move(width() - 80, height() - 80);
    add_->raise();
    // Texts are fitted to the width at drawing time, so a new width needs new tiles. The
    // comparison is with the last drawn width, not the last event: drawn at 800, a change to 815
    // keeps the tiles, and a further step to 821 rebuilds them. Small steps therefore add up.
    if (std::abs(width() - drawnWidth_) > 20) redraw();
}

void BookingListDayPage::redraw() {
    // takeAt hands over the layout item, which must be deleted here; the widget in it is separate
    // and takes its child widgets along. The closing stretch has no widget and goes with its item.
    while (QLayoutItem* item = groups_->takeAt(0)) {
        if (item->widget()) {
            // A redraw may be started from a click on a button inside one of these cards, so
            // deleting the card at once could destroy the sender during its own signal.
            // deleteLater waits for the event loop, and hiding keeps the old card off the screen
            // until then.
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    drawnWidth_ = width();
    // Estimated width of a tile in two columns, needed for fitting texts before the layout has
    // run. A page of 800 gives 370; one of 640 would give 290 and is raised to 300.
    const int tileWidth = std::max(300, (width() - 60) / 2);
    for (const auto& [hour, rows] : state_->groups()) {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("hourCard"));
        auto* v = new QVBoxLayout(card);
        auto* h = new QLabel(QString::number(hour) + QStringLiteral(" Hours"));
        h->setObjectName(QStringLiteral("hour"));
        v->addWidget(h);
        auto* grid = new QGridLayout;
        grid->setSpacing(10);
        for (size_t i = 0; i < rows.size(); ++i) {
            // A copy that the click handlers capture by value, because they run after this loop
            // and its rows are gone.
            const Json row = rows[i];
            auto* tile = new QFrame;
            tile->setObjectName(QStringLiteral("rowTile"));
            auto* t = new QVBoxLayout(tile);
            auto* top = new QHBoxLayout;
            top->addWidget(booking::fitted(QString::fromStdString(bookingRowText(row, "customer_name")), tileWidth - 140, "guest"), 1);
            auto* print = booking::button(QStringLiteral("🖨"), "icon");
            print->setAccessibleName(QStringLiteral("print"));
            connect(print, &QPushButton::clicked, this, [this, row]() { state_->print(row); });
            top->addWidget(print);
            auto* more = booking::button(QStringLiteral("⋮"), "icon");
            top->addWidget(more);
            t->addLayout(top);
            auto* line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            t->addWidget(line);
            auto* cols = new QHBoxLayout;
            // Width limit for the texts of the two detail columns: a tile of 370 gives 96, the
            // smallest tile of 300 gives 73.
            const int third = (tileWidth - 80) / 3;
            auto* c1 = new QVBoxLayout;
            c1->addWidget(booking::fitted(QStringLiteral("✉ ") + QString::fromStdString(bookingRowText(row, "customer_email")), third));
            c1->addWidget(booking::fitted(QStringLiteral("☎ ") + QString::fromStdString(bookingRowText(row, "customer_phone")), third));
            auto* c2 = new QVBoxLayout;
            c2->addWidget(booking::fitted(QStringLiteral("📅 ") + QString::fromStdString(bookingRowText(row, "reservation_date")), third));
            c2->addWidget(booking::fitted(QStringLiteral("🕒 ") + QString::fromStdString(bookingRowText(row, "reservation_time")), third));
            auto* people = new QLabel(QStringLiteral("👥\n") + QString::fromStdString(bookingRowText(row, "person_count")));
            people->setAlignment(Qt::AlignCenter);
            people->setFixedSize(56, 56);
            people->setStyleSheet(QStringLiteral("border: 1px solid #686868; border-radius: 5px;"));
            cols->addLayout(c1, 1);
            cols->addLayout(c2, 1);
            cols->addWidget(people);
            t->addLayout(cols);
            const QString notes = QString::fromStdString(bookingRowText(row, "notes"));
            t->addWidget(booking::fitted(notes.isEmpty() ? QStringLiteral("No Notes") : notes, tileWidth - 40, "notesBox"));
            auto* answers = new QHBoxLayout;
            // The state decides on the answers for the whole page, not by row, so either button
            // may be absent from all tiles.
            if (state_->showsAccept()) {
                auto* a = booking::button(QStringLiteral("Accept"), "accept");
                connect(a, &QPushButton::clicked, this, [this, row]() {
                    QCoro::Task<bool> task = state_->accept(row);
                    (void)task;
                });
                answers->addWidget(a, 1);
            }
            if (state_->showsReject()) {
                auto* r = booking::button(QStringLiteral("Reject"), "reject");
                connect(r, &QPushButton::clicked, this, [this, row]() {
                    QCoro::Task<bool> task = state_->reject(row);
                    (void)task;
                });
                answers->addWidget(r, 1);
            }
            t->addLayout(answers);
            if (state_->acceptedHere(row)) {
                // The effect covers the tile with all its children, so the mark added below is
                // drawn at half strength too. Disabling the tile also disables its buttons, so an
                // accepted booking cannot be answered again from here.
                auto* fade = new QGraphicsOpacityEffect(tile);
                fade->setOpacity(0.5);
                tile->setGraphicsEffect(fade);
                tile->setEnabled(false);
                auto* mark = new QLabel(QStringLiteral("Accepted"), tile);
                mark->setObjectName(QStringLiteral("acceptedMark"));
                mark->setAlignment(Qt::AlignCenter);
                // The mark lies over the tile's content without a layout, so mouse events are let
                // through and its place is set by hand from the estimated tile width.
                mark->setAttribute(Qt::WA_TransparentForMouseEvents);
                mark->setGeometry(0, 40, tileWidth, 60);
            }
            // The width hint is ignored, so long contents do not widen one column and the equal
            // stretches below can split the card evenly.
            tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // Fills row by row: booking 3, counted from 0, lands in row 1, column 1.
            grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
        }
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        v->addLayout(grid);
        groups_->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out.
    groups_->addStretch(1);
}

}  // namespace vorn::ui
