#pragma once
// What a walk through the program's own window does over and over: a demo terminal signed in before, a
// screenshot once the layout has settled, the wait for a route, a visible button by its text, the question
// beneath any snackbar, and the digits of a staff PIN.
#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "BackofficeSim.h"
#include "session/AppServices.h"
#include "base/ui/AppStyle.h"
#include "app/ui/DialogView.h"
#include "session/ui/LockScreenPage.h"
#include "app/ui/RootWindow.h"
#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/Pref.h"
#include "base/ui/WrapButton.h"
#include "store/Store.h"
#include "support/TestSupport.h"
#include "tables/TablesSettings.h"

namespace vorn::test {

// The ground a walk stands on: settings in memory, the simulator on loopback as every back-office address,
// an empty database of that name in a folder of its own (a walk that failed leaves nothing to the next),
// the default flavour and the application's style.
struct WalkGround {
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<sim::BackofficeSim> sim;
    std::unique_ptr<store::Store> db;

    QString path() const { return folder ? folder->path() : QString(); }
    bool open(const QString& dbName) {
        folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid()) return false;
        Pref::install(Pref::inMemory());
        sim = std::make_unique<sim::BackofficeSim>();
        if (!sim->listen(0)) return false;
        qputenv("VORN_SERVER", sim->baseUrl().toUtf8());
        auto s = store::Store::open(folder->path(), dbName);
        if (!s.ok()) return false;
        db = std::move(*s);
        Config::setAppFlavor(Flavor::VORN);
        qApp->setStyleSheet(ui::appStyleSheet());
        return true;
    }
    void close() {
        db.reset();
        sim.reset();
        Pref::install(nullptr);
        folder.reset();
    }
};

// A terminal of the demo account that signed in before, under `name`: the program starts it at the staff PIN.
inline void signedInDemoTerminal(Pref& pref, const char* name) {
    pref.set(key::TERMINAL_ID, "1");
    pref.set(key::USER_ID, "42");
    pref.set(key::TOKEN, "sim-demo-token-7f3c2a");
    pref.set(key::termoinal_name, name);
    pref.set(key::USER_LOGGED, true);
    pref.set(key::TERMINAL_LOGGED, true);
    pref.set(key::FIRST_LOGIN, false);
}

inline bool saveShot(QWidget& w, const QString& name) {
    const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(folder);
    spin(150);  // let layouts settle
    return w.grab().save(QDir(folder).filePath(name + ".png"));
}

inline bool onRoute(AppServices& app, const QString& route, int ms = 8000) {
    return waitUntil([&]() { return app.nav.currentName() == route; }, ms);
}

// The window's current page when it is of that class, or the first widget of that class on it.
template <class T>
T* pageOf(ui::RootWindow& w) {
    QWidget* p = w.currentPage();
    if (!p) return nullptr;
    if (auto* t = qobject_cast<T*>(p)) return t;
    return p->findChild<T*>();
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

// The current page's buttons and texts that lie under the window's strip, whose room every page keeps free.
inline QStringList underTheStrip(ui::RootWindow& w) {
    QStringList found;
    QWidget* strip = w.fullScreenButton()->parentWidget();
    if (!strip->isVisible() || !w.currentPage()) return found;
    const QRect room(strip->mapTo(&w, QPoint(0, 0)), strip->size());
    for (QWidget* c : w.currentPage()->findChildren<QWidget*>()) {
        auto* b = qobject_cast<QAbstractButton*>(c);
        auto* l = qobject_cast<QLabel*>(c);
        if (!c->isVisible() || (!b && !(l && !l->text().isEmpty()))) continue;
        // Only what shows counts: a button scrolled partly out of its row is clipped there.
        const QRect shown = c->visibleRegion().boundingRect();
        if (!shown.isEmpty() && QRect(c->mapTo(&w, shown.topLeft()), shown.size()).intersects(room))
            found << QStringLiteral("%1 \"%2\"").arg(c->metaObject()->className(), b ? b->text() : l->text());
    }
    return found;
}

// The labels of a dialog's buttons that their buttons cut off. A wrapping button breaks and elides its label
// itself; any other must be as wide as its label asks.
inline QStringList cutLabels(QWidget* dialog) {
    QStringList cut;
    if (!dialog) return cut;
    for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible() && !b->text().isEmpty() && !qobject_cast<ui::WrapButton*>(b) && b->sizeHint().width() > b->width())
            cut << QStringLiteral("%1 (%2 of %3 px)").arg(b->text()).arg(b->width()).arg(b->sizeHint().width());
    return cut;
}

}  // namespace vorn::test
