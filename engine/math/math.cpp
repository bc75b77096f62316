/*
 * Implements vector, rotation and easing helpers over glm, taking and returning angles in degrees
 * and converting to radians inside. The rotation builders pass directions through `normalized`,
 * whose zero result for a near-zero vector lets them fall back to the identity or another axis.
 * The angle helpers rest on `repeat`, which `delta_angle` turns into a signed shortest difference.
 * Nothing is remembered between calls; the caller of `smooth_damp` holds its velocity.
 */
#include "engine/math/math.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Quat angle_axis(float degrees, Vec3 axis_dir) {
    Vec3 n = normalized(axis_dir);
    if (n == Vec3{0, 0, 0}) return kIdentity;
    return glm::angleAxis(degrees * kDegToRad, n);
}

Quat euler(Vec3 degrees) {
    // Roll applies first, so it stands rightmost.
    return angle_axis(degrees.y, axis::up) * angle_axis(degrees.x, axis::right) *
           angle_axis(degrees.z, axis::forward);
}

namespace {
float wrap360(float degrees) {
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 by the add.
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // fmod can hand back 360 for tiny negatives after the add.
    return w >= 360.0f ? 0.0f : w;
}
}  // namespace

Vec3 euler_angles(Quat q) {
    // m = Ry * Rx * Rz; glm indexes [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // This element equals -sin(pitch); rounding can push it just past 1, where asin would give
    // NaN.
    float sin_pitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sin_pitch);
    float yaw, roll;
    // Beyond about 89.2 degrees of pitch, cos(pitch) nears zero and both atan2 calls would work on
    // rounding noise.
    if (std::abs(sin_pitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: roll folds into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {wrap360(pitch * kRadToDeg), wrap360(yaw * kRadToDeg), wrap360(roll * kRadToDeg)};
}

Vec3 forward_of(Quat q) { return q * axis::forward; }
Vec3 right_of(Quat q) { return q * axis::right; }
Vec3 up_of(Quat q) { return q * axis::up; }

Quat look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalized(forward);
    if (f == Vec3{0, 0, 0}) return kIdentity;
    // The operand order gives right = up x forward; swapping it would flip the right axis.
    Vec3 r = normalized(cross(up, f));
    if (r == Vec3{0, 0, 0}) {
        // Looking straight along `up`: any right axis will do, keep it stable.
        r = normalized(cross(std::abs(f.y) < 0.99f ? axis::up : axis::forward, f));
    }
    Vec3 u = cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Quat from_to_rotation(Vec3 from, Vec3 to) {
    Vec3 a = normalized(from), b = normalized(to);
    if (a == Vec3{0, 0, 0} || b == Vec3{0, 0, 0}) return kIdentity;
    float d = std::clamp(dot(a, b), -1.0f, 1.0f);
    // Turns under about 0.08 degrees are dropped, because the cross product that supplies the axis
    // fades to zero as the directions align.
    if (d > 0.999999f) return kIdentity;
    if (d < -0.999999f) {
        // For opposite directions any perpendicular axis gives a half turn; the second try covers
        // `a` lying along the right axis.
        Vec3 perp = normalized(cross(axis::right, a));
        if (perp == Vec3{0, 0, 0}) perp = normalized(cross(axis::up, a));
        return glm::angleAxis(kPi, perp);
    }
    return glm::angleAxis(std::acos(d), normalized(cross(a, b)));
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation, so flipping one sign picks the shorter arc.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

float angle_between(Quat a, Quat b) {
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
    float angle = angle_between(from, to);
    if (angle <= 0.0f) return to;
    // Rotations 90 degrees apart with a limit of 30 give t = 1/3.
    return slerp(from, to, std::min(1.0f, max_degrees / angle));
}

float angle_between(Vec3 a, Vec3 b) {
    Vec3 na = normalized(a), nb = normalized(b);
    if (na == Vec3{0, 0, 0} || nb == Vec3{0, 0, 0}) return 0.0f;
    return std::acos(std::clamp(dot(na, nb), -1.0f, 1.0f)) * kRadToDeg;
}

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
float inverse_lerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

float repeat(float v, float length) {
    if (length == 0.0f) return 0.0f;
    // floor rounds down, so negatives wrap upward: -30 with length 360 gives -30 + 360 = 330.
    return clamp(v - std::floor(v / length) * length, 0.0f, length);
}

float ping_pong(float v, float length) {
    if (length == 0.0f) return 0.0f;
    float t = repeat(v, length * 2.0f);
    // With length 3, v = 5 gives t = 5 and a result of 3 - 2 = 1, on the way back down.
    return length - std::abs(t - length);
}

float delta_angle(float from, float to) {
    float d = repeat(to - from, 360.0f);
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
    return d > 180.0f ? d - 360.0f : d;
}

float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }

float move_towards(float current, float target, float max_delta) {
    if (std::abs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
    Vec3 to = target - current;
    float dist = length(to);
    // The zero test still matters for a negative max_delta, which the first test lets through to
    // the division.
    if (dist <= max_delta || dist == 0.0f) return target;
    return current + to / dist * max_delta;
}

float move_towards_angle(float current, float target, float max_delta) {
    float d = delta_angle(current, target);
    if (-max_delta < d && d < max_delta) return target;
    // Aims at current + d, not at target, to cross 360 the short way: 350 toward 10 by 5 gives
    // 355.
    return move_towards(current, current + d, max_delta);
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt) {
    smooth_time = std::max(0.0001f, smooth_time);
    float omega = 2.0f / smooth_time;
    float x = omega * dt;
    // Approximates exp(-x) and stays within 0..1 for x >= 0, so a long frame cannot make the
    // motion blow up.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        // The result now equals the target, so the velocity becomes 0 and the next call starts
        // from rest.
        velocity = dt > 0.0f ? (result - target) / dt : 0.0f;
    }
    return result;
}

Vec3 smooth_damp(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float dt) {
    return {smooth_damp(current.x, target.x, velocity.x, smooth_time, dt),
            smooth_damp(current.y, target.y, velocity.y, smooth_time, dt),
            smooth_damp(current.z, target.z, velocity.z, smooth_time, dt)};
}

bool approximately(float a, float b) {
    // The tolerance grows with the values, 0.001 around 1000, but never drops below 1e-6, so
    // numbers near zero can still match.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

float length(Vec3 v) { return glm::length(v); }
float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
float dot(Vec3 a, Vec3 b) { return glm::dot(a, b); }
Vec3 cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }
Vec3 normalized(Vec3 v) {
    float len = glm::length(v);
    // Returns an exact zero vector for short input, which callers here rely on when they compare
    // with ==.
    return len > 1e-5f ? v / len : Vec3{0, 0, 0};
}

}  // namespace engine
