/*
 * Draws the shift screen: a bar of tools on top and, below it, either a spinner or the shift's
 * lines and buttons. The widgets are made once in the constructor; presses call into
 * ShiftPageState, and its changed signal leads to redraw(), which sets texts and visibility from
 * the state and creates nothing. A resize and a show lead there too, because the width and
 * settings changed elsewhere affect what is visible. The first refresh is started by the first
 * show, not by the constructor.
 */
#include "shifts/ui/ShiftPage.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Config.h"
#include "base/Navigator.h"
#include "base/ui/AssetImage.h"
#include "base/ui/BackKey.h"
#include "base/ui/DrawnIcons.h"
#include "base/ui/Spinner.h"
#include "base/ui/WindowStrip.h"
#include "core/Clock.h"

namespace vorn::ui {

namespace {

// In pixels. It counts only while Back is shown: at 959 the logo and clock are hidden, at 960 they
// are visible; without Back they stay at any width.
constexpr int kRoomForLogoAndBack = 960;

const char* kStyle = R"(
QWidget#shiftPage { background: #f5f5f7; font-family: "DejaVu Sans"; }
QFrame#shiftBar { background: white; border-bottom: 1px solid #e0e0e5; }
QLabel#shiftClock { font-size: 18px; font-weight: 600; color: #333; }
QPushButton#shiftTool { min-height: 52px; font-size: 15px; padding: 0 8px; border: 1px solid #d8d8dc;
                        border-radius: 8px; background: #fafafa; }
QPushButton#shiftTool:pressed { background: #febf01; }
QPushButton#shiftBack { min-height: 52px; min-width: 80px; font-size: 18px; border: 1px solid #d8d8dc; border-radius: 8px;
                        background: #fafafa; }
QLabel#shiftLine { font-size: 34px; font-weight: 300; letter-spacing: 3px; color: #222; }
QLabel#shiftInfo { font-size: 26px; color: #444; }
QLabel#shiftHint { font-size: 18px; color: #555; }
QLabel#shiftOffice { font-size: 18px; color: #b00020; }
QPushButton#shiftStart { min-width: 350px; min-height: 80px; font-size: 32px; font-weight: 300; color: white;
                         background: #2e9d4b; border: none; border-radius: 10px; }
QPushButton#shiftEnd { min-width: 350px; min-height: 80px; font-size: 32px; font-weight: 300; color: white;
                       background: #d32f2f; border: none; border-radius: 10px; }
QPushButton#shiftRetry, QPushButton#shiftFab { min-height: 56px; font-size: 20px; font-weight: 700; padding: 0 22px;
                                               border-radius: 28px; border: none; background: #ff8100; color: white; }
)";

// Runs a task without waiting for it. The callable is moved into shared ownership because it would
// otherwise end with the click handler while its coroutine may still be suspended.
template <class F>
void spawn(F f) {
    auto holder = std::make_shared<F>(std::move(f));
    [](std::shared_ptr<F> h) -> QCoro::Task<void> { co_await (*h)(); }(std::move(holder));
}

// The parent is needed from the start: the constructor measures each tool before the bar's layout
// holds it, and the page's style sheet reaches a button through its parents.
QPushButton* tool(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("shiftTool"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* wrapped(const char* name) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// redraw() writes to widgets made here, so it is called last; a new widget it is to use has to be
// created before that call.
ShiftPage::ShiftPage(ShiftServices services, QWidget* parent)
    : QWidget(parent), s_(services), state_(std::make_unique<ShiftPageState>(services)) {
    setObjectName(QStringLiteral("shiftPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("shiftBar"));
    auto* row = new QHBoxLayout(bar);
    // The window's own small strip sits at the top left corner.
    row->setContentsMargins(kStripReserve, 6, 10, 6);
    row->setSpacing(6);
    back_ = new QPushButton(QStringLiteral("‹ Back"));
    back_->setObjectName(QStringLiteral("shiftBack"));
    back_->setFocusPolicy(Qt::NoFocus);
    markBackKey(back_);
    connect(back_, &QPushButton::clicked, this, [this]() { s_.nav.pop(); });
    row->addWidget(back_);
    logo_ = new LogoLabel(Config::logo(), 70, QString::fromStdString(Config::name()));
    logo_->setMaximumHeight(70);
    // The logo and the clock give way on a narrow screen (redraw hides them there), so neither may hold the
    // page wider than its window while the page waits hidden under another.
    logo_->setMinimumWidth(1);
    row->addWidget(logo_);
    row->addStretch(1);
    clock_ = new QLabel;
    clock_->setObjectName(QStringLiteral("shiftClock"));
    // A QLabel has no pressed signal, so eventFilter() watches its mouse events.
    clock_->installEventFilter(this);
    clock_->setMinimumWidth(1);
    row->addWidget(clock_);
    row->addStretch(1);
    auto* report = tool(QStringLiteral("Report"), bar);
    report->setAccessibleName(QStringLiteral("Terminal Report"));
    auto* cashUps = tool(QStringLiteral("Cash-ups"), bar);
    auto* drawer = tool(QStringLiteral("Drawer"), bar);
    drawer->setAccessibleName(QStringLiteral("Open Drawer"));
    // The forced page's visible way out: the settings, behind a staff PIN.
    auto* settings = tool(QStringLiteral("Settings"), bar);
    auto* signOut = tool(QStringLiteral("Sign Out"), bar);
    for (auto* b : {report, cashUps, drawer, settings, signOut}) {
        // A squeezed bar must not cut a tool's word.
        b->ensurePolished();
        // By now the style sheet's font and padding are applied, so the hint fits the word as it
        // will be drawn; measured earlier, it would follow the default font.
        b->setMinimumWidth(b->sizeHint().width());
        row->addWidget(b);
    }
    // The handlers hold a plain pointer. The page owns the state and is the context of each
    // connection, so no press reaches the state after the page is gone.
    ShiftPageState* st = state_.get();
    connect(report, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->openReport(); }); });
    connect(cashUps, &QPushButton::clicked, this, [st]() { st->openCashUpList(); });
    connect(drawer, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->openDrawer(); }); });
    connect(settings, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->openSettingsBehindPin(); }); });
    connect(signOut, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->signOut(); }); });
    lay->addWidget(bar);

    body_ = new QStackedWidget;
    // The spinner must be index 0 and the main view index 1, as redraw() selects them by number.
    body_->addWidget(centredSpinner());
    auto* main = new QWidget;
    auto* col = new QVBoxLayout(main);
    col->setContentsMargins(24, 12, 24, 12);
    col->setSpacing(18);
    // This stretch and the one after the End button share the spare height, which centres the
    // group whichever lines are hidden.
    col->addStretch(1);
    shiftLine_ = wrapped("shiftLine");
    infoLine_ = wrapped("shiftInfo");
    hintLine_ = wrapped("shiftHint");
    officeLine_ = wrapped("shiftOffice");
    col->addWidget(shiftLine_);
    col->addWidget(infoLine_);
    col->addWidget(hintLine_);
    col->addWidget(officeLine_);
    retry_ = new QPushButton(QStringLiteral("Retry"));
    retry_->setObjectName(QStringLiteral("shiftRetry"));
    col->addWidget(retry_, 0, Qt::AlignCenter);
    start_ = new QPushButton(QStringLiteral("Start Shift"));
    start_->setObjectName(QStringLiteral("shiftStart"));
    end_ = new QPushButton(QStringLiteral("End Shift"));
    end_->setObjectName(QStringLiteral("shiftEnd"));
    col->addWidget(start_, 0, Qt::AlignCenter);
    col->addWidget(end_, 0, Qt::AlignCenter);
    col->addStretch(1);
    auto* fabs = new QHBoxLayout;
    fabs->addStretch(1);
    clockIn_ = new QPushButton(QStringLiteral("Clock In/Clock Out"));
    clockIn_->setObjectName(QStringLiteral("shiftFab"));
    auto* refresh = new QPushButton;
    refresh->setObjectName(QStringLiteral("shiftFab"));
    refresh->setIcon(drawnIcon(Glyph::Refresh, Qt::white, 28));
    refresh->setIconSize(QSize(28, 28));
    refresh->setAccessibleName(QStringLiteral("Refresh"));
    fabs->addWidget(clockIn_);
    fabs->addWidget(refresh);
    col->addLayout(fabs);
    body_->addWidget(main);
    lay->addWidget(body_, 1);

    connect(start_, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->startShift(); }); });
    connect(end_, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->endShift(); }); });
    connect(retry_, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->refresh(); }); });
    connect(refresh, &QPushButton::clicked, this, [st]() { spawn([st]() { return st->refresh(); }); });
    connect(clockIn_, &QPushButton::clicked, this, [st]() { st->openTimeClock(); });
    connect(st, &ShiftPageState::changed, this, &ShiftPage::redraw);
    // Only the clock's text changes each second, so redraw() is not involved. The text is also set
    // once right away, as the first timeout comes a second later.
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, [this]() {
        clock_->setText(QDateTime::fromMSecsSinceEpoch(s_.clock.nowMs(), s_.clock.timeZone()).toString(QStringLiteral("hh:mm:ss AP")));
    });
    tick->start(1000);
    clock_->setText(QDateTime::fromMSecsSinceEpoch(s_.clock.nowMs(), s_.clock.timeZone()).toString(QStringLiteral("hh:mm:ss AP")));
    redraw();
}

// Defined here, where ShiftPageState is a complete type, which the unique_ptr needs to delete it.
ShiftPage::~ShiftPage() = default;

void ShiftPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The new width may cross kRoomForLogoAndBack in either direction.
    redraw();
}

void ShiftPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Back from the settings the main-terminal and shift switches may have changed.
    redraw();
    // Later shows only draw what the state holds; the refresh is for the first one. The flag is
    // set before the timer, so a quick second show cannot queue another.
    if (checkedOnce_) return;
    checkedOnce_ = true;
    ShiftPageState* st = state_.get();
    QPointer<ShiftPage> self(this);
    QTimer::singleShot(0, this, [st, self]() {
        if (self) spawn([st]() { return st->refresh(); });
    });
}

bool ShiftPage::eventFilter(QObject* o, QEvent* e) {
    // A long press on the clock opens the settings.
    if (o == clock_ && e->type() == QEvent::MouseButtonPress) pressedAt_ = QDateTime::currentMSecsSinceEpoch();
    // Zero in pressedAt_ means no press is under way, so a release without one is ignored. The
    // hold is judged at the release: pressed at 10000 and released at 10600 it opens the settings,
    // at 10599 it does not.
    if (o == clock_ && e->type() == QEvent::MouseButtonRelease && pressedAt_ > 0) {
        if (QDateTime::currentMSecsSinceEpoch() - pressedAt_ >= 600) state_->openSettings();
        pressedAt_ = 0;
    }
    // The event is only watched, not consumed, so the label still gets it.
    return QWidget::eventFilter(o, e);
}

void ShiftPage::redraw() {
    const ShiftPageState& st = *state_;
    body_->setCurrentIndex(st.loading() ? 0 : 1);
    back_->setVisible(st.showBack());
    // On a small screen the back arrow takes the place of the logo and the clock, so the tools keep their
    // words; the settings the clock's long press opens have their own tool.
    const bool roomy = !st.showBack() || width() >= kRoomForLogoAndBack;
    logo_->setVisible(roomy);
    clock_->setVisible(roomy);
    // An empty text hides its label too, because an empty label would still take the column's
    // spacing and shift the centred group. The info, hint and office lines follow the same rule.
    const QString line = QString::fromStdString(st.shiftLine());
    shiftLine_->setText(line);
    shiftLine_->setVisible(!line.isEmpty());
    const QString info = QString::fromStdString(st.infoLine());
    infoLine_->setText(info);
    infoLine_->setVisible(!info.isEmpty());
    const QString hint = QString::fromStdString(st.mainTerminalHint());
    hintLine_->setText(hint);
    hintLine_->setVisible(!hint.isEmpty());
    const QString office = QString::fromStdString(st.officeLine());
    officeLine_->setText(office);
    officeLine_->setVisible(!office.isEmpty());
    // Retry goes with the office line: it is there exactly when that line has text.
    retry_->setVisible(!office.isEmpty());
    // Start and End are asked for separately; the page does not treat one as the opposite of the
    // other.
    start_->setVisible(st.showStart());
    end_->setVisible(st.showEnd());
    clockIn_->setVisible(st.showClockButton());
}

}  // namespace vorn::ui
