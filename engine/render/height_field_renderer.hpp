#pragma once
#include "engine/data/declare.hpp"
#include "engine/render/renderer.hpp"

#include <optional>
#include <vector>

namespace engine {

/// Draws a grid of heights (terrain) as a lit surface with its materials, laid out as a
/// height-field collider's grid: `size` metres (x, z) from the object's origin toward +X and +Z,
/// sample (i, j) at (i * size.x / (columns - 1), heights[j * columns + i], j * size.y / (rows - 1))
/// in object space, so the same numbers give the collider and what is seen of it.
class HeightFieldRenderer : public Renderer {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<HeightFieldRenderer>& type);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::vector<float>& heights() const { return heights_; }
    Vec2 size() const { return size_; }
    /// Sets the grid: `columns` samples along X by `rows` along Z, row after row. Refused (with a
    /// diagnostic line) when `height_field_fault` finds one.
    void set_heights(int columns, int rows, std::vector<float> heights, Vec2 size);

    /// The surface of the grid (see `make_height_field`), built the first time it is asked for
    /// and again only after the grid changed; the same instance in between, so a drawing backend
    /// uploads it once. Null while there is no grid or the grid has a fault.
    const std::shared_ptr<const Mesh>& mesh() const;

private:
    int columns_ = 0;
    int rows_ = 0;
    std::vector<float> heights_;
    Vec2 size_{0, 0};

    // Scene files write the fields directly, so the mesh remembers the grid it was built from.
    struct Built {
        int columns = 0;
        int rows = 0;
        std::vector<float> heights;
        Vec2 size{0, 0};
        std::shared_ptr<const Mesh> mesh;
    };
    mutable std::optional<Built> built_;
};

}  // namespace engine
