#pragma once
#include "engine/data/declare.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

/// A sphere of `radius` metres centred at `centre` (object space). A non-uniform object scale
/// scales the radius by its largest component.
class SphereCollider : public Collider {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<SphereCollider>& type);

    float radius() const { return radius_; }
    /// Negative values are taken as their magnitude.
    void set_radius(float radius);
    Vec3 centre() const { return centre_; }
    void set_centre(Vec3 centre);

private:
    bool build_shape(detail::PhysicsShape& out, Vec3 scale) override;

    float radius_ = 0.5f;
    Vec3 centre_{0, 0, 0};
};

}  // namespace engine
