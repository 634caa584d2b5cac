#pragma once
// What a walk through the program's own window does over and over: a screenshot once the layout has
// settled, the wait for a route, a visible button by its text, the question beneath any snackbar, and the
// digits of a staff PIN.
#include <QDir>
#include <QPushButton>
#include <QtTest>

#include "app/AppServices.h"
#include "app/ui/DialogView.h"
#include "app/ui/LockScreenPage.h"
#include "app/ui/RootWindow.h"
#include "support/TestSupport.h"

namespace vorn::test {

inline bool saveShot(QWidget& w, const QString& name) {
    const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(folder);
    spin(150);  // let layouts settle
    return w.grab().save(QDir(folder).filePath(name + ".png"));
}

inline bool onRoute(AppServices& app, const QString& route, int ms = 8000) {
    return waitUntil([&]() { return app.nav.currentName() == route; }, ms);
}

inline QPushButton* visibleButton(QWidget* page, const QString& text) {
    if (!page) return nullptr;
    for (auto* b : page->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) return b;
    return nullptr;
}

// The question the window asks now, under any snackbar that a finished sync shows over it.
inline ui::DialogView* question(ui::RootWindow& w) {
    ui::DialogView* found = nullptr;
    for (auto* d : w.findChildren<ui::DialogView*>())
        if (!d->isBanner() && d->isVisible()) found = d;
    return found;
}

inline bool enterPin(ui::RootWindow& w, const QString& pin) {
    auto* lock = qobject_cast<ui::LockScreenPage*>(w.currentPage());
    if (!lock) return false;
    for (QChar c : pin) lock->pressKey(QString(c));
    return true;
}

}  // namespace vorn::test
