#include "app/ui/RootWindow.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/AppServices.h"
#include "app/ui/DialogView.h"
#include "app/ui/PlaceholderPage.h"
#include "app/ui/ShellPages.h"
#include "base/Dialogs.h"
#include "base/PrefKeys.h"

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
    registerShellPages(routes_, app_, home_);
}

RootWindow::~RootWindow() {
    qApp->removeEventFilter(this);
    app_.nav.setHost(nullptr);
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
    const PageFactory* make = routes_.find(e.name);
    QWidget* page = make ? (*make)(e, this) : new PlaceholderPage(e.name, QStringLiteral("No screen for this route yet"));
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
