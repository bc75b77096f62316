#pragma once
#include "engine/data/declare.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

/// Which local axis a capsule's length runs along.
enum class CapsuleAxis { x = 0, y = 1, z = 2 };

/// A capsule: a cylinder with hemispherical caps, `height` metres long in total (caps
/// included; never shorter than its diameter) along `direction`, centred at `centre`.
class CapsuleCollider : public Collider {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<CapsuleCollider>& type);

    float radius() const { return radius_; }
    void set_radius(float radius);
    float height() const { return height_; }
    void set_height(float height);
    CapsuleAxis direction() const { return direction_; }
    void set_direction(CapsuleAxis axis);
    Vec3 centre() const { return centre_; }
    void set_centre(Vec3 centre);

private:
    bool build_shape(detail::PhysicsShape& out, Vec3 scale) override;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleAxis direction_ = CapsuleAxis::y;
    Vec3 centre_{0, 0, 0};
};

}  // namespace engine
