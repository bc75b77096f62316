/*
 * Turns a list of triangles into a tiled Detour mesh, using Recast for the steps from geometry to
 * polygons. The settings and geometry are checked first, then the world is cut into square tiles
 * and each triangle is listed under the tiles it may touch. Each tile with triangles goes through
 * the pipeline on its own, with a border of surrounding geometry, and the results are joined into
 * one mesh with a query on top. The caller's Impl is written only after the last step that can
 * fail.
 */
#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh_impl.hpp"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace engine {

namespace {

// Beyond this a world is taken for bad input rather than a level.
constexpr float kMaxWorldExtent = 100000.0f;
// Tile references share 22 bits between tile and polygon indices (the rest is the salt).
constexpr int kRefBits = 22;
// At most 2^14 = 16384 tiles in the grid, which leaves 22 - 14 = 8 bits, or 256 polygons a tile,
// when the grid is full. The counts that were really built are checked in assemble.
constexpr int kMaxTileBits = 14;
constexpr int kMinTileSize = 16;
constexpr int kMaxTileSize = 1024;

/// Passes the library's own complaints to the diagnostic log.
class BuildContext : public rcContext {
public:
    // Passing true turns the library's logging on; without it doLog would not be called.
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        log::warn(log::str("navigation mesh build: ", std::string_view(msg, static_cast<std::size_t>(len))));
    }
};

// Recast objects must go back through the library's own free functions, and the overloads let one
// deleter serve each type.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

/// Tile data made by the library, freed unless the mesh takes it over.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    int polys = 0;
    TileData() = default;
    // The source is left with null, so its destructor frees nothing and the buffer has one owner.
    TileData(TileData&& o) noexcept : data(std::exchange(o.data, nullptr)), size(o.size), polys(o.polys) {}
    TileData& operator=(TileData&& o) noexcept {
        // Swapping hands the old buffer to the source, whose destructor then frees it.
        std::swap(data, o.data);
        size = o.size;
        polys = o.polys;
        return *this;
    }
    ~TileData() { dtFree(data); }
};

// A finished tile with its column and row in the grid. The same pair is also written into the tile
// data, and that copy is what the mesh places the tile by.
struct PlacedTile {
    int x = 0;
    int z = 0;
    TileData tile;
};

/// The geometry as the library wants it, with the triangles that touch each tile.
struct Geometry {
    // Nine floats per triangle with no shared vertices: triangle t starts at float t * 9 and its
    // corners are vertices t * 3 to t * 3 + 2. Later steps index by this rule.
    std::vector<float> verts;
    std::vector<unsigned char> areas;  // walkable or not, per triangle
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    int triangle_count() const { return static_cast<int>(verts.size() / 9); }
};

/// Metres (or square metres) over a cell measure as a whole number of cells, kept within an
/// int however fine the cells.
int cells(double value) {
    // The clamp comes before the cast because casting a double too large for int is undefined. A
    // quarter of the int range leaves room for later sums, such as a tile plus its border on both
    // sides.
    return static_cast<int>(std::clamp(value, 0.0, double(std::numeric_limits<int>::max() / 4)));
}

// Copies the points into the flat layout, finds the bounds and marks the triangles gentle enough
// to walk on. One point that is not finite or lies too far out fails the whole build.
bool load_geometry(const std::vector<Vec3>& triangles, const NavMeshSettings& s, BuildContext& ctx,
                   Geometry& g) {
    const std::size_t count = triangles.size() / 3;
    if (triangles.size() % 3 != 0)
        log::warn(log::str("navigation mesh build: ", triangles.size() % 3,
                           " points after the last whole triangle are ignored"));
    // The limit keeps the float count, nine per triangle, within the int sizes the library takes.
    if (count == 0 || count > static_cast<std::size_t>(std::numeric_limits<int>::max() / 9)) {
        log::warn(count == 0 ? "navigation mesh build: no triangles"
                             : "navigation mesh build: too many triangles");
        return false;
    }
    g.verts.reserve(count * 9);
    for (std::size_t i = 0; i < count * 3; ++i) {
        const Vec3 p = triangles[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            std::abs(p.x) > kMaxWorldExtent || std::abs(p.y) > kMaxWorldExtent ||
            std::abs(p.z) > kMaxWorldExtent) {
            log::warn(log::str("navigation mesh build: point ", i, " is not a usable number"));
            return false;
        }
        g.verts.insert(g.verts.end(), {p.x, p.y, p.z});
    }
    const int nt = g.triangle_count();
    const int nv = nt * 3;
    rcCalcBounds(g.verts.data(), nv, g.bmin, g.bmax);
    std::vector<int> tris(static_cast<std::size_t>(nv));
    for (int i = 0; i < nv; ++i) tris[static_cast<std::size_t>(i)] = i;
    // The marking call writes only the triangles it finds walkable, so the rest must start as
    // null. A triangle facing down or too steep stays null, but it is still rasterised later and
    // so can block the way.
    g.areas.assign(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, s.agent_max_slope, g.verts.data(), nv, tris.data(), nt,
                            g.areas.data());
    return true;
}

// The division of the world's ground area into square tiles. With the default 64 cells of 0.25 m,
// a tile is 16 m wide.
struct TileGrid {
    int tile_size = 0;  // cells
    int tiles_x = 0;
    int tiles_z = 0;
    float tile_width = 0.0f;  // metres
};

/// Refuses a cell grid too large to build in reasonable time and memory, and a world too high
/// for the library's span heights (the spans above would be cut off without a word).
bool grid_fits(const Geometry& g, const NavMeshSettings& s) {
    // Counted as the library counts them, in float.
    const float width = g.bmax[0] - g.bmin[0], depth = g.bmax[2] - g.bmin[2];
    // Doubles hold the product without int overflow. At a cell size of 0.25 m, a world of 2048 x
    // 2048 m gives 8192 x 8192 cells, exactly the limit, and still passes.
    const double columns = std::floor(width / s.cell_size + 0.5f), rows = std::floor(depth / s.cell_size + 0.5f);
    if (columns * rows > kMaxNavGridCells) {
        log::error(log::str("navigation mesh build refused: ", width, " x ", depth, " m at cell_size ",
                            s.cell_size, " m is a grid of ", static_cast<long long>(columns), " x ",
                            static_cast<long long>(rows), " cells, more than the ",
                            static_cast<long long>(kMaxNavGridCells), " a build may take; use a larger cell_size"));
        return false;
    }
    const float height = g.bmax[1] - g.bmin[1];
    if (std::ceil(height / s.cell_height) > static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        log::error(log::str("navigation mesh build refused: the geometry is ", height, " m high, more than ",
                            RC_SPAN_MAX_HEIGHT, " cells of cell_height ", s.cell_height,
                            " m; use a larger cell_height"));
        return false;
    }
    return true;
}

// Takes the first tile size, doubling from the one asked for, whose grid fits the tile limit. For
// 8192 x 8192 cells and a size of 16, that is 262144 tiles, then 65536, then 16384, which fits at
// size 64. The starting size must be above zero.
std::optional<TileGrid> plan_tiles(const Geometry& g, const NavMeshSettings& s) {
    int gw = 0, gh = 0;
    rcCalcGridSize(g.bmin, g.bmax, s.cell_size, &gw, &gh);
    TileGrid grid;
    // Coarser tiles on huge worlds, so the tile index fits in its share of a reference.
    for (grid.tile_size = s.tile_size; grid.tile_size <= kMaxTileSize; grid.tile_size *= 2) {
        // Rounding up gives a partly filled last tile its own place, and the minimum of 1 keeps a
        // world narrower than half a cell from having no tiles.
        grid.tiles_x = std::max(1, (gw + grid.tile_size - 1) / grid.tile_size);
        grid.tiles_z = std::max(1, (gh + grid.tile_size - 1) / grid.tile_size);
        if (static_cast<long long>(grid.tiles_x) * grid.tiles_z <= (1LL << kMaxTileBits)) {
            grid.tile_width = static_cast<float>(grid.tile_size) * s.cell_size;
            return grid;
        }
    }
    log::warn("navigation mesh build: the world is too large for this cell size");
    return std::nullopt;
}

/// For each tile, the triangles whose bounds reach it (with the tile's border).
std::vector<std::vector<int>> bucket_triangles(const Geometry& g, const TileGrid& grid, float border) {
    // Stored row by row as z * tiles_x + x; build_tiles reads the buckets by the same formula.
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(grid.tiles_x * grid.tiles_z));
    for (int t = 0; t < g.triangle_count(); ++t) {
        const float* v = &g.verts[static_cast<std::size_t>(t) * 9];
        // Widened by the border because a triangle just outside a tile still lies in that tile's
        // margin and must shape its edge.
        const float minx = std::min({v[0], v[3], v[6]}) - border;
        const float maxx = std::max({v[0], v[3], v[6]}) + border;
        const float minz = std::min({v[2], v[5], v[8]}) - border;
        const float maxz = std::max({v[2], v[5], v[8]}) + border;
        // The clamp takes in positions past the world's edge and those exactly on its far side: in
        // a world two 16 m tiles wide, 32 m gives index 2, which becomes 1.
        const auto cell = [&](float w, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((w - origin) / grid.tile_width)), 0, count - 1);
        };
        const int x0 = cell(minx, g.bmin[0], grid.tiles_x), x1 = cell(maxx, g.bmin[0], grid.tiles_x);
        const int z0 = cell(minz, g.bmin[2], grid.tiles_z), z1 = cell(maxz, g.bmin[2], grid.tiles_z);
        // Only bounds are compared, so a long diagonal triangle is also listed in tiles it misses;
        // rasterising clips it there.
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                buckets[static_cast<std::size_t>(z * grid.tiles_x + x)].push_back(t);
    }
    return buckets;
}

// Converts metres to cells for one tile. Height and radius round up and climb rounds down, so
// rounding does not let the agent through where it would not fit. The defaults give 20 cells of
// height, 4 of climb and a radius of 2.
rcConfig tile_config(const NavMeshSettings& s, const Geometry& g, const TileGrid& grid, int tx, int tz) {
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope;
    // Divided in float, as the library does (0.4 / 0.1 is 4 cells of climb, not 3.99...).
    cfg.walkableHeight = cells(std::ceil(s.agent_height / s.cell_height));
    cfg.walkableClimb = cells(std::floor(s.agent_max_climb / s.cell_height));
    cfg.walkableRadius = cells(std::ceil(s.agent_radius / s.cell_size));
    cfg.maxEdgeLen = cells(s.max_edge_length / s.cell_size);
    // Already measured in cells, so unlike the lengths around it, this is not divided.
    cfg.maxSimplificationError = s.max_edge_error;
    // Areas are divided by the area of a cell: 4 square metres at 0.25 m is 4 / 0.0625 = 64 cells.
    cfg.minRegionArea = cells(s.min_region_area / (s.cell_size * s.cell_size));
    cfg.mergeRegionArea = cells(s.merge_region_area / (s.cell_size * s.cell_size));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = grid.tile_size;
    // The border lets walls just outside the tile shape its edge, so neighbours meet cleanly.
    cfg.borderSize = cfg.walkableRadius + 3;
    // The field covers the tile and its border on both sides: with a radius of 2 cells the border
    // is 5, and 64 + 2 * 5 = 74.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.cell_size * 6.0f;
    cfg.detailSampleMaxError = s.cell_height;
    const float border = static_cast<float>(cfg.borderSize) * s.cell_size;
    // The bounds must match the cell counts above: 16 m plus 1.25 m on either side is 18.5 m, or
    // 74 cells of 0.25 m.
    cfg.bmin[0] = g.bmin[0] + static_cast<float>(tx) * grid.tile_width - border;
    // Each tile keeps the full height range of the world, so height cells line up between
    // neighbours.
    cfg.bmin[1] = g.bmin[1];
    cfg.bmin[2] = g.bmin[2] + static_cast<float>(tz) * grid.tile_width - border;
    cfg.bmax[0] = g.bmin[0] + static_cast<float>(tx + 1) * grid.tile_width + border;
    cfg.bmax[1] = g.bmax[1];
    cfg.bmax[2] = g.bmin[2] + static_cast<float>(tz + 1) * grid.tile_width + border;
    return cfg;
}

/// The walkable spans of one tile: rasterised triangles, filtered for climb, ledges and headroom,
/// then eroded by the agent radius.
RecastPtr<rcCompactHeightfield> walkable_field(BuildContext& ctx, const rcConfig& cfg,
                                               const Geometry& g, const std::vector<int>& tris) {
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return nullptr;
    std::vector<int> indices;
    std::vector<unsigned char> areas;
    indices.reserve(tris.size() * 3);
    areas.reserve(tris.size());
    for (int t : tris) {
        // The indices point into the vertex array of the whole world, while the areas are a
        // compact list in the same order as this tile's triangles.
        indices.insert(indices.end(), {t * 3, t * 3 + 1, t * 3 + 2});
        areas.push_back(g.areas[static_cast<std::size_t>(t)]);
    }
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), g.triangle_count() * 3, indices.data(),
                              areas.data(), static_cast<int>(tris.size()), *solid, cfg.walkableClimb))
        return nullptr;
    // The order matters. This pass can make low obstacles walkable again, while the next two only
    // take spans away; run after them, it could bring back ledges they had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return nullptr;
    // Eroding before the regions are made keeps the polygons a radius away from walls, so path
    // queries can treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
    // Regions are grown from this distance field, so it must be built first.
    if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return nullptr;
    return chf;
}

// Traces region outlines into polygons, adds height detail and packs the result into Detour's tile
// format. Nothing comes back both for a tile without floor and for a failed step; the caller skips
// the tile in either case.
std::optional<TileData> tile_data(BuildContext& ctx, const rcConfig& cfg, const NavMeshSettings& s,
                                  rcCompactHeightfield& chf, int tx, int tz) {
    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return std::nullopt;
    // Normal for a tile that holds only walls or slopes too steep to walk.
    if (contours->nconts == 0) return std::nullopt;
    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return std::nullopt;
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return std::nullopt;
    // Polygons store vertex indices in 16 bits, with 0xffff standing for no vertex.
    if (polys->npolys == 0 || polys->nverts >= 0xffff) return std::nullopt;
    // The query filter set up in NavMesh::Impl asks for this flag; a polygon left at 0 cannot be
    // found or crossed.
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    // These pointers are borrowed from polys and detail, which must live until dtCreateNavMeshData
    // has copied them.
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour wants the agent's sizes in metres here, not in the cells used by rcConfig.
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_max_climb;
    params.tileX = tx;
    // Detour calls the second horizontal axis of the grid y; here it is the world's z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has taken the border off these bounds, so neighbouring tiles meet edge to edge.
    std::copy(polys->bmin, polys->bmin + 3, params.bmin);
    std::copy(polys->bmax, polys->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    TileData out;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return std::nullopt;
    out.polys = polys->npolys;
    return out;
}

/// Bits that number `count` things.
int bits_for(int count) {
    // Finds the smallest power of two that is not below the count: 1 needs 0 bits, 5 needs 3, 256
    // needs 8 and 257 needs 9. Stopping at 31 keeps the shift within an int.
    int bits = 0;
    while (bits < 31 && (1 << bits) < count) ++bits;
    return bits;
}

/// Runs the pipeline on every tile that has triangles; empty tiles are left out.
std::vector<PlacedTile> build_tiles(BuildContext& ctx, const NavMeshSettings& s, const Geometry& g,
                                    const TileGrid& grid) {
    // Must equal the border that tile_config works out. A smaller one here would leave triangles
    // out of a tile's margin, and its edge would no longer match its neighbour's.
    const float border = static_cast<float>(cells(std::ceil(s.agent_radius / s.cell_size)) + 3) *
                         s.cell_size;
    const auto buckets = bucket_triangles(g, grid, border);
    std::vector<PlacedTile> built;
    for (int tz = 0; tz < grid.tiles_z; ++tz)
        for (int tx = 0; tx < grid.tiles_x; ++tx) {
            const auto& tris = buckets[static_cast<std::size_t>(tz * grid.tiles_x + tx)];
            if (tris.empty()) continue;
            const rcConfig cfg = tile_config(s, g, grid, tx, tz);
            RecastPtr<rcCompactHeightfield> chf = walkable_field(ctx, cfg, g, tris);
            // A tile that fails is left out and the others go on; the build gives up only when no
            // tile comes through.
            if (!chf) continue;
            if (std::optional<TileData> tile = tile_data(ctx, cfg, s, *chf, tx, tz))
                built.push_back(PlacedTile{tx, tz, std::move(*tile)});
        }
    return built;
}

/// Puts the built tiles into one mesh, sized to what they hold.
std::unique_ptr<dtNavMesh, NavMeshDeleter> assemble(std::vector<PlacedTile>& built, const Geometry& g,
                                                    const TileGrid& grid, std::size_t& polygons) {
    int most_polys = 1;
    for (const PlacedTile& t : built) most_polys = std::max(most_polys, t.tile.polys);
    // Bits are counted from the tiles that were built and the fullest of them, not from the whole
    // grid. 300 tiles with up to 90 polygons need 9 + 7 = 16 bits, well within 22.
    const int tile_bits = bits_for(static_cast<int>(built.size()));
    const int poly_bits = bits_for(most_polys);
    if (tile_bits + poly_bits > kRefBits) {
        log::warn("navigation mesh build: too many polygons; use a larger cell size");
        return nullptr;
    }
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    // The origin and tile width must be those used in tile_config, since Detour works out from
    // them which tile a position falls in.
    std::copy(g.bmin, g.bmin + 3, params.orig);
    params.tileWidth = grid.tile_width;
    params.tileHeight = grid.tile_width;
    params.maxTiles = 1 << tile_bits;
    params.maxPolys = 1 << poly_bits;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        log::warn("navigation mesh build: the mesh could not be set up");
        return nullptr;
    }
    polygons = 0;
    for (PlacedTile& t : built) {
        // With this flag the mesh frees the data once it has accepted the tile. If it refuses, the
        // data stays with the TileData, which frees it, and the tile's polygons are not counted.
        if (dtStatusFailed(mesh->addTile(t.tile.data, t.tile.size, DT_TILE_FREE_DATA, 0, nullptr)))
            continue;
        t.tile.data = nullptr;  // the mesh owns it now
        polygons += static_cast<std::size_t>(t.tile.polys);
    }
    return mesh;
}

}  // namespace

bool build_nav_tiles(const std::vector<Vec3>& triangles, const NavMeshSettings& s, NavMesh::Impl& impl) {
    // Checked before anything else because the steps below divide by the cell sizes and the tile
    // size.
    if (const auto problems = settings_problems(s); !problems.empty()) {
        for (const NavSettingsProblem& p : problems)
            log::error("navigation mesh build refused: " + p.text());
        return false;
    }
    BuildContext ctx;
    Geometry g;
    if (!load_geometry(triangles, s, ctx, g)) return false;
    // Comes before plan_tiles so that the cell counts are known to be bounded before they are
    // turned into ints.
    if (!grid_fits(g, s)) return false;
    const std::optional<TileGrid> grid = plan_tiles(g, s);
    if (!grid) return false;
    std::vector<PlacedTile> built = build_tiles(ctx, s, g, *grid);
    if (built.empty()) {
        log::warn("navigation mesh build: no walkable area in the geometry");
        return false;
    }
    std::size_t polygons = 0;
    auto mesh = assemble(built, g, *grid, polygons);
    if (!mesh) return false;
    std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query(dtAllocNavMeshQuery());
    // The query keeps a plain pointer to the mesh. Moving the unique_ptr below does not move the
    // mesh itself, so that pointer stays good.
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        log::warn("navigation mesh build: the query could not be set up");
        return false;
    }
    // Nothing after this point can fail, so a false return leaves impl as the caller passed it.
    impl.settings = s;
    impl.mesh = std::move(mesh);
    impl.query = std::move(query);
    impl.polygons = polygons;
    impl.tiles = built.size();
    return true;
}

}  // namespace engine
