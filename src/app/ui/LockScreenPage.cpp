/*
 * Runs the staff PIN page: key presses go to LockScreenState, which holds the PIN and signals
 * changes, and sync() then redraws the four indicators from it. When the state reports a result,
 * its callback closes this page's route with it. One timer refreshes the clock every second,
 * another tells a single tap on the menu button from a double one. A double tap on the logo runs a
 * download behind a loading dialog.
 */
#include "app/ui/LockScreenPage.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppServices.h"
#include "app/ShellRoutes.h"
#include "app/UpdateCenter.h"
#include "base/Config.h"
#include "core/Clock.h"

namespace vorn::ui {

namespace {
// "hh.mm": the hour on the 12-hour clock.
QString clockTime(const QDateTime& t) {
    int h = t.time().hour() % 12;
    // Hours 0 and 12 both give 0 here and are shown as 12: 00:05 becomes "12.05", 13:05 becomes
    // "01.05".
    if (h == 0) h = 12;
    return QStringLiteral("%1.%2").arg(h, 2, 10, QChar('0')).arg(t.time().minute(), 2, 10, QChar('0'));
}
}  // namespace

// The result callback copies the navigator's pointer and the entry's id, because entry is only a
// reference and need not outlive the constructor.
LockScreenPage::LockScreenPage(AppServices& app, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), app_(app),
      state_(app.staff, app.pref, app.dialogs, PinRequest::fromJson(entry.args),
             [nav = &app.nav, id = entry.id](RouteResult r) { nav->close(id, std::move(r)); }, this) {
    setObjectName(QStringLiteral("darkPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(40, 48, 40, 16);

    auto* top = new QHBoxLayout;
    auto* logo = new QLabel(QStringLiteral("vorn"));
    logo->setObjectName(QStringLiteral("logoSmall"));
    logo->installEventFilter(this);
    top->addWidget(logo);
    top->addStretch();
    auto* clockCol = new QVBoxLayout;
    time_ = new QLabel;
    time_->setObjectName(QStringLiteral("clockTime"));
    time_->setAlignment(Qt::AlignCenter);
    date_ = new QLabel;
    date_->setObjectName(QStringLiteral("clockDate"));
    date_->setAlignment(Qt::AlignCenter);
    clockCol->addWidget(time_);
    clockCol->addWidget(date_);
    top->addLayout(clockCol);
    top->addSpacing(24);
    menu_ = new QToolButton;
    menu_->setObjectName(QStringLiteral("menu"));
    menu_->setText(QStringLiteral("⋮"));
    connect(menu_, &QToolButton::clicked, this, &LockScreenPage::menuClicked);
    top->addWidget(menu_);
    lay->addLayout(top);

    auto* padArea = new QWidget;
    padArea->setMaximumSize(500, 600);
    auto* pad = new QVBoxLayout(padArea);
    pad->setSpacing(14);
    auto* dotsRow = new QHBoxLayout;
    dotsRow->setSpacing(10);
    dotsRow->addStretch();
    for (int i = 0; i < 4; ++i) {
        auto* d = new QLabel;
        d->setObjectName(QStringLiteral("pinDot"));
        d->setAlignment(Qt::AlignCenter);
        // sync() finds the indicators by position, so they are added left to right, and its loop
        // expects exactly these four.
        dots_ << d;
        dotsRow->addWidget(d);
    }
    dotsRow->addStretch();
    pad->addLayout(dotsRow);
    pad->addSpacing(10);
    auto* keys = new QGridLayout;
    keys->setSpacing(12);
    const QStringList labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "<"};
    for (int i = 0; i < labels.size(); ++i) {
        auto* k = new QPushButton(labels[i]);
        k->setObjectName(QStringLiteral("key"));
        k->setFocusPolicy(Qt::NoFocus);
        connect(k, &QPushButton::clicked, this, [this, l = labels[i]]() { pressKey(l); });
        // Three keys to a row: index 10, the "0", lands in row 3, column 1, between the submit key
        // and the delete key.
        keys->addWidget(k, i / 3, i % 3);
    }
    pad->addLayout(keys);
    lay->addStretch();
    lay->addWidget(padArea, 0, Qt::AlignCenter);
    lay->addStretch();

    auto* footer = new QLabel(LockScreenState::footer(app.pref, QString::fromStdString(Config::flavorName(Config::appFlavor())),
                                                      QStringLiteral(VORN_VERSION), QStringLiteral("1")));
    footer->setObjectName(QStringLiteral("footer"));
    footer->setAlignment(Qt::AlignCenter);
    lay->addWidget(footer);

    auto tick = [this]() {
        const QDateTime now = app_.clock.now();
        time_->setText(clockTime(now));
        date_->setText(QLocale(QLocale::English, QLocale::UnitedStates).toString(now.date(), QStringLiteral("ddd, MMMM dd")));
    };
    // Fills the labels at once; the timer's own first tick comes a second later.
    tick();
    connect(&clock_, &QTimer::timeout, this, tick);
    clock_.start(1000);
    // The indicators show their characters only in the first half second.
    QTimer::singleShot(500, this, [this]() {
        revealing_ = false;
        // Changing the flag alone leaves the old texts standing, so a digit typed early turns into
        // a star through this call.
        sync();
    });
    menuTap_.setSingleShot(true);
    menuTap_.setInterval(300);
    // Reached only when 300 ms pass without a second tap, since menuClicked() stops the timer on
    // that tap. The menu therefore opens with that delay.
    connect(&menuTap_, &QTimer::timeout, this, [this]() {
        auto* m = new QMenu(this);
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->addAction(QStringLiteral("Sync"), this, [this]() { app_.download.run(); });
        m->addAction(QStringLiteral("update"), this, [this]() { app_.updateCenter().check(); });
        m->popup(menu_->mapToGlobal(QPoint(0, menu_->height())));
    });
    connect(&state_, &LockScreenState::changed, this, &LockScreenPage::sync);
    sync();
    // After the first frame: a terminal the back office keeps locked shows the lock page on top.
    QTimer::singleShot(0, this, [this]() {
        AppServices& app = app_;
        // duties is tested first because it may be null. The lock page is not opened when it is
        // already among the routes, so it is not stacked twice.
        if (app.duties && app.duties->serverLocked() && !app.nav.contains(QString::fromLatin1(kLockerRoute)))
            app.nav.open(QString::fromLatin1(kLockerRoute));
    });
}

void LockScreenPage::pressKey(const QString& label) {
    if (label == QLatin1String("<")) state_.removeLast();
    else if (label == QLatin1String(".")) state_.submit();
    else state_.addPin(label);
}

void LockScreenPage::menuClicked() {
    // A second tap within the double-tap time signs the terminal out (after a staff PIN); one tap opens the menu.
    if (menuTap_.isActive()) {
        menuTap_.stop();
        state_.signOut(app_.gate, [app = &app_]() { return app->logout(); });
        return;
    }
    menuTap_.start();
}

bool LockScreenPage::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        const int id = app_.dialogs.showLoadingDialog("Syncing");
        auto* app = &app_;
        // The pointer and the dialog's id are passed as parameters because a coroutine copies
        // those into its frame, while captures would be gone with the temporary lambda after the
        // first suspension. The body does not touch the page, so it does not depend on the page
        // staying open.
        [](AppServices* a, int dialog) -> QCoro::Task<void> {
            co_await a->download.run();
            a->nav.close(dialog);
        }(app, id);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void LockScreenPage::sync() {
    for (int i = 0; i < 4; ++i) {
        // An empty string means no digit at this position: after two digits the first two
        // indicators are filled and the last two show circles.
        const QString c = state_.getSubString(i, i + 1);
        // In the first half second a typed character shows as itself; after that as a star.
        if (c.isEmpty()) dots_[i]->setText(QStringLiteral("○"));
        else dots_[i]->setText(revealing_ ? c : QStringLiteral("★"));
    }
}

}  // namespace vorn::ui
