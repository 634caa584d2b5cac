#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "core/Completion.h"
#include "record/Value.h"

namespace vorn {

// What a closed page or dialog answers: a JSON value, or nothing (closed without an answer).
using RouteResult = std::optional<Json>;

inline bool answeredTrue(const RouteResult& r) { return r && r->is_boolean() && r->get<bool>(); }

struct RouteEntry {
    int id = 0;
    QString name;
    Json args;
    Completion<RouteResult> done;
};

// Shows and removes the pages and dialogs of the navigator (the root window; tests use a recorder).
class RouteHost {
public:
    virtual ~RouteHost() = default;
    virtual void routeShown(const RouteEntry& e) = 0;
    virtual void routeRemoved(const RouteEntry& e) = 0;
};

// The one stack of named routes: pages and dialogs alike, so "close the top" and "what lies beneath"
// mean the same thing everywhere. A pushed route's opener may await its result.
class Navigator : public QObject {
    Q_OBJECT
public:
    explicit Navigator(QObject* parent = nullptr) : QObject(parent) {}
    void setHost(RouteHost* host) { host_ = host; }
    // The shell's home router page, which dialogs closing one after another stop at (none: no such page).
    void setHomeRoute(QString name) { home_ = std::move(name); }
    const QString& homeRoute() const { return home_; }
    bool isHomeRoute(const QString& name) const { return !home_.isEmpty() && name == home_; }

    // Pushes a route and waits until it closes.
    QCoro::Task<RouteResult> push(QString name, Json args = Json::object());
    // Pushes a route nobody waits for; answers its id.
    int open(QString name, Json args = Json::object());
    // Replaces the top route (which answers nothing).
    int replace(QString name, Json args = Json::object());
    // Removes every route and shows this one.
    int replaceAll(QString name, Json args = Json::object());
    // Closes the top route with a result; false when the stack is empty.
    bool pop(RouteResult result = std::nullopt);
    // Closes the route of that id wherever it stands; false when it is no longer open.
    bool close(int id, RouteResult result = std::nullopt);

    QString currentName() const;
    QString previousName() const;     // the route beneath the top one, or empty
    QString nameBelow(int id) const;  // the route beneath that one, or empty
    int currentId() const;
    bool contains(const QString& name) const;
    int idOf(const QString& name) const;  // the lowest open route of that name, or 0
    bool isOpen(int id) const;
    int depth() const { return static_cast<int>(stack_.size()); }
    const RouteEntry* entry(int id) const;
    QStringList names() const;
    std::vector<int> ids() const;  // bottom first, as names()

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<RouteEntry> make(QString name, Json args);
    void show(const std::shared_ptr<RouteEntry>& e);
    void remove(std::deque<std::shared_ptr<RouteEntry>>::iterator it, RouteResult result);

    RouteHost* host_ = nullptr;
    QString home_;
    std::deque<std::shared_ptr<RouteEntry>> stack_;
    int nextId_ = 1;
};

}  // namespace vorn
