#include "engine/physics/height_field_collider.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/physics_world.hpp"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr int kMaxSamplesPerSide = 4097;

std::string grid_fault(int columns, int rows, const std::vector<float>& heights, Vec2 size) {
    if (columns < 2 || rows < 2) return "it needs at least 2 x 2 samples";
    if (columns > kMaxSamplesPerSide || rows > kMaxSamplesPerSide) return "it has too many samples";
    if (heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        return log::str("it holds ", heights.size(), " heights for ", columns, " x ", rows, " samples");
    if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return "its size is not above zero";
    for (float h : heights)
        if (!std::isfinite(h)) return "a height is not finite";
    return {};
}

}  // namespace

HeightFieldCollider::HeightFieldCollider() = default;

HeightFieldCollider::~HeightFieldCollider() { leave_physics(); }

void HeightFieldCollider::set_heights(int columns, int rows, std::vector<float> heights, Vec2 size) {
    if (const std::string fault = grid_fault(columns, rows, heights, size); !fault.empty()) {
        log::warn(log::str("physics: refused a height field: ", fault));
        return;
    }
    // The shape in the world reads the old heights in place: keep them alive until it is rebuilt.
    const std::vector<float> old = std::exchange(heights_, std::move(heights));
    columns_ = columns;
    rows_ = rows;
    size_ = size;
    shape_changed();
}

bool HeightFieldCollider::build_shape(detail::PhysicsShape& out, Vec3 scale) {
    if (columns_ == 0 && rows_ == 0 && heights_.empty()) return false;  // no grid yet
    // Scene files write the fields directly: the grid is checked again before Bullet reads it.
    if (const std::string fault = grid_fault(columns_, rows_, heights_, size_); !fault.empty()) {
        log::warn(log::str("physics: height field refused: ", fault));
        return false;
    }
    const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    auto field = std::make_unique<btHeightfieldTerrainShape>(columns_, rows_, heights_.data(), *lo, *hi,
                                                             1, false);
    const float dx = size_.x / static_cast<float>(columns_ - 1);
    const float dz = size_.y / static_cast<float>(rows_ - 1);
    field->setLocalScaling(btVector3(dx * scale.x, scale.y, dz * scale.z));
    // Bounds per block of cells, so a long ray skips the blocks it passes over instead of
    // testing every cell under it (the aim ray reaches 2 km across a valley). Blocks of 2 x 2
    // cells: the aim ray grazes the ground toward a far animal, and in blocks of 16 it tested
    // the triangles of most cells along its way for the few it came near.
    field->buildAccelerator(2);
    // Bullet centres the grid on its bounds; our grid starts at the object's origin.
    out.offset = btVector3(size_.x * 0.5f * scale.x, (*lo + *hi) * 0.5f * scale.y,
                           size_.y * 0.5f * scale.z);
    out.shape = std::move(field);
    return true;
}

void HeightFieldCollider::declare(Declaration<HeightFieldCollider>& type) {
    type.inherit<Collider>()
        .field("columns", &HeightFieldCollider::columns_)
        .field("rows", &HeightFieldCollider::rows_)
        .field("heights", &HeightFieldCollider::heights_)
        .field("size", &HeightFieldCollider::size_);
}

}  // namespace engine
