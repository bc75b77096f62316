#pragma once
#include "engine/math/math.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// How a navigation mesh is built, in metres and degrees. The agent values shape the mesh: it
/// keeps `agent_radius` away from walls, needs `agent_height` of headroom, steps up at most
/// `agent_max_climb` and walks slopes up to `agent_max_slope`. Build time grows with the number
/// of cells (the world's area over `cell_size` squared).
///
/// On a slope, neighbouring cells differ in height by `cell_size` times the gradient, and a cell
/// whose neighbours differ by more than `agent_max_climb` is no floor: the defaults walk slopes
/// up to a gradient of 0.4 / (2 x 0.25) = 0.8 (about 38 degrees), and coarser cells need a climb
/// of 1.6 x `cell_size` to walk the same.
struct NavMeshSettings {
    float cell_size = 0.25f;         ///< horizontal grid step; finer follows walls closer, builds slower
    float cell_height = 0.1f;        ///< vertical grid step
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float agent_max_climb = 0.4f;
    float agent_max_slope = 45.0f;   ///< degrees from level
    int tile_size = 64;              ///< cells per tile side; grown on very large worlds
    float min_region_area = 4.0f;    ///< square metres; smaller isolated patches are dropped
    float merge_region_area = 20.0f; ///< square metres; smaller regions merge into neighbours
    float max_edge_length = 12.0f;   ///< metres of a polygon edge along a wall; 0 for no limit
    float max_edge_error = 1.3f;     ///< cells a wall outline may stray from the walkable edge
    uint32_t layer_mask = 0xffffffffu;  ///< layers of the static geometry taken from physics

    friend bool operator==(const NavMeshSettings&, const NavMeshSettings&) = default;
};

/// One reason why settings cannot be built with: the field by its scene-file name, and what is
/// wrong with its value.
struct NavSettingsProblem {
    std::string field;
    std::string message;
    /// "cell_size: must be from 0.01 to 10 m, found 0"
    std::string text() const { return field + ": " + message; }
};

/// What makes `settings` unusable, whatever the geometry: values that are not numbers or out of
/// range, and agent sizes too many cells large for the library's grid. Empty when a build may
/// use them. A build also refuses a world whose cell grid would be too large (see `NavMesh::build`).
std::vector<NavSettingsProblem> settings_problems(const NavMeshSettings& settings);

/// The most cells (columns times rows of `cell_size` over the geometry's bounds) one build may
/// take; a finer grid is refused rather than allocated and ground through.
inline constexpr double kMaxNavGridCells = 64.0 * 1024.0 * 1024.0;

/// Names what a mesh is built from: the same triangles (in the same order) and settings give the
/// same key, and a change to any of them another, as far as a 64-bit hash tells.
uint64_t nav_mesh_key(const std::vector<Vec3>& triangles, const NavMeshSettings& settings);

/// A path along the mesh as corner points, from the start to the end point.
struct NavPath {
    std::vector<Vec3> corners;
    /// False when the end could not be reached: the path then ends at the nearest reachable point.
    bool complete = false;
    /// Length along the corners in metres.
    float length() const;
};

/// A navigation mesh built from walkable triangles. A triangle (a, b, c) is walkable on the side
/// cross(b - a, c - a) points to, as physics winds its static triangles: ground wound that way
/// faces up. Queries are deterministic.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    /// Builds from a triangle list (three points per triangle). On failure (settings with
    /// problems, no walkable geometry, points that are not numbers, a world too large for
    /// the cell size) the mesh is empty and a diagnostic line says why. Replaces any earlier mesh.
    bool build(const std::vector<Vec3>& triangles, const NavMeshSettings& settings = {});
    void clear();
    bool is_built() const;
    const NavMeshSettings& settings() const;
    /// Counts up on every build or clear, so agents know their path is stale.
    uint32_t generation() const;
    std::size_t polygon_count() const;
    std::size_t tile_count() const;

    /// The nearest point of the mesh within `half_extents` of `point`, or nothing.
    std::optional<Vec3> nearest_point(Vec3 point, Vec3 half_extents) const;
    /// The nearest point of the mesh, searching ever wider boxes up to `max_distance` metres.
    std::optional<Vec3> nearest_point(Vec3 point, float max_distance = 64.0f) const;
    /// The path from near `from` to near `to`; without a start on the mesh the path is empty.
    NavPath find_path(Vec3 from, Vec3 to) const;

    /// The built mesh as bytes for `load`, stamped with `key` (see `nav_mesh_key`): the tiles in
    /// the library's own layout, so only a machine of the same byte order reads them. Empty when
    /// nothing is built.
    std::vector<uint8_t> save(uint64_t key) const;
    /// Replaces the mesh with one saved under `key`; it answers queries exactly as the mesh that
    /// was saved. False, with the mesh empty and `why` saying what was wrong, for bytes that are
    /// truncated, damaged, saved under another key or by another version.
    bool load(std::span<const uint8_t> bytes, uint64_t key, const NavMeshSettings& settings,
              std::string& why);

    struct Impl;
    /// The library objects behind the mesh, for the module's own agents.
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
