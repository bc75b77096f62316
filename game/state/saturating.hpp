#pragma once
#include <cstdint>
#include <limits>

namespace game {

/// `a + b`, held at the 32-bit limits instead of wrapping. Balances, scores and counters are
/// 32-bit integers; a sum past a limit stays at that limit.
constexpr int32_t saturating_add(int32_t a, int32_t b) {
    const int64_t sum = int64_t{a} + int64_t{b};
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace game
