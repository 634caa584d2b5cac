/*
 * Shows two question cards at the end of a shift, each over a dimmed backdrop, and gives the
 * answer back as the value the route is closed with. The pages draw and collect input; the
 * clock-outs and the voiding are left to StaffForceClockout and VoidUnpaidOnEndShift. Work that
 * waits runs in coroutines that are given copies of what they need, as the page may close
 * meanwhile. The clock-out card rebuilds its rows after a successful clock-out; the void card
 * redraws only its two button texts.
 */
#include "shifts/ui/ShiftDialogPages.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "core/Clock.h"

namespace vorn::ui {

namespace {

const char* kStyle = R"(
QWidget#shiftBackdrop { background: rgba(0, 0, 0, 140); font-family: "DejaVu Sans"; }
QFrame#shiftCard { background: white; border: 1px solid #9e9e9e; border-radius: 10px; }
QLabel { font-size: 18px; color: #333; }
QLabel#cardTitle { font-size: 22px; font-weight: 700; }
QLabel#cardHead { font-size: 16px; font-weight: 700; color: #555; }
QPushButton { min-height: 50px; font-size: 18px; padding: 0 12px; border-radius: 8px; border: 1px solid #c8c8cc; background: #fafafa; }
QPushButton#green { min-width: 180px; background: #2e9d4b; color: white; border: none; }
QPushButton#red { min-width: 180px; background: #d32f2f; color: white; border: none; }
QCheckBox { font-size: 18px; min-height: 44px; }
QCheckBox::indicator { width: 40px; height: 24px; }
QDateTimeEdit { font-size: 20px; min-height: 48px; }
)";

// The handlers below pass lambdas that are themselves coroutines with captures. Those captures
// stay in the lambda object, so it is moved to the heap and held by the wrapper's parameter until
// the last resume.
template <class F>
void spawn(F f) {
    auto holder = std::make_shared<F>(std::move(f));
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}

// Dims the page and returns an empty card for the caller to fill. The card grows sideways up to
// maxWidth and gets no taller than its content asks for. It is a direct child of the page, which
// mousePressEvent() relies on.
QFrame* backdropCard(QWidget* page, int maxWidth) {
    page->setObjectName(QStringLiteral("shiftBackdrop"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QString::fromLatin1(kStyle));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setAlignment(Qt::AlignCenter);
    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("shiftCard"));
    card->setMaximumWidth(maxWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    outer->addWidget(card);
    return card;
}

QLabel* elided(const QString& text, int width) {
    auto* l = new QLabel;
    l->setToolTip(text);
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, width));
    return l;
}

}  // namespace

// Reads the route's arguments first, since redraw() at the end lists the rows from them. A list
// that is missing or is no array leaves ids_ empty, and entries that are not strings are skipped.
ForceClockoutPage::ForceClockoutPage(ShiftServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(services), id_(entry.id) {
    if (entry.args.contains("attendanceIds") && entry.args["attendanceIds"].is_array())
        for (const auto& a : entry.args["attendanceIds"])
            if (a.is_string()) ids_.push_back(a.get<std::string>());
    // value() returns the type of its default, so the default has to be int64_t: a 32-bit int
    // holds only about 24 days of milliseconds.
    shiftDayMs_ = entry.args.value("shiftDay", int64_t{0});
    card_ = backdropCard(this, 900);
    auto* col = new QVBoxLayout(card_);
    col->setContentsMargins(18, 14, 18, 14);
    col->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Please Clock-out all staffs to continue"));
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setWordWrap(true);
    col->addWidget(title);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setLineWidth(2);
    col->addWidget(rule);
    rows_ = new QGridLayout;
    rows_->setHorizontalSpacing(12);
    rows_->setVerticalSpacing(8);
    col->addLayout(rows_);

    picker_ = new QWidget;
    auto* prow = new QHBoxLayout(picker_);
    prow->setContentsMargins(0, 0, 0, 0);
    pickerFor_ = new QLabel;
    prow->addWidget(pickerFor_, 1);
    pickerEdit_ = new QDateTimeEdit;
    pickerEdit_->setDisplayFormat(QStringLiteral("dd-MM-yyyy hh:mm AP"));
    pickerEdit_->setCalendarPopup(true);
    prow->addWidget(pickerEdit_);
    auto* set = new QPushButton(QStringLiteral("Clock out"));
    set->setObjectName(QStringLiteral("green"));
    set->setMinimumWidth(140);
    prow->addWidget(set);
    picker_->hide();
    col->addWidget(picker_);
    connect(set, &QPushButton::clicked, this, [this]() {
        const std::string id = picking_;
        QDateTime at = pickerEdit_->dateTime();
        // Drops seconds and milliseconds, as the field shows only minutes: 14:05:37 is sent as
        // 14:05:00.
        at.setTime(QTime(at.time().hour(), at.time().minute()));
        ShiftServices s = s_;
        auto ids = ids_;
        const int64_t day = shiftDayMs_;
        // The page can go while the clock-out is awaited; the QPointer is null then, and the
        // result is not drawn.
        QPointer<ForceClockoutPage> self(this);
        spawn([s, ids, day, id, at, self]() -> QCoro::Task<void> {
            Status st = co_await StaffForceClockout::clockOut(s, ids, day, id, at);
            // A failed clock-out leaves the picker open with its time, ready for another press.
            if (self && st) {
                self->picker_->hide();
                self->redraw();
            }
        });
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* proceed = new QPushButton(QStringLiteral("Proceed"));
    proceed->setObjectName(QStringLiteral("green"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("red"));
    markBackKey(cancel);
    buttons->addWidget(proceed);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    col->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this]() { s_.nav.close(id_, Json(false)); });
    // Closes with whatever proceed() answers. The route id and services are copied, so no field of
    // the page is touched after the wait.
    connect(proceed, &QPushButton::clicked, this, [this]() {
        ShiftServices s = s_;
        auto ids = ids_;
        const int64_t day = shiftDayMs_;
        const int id = id_;
        spawn([s, ids, day, id]() -> QCoro::Task<void> {
            Json answer = co_await StaffForceClockout::proceed(s, ids, day);
            s.nav.close(id, answer);
        });
    });
    redraw();
}

// Opens the picker for one attendance. The id kept here is what the Clock out button sends later,
// so a second choice before that replaces the first.
void ForceClockoutPage::choose(const std::string& attendanceId, int64_t checkInMs) {
    picking_ = attendanceId;
    const QTimeZone zone = s_.clock.timeZone();
    const QDateTime now = s_.clock.now();
    // The bounds come before the value because the field forces a value into the range it has:
    // with an upper bound of 10:00 left from the last choice, 10:05 would become 10:00. The span
    // runs from the clock-in to the present moment.
    pickerEdit_->setMinimumDateTime(QDateTime::fromMSecsSinceEpoch(checkInMs, zone));
    pickerEdit_->setMaximumDateTime(now);
    pickerEdit_->setDateTime(now);
    for (const auto& r : StaffForceClockout(s_, ids_, shiftDayMs_).rows())
        if (r.attendanceId == attendanceId)
            pickerFor_->setText(pickerFor_->fontMetrics().elidedText(QString::fromStdString(r.staffName), Qt::ElideRight, 220));
    picker_->show();
}

// Empties the grid, headings included, and fills it again from a new StaffForceClockout, so it
// shows what rows() reports now.
void ForceClockoutPage::redraw() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const QStringList heads = {QStringLiteral("Staff Name"), QStringLiteral("Clock-in Time"), QStringLiteral("Clock-out Time")};
    for (int c = 0; c < heads.size(); ++c) {
        auto* h = new QLabel(heads[c]);
        h->setObjectName(QStringLiteral("cardHead"));
        if (c == 2) h->setAlignment(Qt::AlignCenter);
        rows_->addWidget(h, 0, c);
    }
    const QTimeZone zone = s_.clock.timeZone();
    int r = 1;
    for (const auto& row : StaffForceClockout(s_, ids_, shiftDayMs_).rows()) {
        auto* name = elided(QString::fromStdString(row.staffName), 200);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setMinimumWidth(80);
        rows_->addWidget(name, r, 0);
        const QDateTime in = QDateTime::fromMSecsSinceEpoch(row.checkInMs, zone);
        // The pattern is in formatTime()'s notation, not Qt's: the picker writes the same layout
        // as dd-MM-yyyy hh:mm AP.
        rows_->addWidget(new QLabel(QString::fromStdString(StaffForceClockout::formatTime(in, "DD-MM-YYYY hh:mm A"))), r, 1);
        if (row.checkOutMs) {
            const QDateTime out = QDateTime::fromMSecsSinceEpoch(*row.checkOutMs, zone);
            auto* l = new QLabel(QString::fromStdString(StaffForceClockout::formatTime(out, "DD-MM-YYYY hh:mm A")));
            l->setAlignment(Qt::AlignCenter);
            rows_->addWidget(l, r, 2);
        } else {
            auto* b = new QPushButton(QStringLiteral("Select Clock-out Time"));
            // The id and the time are copied because row ends with this pass of the loop, long
            // before the button is pressed.
            const std::string id = row.attendanceId;
            const int64_t checkIn = row.checkInMs;
            connect(b, &QPushButton::clicked, this, [this, id, checkIn]() { choose(id, checkIn); });
            rows_->addWidget(b, r, 2);
        }
        ++r;
    }
    rows_->setColumnStretch(0, 1);
}

// A press on the card's own labels also arrives here, since they do not take it, so the position
// has to be tested. The card is a direct child, so its geometry and the event's position use the
// same coordinates.
void ForceClockoutPage::mousePressEvent(QMouseEvent* e) {
    if (!card_->geometry().contains(e->position().toPoint())) s_.nav.close(id_);
}

VoidUnpaidPage::VoidUnpaidPage(ShiftServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(services), id_(entry.id), state_(services) {
    card_ = backdropCard(this, 640);
    auto* col = new QVBoxLayout(card_);
    col->setContentsMargins(20, 16, 20, 16);
    col->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Void Unpaid Tickets"));
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    auto* text =
        new QLabel(QStringLiteral("You have unpaid tickets please clear before you end the shift? \n"
                                  " Would you like to void all unpaid tickets?"));
    text->setWordWrap(true);
    col->addWidget(text);
    auto* sw = new QCheckBox(QStringLiteral("End Shift With Unpaid Tickets"));
    col->addWidget(sw);
    connect(sw, &QCheckBox::toggled, this, [this](bool on) {
        state_.setEndWithUnpaid(on);
        redraw();
    });
    auto* row = new QHBoxLayout;
    left_ = new QPushButton;
    left_->setObjectName(QStringLiteral("red"));
    right_ = new QPushButton;
    right_->setObjectName(QStringLiteral("green"));
    markBackKey(right_);
    row->addWidget(left_);
    row->addWidget(right_);
    col->addLayout(row);
    connect(right_, &QPushButton::clicked, this, [this]() { s_.nav.close(id_, Json(VoidUnpaidOnEndShift::right())); });
    connect(left_, &QPushButton::clicked, this, [this]() {
        ShiftServices s = s_;
        const int id = id_;
        // Read at the press, so flipping the switch during the wait does not change what was asked
        // for.
        const bool withUnpaid = state_.endWithUnpaid();
        spawn([s, id, withUnpaid]() -> QCoro::Task<void> {
            const bool stop = co_await VoidUnpaidOnEndShift::left(s, withUnpaid);
            s.nav.close(id, Json(stop));
        });
    });
    redraw();
}

// The handlers are the same for either switch position; only the words change, and left() is told
// the switch's value to act on.
void VoidUnpaidPage::redraw() {
    const auto b = state_.buttons();
    left_->setText(QString::fromStdString(b.left));
    right_->setText(QString::fromStdString(b.right));
}

// Here a tap outside is an answer of its own: true, the value that stands for stopping in the left
// button's handler too.
void VoidUnpaidPage::mousePressEvent(QMouseEvent* e) {
    if (!card_->geometry().contains(e->position().toPoint())) s_.nav.close(id_, Json(true));
}

}  // namespace vorn::ui
