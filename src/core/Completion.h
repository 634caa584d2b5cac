#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace vorn {

// A one-shot answer that one coroutine awaits (a page's or dialog's result). The waiter resumes from the
// event loop, never inside the code that completes it, so a button handler can finish before the caller
// goes on and perhaps removes that button's page.
template <class T>
class Completion {
    struct State {
        std::optional<T> value;
        bool done = false;
        std::coroutine_handle<> waiter;
    };

public:
    Completion() : s_(std::make_shared<State>()) {}

    // The first answer wins; later ones are ignored.
    bool complete(T v) const {
        if (s_->done) return false;
        s_->done = true;
        s_->value = std::move(v);
        if (auto h = std::exchange(s_->waiter, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h]() { h.resume(); }, Qt::QueuedConnection);
        return true;
    }
    bool isDone() const { return s_->done; }
    const std::optional<T>& value() const { return s_->value; }

    struct Awaiter {
        std::shared_ptr<State> s;
        bool await_ready() const noexcept { return s->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { s->waiter = h; }
        T await_resume() { return *s->value; }
    };
    Awaiter wait() const { return Awaiter{s_}; }

private:
    std::shared_ptr<State> s_;
};

}  // namespace vorn
