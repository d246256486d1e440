#pragma once

#include <string>
#include <utility>
#include <variant>

#include "platform/core/Assert.h"

/// Why an expected operation failed: a code the caller may switch on and a message for the log.
struct Error {
    int code = 0;
    std::string message;
};

/// A value or an Error. Expected failures (a missing file, bad JSON, a timeout) travel as this, never as exceptions.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state(std::move(value)) {}
    Result(Error error) : state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state); }
    explicit operator bool() const { return ok(); }

    T& value() & {
        LB_ASSERT(ok());
        return std::get<T>(state);
    }
    const T& value() const& {
        LB_ASSERT(ok());
        return std::get<T>(state);
    }
    T&& value() && {
        LB_ASSERT(ok());
        return std::get<T>(std::move(state));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const {
        LB_ASSERT(!ok());
        return std::get<Error>(state);
    }

private:
    std::variant<T, Error> state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : failure(std::move(error)), failed(true) {}

    bool ok() const { return !failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const {
        LB_ASSERT(failed);
        return failure;
    }

private:
    Error failure;
    bool failed = false;
};

using Status = Result<void>;

/// Shorthand for returning a failure: `return Fail(2, "truncated stream");`
inline Error Fail(int code, std::string message) { return Error{code, std::move(message)}; }
