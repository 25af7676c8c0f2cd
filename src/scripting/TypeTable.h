// A fixed table from a scripting type (a condition or action kind) to the function that
// handles it, held at the type's number. The task manager dispatches each condition test and
// each action through one; a type with no function in the table gets none.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace gw {

template <class Type, class Fn, std::size_t N>
class TypeTable {
public:
    constexpr TypeTable(std::initializer_list<std::pair<Type, Fn>> entries) {
        for (const auto& [type, fn] : entries) _fns[static_cast<std::size_t>(type)] = fn;
    }
    // The function of the type, or none (also for a number outside the table).
    constexpr Fn operator[](Type type) const {
        auto i = static_cast<std::size_t>(type);
        return i < N ? _fns[i] : nullptr;
    }
    // How many types have no function.
    constexpr std::size_t missing() const { return std::count(_fns.begin(), _fns.end(), nullptr); }

private:
    std::array<Fn, N> _fns{};
};

}  // namespace gw
