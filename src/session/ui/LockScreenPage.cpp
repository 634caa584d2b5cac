#include "session/ui/LockScreenPage.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "session/AppServices.h"
#include "session/ShellActions.h"
#include "session/SessionRoutes.h"
#include "base/Config.h"
#include "base/ui/AssetImage.h"
#include "base/ui/BackKey.h"
#include "base/ui/DrawnIcons.h"
#include "base/ui/FitLabel.h"
#include "core/Clock.h"

namespace vorn::ui {

namespace {
// "hh.mm": the hour on the 12-hour clock.
QString clockTime(const QDateTime& t) {
    int h = t.time().hour() % 12;
    if (h == 0) h = 12;
    return QStringLiteral("%1.%2").arg(h, 2, 10, QChar('0')).arg(t.time().minute(), 2, 10, QChar('0'));
}
}  // namespace

LockScreenPage::LockScreenPage(AppServices& app, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent),
      app_(app),
      state_(
          app.staff, app.pref, app.dialogs, PinRequest::fromJson(entry.args),
          [nav = &app.nav, id = entry.id](RouteResult r) { nav->close(id, std::move(r)); }, this) {
    setObjectName(QStringLiteral("darkPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* lay = new QVBoxLayout(this);
    // The top margin keeps the row below the window's strip of buttons.
    lay->setContentsMargins(24, 48, 24, 12);
    lay->setSpacing(8);

    auto* top = new QHBoxLayout;
    logo_ = new LogoLabel(Config::logo(), 150, QString::fromStdString(Config::name()));
    logo_->installEventFilter(this);
    top->addWidget(logo_, 0, Qt::AlignVCenter);
    top->addStretch();
    auto* clockCol = new QVBoxLayout;
    clockCol->setSpacing(0);
    time_ = new QLabel;
    time_->setObjectName(QStringLiteral("clockTime"));
    time_->setAlignment(Qt::AlignCenter);
    date_ = new QLabel;
    date_->setObjectName(QStringLiteral("clockDate"));
    date_->setAlignment(Qt::AlignCenter);
    clockCol->addWidget(time_);
    clockCol->addWidget(date_);
    top->addLayout(clockCol);
    top->addSpacing(16);
    menu_ = new QToolButton;
    menu_->setObjectName(QStringLiteral("menu"));
    menu_->setAccessibleName(QStringLiteral("menu"));
    menu_->setToolTip(QStringLiteral("Menu (double tap: sign this terminal out)"));
    menu_->setIcon(drawnIcon(Glyph::Menu, QColor(0xfa, 0xfa, 0xfa)));
    menu_->setIconSize(QSize(32, 32));
    connect(menu_, &QToolButton::clicked, this, &LockScreenPage::menuClicked);
    top->addWidget(menu_, 0, Qt::AlignVCenter);
    lay->addLayout(top);

    // What this PIN is asked for, when the opener says (signing out, a protected action).
    purpose_ = new FitLabel(QString::fromStdString(state_.args().purpose));
    purpose_->setObjectName(QStringLiteral("pinPurpose"));
    purpose_->setAlignment(Qt::AlignCenter);
    purpose_->setVisible(!state_.args().purpose.empty());
    lay->addWidget(purpose_);
    // The pause after too many wrong PINs, counted down on the pad.
    wait_ = new FitLabel;
    wait_->setObjectName(QStringLiteral("pinWait"));
    wait_->setAlignment(Qt::AlignCenter);
    wait_->setStyleSheet(QStringLiteral("color: #ffb74d; font-size: 20px; font-weight: 700;"));
    wait_->hide();
    lay->addWidget(wait_);

    // The pad: at most 500 wide and 600 high, shrinking with the room there is (its keys stay finger-sized).
    padArea_ = new QWidget;
    padArea_->setMaximumSize(500, 600);
    padArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* pad = new QVBoxLayout(padArea_);
    pad->setContentsMargins(0, 0, 0, 0);
    pad->setSpacing(10);
    auto* dotsRow = new QHBoxLayout;
    dotsRow->setSpacing(10);
    dotsRow->addStretch();
    for (int i = 0; i < 4; ++i) {
        auto* d = new QLabel;
        d->setObjectName(QStringLiteral("pinDot"));
        d->setAlignment(Qt::AlignCenter);
        dots_ << d;
        dotsRow->addWidget(d);
    }
    dotsRow->addStretch();
    pad->addLayout(dotsRow);
    auto* keys = new QGridLayout;
    keys->setSpacing(10);
    const QStringList labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "<"};
    for (int i = 0; i < labels.size(); ++i) {
        auto* k = new QPushButton(labels[i]);
        k->setObjectName(QStringLiteral("key"));
        k->setFocusPolicy(Qt::NoFocus);
        k->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        k->setMaximumHeight(90);
        connect(k, &QPushButton::clicked, this, [this, l = labels[i]]() { pressKey(l); });
        keys->addWidget(k, i / 3, i % 3);
    }
    pad->addLayout(keys, 1);
    // A PIN asked for one action (signing out, a protected key, a staff member's own clock tile) may be
    // declined: the opener hears "no", or no staff member. The plain staff PIN that guards the terminal has
    // no way around it: going back from it would resume the last session without its PIN.
    const PinRequest& asked = state_.args();
    if (!asked.purpose.empty() || !asked.permission.empty() || asked.returnStaff) {
        cancel_ = new QPushButton(QStringLiteral("Cancel"));
        cancel_->setObjectName(QStringLiteral("pinCancel"));
        cancel_->setFocusPolicy(Qt::NoFocus);
        cancel_->setMinimumHeight(48);
        markBackKey(cancel_);
        const RouteResult declined = asked.returnStaff ? RouteResult() : RouteResult(Json(false));
        connect(cancel_, &QPushButton::clicked, this, [nav = &app.nav, id = entry.id, declined]() { nav->close(id, declined); });
        pad->addWidget(cancel_);
    }
    auto* band = new QHBoxLayout;
    band->addStretch();
    band->addWidget(padArea_, 4);
    band->addStretch();
    lay->addLayout(band, 1);

    footer_ = new FitLabel(LockScreenState::footer(app.pref, QString::fromStdString(Config::flavorName(Config::appFlavor())),
                                                   QStringLiteral(VORN_VERSION), QStringLiteral("1")));
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setAlignment(Qt::AlignCenter);
    lay->addWidget(footer_);

    auto tick = [this]() {
        const QDateTime now = app_.clock.now();
        time_->setText(clockTime(now));
        date_->setText(QLocale(QLocale::English, QLocale::UnitedStates).toString(now.date(), QStringLiteral("ddd, MMMM dd")));
        showWait();
    };
    tick();
    connect(&clock_, &QTimer::timeout, this, tick);
    clock_.start(1000);
    // The indicators show their characters only in the first half second.
    QTimer::singleShot(500, this, [this]() {
        revealing_ = false;
        sync();
    });
    menuTap_.setSingleShot(true);
    menuTap_.setInterval(300);
    connect(&menuTap_, &QTimer::timeout, this, &LockScreenPage::openMenu);
    connect(&state_, &LockScreenState::changed, this, &LockScreenPage::sync);
    sync();
    // After the first frame: a terminal the back office keeps locked shows the lock page on top.
    QTimer::singleShot(0, this, [this]() {
        AppServices& app = app_;
        if (app.duties && app.duties->serverLocked() && !app.nav.contains(QString::fromLatin1(kLockerRoute)))
            app.nav.open(QString::fromLatin1(kLockerRoute));
    });
}

void LockScreenPage::pressKey(const QString& label) {
    if (label == QLatin1String("<")) state_.removeLast();
    else if (label == QLatin1String(".")) state_.submit();
    else state_.addPin(label);
}

QMenu* LockScreenPage::openMenu() {
    auto* m = new QMenu(this);
    m->setAttribute(Qt::WA_DeleteOnClose);
    // Both run in the background and end in a message: "Sync Finished", the update offer or "No update available".
    m->addAction(QStringLiteral("Sync"), this, [app = &app_]() { shell::syncNow(*app); });
    m->addAction(QStringLiteral("Update"), this, [app = &app_]() { shell::checkForUpdate(*app); });
    m->popup(menu_->mapToGlobal(QPoint(menu_->width() - m->sizeHint().width(), menu_->height())));
    return m;
}

void LockScreenPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Letters spread by half a percent of the width; the logo is 50 high in landscape, 25 in portrait.
    footer_->setLetterSpacing(width() * 0.005);
    logo_->setLogoWidth(width() >= height() ? 150 : 75);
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
        [](AppServices* a, int dialog) -> QCoro::Task<void> {
            co_await a->download.run();
            a->nav.close(dialog);
        }(app, id);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void LockScreenPage::showWait() {
    const QString text = state_.waitText();
    wait_->setText(text);
    wait_->setVisible(!text.isEmpty());
}

void LockScreenPage::sync() {
    showWait();
    for (int i = 0; i < 4; ++i) {
        const QString c = state_.getSubString(i, i + 1);
        // In the first half second a typed character shows as itself; after that as a star.
        if (c.isEmpty()) dots_[i]->setText(QStringLiteral("○"));
        else dots_[i]->setText(revealing_ ? c : QStringLiteral("★"));
    }
}

}  // namespace vorn::ui
