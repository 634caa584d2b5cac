/*
 * Draws a month grid in which each day is a cell with its number and one coloured button per
 * booking. The first show event queues the load of the BookingMonthState, and the arrows, the add
 * button and the entry buttons pass their clicks on to it. Its changed signal makes redraw empty
 * the grid and fill it again from shownDays and entriesOn. Cells have a minimum height from their
 * contents, and the grid sits in a scroll area, so busy days make the month taller instead of
 * squeezing the entries.
 */
#include "tables/ui/BookingMonthPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "tables/BookingMonthState.h"
#include "tables/ui/BookingWidgets.h"

namespace vorn::ui {

BookingMonthPage::BookingMonthPage(const BookingServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent) {
    state_ = std::make_unique<BookingMonthState>(s, this);
    setObjectName(QStringLiteral("bookingPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(booking::pageStyle() +
                  QStringLiteral("QWidget#monthHeader { background: #212121; }"
                                 "QLabel#monthTitle { font-size: 22px; font-weight: 600; }"
                                 "QPushButton#arrow { background: transparent; color: white; border: none; font-size: 26px; }"
                                 "QLabel#weekday { color: #F5F5F5; background: #212121; font-size: 15px; padding: 4px; }"
                                 "QFrame#dayCell { background: #424242; border: 1px solid black; }"
                                 "QFrame#otherDay { background: #212121; border: 1px solid black; }"
                                 "QLabel#dayNumber { font-size: 14px; }"
                                 "QLabel#today { font-size: 14px; color: #42a5f5; font-weight: 700; }"
                                 "QPushButton#entry { min-height: 44px; min-width: 0; padding: 0 4px; border: none; border-radius: 3px;"
                                 " font-size: 12px; color: black; text-align: left; }"));
    // Created before the app bar because it is passed to it as one of the extra widgets, ahead of
    // a spacer 30 pixels wide.
    auto* add = booking::button(QStringLiteral("+"), "add");
    add->setAccessibleName(QStringLiteral("add booking"));
    add->setStyleSheet(QStringLiteral("font-size: 26px;"));
    connect(add, &QPushButton::clicked, this, [this]() { state_->addBooking(); });
    // The close callback keeps these copies, as s and e are references that need not outlive the
    // constructor.
    Navigator* nav = s.nav;
    const int id = e.id;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* gap = new QWidget;
    gap->setFixedWidth(30);
    lay->addWidget(booking::appBar(QStringLiteral("Table Bookings"), [nav, id]() { nav->close(id); }, {add, gap}));

    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("monthHeader"));
    head->setAttribute(Qt::WA_StyledBackground);
    auto* hrow = new QHBoxLayout(head);
    auto* prev = booking::button(QStringLiteral("‹"), "arrow");
    prev->setAccessibleName(QStringLiteral("previous month"));
    auto* next = booking::button(QStringLiteral("›"), "arrow");
    next->setAccessibleName(QStringLiteral("next month"));
    header_ = new QLabel;
    header_->setObjectName(QStringLiteral("monthTitle"));
    header_->setAlignment(Qt::AlignCenter);
    hrow->addWidget(prev);
    hrow->addWidget(header_, 1);
    hrow->addWidget(next);
    connect(prev, &QPushButton::clicked, this, [this]() { state_->previousMonth(); });
    connect(next, &QPushButton::clicked, this, [this]() { state_->nextMonth(); });
    lay->addWidget(head);

    grid_ = new QWidget;
    cells_ = new QGridLayout(grid_);
    cells_->setContentsMargins(0, 0, 0, 0);
    cells_->setSpacing(0);
    // Days with several entries grow to keep every entry a full touch target; the month then scrolls.
    lay->addWidget(booking::scroll(grid_), 1);
    connect(state_.get(), &BookingMonthState::changed, this, &BookingMonthPage::redraw);
    // Fills the title and the grid before any load, so there is a drawn month when the page first
    // appears.
    redraw();
}

// Placed here because deleting the state through unique_ptr needs its full definition.
BookingMonthPage::~BookingMonthPage() = default;

void BookingMonthPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Later show events, as when the page is uncovered again, do not load a second time.
    if (loaded_) return;
    loaded_ = true;
    // After the first frame, as the loading dialog goes over a drawn page.
    QTimer::singleShot(0, this, [this]() { state_->load(); });
}

// Gathers the buttons below the grid by the object name that redraw gives them. Arrows and the add
// button are outside the grid and are not searched.
QList<QPushButton*> BookingMonthPage::entryButtons() const {
    QList<QPushButton*> out;
    for (auto* b : grid_->findChildren<QPushButton*>())
        if (b->objectName() == QLatin1String("entry")) out << b;
    return out;
}

void BookingMonthPage::redraw() {
    header_->setText(state_->month().toString(QStringLiteral("MMM-yyyy")));
    // Empties the weekday row as well as the days; both are created again below.
    while (QLayoutItem* item = cells_->takeAt(0)) {
        if (item->widget()) {
            item->widget()->hide();
            // Deletion waits for the event loop because this may run while an entry button in the
            // cell is still handling its click. Until then the cell is hidden.
            item->widget()->deleteLater();
        }
        delete item;
    }
    // Weeks start on Monday here, so shownDays must start on a Monday for the dates to stand under
    // the right names.
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thru", "Fry", "Sat", "Sun"};
    for (int c = 0; c < 7; ++c) {
        auto* l = new QLabel(QString::fromLatin1(kDays[c]));
        l->setObjectName(QStringLiteral("weekday"));
        l->setAlignment(Qt::AlignCenter);
        cells_->addWidget(l, 0, c);
    }
    // Read once, so that all cells of one drawing are compared with the same date even around
    // midnight.
    const QDate today = state_->today();
    const std::vector<QDate> days = state_->shownDays();
    for (size_t i = 0; i < days.size(); ++i) {
        const QDate d = days[i];
        auto* cell = new QFrame;
        cell->setObjectName(d.month() == state_->month().month() ? QStringLiteral("dayCell") : QStringLiteral("otherDay"));
        cell->setMinimumWidth(60);
        cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(3, 2, 3, 2);
        v->setSpacing(2);
        auto* n = new QLabel(QString::number(d.day()));
        // Independent of the cell's own style: today keeps its highlight even when it falls in a
        // neighbouring month's cell.
        n->setObjectName(d == today ? QStringLiteral("today") : QStringLiteral("dayNumber"));
        n->setAlignment(Qt::AlignHCenter);
        v->addWidget(n);
        for (const auto& entry : state_->entriesOn(d)) {
            auto* b = new QPushButton(QString::fromStdString(entry.title));
            b->setObjectName(QStringLiteral("entry"));
            // The button's own sheet sets only the background; text colour, padding and the other
            // properties still come from the page's rule for entries.
            b->setStyleSheet(QStringLiteral("background: %1;").arg(booking::colourName(entry.colour)));
            // The title's width is left out of the column's width, so a long title is cut off
            // instead of pushing the other days aside. The height stays at the button's own hint.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            b->setFocusPolicy(Qt::NoFocus);
            // Captures a copy of the entry, since the loop's reference ends with the loop and the
            // click comes later.
            connect(b, &QPushButton::clicked, this, [this, entry]() {
                QCoro::Task<void> t = state_->openEntry(entry);
                (void)t;
            });
            v->addWidget(b);
        }
        v->addStretch(1);
        // At least 70 pixels, more if the contents ask for it: a layout minimum of 40 gives 70,
        // one of 120 gives 120. This must come after all entries are added, or they would not be
        // counted.
        cell->setMinimumHeight(std::max(70, v->minimumSize().height()));
        cells_->addWidget(cell, 1 + static_cast<int>(i / 7), static_cast<int>(i % 7));
    }
    // Six rows are the most a month can touch: with 31 days starting on a Sunday, six leading
    // cells plus 31 make 37, which is more than five weeks of 35. Row 0 gets no stretch, so spare
    // height goes to the weeks and not to the weekday names.
    for (int r = 1; r <= 6; ++r) cells_->setRowStretch(r, 1);
    // Equal stretches share the width evenly among the seven days.
    for (int c = 0; c < 7; ++c) cells_->setColumnStretch(c, 1);
}

}  // namespace vorn::ui
