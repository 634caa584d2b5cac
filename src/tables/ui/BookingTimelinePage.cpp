/*
 * Shows one day's bookings as a timetable and turns taps into edits or new bookings. The page owns
 * a BookingTimelineState, and the timetable widget keeps only a reference to it, so both read the
 * same lanes, hours and zoom. Buttons call the state, the state signals a change, and redraw()
 * rebuilds the group buttons, resizes the timetable and repaints it. Painting and tap handling
 * share blockRect(), so a block is hit exactly where it is drawn.
 */
#include "tables/ui/BookingTimelinePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "base/ui/Spinner.h"
#include "core/Clock.h"
#include "tables/BookingTimelineState.h"
#include "tables/BookingViews.h"
#include "tables/ui/BookingWidgets.h"

namespace vorn::ui {

BookingTimelinePage::BookingTimelinePage(const BookingServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent) {
    std::vector<TableBookingObject> bookings;
    for (const auto& j : e.args.value("bookings", Json::array())) {
        try {
            bookings.push_back(TableBookingObject::fromJson(j));
        } catch (const std::exception&) {
            // A booking that cannot be read is left out; the rest of the day still shows.
        }
    }
    const QDate day = bookingdates::fromIso(e.args.value("day", std::string()));
    // Made before any widget, because the app bar's title and the timetable read from it. A
    // missing or invalid day falls back to the clock's current date.
    state_ = std::make_unique<BookingTimelineState>(s, day.isValid() ? day : s.clock->now().date(), std::move(bookings), this);
    // The style sheet from pageStyle() selects the page by this name, and a QWidget subclass
    // paints a style sheet background only with the attribute below.
    setObjectName(QStringLiteral("bookingPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(booking::pageStyle() + QStringLiteral("QPushButton#group { background: #616161; color: white; }"
                                                        "QPushButton#groupOn { background: #9E9E9E; color: black; }"));
    actions_ = new QWidget;
    auto* arow = new QHBoxLayout(actions_);
    arow->setContentsMargins(0, 0, 0, 0);
    auto* out = booking::button(QStringLiteral("−"), "zoomOut");
    out->setAccessibleName(QStringLiteral("zoom out"));
    auto* in = booking::button(QStringLiteral("+"), "zoomIn");
    in->setAccessibleName(QStringLiteral("zoom in"));
    auto* list = booking::button(QStringLiteral("☰"), "list");
    list->setAccessibleName(QStringLiteral("day list"));
    connect(out, &QPushButton::clicked, this, [this]() { state_->zoomOut(); });
    connect(in, &QPushButton::clicked, this, [this]() { state_->zoomIn(); });
    connect(list, &QPushButton::clicked, this, [this]() { state_->openList(); });
    arow->addWidget(out);
    arow->addWidget(in);
    arow->addWidget(list);
    arow->addSpacing(50);
    actions_->hide();
    // Copied out because the back callback outlives the references s and e.
    Navigator* nav = s.nav;
    const int id = e.id;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(booking::appBar(state_->day().toString(QStringLiteral("ddd d MMM yyyy")), [nav, id]() { nav->close(id); }, {actions_}));

    auto* body = new QWidget;
    // The order of insertion matters: redraw() selects index 0 for the spinner and index 1 for the
    // timetable.
    stack_ = new QStackedLayout(body);
    auto* wait = new QWidget;
    auto* wlay = new QVBoxLayout(wait);
    wlay->addWidget(new Spinner(48), 0, Qt::AlignCenter);
    stack_->addWidget(wait);
    auto* ready = new QWidget;
    auto* rlay = new QVBoxLayout(ready);
    rlay->setContentsMargins(0, 0, 0, 0);
    auto* groupRow = new QWidget;
    groups_ = new QHBoxLayout(groupRow);
    groups_->setContentsMargins(8, 6, 8, 6);
    auto* groupScroll = booking::scroll(groupRow);
    groupScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    groupScroll->setFixedHeight(66);
    groupScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rlay->addWidget(groupScroll);
    table_ = new BookingTimetable(*state_);
    // The sideways mode leaves the timetable at its own size, so it can be wider than the screen;
    // redraw() has to resize it.
    scroll_ = booking::scroll(table_, true);
    rlay->addWidget(scroll_, 1);
    stack_->addWidget(ready);
    lay->addWidget(body, 1);
    // Connected before start(), so a change signalled during the start is not missed. The direct
    // redraw() afterwards shows the first state even if no signal came.
    connect(state_.get(), &BookingTimelineState::changed, this, &BookingTimelinePage::redraw);
    state_->start();
    redraw();
}

// Defined here, where BookingTimelineState is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
BookingTimelinePage::~BookingTimelinePage() = default;

// Tells the state once, at the first showing, although a widget can be shown many times. The zero
// timer lets the show event finish first, and is dropped if the page is destroyed before it fires.
void BookingTimelinePage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    shown_ = true;
    QTimer::singleShot(0, this, [this]() { state_->shown(); });
}

void BookingTimelinePage::redraw() {
    const bool ready = state_->ready();
    actions_->setVisible(ready);
    stack_->setCurrentIndex(ready ? 1 : 0);
    // Old buttons are hidden at once but deleted later, because this may run inside the click of
    // one of them. The layout item is not a QObject and is no longer owned by the layout after
    // takeAt(), so it is deleted directly.
    while (QLayoutItem* item = groups_->takeAt(0)) {
        if (item->widget()) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    for (const auto& g : state_->groups()) {
        // The object name picks the style rule for a chosen or an unchosen group.
        const bool on = state_->group() && state_->group()->id == g.id;
        auto* b = booking::button(QString::fromStdString(g.floorname), on ? "groupOn" : "group");
        // The group is captured by value, so the button does not depend on the state's list
        // staying unchanged.
        connect(b, &QPushButton::clicked, this, [this, g]() { state_->chooseGroup(g); });
        groups_->addWidget(b);
    }
    groups_->addStretch(1);
    // Lane count, lane width and hour height all feed sizeHint(), so a zoom or another group
    // changes the size, and the scroll area will not adjust it.
    table_->resize(table_->sizeHint());
    table_->update();
    // Done only on the first ready redraw; later changes must not move the view away from where
    // the user has scrolled.
    if (ready && !scrolled_) {
        scrolled_ = true;
        // Opens on the day's first booking rather than on the opening hour.
        int64_t first = 0;
        // Finds the earliest start; 0 stands for none found yet, and then no scrolling happens.
        for (const auto& b : state_->bookings())
            if (b.reservationFrom && (first == 0 || *b.reservationFrom < first)) first = *b.reservationFrom;
        if (first != 0) {
            // Only the top of the rectangle is used, so lane 0 and an end equal to the start are
            // good enough.
            const int y = table_->blockRect(0, first, first).top();
            // Deferred so that the viewport has its laid-out height. The large margin brings a far
            // booking near the top: with a 600 px viewport the margin is 540, so a block at y 700
            // lands 60 px below the upper edge, if there is enough timetable beneath it.
            QTimer::singleShot(0, scroll_, [s = scroll_, y]() { s->ensureVisible(0, y, 0, s->viewport()->height() - 60); });
        }
    }
}

BookingTimetable::BookingTimetable(BookingTimelineState& state, QWidget* parent) : QWidget(parent), state_(state) {}

// The last hour has a full row too, hence the + 1: hours 8 to 22 at 60 px give 15 rows, 40 + 900 =
// 940 px.
QSize BookingTimetable::sizeHint() const {
    const auto [first, last] = state_.hours();
    return {kScale + static_cast<int>(state_.lanes().size()) * state_.laneWidth(), kHeader + (last - first + 1) * state_.hourHeight()};
}

// Converts an instant to a height by its wall clock time in the state's zone. With a first hour of
// 8 and 80 px per hour, 9:30 is 90 minutes, so 40 + 90 * 80 / 60 = 160.
int BookingTimetable::yOf(int64_t ms) const {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, state_.zone());
    const int first = state_.hours().first;
    const int minutes = (t.time().hour() - first) * 60 + t.time().minute();
    return kHeader + minutes * state_.hourHeight() / 60;
}

// A block spans at least 24 px before the 1 px gap on each side, so a very short booking can still
// be seen and tapped. With lanes 150 px wide, lane 2 starts at 64 + 300 = 364 and its block at
// 365.
QRect BookingTimetable::blockRect(int lane, int64_t fromMs, int64_t uptoMs) const {
    const int x = kScale + lane * state_.laneWidth();
    const int top = yOf(fromMs), bottom = std::max(yOf(uptoMs), top + 24);
    return QRect(x + 1, top + 1, state_.laneWidth() - 2, bottom - top - 2);
}

void BookingTimetable::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFF303030));
    const auto [first, last] = state_.hours();
    const int lw = state_.laneWidth(), hh = state_.hourHeight();
    QFont f = font();
    f.setPixelSize(14);
    p.setFont(f);
    // The hour lines are drawn before the lanes, so headers and booking blocks cover them.
    for (int h = first; h <= last; ++h) {
        const int y = kHeader + (h - first) * hh;
        p.setPen(QColor(0xFF616161));
        p.drawLine(kScale, y, width(), y);
        p.setPen(Qt::white);
        p.drawText(QRect(0, y, kScale - 6, 24), Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    }
    const auto& lanes = state_.lanes();
    const QTimeZone zone = state_.zone();
    for (int i = 0; i < static_cast<int>(lanes.size()); ++i) {
        const int x = kScale + i * lw;
        p.fillRect(QRect(x, 0, lw, kHeader), QColor(0xFF212121));
        p.setPen(QColor(0xFF42A5F5));
        p.drawText(QRect(x + 4, 0, lw - 8, kHeader), Qt::AlignCenter,
                   p.fontMetrics().elidedText(QString::fromStdString(lanes[i].name), Qt::ElideRight, lw - 8));
        p.setPen(QColor(0xFF616161));
        p.drawLine(x, 0, x, height());
        for (const auto& b : state_.laneBookings(lanes[i])) {
            const QRect r = blockRect(i, b.reservationFrom.value_or(0), b.reservationUpto.value_or(0));
            p.fillRect(r, QColor::fromRgba(bookingBlockColour(b.reservationFrom.value_or(0))));
            p.setPen(Qt::white);
            const QRect inner = r.adjusted(10, 6, -10, -6);
            p.drawText(inner, Qt::AlignLeft | Qt::AlignTop,
                       p.fontMetrics().elidedText(QString::fromStdString(bookingBlockTitle(b)), Qt::ElideRight, inner.width()));
            p.drawText(inner.adjusted(0, 18, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       p.fontMetrics().elidedText(QString::fromStdString(bookingBlockText(b, zone)), Qt::ElideRight, inner.width()));
        }
    }
}

// Looks for a booking under the tap first and treats the spot as a free hour only if none is hit.
void BookingTimetable::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const int lane = (at.x() - kScale) / std::max(1, state_.laneWidth());
    const auto& lanes = state_.lanes();
    // The coordinates are tested as well as the lane, because integer division rounds toward zero:
    // x 60 gives (60 - 64) / 150 = 0, a valid lane, though it lies on the hour scale.
    if (at.x() < kScale || at.y() < kHeader || lane < 0 || lane >= static_cast<int>(lanes.size())) return;
    for (const auto& b : state_.laneBookings(lanes[lane]))
        if (blockRect(lane, b.reservationFrom.value_or(0), b.reservationUpto.value_or(0)).contains(at)) {
            // A QCoro task starts when called and carries on after its handle is dropped, so the
            // result need not be kept.
            QCoro::Task<void> t = state_.openBooking(b.reservationId.value_or(std::string()));
            (void)t;
            return;
        }
    // With a first hour of 8 and 80 px per hour, y 210 gives 8 + 170 / 80 = 10, a slot from 10:00
    // to 11:00.
    const int hour = state_.hours().first + (at.y() - kHeader) / std::max(1, state_.hourHeight());
    if (hour > 23) return;
    const QTimeZone zone = state_.zone();
    const int64_t start = QDateTime(state_.day(), QTime(hour, 0), zone).toMSecsSinceEpoch();
    // Hour 23 ends at 23:59, since QTime(24, 0) is not a valid time.
    const int64_t end = hour == 23 ? QDateTime(state_.day(), QTime(23, 59), zone).toMSecsSinceEpoch()
                                   : QDateTime(state_.day(), QTime(hour + 1, 0), zone).toMSecsSinceEpoch();
    QCoro::Task<void> t = state_.bookSlot(lanes[lane], start, end);
    (void)t;
}

}  // namespace vorn::ui
