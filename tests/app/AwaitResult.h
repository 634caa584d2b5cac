#pragma once
#include <QCoroTask>
#include <optional>

namespace vorn::test {

// QCoro::waitFor for results that have no default value (Result<T>).
template <class T>
T awaitTask(QCoro::Task<T> task) {
    std::optional<T> out;
    auto run = [&]() -> QCoro::Task<void> { out.emplace(co_await std::move(task)); };
    QCoro::waitFor(run());
    return std::move(*out);
}

}  // namespace vorn::test
