#pragma once
#include "engine/data/declare.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

/// A box, `size` metres along the object's local axes, centred at `centre` (object space).
/// Scaled by the object's world scale.
class BoxCollider : public Collider {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<BoxCollider>& type);

    Vec3 size() const { return size_; }
    /// Components below zero are taken as their magnitude.
    void set_size(Vec3 size);
    Vec3 centre() const { return centre_; }
    void set_centre(Vec3 centre);

private:
    bool build_shape(detail::PhysicsShape& out, Vec3 scale) override;

    Vec3 size_{1, 1, 1};
    Vec3 centre_{0, 0, 0};
};

}  // namespace engine
