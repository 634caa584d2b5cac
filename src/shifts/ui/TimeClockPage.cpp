/*
 * Shows the staff as a grid of tiles, each tap on a tile going to the state by the member's id.
 * The state's changed signal leads to redraw(), which makes the tiles again when their number no
 * longer fits the staff, refreshes each one and shows or hides the lock cover. Tiles are laid out
 * by layTiles() after a rebuild and on each resize. Loading starts with the first show, and
 * holding the title or the day button for a while opens the settings or the day picker.
 */
#include "shifts/ui/TimeClockPage.h"

#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QTimer>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "core/Clock.h"

namespace vorn::ui {

namespace {

const char* kStyle = R"(
QWidget#timeClock { background: #f5f5f7; font-family: "DejaVu Sans"; }
QFrame#clockBar { background: white; border-bottom: 1px solid #e0e0e5; }
QLabel#clockTitle { font-size: 24px; font-weight: 700; }
QPushButton#clockTool { min-height: 52px; font-size: 17px; padding: 0 12px; border: 1px solid #d8d8dc; border-radius: 8px;
                        background: #fafafa; }
QFrame#staffTile { background: white; border: 1px solid #c8c8cc; border-radius: 12px; }
QLabel#tileName { font-size: 20px; font-weight: 600; }
QLabel#tileMark { font-size: 16px; color: #555; }
QLabel#tileTime { font-size: 30px; font-weight: 300; }
QWidget#clockCover { background: rgba(0, 0, 0, 170); }
QLabel#coverText { color: white; font-size: 24px; }
QSlider::groove:horizontal { height: 56px; border-radius: 28px; background: rgba(255,255,255,60); }
QSlider::handle:horizontal { width: 56px; height: 56px; border-radius: 28px; background: white; margin: 0; }
)";

// Lets a click handler start a task and return. The coroutine owns the holder as its parameter, so
// the callable and the ids it captured last as long as the task does.
template <class F>
void spawn(F f) {
    auto holder = std::make_shared<F>(std::move(f));
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}

// In, out or on a break: a dot, or two bars for a break.
class StateMark : public QWidget {
public:
    StateMark() { setFixedSize(24, 24); }
    // A break wins over the second flag: while onBreak is set, in has no effect on what is
    // painted.
    void set(bool onBreak, bool in) {
        onBreak_ = onBreak;
        in_ = in;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        if (onBreak_) {
            p.setBrush(QColor(0xf5, 0x9e, 0x0b));
            // The bars fill x 5 to 10 and 14 to 19 of the 24 pixels, so 5 stay free on each side
            // and 4 between them.
            p.drawRect(5, 3, 5, 18);
            p.drawRect(14, 3, 5, 18);
        } else {
            p.setBrush(in_ ? QColor(0x2e, 0x9d, 0x4b) : QColor(0xd3, 0x2f, 0x2f));
            p.drawEllipse(QPointF(12, 12), 10, 10);
        }
    }

private:
    bool onBreak_ = false;
    bool in_ = false;
};

}  // namespace

// One staff member's tile: name, state and the time worked on the day shown.
class StaffTile : public QFrame {
public:
    // The name label stays empty here, as its width is not known yet; resizeEvent() fills it in.
    // The full name is kept for that and as the tooltip, since the label may show it cut short.
    explicit StaffTile(const QString& name) {
        setObjectName(QStringLiteral("staffTile"));
        setMinimumHeight(150);
        setMinimumWidth(280);
        setCursor(Qt::PointingHandCursor);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(14, 10, 14, 10);
        auto* row = new QHBoxLayout;
        name_ = new QLabel;
        name_->setObjectName(QStringLiteral("tileName"));
        name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name_->setMinimumWidth(60);
        name_->setToolTip(name);
        full_ = name;
        row->addWidget(name_, 1);
        mark_ = new StateMark;
        row->addWidget(mark_);
        col->addLayout(row);
        label_ = new QLabel;
        label_->setObjectName(QStringLiteral("tileMark"));
        col->addWidget(label_);
        time_ = new QLabel;
        time_->setObjectName(QStringLiteral("tileTime"));
        time_->setAlignment(Qt::AlignCenter);
        col->addWidget(time_, 1);
    }
    void display(const Resolved& r) {
        mark_->set(r.onBreak, r.status == "In");
        // The paid break is tested first, so a member with both flags set reads Paid Break. Unpaid
        // Break is what remains when only onBreak is set, and without a break the status text
        // itself appears.
        label_->setText(r.paidBreak ? QStringLiteral("Paid Break")
                        : r.onBreak ? QStringLiteral("Unpaid Break")
                                    : QString::fromStdString(r.status));
        time_->setText(QString::fromStdString(ClassTime::printDuration(r.totalDuration)));
    }
    // Set by the page after construction; a tile without it ignores taps.
    std::function<void()> onTap;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QFrame::resizeEvent(e);
        // Cuts from the full name and not from the label's present text, so a tile that grows gets
        // its letters back. At least 40 pixels are assumed, even if the label is narrower.
        name_->setText(name_->fontMetrics().elidedText(full_, Qt::ElideRight, std::max(40, name_->width())));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QFrame::mouseReleaseEvent(e);
        if (onTap) onTap();
    }

private:
    QString full_;
    QLabel* name_;
    QLabel* label_;
    QLabel* time_;
    StateMark* mark_;
};

// The widgets have to exist before the redraw() at the end, which uses the day button, the scroll
// area, the grid and the cover.
TimeClockPage::TimeClockPage(ShiftServices services, bool useShiftStart, QWidget* parent)
    : QWidget(parent), s_(services), state_(std::make_unique<TimeClockState>(services, useShiftStart)) {
    setObjectName(QStringLiteral("timeClock"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("clockBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kStripReserve, 6, 10, 6);
    back_ = new QPushButton(QStringLiteral("‹ Back"));
    back_->setObjectName(QStringLiteral("clockTool"));
    markBackKey(back_);
    connect(back_, &QPushButton::clicked, this, [this]() { s_.nav.pop(); });
    back_->setVisible(state_->showBack());
    row->addWidget(back_);
    auto* title = new QLabel(QStringLiteral("Time-Sheet"));
    title->setObjectName(QStringLiteral("clockTitle"));
    // The title is a label without a click signal, so its long press is caught in eventFilter(),
    // which the day button shares.
    title->installEventFilter(this);
    row->addWidget(title, 1);
    day_ = new QPushButton;
    day_->setObjectName(QStringLiteral("clockTool"));
    day_->setToolTip(QStringLiteral("Press and hold to choose another day"));
    day_->installEventFilter(this);
    row->addWidget(day_);
    auto* print = new QPushButton(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("clockTool"));
    connect(print, &QPushButton::clicked, this, [this]() { state_->printl(); });
    row->addWidget(print);
    lay->addWidget(bar);

    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    gridHost_ = new QWidget;
    grid_ = new QGridLayout(gridHost_);
    grid_->setContentsMargins(16, 16, 16, 16);
    grid_->setSpacing(16);
    scroll_->setWidget(gridHost_);
    lay->addWidget(scroll_, 1);

    // The cover is a direct child outside the layout, so it can lie over the bar and the tiles
    // alike. Its size therefore has to be set by hand in resizeEvent().
    cover_ = new QWidget(this);
    cover_->setObjectName(QStringLiteral("clockCover"));
    cover_->setAttribute(Qt::WA_StyledBackground);
    auto* cl = new QVBoxLayout(cover_);
    cl->setAlignment(Qt::AlignCenter);
    auto* coverText = new QLabel(QStringLiteral("Slide to unlock"));
    coverText->setObjectName(QStringLiteral("coverText"));
    coverText->setAlignment(Qt::AlignCenter);
    cl->addWidget(coverText);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setFixedWidth(360);
    slider->setMinimumHeight(60);
    cl->addWidget(slider, 0, Qt::AlignCenter);
    TimeClockState* st = state_.get();
    // Only the release decides, and only from 95 of 100 on: let go at 94, the handle springs back
    // and nothing is unlocked. It returns to 0 after a success too, so the next lock starts from
    // the left.
    connect(slider, &QSlider::sliderReleased, this, [slider, st]() {
        if (slider->value() >= 95) spawn([st]() { return st->unlock(); });
        slider->setValue(0);
    });
    cover_->hide();

    connect(st, &TimeClockState::changed, this, &TimeClockPage::redraw);
    // pop() names no page, so a request that comes while this page is hidden is ignored and cannot
    // close another one.
    connect(st, &TimeClockState::closeRequested, this, [this]() {
        if (isVisible()) s_.nav.pop();
    });
    redraw();
}

TimeClockPage::~TimeClockPage() = default;

// Starts the state once, at the first show. Coming back to a page that was only hidden neither
// starts nor loads it again.
void TimeClockPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (started_) return;
    started_ = true;
    TimeClockState* st = state_.get();
    QPointer<TimeClockPage> self(this);
    // Deferred so that the show event is over first. start() comes before load(), and neither runs
    // if the page is gone by then.
    QTimer::singleShot(0, this, [st, self]() {
        if (!self) return;
        st->start();
        spawn([st]() { return st->load(); });
    });
}

void TimeClockPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    cover_->setGeometry(rect());
    // A new width can change the number of columns.
    layTiles();
}

bool TimeClockPage::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) pressedAt_ = QDateTime::currentMSecsSinceEpoch();
    // A release counts only after a press seen here, and the time is reset so that it serves once.
    // Held for 600 ms or more, the day button opens the picker and the title opens the settings,
    // provided a settings route is set; after 599 ms nothing happens.
    if (e->type() == QEvent::MouseButtonRelease && pressedAt_ > 0) {
        const bool held = QDateTime::currentMSecsSinceEpoch() - pressedAt_ >= 600;
        pressedAt_ = 0;
        if (held && o == day_) pickDay();
        else if (held && !s_.settingsRoute.isEmpty()) s_.nav.open(s_.settingsRoute);
    }
    // The events are only watched, so the day button still receives its own presses and releases.
    return QWidget::eventFilter(o, e);
}

void TimeClockPage::pickDay() {
    // The picker offers no day after today: a later day has no attendance.
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Choose a day"));
    auto* col = new QVBoxLayout(dialog);
    // Opens on the clock's today, whatever day the page is showing.
    auto* edit = new QDateEdit(s_.clock.now().date());
    edit->setCalendarPopup(true);
    edit->setMinimumDate(QDate(2000, 1, 1));
    edit->setMaximumDate(state_->latestDay());
    edit->setMinimumHeight(48);
    col->addWidget(edit);
    auto* ok = new QPushButton(QStringLiteral("Show this day"));
    ok->setMinimumHeight(48);
    col->addWidget(ok);
    TimeClockState* st = state_.get();
    // The dialog is the connection's context and deletes itself on closing, so closing it any
    // other way leaves the day as it was.
    connect(ok, &QPushButton::clicked, dialog, [dialog, edit, st]() {
        (void)st->setDay(edit->date());
        dialog->close();
    });
    // open() returns at once, so the page goes on running beneath; the dialog and its widgets have
    // to live on the heap for that.
    dialog->open();
}

void TimeClockPage::rebuild() {
    // Deletion is deferred because a change can arrive while a tile's own tap handler is still
    // running.
    for (auto& [id, tile] : tiles_) tile->deleteLater();
    tiles_.clear();
    // No layout has 0 columns, so this makes the layTiles() call below lay out the new tiles even
    // when their number matches what the grid holds.
    columns_ = 0;
    TimeClockState* st = state_.get();
    for (const auto& member : state_->staff()) {
        auto* tile = new StaffTile(QString::fromStdString(member.name));
        // The tap keeps the id and not the member, whose place in the list may not last until
        // then.
        const int64_t id = member.id;
        tile->onTap = [st, id]() { spawn([st, id]() { return st->tap(id); }); };
        tiles_[id] = tile;
    }
    layTiles();
}

void TimeClockPage::layTiles() {
    // The 32 are the grid's left and right margins of 16 each. The lower bound of 1 covers a view
    // narrower than these.
    const int width = std::max(1, scroll_->viewport()->width() - 32);
    // Each column takes 300 plus a gap of 16, and the one gap too many is made up by adding 16 to
    // the width. A view of 1280 leaves 1248, and 1264 / 316 gives exactly 4 columns; at 1279 it is
    // 3. The clamp keeps one column on a very narrow view and stops at five on a wide one.
    const int cols = std::clamp((width + 16) / (300 + 16), 1, 5);
    // Nothing to do when the columns are unchanged and each tile is already in the grid, which
    // spares the work on most small resizes.
    if (cols == columns_ && grid_->count() == static_cast<int>(tiles_.size())) return;
    columns_ = cols;
    int i = 0;
    // The staff list gives the order, not the map of tiles. With 4 columns the sixth tile has i =
    // 5 and lands in row 1, column 1, both counted from 0.
    for (const auto& member : state_->staff()) {
        auto it = tiles_.find(member.id);
        if (it == tiles_.end()) continue;
        grid_->addWidget(it->second, i / cols, i % cols);
        ++i;
    }
    // Columns no longer used go back to a stretch of 0, or they would keep their share of the
    // width after a change from 5 to 3. The 5 has to match the upper limit of the clamp above.
    for (int c = 0; c < 5; ++c) grid_->setColumnStretch(c, c < cols ? 1 : 0);
    // A row below the last tile takes the spare height, so the tiles stay at the top. Nine tiles
    // in 4 columns fill rows 0 to 2, and row 3 gets the stretch.
    grid_->setRowStretch(i / cols + 1, 1);
}

void TimeClockPage::redraw() {
    if (tiles_.size() != state_->staff().size()) rebuild();
    for (const auto& [id, tile] : tiles_) tile->display(state_->tile(id));
    day_->setText(state_->day().toString(QStringLiteral("dd-MM-yyyy")));
    cover_->setVisible(state_->locked());
    // Raised each time while locked, so that the cover lies above the page's other children and
    // takes the taps meant for the tiles.
    if (state_->locked()) cover_->raise();
}

}  // namespace vorn::ui
