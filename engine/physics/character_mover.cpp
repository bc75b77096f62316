#include "engine/physics/character_mover.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::SweepHit;
using detail::to_bt;
using detail::to_vec;

namespace {

constexpr btScalar kMinMove = btScalar(1e-5);
constexpr int kSlideIterations = 4;
/// Below this normal height a surface is not "below" the capsule (a wall or a ceiling).
constexpr btScalar kGroundNormalY = btScalar(0.05);

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// One capsule's sweeps through the world, keeping `skin` metres off what it touches.
struct Sweeper {
    detail::PhysicsWorld& world;
    const btConvexShape& shape;
    const btCollisionObject* self;
    /// The mover's object: its own colliders (hit zones on its figure) never block it.
    const SceneObject* own;
    btScalar skin;

    bool cast(const btVector3& from, const btVector3& delta, SweepHit& hit) const {
        return world.sweep_solid(shape, from, from + delta, self, hit, own);
    }

    /// Moves `p` by `delta` until something is in the way; true (and `hit`) when blocked.
    bool advance(btVector3& p, const btVector3& delta, SweepHit& hit) const {
        const btScalar len = delta.length();
        if (len < kMinMove) return false;
        if (!cast(p, delta, hit)) {
            p += delta;
            return false;
        }
        const btScalar travel = std::max<btScalar>(0, hit.fraction * len - skin);
        p += delta * (travel / len);
        return true;
    }
};

/// Slides along what blocks a horizontal move: floors it may climb keep their slope, steeper
/// faces count as upright walls so the capsule never climbs them.
void slide(const Sweeper& s, btVector3& p, btVector3 move, btScalar floor_y, int& flags) {
    const btVector3 wanted = move;
    for (int i = 0; i < kSlideIterations && move.length() >= kMinMove; ++i) {
        const btVector3 before = p;
        SweepHit hit;
        if (!s.advance(p, move, hit)) return;
        btVector3 n = hit.normal;
        if (n.y() < floor_y) {
            flags |= collided_sides;
            n.setY(0);
            if (n.length2() < btScalar(1e-8)) return;
            n.normalize();
        }
        btVector3 rest = move - (p - before);
        rest -= n * rest.dot(n);
        if (rest.dot(wanted) <= 0) return;  // never turn back against the request
        move = rest;
    }
}

/// Where one attempt at a move ends.
struct AttemptEnd {
    btVector3 position;
    int flags = collided_none;
    bool grounded = false;
    /// The ground it ended on is higher above the old feet than a step may be.
    bool landed_too_high = false;
};

/// One attempt: up by `step` (plus any rise), across with sliding, then down onto the ground.
AttemptEnd attempt(const Sweeper& s, const btVector3& start, Vec3 d, btScalar step, btScalar floor_y,
                   btScalar feet_below_centre) {
    const btVector3 up(0, 1, 0);
    AttemptEnd o{start};
    btVector3& p = o.position;
    SweepHit hit;

    const btScalar rise = step + std::max<btScalar>(0, d.y);
    if (s.advance(p, up * rise, hit)) o.flags |= collided_above;
    const btScalar stepped = std::min(p.y() - start.y(), step);

    // Across at the raised height, so that low steps pass under the capsule.
    slide(s, p, btVector3(d.x, 0, d.z), floor_y, o.flags);

    // Down: give back the step, apply any downward part, and probe a little further for ground.
    const btScalar drop = stepped + std::max<btScalar>(0, -d.y);
    const btScalar probe = drop + 2 * s.skin;
    if (s.cast(p, -up * probe, hit)) {
        p -= up * std::clamp<btScalar>(hit.fraction * probe - s.skin, 0, drop);
        if (hit.normal.y() > kGroundNormalY) {
            o.grounded = true;
            o.flags |= collided_below;
        }
        const btScalar old_feet = start.y() - feet_below_centre;
        o.landed_too_high = step > 0 && hit.point.y() > old_feet + step + s.skin;
    } else {
        p -= up * drop;
    }
    return o;
}

}  // namespace

CollisionFlags CharacterMover::move(Vec3 displacement) {
    if (!finite(displacement)) {
        log::warn("physics: character mover refused a non-finite move");
        return flags_ = collided_none;
    }
    const double dt = time().delta();
    if (!physics_ || !state_) {
        // Outside the physics world nothing is in the way.
        transform().set_position(transform().position() + displacement);
        grounded_ = false;
        velocity_ = dt > 0 ? displacement / static_cast<float>(dt) : Vec3(0, 0, 0);
        return flags_ = collided_none;
    }
    detail::PhysicsWorld& world = *physics_->impl_;
    world.sync_moved();
    const auto& capsule = static_cast<const btCapsuleShape&>(*state_->built.shape);
    const btScalar skin = std::isfinite(skin_width_) ? std::max(0.0f, skin_width_) : 0;
    const Sweeper sweeper{world, capsule, state_->object.get(), &object(), skin};
    const btVector3 start = state_->object->getWorldTransform().getOrigin();
    const float slope = std::isfinite(slope_limit_) ? std::clamp(slope_limit_, 0.0f, 90.0f) : 45.0f;
    const btScalar floor_y = std::cos(glm::radians(slope));
    const btScalar feet_below_centre = capsule.getHalfHeight() + capsule.getRadius();

    // The step allowance applies while walking on ground. A stepped attempt that ends on
    // something taller than a step (the rim of a high ledge, a steep slope) is redone without it.
    const bool walking = grounded_ && btVector3(displacement.x, 0, displacement.z).length() >= kMinMove;
    const btScalar step = walking && std::isfinite(step_offset_) ? std::max(0.0f, step_offset_) : 0;
    AttemptEnd o = attempt(sweeper, start, displacement, step, floor_y, feet_below_centre);
    if (o.landed_too_high) o = attempt(sweeper, start, displacement, 0, floor_y, feet_below_centre);

    grounded_ = o.grounded;
    const Vec3 moved = to_vec(o.position - start);
    transform().set_position(transform().position() + moved);
    world.sync_collider_now(*this);
    velocity_ = dt > 0 ? moved / static_cast<float>(dt) : Vec3(0, 0, 0);
    return flags_ = static_cast<CollisionFlags>(o.flags);
}

bool CharacterMover::build_shape(detail::PhysicsShape& out, Vec3 scale) {
    if (!std::isfinite(radius_) || !std::isfinite(height_) || !finite(centre_)) {
        log::warn("physics: character mover size is not finite; it gets no shape");
        return false;
    }
    const float r = std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float total = std::max(std::fabs(height_) * std::fabs(scale.y), 2 * r);
    out.shape = std::make_unique<btCapsuleShape>(r, total - 2 * r);
    out.offset = to_bt(centre_ * scale);
    return true;
}

namespace {

bool accept(float v, const char* what) {
    if (std::isfinite(v)) return true;
    log::warn(log::str("physics: character mover refused a non-finite ", what));
    return false;
}

}  // namespace

void CharacterMover::set_radius(float radius) {
    if (!accept(radius, "radius")) return;
    radius_ = std::fabs(radius);
    shape_changed();
}

void CharacterMover::set_height(float height) {
    if (!accept(height, "height")) return;
    height_ = std::fabs(height);
    shape_changed();
}

void CharacterMover::set_centre(Vec3 centre) {
    if (!finite(centre)) return;
    centre_ = centre;
    shape_changed();
}

void CharacterMover::set_step_offset(float metres) {
    if (accept(metres, "step offset")) step_offset_ = std::max(0.0f, metres);
}

void CharacterMover::set_slope_limit(float degrees) {
    if (accept(degrees, "slope limit")) slope_limit_ = std::clamp(degrees, 0.0f, 90.0f);
}

void CharacterMover::set_skin_width(float metres) {
    if (accept(metres, "skin width")) skin_width_ = std::max(0.0f, metres);
}

void CharacterMover::declare(Declaration<CharacterMover>& type) {
    type.field("radius", &CharacterMover::radius_)
        .field("height", &CharacterMover::height_)
        .field("centre", &CharacterMover::centre_)
        .field("step_offset", &CharacterMover::step_offset_)
        .field("slope_limit", &CharacterMover::slope_limit_)
        .field("skin_width", &CharacterMover::skin_width_);
}

}  // namespace engine
