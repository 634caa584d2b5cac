/*
 * Shows a month of bookings as buttons with markers, filtered by the status tab below. The first
 * show event queues one load of the BookingListState; arrows, tabs and day buttons then call the
 * state. Its changed signal leads to redraw, which picks one of three stacked views, restyles the
 * tabs and rebuilds the day grid. The order in which views and tabs are added matters, since both
 * are addressed by position.
 */
#include "tables/ui/BookingListPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "base/ui/Spinner.h"
#include "core/Clock.h"
#include "tables/BookingListState.h"
#include "tables/ui/BookingWidgets.h"

namespace vorn::ui {

BookingListPage::BookingListPage(const BookingServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent) {
    state_ = std::make_unique<BookingListState>(s, this);
    setObjectName(QStringLiteral("bookingPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        booking::pageStyle() +
        QStringLiteral("QPushButton#day { background: #424242; color: white; border: 1px solid #212121; font-size: 16px;"
                       " text-align: top; padding-top: 4px; }"
                       "QPushButton#otherDay { background: #2a2a2a; color: #9e9e9e; border: 1px solid #212121; font-size: 16px; }"
                       "QPushButton#selectedDay { background: #1e88e5; color: white; border: 1px solid #212121; font-size: 16px; }"
                       "QPushButton#tab { background: #212121; color: #bdbdbd; border: none; min-height: 56px; font-size: 18px; }"
                       "QPushButton#tabOn { background: #212121; color: #42a5f5; border: none; border-top: 3px solid #42a5f5;"
                       " min-height: 56px; font-size: 18px; font-weight: 700; }"
                       "QLabel#monthTitle { font-size: 20px; font-weight: 600; }"
                       "QLabel#weekday { color: #F5F5F5; font-size: 15px; }"
                       "QPushButton#arrow { background: transparent; color: white; border: none; font-size: 26px; }"));
    Navigator* nav = s.nav;
    const int id = e.id;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(booking::appBar(QStringLiteral("Table Bookings"), [nav, id]() { nav->close(id); }));

    auto* body = new QWidget;
    // The order of adding fixes the indexes that redraw uses: 0 for the spinner, 1 for the empty
    // body, 2 for the calendar.
    stack_ = new QStackedLayout(body);
    auto* wait = new QWidget;
    auto* wlay = new QVBoxLayout(wait);
    wlay->addWidget(new Spinner(48), 0, Qt::AlignCenter);
    stack_->addWidget(wait);
    stack_->addWidget(new QWidget);  // no reply: the body stays empty
    auto* calendar = new QWidget;
    auto* clay = new QVBoxLayout(calendar);
    clay->setContentsMargins(8, 4, 8, 4);
    auto* head = new QHBoxLayout;
    auto* prev = booking::button(QStringLiteral("‹"), "arrow");
    prev->setAccessibleName(QStringLiteral("previous month"));
    auto* next = booking::button(QStringLiteral("›"), "arrow");
    next->setAccessibleName(QStringLiteral("next month"));
    header_ = new QLabel;
    header_->setObjectName(QStringLiteral("monthTitle"));
    header_->setAlignment(Qt::AlignCenter);
    head->addWidget(prev);
    head->addWidget(header_, 1);
    head->addWidget(next);
    // The arrows only tell the state; title and grid follow when it emits changed.
    connect(prev, &QPushButton::clicked, this, [this]() { state_->previousMonth(); });
    connect(next, &QPushButton::clicked, this, [this]() { state_->nextMonth(); });
    clay->addLayout(head);
    grid_ = new QWidget;
    cells_ = new QGridLayout(grid_);
    cells_->setContentsMargins(0, 0, 0, 0);
    cells_->setSpacing(0);
    clay->addWidget(grid_, 1);
    stack_->addWidget(calendar);
    lay->addWidget(body, 1);

    auto* bar = new QWidget;
    auto* brow = new QHBoxLayout(bar);
    brow->setContentsMargins(0, 0, 0, 0);
    brow->setSpacing(0);
    int index = 0;
    for (const char* label : {"Pending", "Accepted", "Rejected"}) {
        auto* t = booking::button(QString::fromLatin1(label), "tab");
        // index is captured by value, so each button keeps its own number: 0 for Pending, 1 for
        // Accepted, 2 for Rejected. By reference, all would refer to a local that is gone after
        // the constructor.
        connect(t, &QPushButton::clicked, this, [this, index]() {
            QCoro::Task<void> task = state_->chooseTab(index);
            (void)task;
        });
        tabs_ << t;
        brow->addWidget(t, 1);
        ++index;
    }
    lay->addWidget(bar);
    connect(state_.get(), &BookingListState::changed, this, &BookingListPage::redraw);
    // Draws the state as it is before loading, so the page has a title, a marked tab and a view
    // when it first appears.
    redraw();
}

// unique_ptr needs the full BookingListState to delete it, and only this side includes it.
BookingListPage::~BookingListPage() = default;

void BookingListPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A page can be shown many times, for example when it comes back from behind another. The flag
    // is set before the load starts, so showing the page again neither repeats the load nor
    // overlaps it.
    if (loaded_) return;
    loaded_ = true;
    // Runs from the event loop after this show event has been handled. With the page as context
    // object, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this]() {
        QCoro::Task<void> t = state_->load();
        (void)t;
    });
}

// Looks the date up in the property set by redraw, because the text is ambiguous: it holds only
// the day number and markers, and the same number can occur in a neighbouring month. Returns null
// if no button has the date.
QPushButton* BookingListPage::dayButton(const QDate& d) const {
    for (auto* b : grid_->findChildren<QPushButton*>())
        if (b->property("day").toDate() == d) return b;
    return nullptr;
}

void BookingListPage::redraw() {
    for (int i = 0; i < tabs_.size(); ++i) {
        // The tab buttons live as long as the page and only switch between two style names, unlike
        // the day buttons, which are made anew below.
        tabs_[i]->setObjectName(i == state_->tab() ? QStringLiteral("tabOn") : QStringLiteral("tab"));
        tabs_[i]->setStyleSheet(QString());  // takes the new name's rule
    }
    // Loading takes precedence over failure, so a new attempt after a failed one shows the
    // spinner.
    stack_->setCurrentIndex(state_->loading() ? 0 : state_->failed() ? 1 : 2);
    header_->setText(state_->month().toString(QStringLiteral("MMMM yyyy")));
    while (QLayoutItem* item = cells_->takeAt(0)) {
        if (item->widget()) {
            item->widget()->hide();
            // A day button's own click may lead here through openDay, so the button must outlive
            // the signal it is sending; the event loop deletes it later.
            item->widget()->deleteLater();
        }
        delete item;
    }
    // The columns start on Sunday, so shownDays has to start on a Sunday as well. Dates are placed
    // by position alone, without a look at their weekday.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int c = 0; c < 7; ++c) {
        auto* l = new QLabel(QString::fromLatin1(kDays[c]));
        l->setObjectName(QStringLiteral("weekday"));
        l->setAlignment(Qt::AlignCenter);
        cells_->addWidget(l, 0, c);
    }
    const std::vector<QDate> days = state_->shownDays();
    for (size_t i = 0; i < days.size(); ++i) {
        const QDate d = days[i];
        const int markers = state_->markersOn(d);
        QString text = QString::number(d.day());
        // One filled circle per booking on a second line: three bookings on the 7th give "7" above
        // three circles. A day without bookings keeps a single line.
        if (markers > 0) text += QStringLiteral("\n") + QString(markers, QChar(0x25CF));
        auto* b = new QPushButton(text);
        b->setProperty("day", d);
        const bool selected = state_->selected() && *state_->selected() == d;
        // Selection wins over the month, so a chosen day of a neighbouring month still gets the
        // selected look. The month number is compared without the year, which is enough while the
        // grid reaches only into the months next to the shown one.
        b->setObjectName(selected ? QStringLiteral("selectedDay")
                                  : (d.month() == state_->month().month() ? QStringLiteral("day") : QStringLiteral("otherDay")));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setMinimumSize(44, 44);
        // Without keyboard focus on the day buttons, a rebuild never removes the focused widget.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, d]() { state_->openDay(d); });
        // Row 0 holds the weekday names, hence the 1: day index 9 goes to row 2, column 2.
        cells_->addWidget(b, 1 + static_cast<int>(i / 7), static_cast<int>(i % 7));
    }
}

}  // namespace vorn::ui
