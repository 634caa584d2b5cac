#pragma once
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "base/Dialogs.h"
#include "base/Navigator.h"

namespace vorn::ui {

// Makes the view of a dialog route ("dialog:<kind>") over the window.
using DialogFactory = std::function<QWidget*(Navigator& nav, const RouteEntry& entry, QWidget* window)>;

// The dialog kinds an area draws itself, in place of the window's generic message card, as the route
// table holds the pages of the routes. A later entry for a kind replaces an earlier one.
class DialogTable {
public:
    void add(const QString& kind, DialogFactory factory) { factories_[kind] = std::move(factory); }
    const DialogFactory* find(const QString& kind) const {
        auto it = factories_.constFind(kind);
        return it == factories_.constEnd() ? nullptr : &*it;
    }
    QStringList kinds() const { return factories_.keys(); }

private:
    QMap<QString, DialogFactory> factories_;
};

// Whether a page opened after the route stands over it (the menu's Shifts page over the menu it came from).
inline bool coveredByPage(const Navigator& nav, int routeId) {
    bool below = false;
    for (int id : nav.ids()) {
        if (id == routeId) below = true;
        else if (const RouteEntry* e = nav.entry(id); below && e && !isDialogRoute(e->name)) return true;
    }
    return false;
}

// A dialog's view stands hidden while a page covers its route and comes back, in front, once that page
// closes, so no page ever shows a dialog that is no longer in front of it.
inline void followCover(const Navigator& nav, int routeId, QWidget* v) {
    const bool covered = coveredByPage(nav, routeId);
    const bool hiddenByUs = v->property("coveredByPage").toBool();
    if (covered && !hiddenByUs && v->isVisible()) {
        v->setProperty("coveredByPage", true);
        v->hide();
    } else if (!covered && hiddenByUs) {
        v->setProperty("coveredByPage", false);
        v->show();
        v->raise();
    }
}

// Keeps a screen's own dialog views in step with the navigator: a view whose route closed goes, and one a
// later page covers waits hidden beneath it.
template <class View>
void settleDialogViews(const Navigator& nav, QMap<int, QPointer<View>>& views) {
    for (auto it = views.begin(); it != views.end();) {
        if (!nav.isOpen(it.key()) || !it.value()) {
            if (it.value()) {
                it.value()->hide();
                it.value()->deleteLater();
            }
            it = views.erase(it);
        } else {
            followCover(nav, it.key(), it.value());
            ++it;
        }
    }
}

}  // namespace vorn::ui
