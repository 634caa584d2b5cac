#include "app/ui/RootWindow.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/AppServices.h"
#include "base/Dialogs.h"
#include "access/PinGate.h"
#include "app/NavigatorShellScreens.h"
#include "base/PrefKeys.h"
#include "app/ui/DialogView.h"
#include "app/ui/LockScreenPage.h"
#include "app/ui/LoginPage.h"
#include "app/ui/PlaceholderPage.h"
#include "app/ui/SplashPage.h"
#include "app/ui/TerminalPage.h"

namespace vorn::ui {

RootWindow::RootWindow(AppServices& app, QWidget* parent) : QWidget(parent), app_(app), home_(app) {
    setWindowTitle(QString::fromStdString(Config::name()));
    setObjectName(QStringLiteral("root"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    lay->addWidget(pages_);

    strip_ = new QWidget(this);
    auto* sl = new QHBoxLayout(strip_);
    sl->setContentsMargins(12, 4, 12, 4);
    fullScreenButton_ = new QPushButton(QStringLiteral("Full screen"), strip_);
    fullScreenButton_->setObjectName(QStringLiteral("strip"));
    fullScreenButton_->setToolTip(QStringLiteral("Full screen"));
    fullScreenButton_->setFocusPolicy(Qt::NoFocus);
    connect(fullScreenButton_, &QPushButton::clicked, this, &RootWindow::toggleFullScreen);
    sl->addWidget(fullScreenButton_);
    sl->addStretch();
    strip_->setAttribute(Qt::WA_TranslucentBackground);

    training_ = new QLabel(QStringLiteral("TRAINING MODE"), this);
    training_->setObjectName(QStringLiteral("training"));
    training_->setAlignment(Qt::AlignCenter);
    training_->setAttribute(Qt::WA_TransparentForMouseEvents);
    training_->hide();

    root_ = std::make_unique<RootViewState>(app_.nav, app_.pref, this);
    app_.nav.setHost(this);
    connect(&app_.nav, &Navigator::changed, this, &RootWindow::refreshStrip);
    qApp->installEventFilter(this);
    registerShellRoutes();
}

RootWindow::~RootWindow() {
    qApp->removeEventFilter(this);
    app_.nav.setHost(nullptr);
}

void RootWindow::registerShellRoutes() {
    addRoute(routes::kSplash, [](RootWindow& w, const RouteEntry&) { return new SplashPage(w.homeCheck(), &w); });
    addRoute(routes::kHome, [](RootWindow& w, const RouteEntry&) {
        w.homeCheck().homeShown();
        return PlaceholderPage::spinner();
    });
    addRoute(routes::kLogin, [](RootWindow& w, const RouteEntry&) { return new LoginPage(w.app(), &w); });
    addRoute(routes::kTerminal, [](RootWindow& w, const RouteEntry& e) { return new TerminalPage(w.app(), e.args, &w); });
    addRoute(QString::fromLatin1(kLockRoute), [](RootWindow& w, const RouteEntry& e) { return new LockScreenPage(w.app(), e, &w); });
    // Screens of the subsystems still to come: a titled page each, reachable by its route.
    const QList<std::pair<QString, QString>> later = {
        {routes::kTable, QStringLiteral("Tables — coming with the table screen")},
        {routes::kRetailOrder, QStringLiteral("Retail order — coming with the order screen")},
        {routes::kOnlineOrders, QStringLiteral("Online orders — coming with the online-order screen")},
        {routes::kAttendance, QStringLiteral("Time clock — coming with the attendance screen")},
        {routes::kKiosk, QStringLiteral("Kiosk — coming with the self-ordering kiosk")},
        {routes::kKds, QStringLiteral("Kitchen display — coming with the kitchen display")},
        {QStringLiteral("/customer"), QStringLiteral("Customers — coming with the customer screens")},
        {QStringLiteral("/addcustomer"), QStringLiteral("Add customer — coming with the customer screens")},
        {QStringLiteral("/unpaid"), QStringLiteral("Unpaid orders — coming with the order lists")},
        {QStringLiteral("/settings"), QStringLiteral("Settings — coming with the settings screens")},
        {QStringLiteral("/web"), QStringLiteral("Back office — coming with the web view")},
    };
    for (const auto& [route, title] : later)
        addRoute(route, [title](RootWindow& w, const RouteEntry& e) {
            return new PlaceholderPage(title, QStringLiteral("Route %1 · %2").arg(e.name, QString::fromStdString(w.app().pref.get(key::termoinal_name, ""))));
        });
    addRoute(QString::fromLatin1(kLockerRoute), [](RootWindow&, const RouteEntry&) { return PlaceholderPage::locker(); });
    addRoute(QStringLiteral("/code-patch"), [](RootWindow&, const RouteEntry&) { return PlaceholderPage::codePatch(); });
}

void RootWindow::start() { app_.nav.replaceAll(routes::kSplash); }

void RootWindow::routeShown(const RouteEntry& e) {
    if (isDialogRoute(e.name)) {
        auto* d = new DialogView(app_.nav, e, this);
        widgets_[e.id] = d;
        dialogOrder_.push_back(e.id);
        layoutOverlays();
        d->show();
        d->raise();
        strip_->raise();
        return;
    }
    auto it = factories_.find(e.name);
    QWidget* page = it != factories_.end() ? (*it)(*this, e) : new PlaceholderPage(e.name, QStringLiteral("No screen for this route yet"));
    page->setProperty("route", e.name);
    widgets_[e.id] = page;
    pages_->addWidget(page);
    pages_->setCurrentWidget(page);
    // Dialogs opened over an earlier page stay above the new one.
    for (int id : dialogOrder_)
        if (QWidget* d = widgets_.value(id)) d->raise();
    strip_->raise();
    training_->raise();
}

void RootWindow::routeRemoved(const RouteEntry& e) {
    QWidget* w = widgets_.take(e.id);
    dialogOrder_.removeAll(e.id);
    if (!w) return;
    if (pages_->indexOf(w) >= 0) {
        pages_->removeWidget(w);
        if (pages_->count() > 0) pages_->setCurrentIndex(pages_->count() - 1);
    }
    w->hide();
    w->deleteLater();
}

QWidget* RootWindow::currentPage() const { return pages_->currentWidget(); }

QWidget* RootWindow::topDialog() const { return dialogOrder_.isEmpty() ? nullptr : widgets_.value(dialogOrder_.back()); }

void RootWindow::layoutOverlays() {
    for (int id : dialogOrder_)
        if (QWidget* d = widgets_.value(id)) d->setGeometry(rect());
    // Bottom left: the pages' own top bars hold their titles and actions.
    strip_->setGeometry(0, height() - 40, width() / 3, 40);
    training_->setGeometry(0, (height() - 70) / 2, width(), 70);
}

void RootWindow::refreshStrip() {
    training_->setVisible(app_.pref.get(key::TRAINING_MODE, false));
    fullScreenButton_->setVisible(Config::appFlavor() != Flavor::KIOSK);
}

void RootWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutOverlays();
}

void RootWindow::toggleFullScreen() {
    if (isFullScreen()) showWindowed();
    else showFullScreen();
}

void RootWindow::showWindowed() {
    showNormal();
    resize(800, 600);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

bool RootWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverMove:
            root_->initializeTimer();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vorn::ui
