#include "app/ui/RootWindow.h"

#include "base/ui/WheelGuard.h"

#include <QApplication>
#include <algorithm>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "session/AppServices.h"
#include "app/UiUtil.h"
#include "base/ui/AppStyle.h"
#include "base/ui/DialogTable.h"
#include "app/ui/DialogView.h"
#include "app/ui/LinkNoticeView.h"
#include "app/ui/PlaceholderPage.h"
#include "app/ui/ShellPages.h"
#include "base/Dialogs.h"
#include "base/BaseSettings.h"
#include "base/ui/AssetImage.h"
#include "base/ui/BackKey.h"
#include "base/ui/DrawnIcons.h"
#include "session/SessionSettings.h"

namespace vorn::ui {

RootWindow::RootWindow(AppServices& app, QWidget* parent) : QWidget(parent), app_(app), home_(app) {
    setWindowTitle(QString::fromStdString(Config::name()));
    setObjectName(QStringLiteral("root"));
    WheelGuard::install();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The window keeps the screen's size: a page's minimum (even a passing one, while it builds) never
    // makes the top-level grow past its screen. Pages fit 800 x 600 by themselves (the walk tests check it).
    lay->setSizeConstraint(QLayout::SetNoConstraint);
    pages_ = new QStackedWidget(this);
    lay->addWidget(pages_);

    // The top strip: after a 50-pixel gap, full screen and the touch keyboard (not on a kiosk); at the right,
    // the green dot while a shift is open. The strip is only its buttons and the dot, so the rest of every
    // page's top edge still takes touches.
    strip_ = new QWidget(this);
    strip_->setAttribute(Qt::WA_TranslucentBackground);
    auto* sl = new QHBoxLayout(strip_);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(8);
    auto stripButton = [this](const QString& tip) {
        auto* b = new QToolButton(strip_);
        b->setObjectName(QStringLiteral("strip"));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(28, 28));
        return b;
    };
    fullScreenButton_ = stripButton(QStringLiteral("Full screen"));
    connect(fullScreenButton_, &QToolButton::clicked, this, &RootWindow::toggleFullScreen);
    keyboardButton_ = stripButton(QStringLiteral("Touch keyboard"));
    keyboardButton_->setIcon(drawnIcon(Glyph::Keyboard, QColor(0x75, 0x75, 0x75)));
    connect(keyboardButton_, &QToolButton::clicked, this, []() { UiUtil::bringWindowsKeyboard(); });
    sl->addWidget(fullScreenButton_);
    sl->addWidget(keyboardButton_);
    shiftDot_ = new QWidget(this);
    shiftDot_->setObjectName(QStringLiteral("shiftDot"));
    shiftDot_->setAttribute(Qt::WA_StyledBackground);
    shiftDot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    shiftDot_->setFixedSize(16, 16);
    shiftDot_->hide();
    const QPixmap icon = assetPixmap("assets/images/icon.png");
    if (!icon.isNull()) setWindowIcon(QIcon(icon));

    training_ = new QLabel(QStringLiteral("TRAINING MODE"), this);
    training_->setObjectName(QStringLiteral("training"));
    training_->setAlignment(Qt::AlignCenter);
    training_->setAttribute(Qt::WA_TransparentForMouseEvents);
    training_->hide();

    // The lost-link notices: the faint line lets touches through, the kiosk's notice takes them all.
    linkText_ = new QLabel(QString::fromLatin1(RootViewState::kLinkDownText), this);
    linkText_->setObjectName(QStringLiteral("linkDown"));
    linkText_->setAlignment(Qt::AlignCenter);
    linkText_->setWordWrap(true);
    linkText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    linkText_->hide();
    auto* block = new LinkNoticeView(this);
    block->hide();
    linkBlock_ = block;

    root_ = std::make_unique<RootViewState>(app_.nav, app_.pref, this);
    connect(root_.get(), &RootViewState::shiftOpenChanged, shiftDot_, &QWidget::setVisible);
    connect(root_.get(), &RootViewState::linkNoticeChanged, this, &RootWindow::showLinkNotice);
    block->onLongPress = [this]() { root_->dismissLinkNotice(); };
    // After the first frame: the shift flag is read every 10 s for the whole run.
    QTimer::singleShot(0, this, [this]() { root_->watchShift([app = &app_]() { return app->shiftOpen && app->shiftOpen(); }); });
    refreshFullScreenIcon();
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

void RootWindow::noteLayerChange() {
    // The tap that changed the page or dialog, if it was just now: its second half must not land on the
    // new layer (a double tap on Send would open the table screen's floor chooser, one on Print Receipt
    // would print the reopened question's bill again).
    tapThrough_ = lastTap_.isValid() && lastTap_.elapsed() < QApplication::doubleClickInterval() ? lastTapAt_ : QPoint(-1, -1);
    layerShown_.start();
}

bool RootWindow::secondTapThrough(const QMouseEvent* e) const {
    if (tapThrough_.x() < 0 || !layerShown_.isValid() || layerShown_.elapsed() >= QApplication::doubleClickInterval()) return false;
    return (e->globalPosition().toPoint() - tapThrough_).manhattanLength() <= kTapSlop;
}

void RootWindow::routeShown(const RouteEntry& e) {
    noteLayerChange();
    if (isDialogRoute(e.name)) {
        auto* d = new DialogView(app_.nav, e, this);
        widgets_[e.id] = d;
        dialogOrder_.push_back(e.id);
        layoutOverlays();
        d->show();
        d->raise();
        strip_->raise();
        shiftDot_->raise();
        linkText_->raise();
        linkBlock_->raise();
        return;
    }
    const PageFactory* make = routes_.find(e.name);
    std::function<void()> back;
    if (!app_.nav.nameBelow(e.id).isEmpty()) back = [nav = &app_.nav, id = e.id]() { nav->close(id); };
    QWidget* page = make ? (*make)(e, this) : new PlaceholderPage(e.name, QStringLiteral("No screen for this route yet"), back);
    page->setProperty("route", e.name);
    widgets_[e.id] = page;
    pages_->addWidget(page);
    pages_->setCurrentWidget(page);
    restackDialogs();
}

void RootWindow::routeRemoved(const RouteEntry& e) {
    noteLayerChange();
    QWidget* w = widgets_.take(e.id);
    dialogOrder_.removeAll(e.id);
    if (!w) return;
    if (pages_->indexOf(w) >= 0) {
        pages_->removeWidget(w);
        if (pages_->count() > 0) pages_->setCurrentIndex(pages_->count() - 1);
    }
    w->hide();
    w->deleteLater();
    restackDialogs();
}

void RootWindow::restackDialogs() {
    // A message banner stays in front of every page; any other dialog waits beneath a page opened over it.
    for (int id : dialogOrder_) {
        QWidget* d = widgets_.value(id);
        if (!d) continue;
        if (auto* view = qobject_cast<DialogView*>(d); !view || !view->isBanner()) followCover(app_.nav, id, d);
        if (d->isVisible()) d->raise();
    }
    strip_->raise();
    shiftDot_->raise();
    training_->raise();
    linkText_->raise();
    linkBlock_->raise();
}

void RootWindow::showLinkNotice(LinkNotice notice) {
    linkBlock_->setVisible(notice == LinkNotice::Blocking);
    linkText_->setVisible(notice == LinkNotice::Text);
    layoutOverlays();
    restackDialogs();
}

QWidget* RootWindow::currentPage() const { return pages_->currentWidget(); }

QWidget* RootWindow::topDialog() const { return dialogOrder_.isEmpty() ? nullptr : widgets_.value(dialogOrder_.back()); }

void RootWindow::layoutOverlays() {
    for (int id : dialogOrder_)
        if (QWidget* d = widgets_.value(id)) d->setGeometry(rect());
    for (int id : dialogOrder_)
        if (auto* d = qobject_cast<DialogView*>(widgets_.value(id)); d && d->isBanner()) d->setGeometry(d->bannerGeometry(rect()));
    // Along the top; pages keep kStripReserve free at the left of their top bars. The buttons are 44 pixels
    // square (a finger's size), so the strip is 44 high.
    strip_->setGeometry(50, 0, 44 + 8 + 44, 44);
    shiftDot_->move(width() - 16 - 14, 14);
    training_->setGeometry(0, (height() - 55) / 2, width(), 55);
    linkBlock_->setGeometry(rect());
    // 100 pixels high on a wide screen, smaller where the line would not fit across.
    const int px = std::clamp(width() * 100 / 1366, 40, 100);
    linkText_->setStyleSheet(QStringLiteral("color:rgba(244,67,54,102);background:transparent;font-size:%1px;").arg(px));
    linkText_->setGeometry(0, (height() - 3 * px) / 2, width(), 3 * px);
}

void RootWindow::refreshStrip() {
    training_->setVisible(app_.pref.get(key::TRAINING_MODE));
    // A kiosk's customers get no staff buttons, whether the flavour or the terminal's setting makes it one.
    strip_->setVisible(Config::appFlavor() != Flavor::KIOSK && !app_.pref.get(key::IS_SELF_KIOS));
}

void RootWindow::refreshFullScreenIcon() {
    const bool full = isFullScreen();
    fullScreenButton_->setIcon(drawnIcon(full ? Glyph::ExitFullScreen : Glyph::FullScreen, QColor(0x75, 0x75, 0x75)));
    fullScreenButton_->setToolTip(full ? QStringLiteral("Leave full screen") : QStringLiteral("Full screen"));
}

void RootWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) refreshFullScreenIcon();
}

void RootWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutOverlays();
}

void RootWindow::toggleFullScreen() {
    if (isFullScreen()) showWindowed();
    else enterFullScreen();
}

void RootWindow::enterFullScreen() {
    showFullScreen();
    if (QScreen* s = screen()) setGeometry(s->geometry());
}

void RootWindow::showWindowed() {
    showNormal();
    resize(800, 600);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

bool RootWindow::goBack() {
    QWidget* top = widgets_.value(app_.nav.currentId());
    QAbstractButton* back = backKeyOf(top);
    if (!back) return false;
    back->click();
    return true;
}

bool RootWindow::eventFilter(QObject* watched, QEvent* event) {
    // Escape and the mouse's back button press the back key of the page or dialog on top. A key event is
    // offered to the filter once per widget it climbs through; the first offer that finds a key ends it.
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool ours = widget && widget->window() == this;
    if (ours && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (goBack()) return true;
    }
    if (ours && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::BackButton) {
        if (event->type() == QEvent::MouseButtonRelease) goBack();
        return true;
    }
    if (ours && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (secondTapThrough(m)) {
            swallowRelease_ = true;
            return true;
        }
    }
    if (ours && event->type() == QEvent::MouseButtonRelease) {
        if (swallowRelease_) {
            swallowRelease_ = false;
            return true;
        }
        lastTapAt_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        lastTap_.start();
    }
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
