/*
 * Turns one 64-bit seed into a repeatable stream of integers, floats, rotations and points. Each
 * draw goes through `next_u64` and advances the same four words of state, so a replay needs the
 * same seed and the same calls in the same order. The rejection loops use a varying number of
 * draws, which the state also fixes.
 */
#include "engine/core/random.hpp"

#include <cmath>

namespace engine {

namespace {
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::set_seed(uint64_t seed) {
    // Each call advances `seed`, a local copy, so the four words differ and the state cannot be
    // all zero, from which xoshiro never leaves.
    for (auto& s : state_) s = splitmix64(seed);
}

// xoshiro256**: small, fast, and the same sequence on every platform.
uint64_t Random::next_u64() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first because hi - lo can overflow int: from -2000000000 to 2000000000 the span is
    // 4000000000.
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = next_u64();
    while (r >= limit);
    return int(int64_t(lo) + int64_t(r % span));
}

float Random::value() {
    // A float holds 24 bits exactly, so 16777215 / 16777215 is exactly 1 and both ends can occur.
    constexpr uint32_t kMax = (1u << 24) - 1;
    return float(uint32_t(next_u64() >> 40)) / float(kMax);
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

Quat Random::rotation() {
    // Uniform over the rotation group (three uniform draws onto the unit quaternion sphere).
    const double u1 = double(next_u64() >> 11) * 0x1.0p-53;
    const double u2 = double(next_u64() >> 11) * 0x1.0p-53 * 2.0 * kPi;
    const double u3 = double(next_u64() >> 11) * 0x1.0p-53 * 2.0 * kPi;
    const double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
    return glm::normalize(Quat(float(a * std::cos(u2)), float(a * std::sin(u2)),
                               float(b * std::sin(u3)), float(b * std::cos(u3))));
}

Vec3 Random::inside_unit_sphere() {
    for (;;) {
        // Braces fix the order of the draws as x, y, z; the order of plain function arguments is
        // unspecified.
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::inside_unit_circle() {
    for (;;) {
        Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
