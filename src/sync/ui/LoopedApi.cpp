/*
 * Builds the download screen once and then only refreshes it from the controller. The constructor
 * lays out the widgets and connects the controller's changed signal to redraw, which reads the
 * whole state anew each time. The page keeps no download state of its own, and Start merely calls
 * the controller. The controller and the clock are held by reference and must outlive the page.
 */
#include "sync/ui/LoopedApi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/DurationText.h"
#include "base/ui/AppStyle.h"
#include "base/ui/BackKey.h"
#include "core/Clock.h"
#include "sync/LoopedController.h"

namespace vorn::ui {

namespace {
QProgressBar* bar() {
    auto* b = new QProgressBar;
    b->setRange(0, 100);
    b->setTextVisible(false);
    b->setFixedHeight(30);
    b->setStyleSheet(
        QStringLiteral("QProgressBar { background: #e0e0e5; border: none; border-radius: 6px; }"
                       "QProgressBar::chunk { background: #febf01; border-radius: 6px; }"));
    return b;
}
}  // namespace

LoopedApi::LoopedApi(LoopedController& controller, const Clock& clock, std::function<void()> back, QWidget* parent)
    : QWidget(parent), c_(controller), clock_(clock) {
    QVBoxLayout* lay = pageLayout(this);
    // topBar sets this pointer to the bar's layout, so the call has to come before anything is
    // added to `top`.
    QHBoxLayout* top = nullptr;
    lay->addWidget(topBar(top));
    auto* b = new QPushButton(QStringLiteral("‹ Back"));
    b->setObjectName(QStringLiteral("link"));
    b->setMinimumSize(110, 48);
    markBackKey(b);
    connect(b, &QPushButton::clicked, this, [back]() {
        if (back) back();
    });
    top->addWidget(b);
    auto* title = new QLabel(QStringLiteral("Data Download"));
    title->setObjectName(QStringLiteral("title"));
    top->addWidget(title, 1);

    auto* row = new QHBoxLayout;
    auto* col = new QVBoxLayout;
    col->setSpacing(10);
    stage_ = new QLabel;
    stage_->setObjectName(QStringLiteral("title"));
    col->addWidget(stage_);
    col->addWidget(new QLabel(QStringLiteral("Total Progress")));
    total_ = bar();
    col->addWidget(total_);
    col->addWidget(new QLabel(QStringLiteral("Induvidual Progress")));
    single_ = bar();
    col->addWidget(single_);
    remaining_ = new QLabel;
    pages_ = new QLabel;
    note_ = new QLabel;
    note_->setWordWrap(true);
    note_->setObjectName(QStringLiteral("subtitle"));
    col->addWidget(remaining_);
    col->addWidget(pages_);
    col->addWidget(note_);
    start_ = new QPushButton(QStringLiteral("Start"));
    start_->setObjectName(QStringLiteral("primary"));
    start_->setMinimumHeight(56);
    col->addWidget(start_);
    col->addStretch();
    // The column stands at half the screen's width, centred.
    row->addStretch(1);
    row->addLayout(col, 2);
    row->addStretch(1);
    lay->addSpacing(24);
    lay->addLayout(row, 1);

    connect(start_, &QPushButton::clicked, this, [this]() { c_.start(); });
    connect(&c_, &LoopedController::changed, this, &LoopedApi::redraw);
    // Fills the labels at once; otherwise they would stay blank until the controller's next
    // change.
    redraw();
}

void LoopedApi::redraw() {
    const QString stage = c_.stage();
    stage_->setText(QStringLiteral("Data : ") + (stage == QLatin1String("COMPLETED") ? QString() : stage));
    // The total comes as a fraction and the cast cuts decimals off, so 0.426 shows as 42. The
    // single value is already a percentage; it is clamped because QProgressBar ignores a value
    // outside its range, and 104 would leave the bar where it was.
    total_->setValue(static_cast<int>(c_.totalProgress() * 100));
    single_->setValue(std::clamp(c_.percent(), 0, 100));
    // An eta of 0 means there is no estimate, and both lines are hidden. Otherwise it is a point
    // in time in milliseconds, so the time left is its distance from now, worked out only when a
    // redraw happens.
    const bool estimated = c_.eta() != 0;
    remaining_->setVisible(estimated);
    pages_->setVisible(estimated);
    if (estimated) {
        remaining_->setText(QStringLiteral("Remaining : ") + QString::fromStdString(printDuration(c_.eta() - clock_.nowMs())));
        pages_->setText(QStringLiteral("Pages : %1/%2").arg(c_.currentPage()).arg(c_.total()));
    }
    QString note = c_.note();
    // A stop reason outranks the finished message, which outranks the controller's own note. The
    // finished message also needs at least one stored page, so a COMPLETED stage alone does not
    // claim a download.
    if (!c_.stopReason().isEmpty()) note = QStringLiteral("The download stopped: %1.").arg(c_.stopReason());
    else if (!c_.running() && c_.pagesStored() > 0 && stage == QLatin1String("COMPLETED"))
        note = QStringLiteral("The sales history is downloaded.");
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    // Start comes back whenever the walk is not running, so it can be pressed again after a stop.
    start_->setEnabled(!c_.running());
}

}  // namespace vorn::ui
