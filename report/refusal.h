// The one way the report says no to a value: a Result holds the value or
// the Refusal that says why there is none.
#pragma once

#include <string>
#include <utility>
#include <variant>

struct Refusal {
    std::string reason;
};

// Nothing more than that it was done.
struct Done {};

template <class T = Done>
class Result {
public:
    Result() requires std::is_default_constructible_v<T> : value_(T{}) {}
    Result(T value) : value_(std::move(value)) {}
    Result(Refusal r) : value_(std::move(r)) {}

    explicit operator bool() const { return std::holds_alternative<T>(value_); }
    T& operator*() { return std::get<T>(value_); }
    const T& operator*() const { return std::get<T>(value_); }
    T* operator->() { return &std::get<T>(value_); }
    const T* operator->() const { return &std::get<T>(value_); }
    const std::string& reason() const { return std::get<Refusal>(value_).reason; }

private:
    std::variant<T, Refusal> value_;
};
