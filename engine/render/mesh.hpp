#pragma once
#include "engine/math/math.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Triangles with per-vertex positions, normals and texture coordinates, in the object's own
/// frame. For every triangle (a, b, c), cross(b - a, c - a) points along the outward normal:
/// in our left-handed frame a front face winds clockwise as seen from its front.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;  ///< three per triangle
    /// A skin's vertices only: the two bones each vertex follows (indices into the skin's bones,
    /// as floats) and their weights, which sum to 1. Empty for a rigid mesh.
    std::vector<Vec2> bone_indices;
    std::vector<Vec2> bone_weights;

    std::size_t vertex_count() const { return positions.size(); }
    std::size_t triangle_count() const { return indices.size() / 3; }
    /// Corners of the axis-aligned box around every vertex; both at the origin for a mesh
    /// without vertices.
    Vec3 bounds_min() const;
    Vec3 bounds_max() const;
};

/// The shapes the engine makes in code.
enum class Primitive { box, sphere, capsule, cylinder, quad, plane };

/// Levels of detail of the primitives, finest first: the rounded ones (sphere, capsule,
/// cylinder) have 24, 16, 10 and 6 segments round their axis (`detail_segments`), with 16, 10, 6
/// and 4 rings from pole to pole; the flat ones are the same at every level.
inline constexpr int kDetailLevels = 4;
/// Segments round a rounded primitive at `level` (clamped to the levels).
int detail_segments(int level);

/// The shared mesh of a primitive at a level of detail (clamped to the levels; 0, the finest,
/// by default), built once on first use and kept for the process:
/// - box: 1 x 1 x 1, centred;
/// - sphere: radius 0.5;
/// - capsule: radius 0.5, 2 high along Y, centred;
/// - cylinder: radius 0.5, 2 high along Y, centred, with caps;
/// - quad: 1 x 1 in the XY plane facing -Z (toward a camera looking along +Z);
/// - plane: 10 x 10 in the XZ plane facing +Y, in 10 x 10 cells.
const std::shared_ptr<const Mesh>& primitive_mesh(Primitive primitive, int level = 0);
/// Metres round which a primitive's segments and rings are spread once it is scaled by `scale`:
/// the largest half-extent its rounded sides curve over (a cylinder's length is straight). What
/// a facet spans is about 2 pi times this over `detail_segments`.
float facet_radius(Primitive primitive, Vec3 scale);
/// "Cube"/"Box", "Sphere", "Capsule", "Cylinder", "Quad", "Plane"; nullopt for other names.
std::optional<Primitive> primitive_from_name(std::string_view name);
std::string_view primitive_name(Primitive primitive);

/// Builders behind `primitive_mesh`, for other sizes or finer tessellation. Counts below the
/// minimum (3 segments, 2 rings, 1 cell) are raised to it; counts above 256 are lowered to it.
Mesh make_box(Vec3 size);
Mesh make_sphere(float radius, int segments, int rings);
Mesh make_capsule(float radius, float height, int segments, int rings);
Mesh make_cylinder(float radius, float height, int segments);
Mesh make_quad(Vec2 size);
Mesh make_plane(Vec2 size, int cells);

/// Most samples along either side of a height-field grid.
inline constexpr int kMaxHeightFieldSide = 4097;

/// Why a height-field grid cannot be built (empty when it can): fewer than 2 x 2 samples, more
/// than `kMaxHeightFieldSide` along a side, a height count other than columns x rows, a size not
/// above zero, or a height that is not finite.
std::string height_field_fault(int columns, int rows, const std::vector<float>& heights, Vec2 size);

/// The surface of a grid of heights laid out as a height-field collider's: it covers `size`
/// metres (x, z) from the origin toward +X and +Z, sample (i, j) at (i * size.x / (columns - 1),
/// heights[j * columns + i], j * size.y / (rows - 1)), one vertex per sample, facing up. Normals
/// follow the slope between neighbouring samples; texture coordinates run 0 to 1 across the grid.
/// Each cell is split along the diagonal from sample (i + 1, j) to (i, j + 1), as the collider
/// splits it, so what is drawn is where things stand. Empty for a grid with a fault.
Mesh make_height_field(int columns, int rows, const std::vector<float>& heights, Vec2 size);

}  // namespace engine
