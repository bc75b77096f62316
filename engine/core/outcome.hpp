#pragma once
/// The one result type of the engine and the game: a value, or the reason why there is none.
/// Loaders, parsers and anything that can fail on outside input return one:
///
///     Outcome<InputTimeline> load = parse_input_timeline(text, "run.json");
///     if (!load) return report(load.error());
///     play(std::move(load).value());

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace engine {

/// A value, or the reason why there is none.
template <class T>
class [[nodiscard]] Outcome {
public:
    static Outcome success(T value) { return Outcome(std::move(value), {}); }
    static Outcome failure(std::string error) { return Outcome(std::nullopt, std::move(error)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    /// The value; only call when `ok()`.
    const T& value() const& { return (assert(ok()), *value_); }
    T& value() & { return (assert(ok()), *value_); }
    T&& value() && { return (assert(ok()), std::move(*value_)); }
    /// Why there is no value; empty when `ok()`.
    const std::string& error() const { return error_; }

private:
    Outcome(std::optional<T> value, std::string error)
        : value_(std::move(value)), error_(std::move(error)) {}
    std::optional<T> value_;
    std::string error_;
};

/// Success, or the reason for failing.
template <>
class [[nodiscard]] Outcome<void> {
public:
    static Outcome success() { return Outcome(true, {}); }
    /// A failure stays one even when `error` is empty.
    static Outcome failure(std::string error) { return Outcome(false, std::move(error)); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok(); }
    /// Why it failed; empty on success.
    const std::string& error() const { return error_; }

private:
    Outcome(bool ok, std::string error) : ok_(ok), error_(std::move(error)) {}
    bool ok_;
    std::string error_;
};

}  // namespace engine
