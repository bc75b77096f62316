#pragma once
#include "engine/data/declare.hpp"
#include "engine/physics/collider.hpp"

#include <vector>

namespace engine {

/// A grid of heights for terrain. The grid covers `size` metres (x, z) from the object's
/// origin toward +X and +Z; sample (i, j) sits at (i * size.x / (columns - 1), heights[j *
/// columns + i], j * size.y / (rows - 1)) in object space. Static only, like a mesh.
class HeightFieldCollider : public Collider {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<HeightFieldCollider>& type);

    HeightFieldCollider();
    ~HeightFieldCollider() override;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::vector<float>& heights() const { return heights_; }
    Vec2 size() const { return size_; }
    /// Sets the grid: `columns` samples along X by `rows` along Z, row after row. Refused (with a
    /// diagnostic line) unless both counts are at least 2, `heights` holds columns x rows finite
    /// values and both sizes are above zero.
    void set_heights(int columns, int rows, std::vector<float> heights, Vec2 size);

private:
    bool build_shape(detail::PhysicsShape& out, Vec3 scale) override;
    bool can_join_body() const override { return false; }
    friend class detail::PhysicsWorld;

    int columns_ = 0;
    int rows_ = 0;
    std::vector<float> heights_;
    Vec2 size_{0, 0};
};

}  // namespace engine
