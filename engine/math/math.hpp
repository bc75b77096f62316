#pragma once
/// Vectors, rotations and the small helpers gameplay code leans on.
///
/// The world is left-handed: +X right, +Y up, +Z forward, right = up x forward. Euler angles are
/// degrees, applied roll (Z) first, then pitch (X), then yaw (Y). A positive yaw turns forward to
/// the right; a positive pitch turns it down, so a rotation about (-1, 0, 0) pitches up.

#include "engine/math/saturating.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Colour with components 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

namespace axis {
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 left{-1, 0, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 back{0, 0, -1};
}  // namespace axis

inline const Quat kIdentity{1, 0, 0, 0};

/// Rotation of `degrees` about `axis_dir` (need not be normalised).
Quat angle_axis(float degrees, Vec3 axis_dir);
/// Rotation from Euler degrees (pitch x, yaw y, roll z), applied roll, pitch, then yaw.
Quat euler(Vec3 degrees);
inline Quat euler(float pitch, float yaw, float roll) { return euler(Vec3{pitch, yaw, roll}); }
/// Euler degrees of a rotation, each in [0, 360); the inverse of `euler` up to equivalent angles.
Vec3 euler_angles(Quat q);

Vec3 forward_of(Quat q);
Vec3 right_of(Quat q);
Vec3 up_of(Quat q);

/// Rotation whose forward axis points along `forward` with its up axis as close to `up` as it
/// can be. A zero `forward` gives the identity.
Quat look_rotation(Vec3 forward, Vec3 up = axis::up);
/// The shortest rotation that turns `from` onto `to`.
Quat from_to_rotation(Vec3 from, Vec3 to);
/// Spherical interpolation, `t` clamped to 0..1, the short way round.
Quat slerp(Quat a, Quat b, float t);
/// Turns `from` toward `to` by at most `max_degrees`.
Quat rotate_towards(Quat from, Quat to, float max_degrees);
/// Angle between two rotations in degrees.
float angle_between(Quat a, Quat b);
/// Angle between two directions in degrees, 0..180.
float angle_between(Vec3 a, Vec3 b);

float clamp(float v, float lo, float hi);
float clamp01(float v);
/// Linear interpolation with `t` clamped to 0..1.
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Color lerp(Color a, Color b, float t);
float inverse_lerp(float a, float b, float v);
/// Interpolates angles in degrees the shorter way across 360.
float lerp_angle(float a, float b, float t);
/// Signed shortest difference `to - from` in degrees, in (-180, 180].
float delta_angle(float from, float to);
/// Moves `current` toward `target` by at most `max_delta`, never past it.
float move_towards(float current, float target, float max_delta);
Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);
/// Like `move_towards` for angles in degrees, the short way round.
float move_towards_angle(float current, float target, float max_delta);
/// Wraps `v` into [0, length).
float repeat(float v, float length);
float ping_pong(float v, float length);
/// Critically damped approach of `target`; `velocity` carries state between calls.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt);
Vec3 smooth_damp(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float dt);

/// True when the two values differ by less than a small tolerance relative to their size.
bool approximately(float a, float b);

float length(Vec3 v);
float distance(Vec3 a, Vec3 b);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
/// The unit vector along `v`, or zero for a (near) zero vector.
Vec3 normalized(Vec3 v);

/// A world position and rotation.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

}  // namespace engine
