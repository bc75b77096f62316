#pragma once
// Integer helpers of the damage and score arithmetic: values are 32-bit like the fields they
// land in, and a result past a limit stays at that limit instead of wrapping.
#include <cmath>
#include <cstdint>
#include <limits>

namespace game::targets_detail {

constexpr int32_t saturate_int32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

/// `v` truncated toward zero, held to the 32-bit range; not a number reads as 0.
inline int32_t truncate_int32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace game::targets_detail
