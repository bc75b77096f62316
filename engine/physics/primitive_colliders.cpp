// The convex primitives: box, sphere and capsule.
#include "engine/core/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/sphere_collider.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::to_bt;

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Guards the setters. On NaN or infinity the caller returns before it assigns or calls
// shape_changed, so the old value and the built shape stay as they were.
bool accept(Vec3 v, const char* what) {
    if (finite(v)) return true;
    log::warn(log::str("physics: refused a non-finite ", what));
    return false;
}

bool accept(float v, const char* what) {
    if (std::isfinite(v)) return true;
    log::warn(log::str("physics: refused a non-finite ", what));
    return false;
}

// Compares magnitudes, so a mirroring scale counts by its size: largest(-3, 2) gives 3.
float largest(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

/// Values from scene files reach the members directly: check them where the shape is made.
bool usable(Vec3 v, const char* what) {
    if (finite(v)) return true;
    log::warn(log::str("physics: a ", what, " is not finite; the collider gets no shape"));
    return false;
}

// The value rides in x with zeros beside it, so only it can fail the vector check.
bool usable(float v, const char* what) { return usable(Vec3(v, 0, 0), what); }

}  // namespace

void BoxCollider::set_size(Vec3 size) {
    if (!accept(size, "box size")) return;
    size_ = glm::abs(size);
    shape_changed();
}

void BoxCollider::set_centre(Vec3 centre) {
    if (!accept(centre, "box centre")) return;
    centre_ = centre;
    shape_changed();
}

// The finiteness checks run before `out` is touched, so a refused box leaves it unchanged. Size
// (2, 1, 4) at scale (1, -3, 0.5) multiplies to (2, -3, 2) and yields half extents (1, 1.5, 1);
// without the abs, a mirrored axis would give a negative extent.
bool BoxCollider::build_shape(detail::PhysicsShape& out, Vec3 scale) {
    if (!usable(size_, "box size") || !usable(centre_, "box centre")) return false;
    const Vec3 half = glm::abs(size_ * scale) * 0.5f;
    // The constructor keeps the margin inside small boxes, so the faces stay where they are.
    out.shape = std::make_unique<btBoxShape>(to_bt(half));
    // The scale keeps its sign here, unlike in the extents: centre (1, 0, 0) at x scale -2 lands
    // at -2, on the mirrored side.
    out.offset = to_bt(centre_ * scale);
    return true;
}

void SphereCollider::set_radius(float radius) {
    if (!accept(radius, "sphere radius")) return;
    radius_ = std::fabs(radius);
    shape_changed();
}

void SphereCollider::set_centre(Vec3 centre) {
    if (!accept(centre, "sphere centre")) return;
    centre_ = centre;
    shape_changed();
}

bool SphereCollider::build_shape(detail::PhysicsShape& out, Vec3 scale) {
    if (!usable(radius_, "sphere radius") || !usable(centre_, "sphere centre")) return false;
    // A sphere cannot stretch along one axis, so the largest scale magnitude applies to all of it:
    // radius 0.5 at scale (1, -3, 2) becomes 1.5.
    const float s = std::max(largest(scale.x, scale.y), std::fabs(scale.z));
    out.shape = std::make_unique<btSphereShape>(std::fabs(radius_) * s);
    out.offset = to_bt(centre_ * scale);
    return true;
}

void CapsuleCollider::set_radius(float radius) {
    if (!accept(radius, "capsule radius")) return;
    radius_ = std::fabs(radius);
    shape_changed();
}

void CapsuleCollider::set_height(float height) {
    if (!accept(height, "capsule height")) return;
    height_ = std::fabs(height);
    shape_changed();
}

// Takes the axis unchecked; build_shape does the range check, which also covers a value that came
// in through the declared field.
void CapsuleCollider::set_direction(CapsuleAxis axis) {
    direction_ = axis;
    shape_changed();
}

void CapsuleCollider::set_centre(Vec3 centre) {
    if (!accept(centre, "capsule centre")) return;
    centre_ = centre;
    shape_changed();
}

bool CapsuleCollider::build_shape(detail::PhysicsShape& out, Vec3 scale) {
    if (!usable(radius_, "capsule radius") || !usable(height_, "capsule height") ||
        !usable(centre_, "capsule centre"))
        return false;
    const int a = static_cast<int>(direction_);
    // Must come before `scale[a]`, which would read outside the vector for other values.
    if (a < 0 || a > 2) {
        log::warn(log::str("physics: capsule direction ", a, " is not an axis (0, 1 or 2)"));
        return false;
    }
    const float along = std::fabs(scale[a]);
    // The modulo picks the two axes other than `a`: for a = 1 they are 2 and 0. The larger one
    // sets the radius, since the cross-section has to stay round.
    const float across = largest(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    const float r = std::fabs(radius_) * across;
    // The height includes both caps, while Bullet wants only the straight part between the cap
    // centres. Height 2 with radius 0.5 leaves 1; height 0.5 is first raised to the diameter 1 and
    // leaves 0, a plain ball, never a negative length.
    const float cylinder = std::max(std::fabs(height_) * along, 2 * r) - 2 * r;
    if (a == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (a == 1) out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    out.offset = to_bt(centre_ * scale);
    return true;
}

void BoxCollider::declare(Declaration<BoxCollider>& type) {
    type.inherit<Collider>()
        .field("size", &BoxCollider::size_)
        .field("centre", &BoxCollider::centre_);
}

void SphereCollider::declare(Declaration<SphereCollider>& type) {
    type.inherit<Collider>()
        .field("radius", &SphereCollider::radius_)
        .field("centre", &SphereCollider::centre_);
}

// The fields bind to the members and not to the setters, so a negative radius or height can arrive
// this way; build_shape therefore takes magnitudes again.
void CapsuleCollider::declare(Declaration<CapsuleCollider>& type) {
    type.inherit<Collider>()
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_)
        .field("centre", &CapsuleCollider::centre_);
}

}  // namespace engine
