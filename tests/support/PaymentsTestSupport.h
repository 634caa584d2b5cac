#pragma once
#include <QObject>
#include <QCoroTask>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "support/TestSupport.h"

namespace vorn::test {

// Starts a task and answers where its result will appear, so a test can move fake time while it runs.
template <class T>
std::shared_ptr<std::optional<T>> startTask(QCoro::Task<T> task) {
    auto out = std::make_shared<std::optional<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> o) -> QCoro::Task<void> {
        T v = co_await std::move(t);
        o->emplace(std::move(v));
    }(std::move(task), out);
    return out;
}

inline std::shared_ptr<bool> startVoid(QCoro::Task<void> task) {
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<void> t, std::shared_ptr<bool> d) -> QCoro::Task<void> {
        co_await std::move(t);
        *d = true;
    }(std::move(task), done);
    return done;
}

// Records every dialog the navigator shows and answers those of the kinds the test scripted, as a person
// at the till would, from the event loop.
class DialogScript : public QObject {
public:
    // What to close the dialog with; nothing leaves it open.
    using Answer = std::function<std::optional<RouteResult>(const DialogForm&)>;
    explicit DialogScript(Navigator& nav) : nav_(nav) {
        connect(&nav, &Navigator::changed, this, [this]() { onChanged(); });
    }
    void answer(const std::string& kind, Answer a) { answers_[kind] = std::move(a); }
    void answerWith(const std::string& kind, RouteResult r) {
        answers_[kind] = [r](const DialogForm&) { return std::optional<RouteResult>(r); };
    }
    std::vector<DialogForm> shown;
    std::vector<DialogForm> ofKind(const std::string& kind) const {
        std::vector<DialogForm> out;
        for (const auto& f : shown)
            if (f.kind == kind) out.push_back(f);
        return out;
    }
    std::vector<std::string> texts(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& f : ofKind(kind)) out.push_back(f.text);
        return out;
    }
    // Dialogs still open, bottom to top.
    std::vector<std::string> openKinds() const {
        std::vector<std::string> out;
        for (const QString& n : nav_.names())
            if (isDialogRoute(n)) out.push_back(n.mid(7).toStdString());
        return out;
    }

private:
    void onChanged() {
        const int id = nav_.currentId();
        if (!id || seen_.count(id)) return;
        const RouteEntry* e = nav_.entry(id);
        if (!e || !isDialogRoute(e->name)) return;
        seen_.insert(id);
        DialogForm f = DialogForm::fromJson(e->args);
        shown.push_back(f);
        auto it = answers_.find(f.kind);
        if (it == answers_.end()) return;
        std::optional<RouteResult> r = it->second(f);
        if (!r) return;
        QMetaObject::invokeMethod(
            this, [this, id, r]() { nav_.close(id, *r); }, Qt::QueuedConnection);
    }

    Navigator& nav_;
    std::map<std::string, Answer> answers_;
    std::set<int> seen_;
};

}  // namespace vorn::test
