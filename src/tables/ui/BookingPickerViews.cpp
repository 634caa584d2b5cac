/*
 * Builds the two picker dialogs, one for a time and one for a date, on top of DialogCard. Each
 * reads its starting values from the route entry's arguments, fills the card's body with the input
 * widgets and ends with a shared Cancel/OK row. OK reads the widgets at the moment of the click
 * and passes the result to answer(); Cancel calls dismiss() and sends no value.
 */
#include "tables/ui/BookingPickerViews.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "tables/BookingServices.h"
#include "tables/ui/BookingWidgets.h"

namespace vorn::ui {

namespace {

// Both connections use the card as their context, so the callbacks, which capture the dialog,
// cannot run once it is destroyed.
QWidget* okCancel(DialogCard* card, std::function<void()> ok, std::function<void()> cancel) {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* c = booking::button(QStringLiteral("Cancel"), "cancel");
    auto* o = booking::button(QStringLiteral("OK"), "ok");
    QObject::connect(c, &QPushButton::clicked, card, cancel);
    QObject::connect(o, &QPushButton::clicked, card, ok);
    row->addWidget(c);
    row->addWidget(o);
    return bar;
}

// Builds a number field from 0 to max that wraps: a step up from hour 23 gives 0, a step down from
// 0 gives 23. A start value outside the range is pulled to the nearest limit.
QSpinBox* stepped(int max, int value, int step) {
    auto* s = new QSpinBox;
    s->setRange(0, max);
    s->setValue(value);
    s->setSingleStep(step);
    s->setWrapping(true);
    s->setAlignment(Qt::AlignCenter);
    // The field's own small arrows are hidden because column() puts large buttons above and below
    // it.
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setStyleSheet(QStringLiteral("QSpinBox { font-size: 34px; min-height: 60px; min-width: 90px; }"));
    s->setDisplayIntegerBase(10);
    return s;
}

// A field with a "+" above and a "-" below it, each a full touch target.
QWidget* column(QSpinBox* s, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    auto* up = booking::button(QStringLiteral("+"));
    auto* down = booking::button(QStringLiteral("−"));
    QObject::connect(up, &QPushButton::clicked, s, [s]() { s->stepUp(); });
    QObject::connect(down, &QPushButton::clicked, s, [s]() { s->stepDown(); });
    v->addWidget(up);
    v->addWidget(s);
    v->addWidget(down);
    return w;
}

}  // namespace

BookingTimeView::BookingTimeView(Navigator& nav, const RouteEntry& e, QWidget* window) : DialogCard(nav, e, window) {
    auto* title = new QLabel(QString::fromStdString(e.args.value("title", std::string())));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
    body()->addWidget(title);
    hour_ = stepped(23, e.args.value("hour", 0), 1);
    // The step of 5 applies to the buttons only; any minute from 0 to 59 can still be typed or
    // passed in.
    minute_ = stepped(59, e.args.value("minute", 0), 5);
    hour_->setSuffix(QString());
    auto* row = new QHBoxLayout;
    row->addWidget(column(hour_, card()));
    auto* colon = new QLabel(QStringLiteral(":"));
    colon->setStyleSheet(QStringLiteral("font-size: 34px;"));
    row->addWidget(colon);
    row->addWidget(column(minute_, card()));
    body()->addLayout(row);
    body()->addWidget(okCancel(
        this,
        [this]() {
            answer(Json{{"hour", hour_->value()}, {"minute", minute_->value()}});
        },
        [this]() { dismiss(); }));
}

BookingDateView::BookingDateView(Navigator& nav, const RouteEntry& e, QWidget* window) : DialogCard(nav, e, window) {
    calendar_ = new QCalendarWidget;
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Each of the three dates is optional: one that does not parse to a valid day is skipped,
    // leaving the calendar's own default.
    const QDate first = bookingdates::fromIso(e.args.value("first", std::string()));
    const QDate last = bookingdates::fromIso(e.args.value("last", std::string()));
    if (first.isValid()) calendar_->setMinimumDate(first);
    if (last.isValid()) calendar_->setMaximumDate(last);
    // Set after the limits, so an initial day outside them is moved to the nearest allowed day.
    const QDate initial = bookingdates::fromIso(e.args.value("initial", std::string()));
    if (initial.isValid()) calendar_->setSelectedDate(initial);
    calendar_->setMinimumSize(360, 300);
    calendar_->setStyleSheet(
        QStringLiteral("QCalendarWidget QAbstractItemView { font-size: 18px; }"
                       "QCalendarWidget QToolButton { min-height: 44px; min-width: 44px; font-size: 18px; }"));
    body()->addWidget(calendar_);
    body()->addWidget(okCancel(
        this, [this]() { answer(Json(bookingdates::isoDay(calendar_->selectedDate()).toStdString())); }, [this]() { dismiss(); }));
}

}  // namespace vorn::ui
