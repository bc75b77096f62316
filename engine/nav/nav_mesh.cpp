/*
 * Answers nearest-point and path queries on a built navigation mesh through Detour. A path query
 * snaps both ends to mesh polygons, searches the chain of polygons between them, then pulls that
 * chain into straight corner points. Building clears the old mesh and hands the work to
 * build_nav_tiles, which fills the shared Impl. While there is no query object, lookups come back
 * empty.
 */
#include "engine/nav/nav_mesh_impl.hpp"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

float NavPath::length() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) total += distance(corners[i - 1], corners[i]);
    return total;
}

// The build gives this flag to walkable polygons; the filter keeps searches off polygons without
// it.
NavMesh::Impl::Impl() { filter.setIncludeFlags(kWalkableFlag); }

std::optional<MeshPoint> NavMesh::Impl::nearest(Vec3 point, Vec3 half_extents) const {
    if (!query) return std::nullopt;
    MeshPoint out;
    float nearest_pt[3];
    const float center[3] = {point.x, point.y, point.z};
    const float extents[3] = {half_extents.x, half_extents.y, half_extents.z};
    if (dtStatusFailed(query->findNearestPoly(center, extents, &filter, &out.poly, nearest_pt)) ||
        out.poly == 0)
        return std::nullopt;
    out.position = to_vec3(nearest_pt);
    return out;
}

std::optional<MeshPoint> NavMesh::Impl::nearest_widening(Vec3 point, float max_distance) const {
    // A NaN limit would fail the exit test below each time, so the loop might not end.
    if (!std::isfinite(max_distance)) return std::nullopt;
    // Start about an agent's size: most points asked for stand on or just above the mesh.
    float reach = std::max(settings.agent_radius * 2.0f, 0.5f);
    const float height = std::max(settings.agent_height, 1.0f);
    for (;;) {
        // With a 0.5 m agent radius and a 64 m limit, the half-widths tried are 1, 4, 16 and 64 m.
        // The vertical reach stays at least an agent's height, so a point well above the floor can
        // still hit in a narrow box.
        const float r = std::min(reach, max_distance);
        if (auto hit = nearest(point, {r, std::max(r, height), r})) return hit;
        if (reach >= max_distance) return std::nullopt;
        reach *= 4.0f;
    }
}

int NavMesh::Impl::find_polys(const MeshPoint& start, const MeshPoint& end, dtPolyRef* out,
                              int max_out, bool& reached, bool& truncated) const {
    int count = 0;
    const float a[3] = {start.position.x, start.position.y, start.position.z};
    const float b[3] = {end.position.x, end.position.y, end.position.z};
    const dtStatus status =
        query->findPath(start.poly, end.poly, a, b, &filter, out, &count, max_out);
    if (dtStatusFailed(status)) count = 0;
    // An end that cannot be reached is no failure: Detour returns the chain to the polygon it
    // found nearest to the end. `truncated` tells a search that ran out of nodes or buffer from
    // one that ended short for want of a connection.
    reached = count > 0 && out[count - 1] == end.poly;
    truncated = !reached && (dtStatusDetail(status, DT_BUFFER_TOO_SMALL) ||
                             dtStatusDetail(status, DT_OUT_OF_NODES));
    return count;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

bool NavMesh::build(const std::vector<Vec3>& triangles, const NavMeshSettings& settings) {
    // Clearing first means a failed build leaves no mesh, and the generation goes up either way.
    clear();
    return build_nav_tiles(triangles, settings, *impl_);
}

void NavMesh::clear() {
    // The query points into the mesh, so it goes first. The settings stay as they were.
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->polygons = 0;
    impl_->tiles = 0;
    ++impl_->generation;
}

bool NavMesh::is_built() const { return impl_->mesh != nullptr; }
const NavMeshSettings& NavMesh::settings() const { return impl_->settings; }
uint32_t NavMesh::generation() const { return impl_->generation; }
std::size_t NavMesh::polygon_count() const { return impl_->polygons; }
std::size_t NavMesh::tile_count() const { return impl_->tiles; }

std::optional<Vec3> NavMesh::nearest_point(Vec3 point, Vec3 half_extents) const {
    auto hit = impl_->nearest(point, glm::abs(half_extents));
    return hit ? std::optional<Vec3>(hit->position) : std::nullopt;
}

std::optional<Vec3> NavMesh::nearest_point(Vec3 point, float max_distance) const {
    auto hit = impl_->nearest_widening(point, max_distance);
    return hit ? std::optional<Vec3>(hit->position) : std::nullopt;
}

NavPath NavMesh::find_path(Vec3 from, Vec3 to) const {
    NavPath path;
    const auto start = impl_->nearest_widening(from, 64.0f);
    const auto end = impl_->nearest_widening(to, 64.0f);
    // This also guards the query pointer used below: without a query neither lookup finds a point.
    if (!start || !end) return path;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    bool reached = false, truncated = false;
    const int count = impl_->find_polys(*start, *end, polys.data(), kMaxPathPolys, reached, truncated);
    if (count == 0) return path;
    float goal[3] = {end->position.x, end->position.y, end->position.z};
    if (!reached) {
        // Aim for the point of the last reachable polygon nearest the goal.
        const float wanted[3] = {goal[0], goal[1], goal[2]};
        impl_->query->closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], wanted, goal, nullptr);
    }
    const float a[3] = {start->position.x, start->position.y, start->position.z};
    std::vector<float> corners(kMaxPathPolys * 3);
    int ncorners = 0;
    impl_->query->findStraightPath(a, goal, polys.data(), count, corners.data(), nullptr, nullptr,
                                   &ncorners, kMaxPathPolys);
    for (int i = 0; i < ncorners; ++i) path.corners.push_back(to_vec3(&corners[static_cast<std::size_t>(i) * 3]));
    // Complete means that the polygon of the snapped end was reached; `to` itself may lie off the
    // mesh.
    path.complete = reached;
    return path;
}

}  // namespace engine
