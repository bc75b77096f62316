#pragma once
// 32-bit arithmetic that holds at the limits instead of wrapping: balances, scores and counters
// are 32-bit integers, and a result past a limit stays at that limit.
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

/// `v` held to the 32-bit range.
constexpr int32_t saturate_int32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

/// `a + b`, held at the 32-bit limits.
constexpr int32_t saturating_add(int32_t a, int32_t b) { return saturate_int32(int64_t{a} + int64_t{b}); }

/// `v` truncated toward zero, held to the 32-bit range; not a number reads as 0.
inline int32_t truncate_int32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace engine
