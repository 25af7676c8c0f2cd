// What a loader returns: either the data or one clear message naming the file, the place
// (line, element or key) and what is wrong. Programs print it and exit with status 2.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace gw {

// A value as an error line shows it: at most limits::kQuotedChars characters (a longer one is
// cut and ends in "..."), line breaks and other control characters escaped, so the line stays
// one short line whatever the input holds.
std::string excerpt(std::string_view value);
// The excerpt in double quotes.
std::string quotedValue(std::string_view value);
// The text with line breaks and other control characters escaped ("\n", "\x01").
std::string oneLine(std::string_view text);

struct LoadError {
    std::string file;
    int line = 0;       // 0 when the place is not a line
    std::string where;  // element, key or layer name; may be empty
    std::string what;

    // "FILE:LINE: where: what" with the empty parts left out, always on one line.
    std::string message() const {
        std::string s = file;
        if (line > 0) s += ":" + std::to_string(line);
        s += ": ";
        if (!where.empty()) s += where + ": ";
        return oneLine(s + what);
    }
};

template <typename T>
class Loaded {
public:
    Loaded(T value) : v_(std::move(value)) {}
    Loaded(LoadError err) : v_(std::move(err)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    const LoadError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, LoadError> v_;
};

// For loaders that fill something in place: no value, maybe an error.
using LoadStatus = std::optional<LoadError>;

}  // namespace gw
