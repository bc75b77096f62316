#pragma once
/// The library side of `NavMesh`. Included only by the module's own .cpp files.

#include "engine/nav/nav_mesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <optional>
#include <vector>

namespace engine {

/// Polygon flag every walkable polygon carries; the query filter asks for it.
inline constexpr unsigned short kWalkableFlag = 1;
/// Nodes the shared query may visit in one search.
inline constexpr int kQueryNodes = 4096;
/// Polygons a path may cross; longer paths are followed in pieces.
inline constexpr int kMaxPathPolys = 256;

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

inline Vec3 to_vec3(const float* p) { return {p[0], p[1], p[2]}; }

/// A point on the mesh and the polygon it lies on.
struct MeshPoint {
    dtPolyRef poly = 0;
    Vec3 position{0, 0, 0};
};

struct NavMesh::Impl {
    NavMeshSettings settings;
    uint32_t generation = 0;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query;
    dtQueryFilter filter;
    std::size_t polygons = 0;
    std::size_t tiles = 0;

    Impl();
    /// The nearest mesh point within the box, or nothing.
    std::optional<MeshPoint> nearest(Vec3 point, Vec3 half_extents) const;
    /// The nearest mesh point, searching boxes that grow from the agent's size to `max_distance`.
    std::optional<MeshPoint> nearest_widening(Vec3 point, float max_distance) const;
    /// Polygons from `start` toward `end`; `reached` tells whether the last one is `end.poly`.
    /// `truncated` tells that the search stopped for want of room, not for want of a way.
    int find_polys(const MeshPoint& start, const MeshPoint& end, dtPolyRef* out, int max_out,
                   bool& reached, bool& truncated) const;
};

/// Builds the tiles of `impl` from a triangle list; false (logged) when nothing walkable results.
bool build_nav_tiles(const std::vector<Vec3>& triangles, const NavMeshSettings& settings,
                     NavMesh::Impl& impl);

}  // namespace engine
