#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vorn {

// Why an operation failed, as a caller can show or log it.
struct Error {
    enum class Code { Failed, NotFound, Conflict, Busy, Full, Invalid, Refused, Timeout, Decode, Network };
    Code code = Code::Failed;
    std::string message;
};

// Result of an operation that can fail: a value or an Error. Failures cross subsystems as values.
template <class T>
class Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error e) : v_(std::move(e)) {}
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Error e) : e_(std::move(e)) {}
    bool ok() const { return !e_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *e_; }

private:
    std::optional<Error> e_;
};

using Status = Result<void>;

inline Error fail(std::string message, Error::Code code = Error::Code::Failed) { return Error{code, std::move(message)}; }

}  // namespace vorn
