/*
 * Leads the user through the drawer counts by switching one stack between a spinner, an empty page
 * and the current count page. The sequence itself lives in the state: its changed signal picks
 * what the stack shows, moved brings up the next terminal's count, and closed ends the route. A
 * count reports back through a callback that advances the state, which in turn signals this page.
 * Steps that may delete the object now running are put off to the event loop.
 */
#include "shifts/ui/TerminalCashUpPage.h"

#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "base/ui/Spinner.h"
#include "shifts/CashUpStartState.h"
#include "shifts/CashUpState.h"
#include "shifts/TerminalCashUpRunner.h"
#include "shifts/ui/CashCountPage.h"

namespace vorn::ui {

namespace {
// Starts a task nobody waits for. The callable travels as a coroutine parameter, so the
// coroutine's frame keeps it alive until the task ends; a captured copy would die with the
// temporary lambda.
template <class F>
void spawn(F f) {
    auto holder = std::make_shared<F>(std::move(f));
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}
}  // namespace

TerminalCashUpPage::TerminalCashUpPage(ShiftServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent),
      s_(services),
      routeId_(entry.id),
      state_(std::make_unique<TerminalCashUpState>(services, TerminalCashUpRunner::step(entry.args))) {
    setObjectName(QStringLiteral("terminalCashUp"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#terminalCashUp { background: #f4f5f7; font-family: \"DejaVu Sans\"; }"
                       "QLabel#emptyText { font-size: 20px; color: #333; }"
                       // Only the empty page's Retry and Back: the count pages size their own buttons.
                       "QWidget#cashUpEmpty QPushButton { min-height: 56px; min-width: 160px; font-size: 18px; border-radius: 8px; }"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget;
    lay->addWidget(stack_);

    waiting_ = new QWidget;
    auto* wcol = new QVBoxLayout(waiting_);
    wcol->setAlignment(Qt::AlignCenter);
    wcol->addWidget(new Spinner(56), 0, Qt::AlignCenter);
    stack_->addWidget(waiting_);

    empty_ = new QWidget;
    empty_->setObjectName(QStringLiteral("cashUpEmpty"));
    auto* ecol = new QVBoxLayout(empty_);
    ecol->setAlignment(Qt::AlignCenter);
    ecol->setSpacing(18);
    emptyText_ = new QLabel;
    emptyText_->setObjectName(QStringLiteral("emptyText"));
    emptyText_->setWordWrap(true);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setMaximumWidth(640);
    ecol->addWidget(emptyText_, 0, Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    retry_ = new QPushButton(QStringLiteral("Retry"));
    auto* back = new QPushButton(QStringLiteral("Back"));
    markBackKey(back);
    buttons->addStretch(1);
    buttons->addWidget(retry_);
    buttons->addWidget(back);
    buttons->addStretch(1);
    ecol->addLayout(buttons);
    stack_->addWidget(empty_);
    TerminalCashUpState* st = state_.get();
    connect(retry_, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->load(); }); });
    connect(back, &QPushButton::clicked, this, [st]() { st->back(); });

    connect(st, &TerminalCashUpState::changed, this, [this]() { rebuild(); });
    connect(st, &TerminalCashUpState::moved, this, [this](int index) { show(index); });
    // The queued close uses copies of the navigator pointer and the id, with the navigator as the
    // timer's context, so it touches nothing of this page and still runs if the page is gone by
    // then.
    Navigator* nav = &s_.nav;
    const int id = routeId_;
    connect(st, &TerminalCashUpState::closed, this, [nav, id]() {
        // After the page's own signal handlers have returned: the page goes with its route.
        QTimer::singleShot(0, nav, [nav, id]() { nav->close(id); });
    });
    // Shows the spinner at once, as nothing is loaded yet. The load itself waits for the event
    // loop, so the constructor has returned before it begins, and it is dropped if the page is
    // destroyed first.
    rebuild();
    QTimer::singleShot(0, this, [st]() { spawn([st]() { return st->load(); }); });
}

CashCountPage* TerminalCashUpPage::currentCount() const { return count_; }

void TerminalCashUpPage::rebuild() {
    // Once the sequence is finished the last count stays on screen until the queued close removes
    // the page.
    if (state_->finished()) return;
    if (state_->loading() || !state_->loaded()) {
        stack_->setCurrentWidget(waiting_);
        return;
    }
    if (state_->terminals().empty()) {
        emptyText_->setText(QString::fromStdString(state_->emptyMessage()));
        stack_->setCurrentWidget(empty_);
        return;
    }
    // Only the first count is opened from here. With a count already up, a further change leaves
    // it in place, and moved alone replaces it.
    if (!count_) show(state_->index());
}

void TerminalCashUpPage::show(int index) {
    const auto& terms = state_->terminals();
    if (index < 0 || index >= static_cast<int>(terms.size())) return;
    // A copy, so the count does not depend on the list staying unchanged.
    const CashCountState::Terminal t = terms[static_cast<size_t>(index)];
    const bool skipped = state_->skipped(t.id);
    TerminalCashUpState* seq = state_.get();
    // The count calls this from its own code, and moving on replaces that count's page. Waiting
    // for the event loop lets the call return first.
    auto next = [seq]() { QTimer::singleShot(0, seq, [seq]() { seq->next(); }); };
    CashCountPage* page = nullptr;
    const CashUpStep& step = state_->step();
    if (step.type == ShiftType::START) {
        auto* s = new CashUpStartState(s_, t, skipped, next);
        page = new CashCountPage(s);
        QTimer::singleShot(0, s, [s]() { s->start(); });
    } else {
        // A shift without a start or end time passes 0 for it.
        CashUpState::Shift shift{step.shiftStart.value_or(0), step.shiftEnd.value_or(0), step.shiftId};
        auto* s = new CashUpState(s_, t, shift, skipped, next);
        page = new CashCountPage(s);
        s->start();
    }
    connect(page, &CashCountPage::backPressed, seq, [seq]() { spawn([seq]() { return seq->leave(); }); });
    // The first count appears without a slide, as there is no old page to follow.
    CashCountPage* old = count_;
    count_ = page;
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    if (old) {
        // The new page slides in from the right, as the counts move on to the next terminal.
        auto* slide = new QPropertyAnimation(page, "pos", page);
        slide->setDuration(500);
        slide->setEasingCurve(QEasingCurve::InCubic);
        // On a page 1280 wide the x position runs from 1280 to 0. The curve starts slowly: after
        // 250 of the 500 ms it has covered an eighth of the way and stands at 1120.
        slide->setStartValue(QPoint(width(), 0));
        slide->setEndValue(QPoint(0, 0));
        slide->start(QAbstractAnimation::DeleteWhenStopped);
        // Taking a page out of the stack does not delete it, so it needs its own deletion,
        // deferred in case its code is still running.
        stack_->removeWidget(old);
        old->deleteLater();
    }
}

}  // namespace vorn::ui
