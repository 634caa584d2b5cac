/*
 * Keeps an ordered stack of open routes and hands a closing route's result to its opener. Entries
 * are made by make(), go on top through show() and leave through remove(), so the host hears of a
 * closing before the opener does. remove() does not emit changed() itself; its callers do so
 * afterwards, directly or through show(). Lookups by id or name walk from the bottom up.
 */
#include "base/Navigator.h"

#include <QStringList>

#include "core/Log.h"

namespace vorn {

std::shared_ptr<RouteEntry> Navigator::make(QString name, Json args) {
    auto e = std::make_shared<RouteEntry>();
    // Ids count up from 1 and are not reused, so a stale id finds nothing and 0 can stand for no
    // route.
    e->id = nextId_++;
    e->name = std::move(name);
    e->args = std::move(args);
    return e;
}

void Navigator::show(const std::shared_ptr<RouteEntry>& e) {
    stack_.push_back(e);
    Log::debug(QStringLiteral("route"), QStringLiteral("show %1").arg(e->name));
    if (host_) host_->routeShown(*e);
    Q_EMIT changed();
}

void Navigator::remove(std::deque<std::shared_ptr<RouteEntry>>::iterator it, RouteResult result) {
    // Holds the entry past the erase, which invalidates the iterator and drops the stack's
    // reference; the host and the completion still need it.
    std::shared_ptr<RouteEntry> e = *it;
    stack_.erase(it);
    if (host_) host_->routeRemoved(*e);
    e->done.complete(std::move(result));
}

QCoro::Task<RouteResult> Navigator::push(QString name, Json args) {
    auto e = make(std::move(name), std::move(args));
    Completion<RouteResult> done = e->done;
    show(e);
    co_return co_await done.wait();
}

int Navigator::open(QString name, Json args) {
    auto e = make(std::move(name), std::move(args));
    show(e);
    return e->id;
}

int Navigator::replace(QString name, Json args) {
    auto e = make(std::move(name), std::move(args));
    // With routes 1 and 2 open the new entry is 3: route 2 answers nothing, and the stack ends as
    // 1, 3 with a single changed(), from show().
    if (!stack_.empty()) remove(std::prev(stack_.end()), std::nullopt);
    show(e);
    return e->id;
}

int Navigator::replaceAll(QString name, Json args) {
    auto e = make(std::move(name), std::move(args));
    while (!stack_.empty()) remove(std::prev(stack_.end()), std::nullopt);
    show(e);
    return e->id;
}

bool Navigator::pop(RouteResult result) {
    if (stack_.empty()) return false;
    remove(std::prev(stack_.end()), std::move(result));
    Q_EMIT changed();
    return true;
}

bool Navigator::close(int id, RouteResult result) {
    for (auto it = stack_.begin(); it != stack_.end(); ++it)
        if ((*it)->id == id) {
            // The erase invalidates the iterator, so the search must end here.
            remove(it, std::move(result));
            Q_EMIT changed();
            return true;
        }
    return false;
}

QString Navigator::currentName() const { return stack_.empty() ? QString() : stack_.back()->name; }
QString Navigator::previousName() const { return stack_.size() < 2 ? QString() : stack_[stack_.size() - 2]->name; }
QString Navigator::nameBelow(int id) const {
    for (size_t i = 1; i < stack_.size(); ++i)
        if (stack_[i]->id == id) return stack_[i - 1]->name;
    return {};
}

int Navigator::currentId() const { return stack_.empty() ? 0 : stack_.back()->id; }

bool Navigator::contains(const QString& name) const {
    for (const auto& e : stack_)
        if (e->name == name) return true;
    return false;
}

int Navigator::idOf(const QString& name) const {
    for (const auto& e : stack_)
        if (e->name == name) return e->id;
    return 0;
}

bool Navigator::isOpen(int id) const { return entry(id) != nullptr; }

// The pointer is borrowed from the stack's entry; look it up again by id rather than keeping it
// across a close.
const RouteEntry* Navigator::entry(int id) const {
    for (const auto& e : stack_)
        if (e->id == id) return e.get();
    return nullptr;
}

QStringList Navigator::names() const {
    QStringList out;
    for (const auto& e : stack_) out << e->name;
    return out;
}

std::vector<int> Navigator::ids() const {
    std::vector<int> out;
    for (const auto& e : stack_) out.push_back(e->id);
    return out;
}

}  // namespace vorn
