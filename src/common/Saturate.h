// Whole-number arithmetic for values that come from data or from play (gold, income, prices,
// tiles) and must never wrap round: results beyond the range of int stop at its limits.
#pragma once

#include <climits>
#include <cmath>

namespace gw {

// v held within the range of int.
inline int clampToInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// a + b, stopping at the limits of int.
inline int saturatingAdd(int a, long long b) {
    // b is far smaller than the range of long long for every caller, so the sum is exact.
    if (b > static_cast<long long>(INT_MAX) - INT_MIN) return INT_MAX;
    if (b < static_cast<long long>(INT_MIN) - INT_MAX) return INT_MIN;
    return clampToInt(static_cast<long long>(a) + b);
}

// A floating value truncated toward zero, stopping at the limits of int; NaN counts as 0.
inline int saturatingInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace gw
