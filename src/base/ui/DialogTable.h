#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "base/Navigator.h"

class QWidget;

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

}  // namespace vorn::ui
