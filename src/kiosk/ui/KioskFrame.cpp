#include "kiosk/ui/KioskFrame.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>

#include "base/Navigator.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/ui/KioskUi.h"

namespace vorn::ui::kiosk {

KioskFrame::KioskFrame(KioskUiServices& s, const RouteEntry& e, QWidget* content, QWidget* parent, bool idleReturn)
    : QWidget(parent), s_(s), routeId_(e.id), content_(content) {
    setObjectName(QStringLiteral("kioskFrame"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    content_->setParent(this);
    stack_->addWidget(content_);
    disabled_ = text(QString::fromLatin1(IdleReturn::kDisabledText), 24, true, this);
    disabled_->setObjectName(QStringLiteral("kioskDisabled"));
    disabled_->setAlignment(Qt::AlignCenter);
    disabled_->setStyleSheet(QStringLiteral("background:white;"));
    stack_->addWidget(disabled_);
    if (idleReturn) {
        Navigator* nav = &s.nav;
        KioskScreens* screens = &s.screens;
        const int id = routeId_;
        idle_ = std::make_unique<IdleReturn>(IdleReturn::Services{s.pref, s.timers, [nav, id]() { return nav->currentId() == id; },
                                                                  [screens]() { screens->backToLanding(); },
                                                                  [nav, id]() { return kioskCover(*nav, id); }});
        idle_->reset();
        qApp->installEventFilter(this);
    }
    // The module switch arrives with the server permissions; the page follows it while it is shown.
    permissionCheck_.setInterval(2000);
    connect(&permissionCheck_, &QTimer::timeout, this, &KioskFrame::checkEnabled);
    permissionCheck_.start();
    checkEnabled();
}

KioskFrame::~KioskFrame() {
    if (idle_) qApp->removeEventFilter(this);
}

bool KioskFrame::showsDisabled() const { return stack_->currentWidget() == disabled_; }

void KioskFrame::checkEnabled() {
    const bool on = !s_.kioskEnabled || s_.kioskEnabled();
    stack_->setCurrentWidget(on ? content_ : disabled_);
}

bool KioskFrame::eventFilter(QObject* o, QEvent* e) {
    // Every press restarts the idle time, on this page and on whatever was opened over it (the coupon
    // dialog, the payment choice, a card alert): the customer is still there. Moves and keys do not.
    if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::TouchBegin) && qobject_cast<QWidget*>(o) && idle_) idle_->reset();
    return QWidget::eventFilter(o, e);
}

}  // namespace vorn::ui::kiosk
