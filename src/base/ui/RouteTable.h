#pragma once
#include <QMap>
#include <QString>
#include <functional>

#include "base/Navigator.h"

class QWidget;

namespace vorn::ui {

// Makes the page of a route, parented to the window.
using PageFactory = std::function<QWidget*(const RouteEntry& entry, QWidget* parent)>;

// The pages of the named routes. Each area adds its own through its registration function, which the
// shell's window calls; a later entry for a name replaces an earlier one.
class RouteTable {
public:
    void add(const QString& name, PageFactory factory) { factories_[name] = std::move(factory); }
    const PageFactory* find(const QString& name) const {
        auto it = factories_.constFind(name);
        return it == factories_.constEnd() ? nullptr : &*it;
    }
    QStringList names() const { return factories_.keys(); }

private:
    QMap<QString, PageFactory> factories_;
};

}  // namespace vorn::ui
