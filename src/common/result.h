// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <concepts>
#include <optional>
#include <utility>
#include <variant>

namespace velmora {

// Why a call failed, on its way into a Result: `return Failure{systemReason(errno)};`.
template <typename E>
struct Failure {
    E reason;
};
template <typename E>
Failure(E) -> Failure<E>;

// What a call that can fail gives: its value, or why it failed. Every fallible call has this one
// shape, so that each caller handles a failure the same way: test it, then use the value or pass
// the reason on. The reason is a text for a message (for a system call, systemReason's words)
// unless a call names another type. A value that may simply be absent, with no failure to tell
// of, stays a std::optional.
template <typename T, typename E = QString>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <typename R>
    requires std::constructible_from<E, R> Result(Failure<R> failure)
        : state_(std::in_place_index<1>, std::move(failure.reason)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& operator*() & { return std::get<0>(state_); }
    const T& operator*() const& { return std::get<0>(state_); }
    T&& operator*() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }

    // Why it failed; only when not ok().
    const E& error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

// A call that gives nothing but may fail: `return {};` when it succeeds.
template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    template <typename R>
    requires std::constructible_from<E, R> Result(Failure<R> failure)
        : error_(std::move(failure.reason)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    const E& error() const { return *error_; }

private:
    std::optional<E> error_;
};

}  // namespace velmora
