#pragma once
#include "engine/math/math.hpp"

#include <cstdint>

namespace engine {

/// The one seeded source of every random draw, so that a run can be replayed. Its results do
/// not depend on the standard library's distributions, only on the seed.
class Random {
public:
    explicit Random(uint64_t seed = 1) { set_seed(seed); }
    void set_seed(uint64_t seed);

    /// Uniform integer in [lo, hi); `lo` when the range is empty.
    int range(int lo, int hi);
    /// Uniform float in [lo, hi].
    float range(float lo, float hi);
    /// Uniform float in [0, 1].
    float value();
    /// Uniformly distributed rotation.
    Quat rotation();
    Vec3 inside_unit_sphere();
    Vec2 inside_unit_circle();

    uint64_t next_u64();

private:
    uint64_t state_[4];
};

}  // namespace engine
