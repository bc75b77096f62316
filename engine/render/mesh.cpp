/*
 * Builds triangle meshes of boxes, rounded shapes, quads, planes and height fields, and keeps
 * shared primitives at several levels of detail. The makers add vertices to a MeshBuilder, join
 * them by index, and take the finished mesh. The builder turns triangles to agree with their
 * corner normals, so a maker must supply correct normals but need not care about winding.
 * primitive_mesh builds its meshes once and hands out the same instances afterwards, and
 * detail_segments reads the table that shapes them.
 */
#include "engine/render/mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// A sphere at this limit both ways has 257 * 257 = 66049 vertices, more than 16-bit indices could
// address.
constexpr int kMaxTessellation = 256;

// `minimum` is the fewest divisions that still give the shape; zero and negative requests end
// there too.
int tessellation(int requested, int minimum) {
    return std::clamp(requested, minimum, kMaxTessellation);
}

/// Collects vertices and triangles; each triangle is turned so that its winding agrees with
/// the normals of its corners, and degenerate ones (at the poles of a sphere) are dropped.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) { mesh_.name = std::move(name); }

    // The three arrays grow together, so one index serves them all. The normal may have any length
    // but zero, as it is normalized here.
    uint32_t vertex(Vec3 position, Vec3 normal, Vec2 uv) {
        mesh_.positions.push_back(position);
        mesh_.normals.push_back(normalized(normal));
        mesh_.uvs.push_back(uv);
        return uint32_t(mesh_.positions.size() - 1);
    }

    // The corners must have been added already, since their positions and normals are read here.
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh_.positions;
        const Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        // The cross product is twice the triangle's area long, so this drops areas below 5e-7
        // square units.
        if (glm::dot(face, face) < 1e-12f) return;
        const Vec3 expected = mesh_.normals[a] + mesh_.normals[b] + mesh_.normals[c];
        // Swapping two corners reverses the winding and leaves the surface as it was.
        if (glm::dot(face, expected) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    /// Two triangles over corners given in order around the quad.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        // The diagonal runs from a to c. At a pole two corners all but coincide, so one triangle
        // is dropped and the other still closes the surface.
        triangle(a, b, c);
        triangle(a, c, d);
    }

    uint32_t next_index() const { return uint32_t(mesh_.positions.size()); }
    // Moves the mesh out, so the builder is finished after this call.
    Mesh take() { return std::move(mesh_); }

private:
    Mesh mesh_;
};

/// One flat face of a box: `normal` outward, `u` and `v` spanning it.
void box_face(MeshBuilder& b, Vec3 half, Vec3 normal, Vec3 u, Vec3 v) {
    // The products go component by component: for a box of size (2, 4, 6), `half` is (1, 2, 3) and
    // the +X face is centred at (1, 0, 0).
    const Vec3 centre = normal * half;
    const Vec3 du = u * half;
    const Vec3 dv = v * half;
    const uint32_t first = b.vertex(centre - du - dv, normal, {0, 0});
    b.vertex(centre + du - dv, normal, {1, 0});
    b.vertex(centre + du + dv, normal, {1, 1});
    b.vertex(centre - du + dv, normal, {0, 1});
    b.quad(first, first + 1, first + 2, first + 3);
}

/// A ring of vertices at height `y`, with `segments + 1` vertices so the texture seam closes.
uint32_t ring(MeshBuilder& b, int segments, float radius, float y, Vec3 centre_for_normals,
              float v_coord) {
    const uint32_t first = b.next_index();
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2.0f * kPi * float(s) / float(segments);
        const Vec3 p{radius * std::cos(phi), y, radius * std::sin(phi)};
        // The normal points away from the given centre: radially for a sphere's centre, level for
        // a centre at the ring's own height, as on a cylinder's side.
        b.vertex(p, p - centre_for_normals, {float(s) / float(segments), v_coord});
    }
    return first;
}

// Joins two rings, each of `segments + 1` consecutive vertices. Which one is really lower does not
// matter: rounded() passes the upper one first, and triangle() settles the winding.
void strip(MeshBuilder& b, uint32_t lower, uint32_t upper, int segments) {
    for (int s = 0; s < segments; ++s)
        b.quad(lower + s, lower + s + 1, upper + s + 1, upper + s);
}

/// A flat disc closing a cylinder end.
void cap(MeshBuilder& b, int segments, float radius, float y, float facing) {
    const Vec3 normal{0, facing, 0};
    // The disc has its own vertices, apart from the side's rim, because its normals differ;
    // sharing them would shade the edge as if it were round.
    const uint32_t centre = b.vertex({0, y, 0}, normal, {0.5f, 0.5f});
    const uint32_t first = b.next_index();
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2.0f * kPi * float(s) / float(segments);
        const float cx = std::cos(phi), cz = std::sin(phi);
        b.vertex({radius * cx, y, radius * cz}, normal, {0.5f + 0.5f * cx, 0.5f + 0.5f * cz});
    }
    // A fan about the centre; the last rim vertex repeats the first position, so no index has to
    // wrap.
    for (int s = 0; s < segments; ++s) b.triangle(centre, first + s, first + s + 1);
}

/// Latitude rings of a sphere of `radius`; the upper half is lifted by `lift` and the lower
/// half lowered by it (a capsule; `rings` even), the equator ring doubled when `lift` is not 0.
Mesh rounded(std::string name, float radius, float lift, int segments, int rings) {
    MeshBuilder b(std::move(name));
    struct Ring {
        float theta;
        float offset;
    };
    std::vector<Ring> list;
    const int half = rings / 2;
    // From the top pole down. With radius 0.5, lift 0.5 and 4 rings, the heights are 1, 0.85, 0.5,
    // -0.5, -0.85 and -1.
    for (int r = 0; r <= rings; ++r) {
        const float theta = kPi * float(r) / float(rings);
        if (lift != 0 && r == half) {
            list.push_back({theta, lift});  // the equator twice: the straight side between
            list.push_back({theta, -lift});
        } else {
            list.push_back({theta, r < half ? lift : -lift});
        }
    }
    uint32_t previous = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const float y = radius * std::cos(list[i].theta) + list[i].offset;
        const float ring_radius = radius * std::sin(list[i].theta);
        // The centre for the normals moves with its half, so each half is shaded as part of its
        // own sphere. The texture's v falls from 1 to 0 by ring count, not by height.
        const uint32_t current = ring(b, segments, ring_radius, y, {0, list[i].offset, 0},
                                      1.0f - float(i) / float(list.size() - 1));
        // The first ring has none above it to join.
        if (i > 0) strip(b, previous, current, segments);
        previous = current;
    }
    return b.take();
}

}  // namespace

Vec3 Mesh::bounds_min() const {
    // Starts from a real vertex, because starting from zero would stretch the bounds of a mesh
    // that lies away from the origin. An empty mesh gives zero.
    Vec3 lo = positions.empty() ? Vec3{0, 0, 0} : positions.front();
    for (const Vec3& p : positions) lo = glm::min(lo, p);
    return lo;
}

Vec3 Mesh::bounds_max() const {
    Vec3 hi = positions.empty() ? Vec3{0, 0, 0} : positions.front();
    for (const Vec3& p : positions) hi = glm::max(hi, p);
    return hi;
}

// Each face gets four vertices of its own, 24 in all, so the edges stay sharp.
Mesh make_box(Vec3 size) {
    MeshBuilder b("Cube");
    const Vec3 half = size * 0.5f;
    box_face(b, half, axis::right, axis::forward, axis::up);
    box_face(b, half, axis::left, axis::back, axis::up);
    box_face(b, half, axis::up, axis::right, axis::forward);
    box_face(b, half, axis::down, axis::right, axis::back);
    box_face(b, half, axis::forward, axis::left, axis::up);
    box_face(b, half, axis::back, axis::right, axis::up);
    return b.take();
}

Mesh make_sphere(float radius, int segments, int rings) {
    // The least is 3 segments and 2 rings: a pole, the equator and a pole. A lift of exactly 0
    // keeps the equator single.
    return rounded("Sphere", radius, 0.0f, tessellation(segments, 3), tessellation(rings, 2));
}

Mesh make_capsule(float radius, float height, int segments, int rings) {
    // `height` includes both round ends: 2 high with radius 0.5 gives a lift of 0.5. A height
    // under twice the radius gives 0, a plain sphere.
    const float lift = std::max(0.0f, height * 0.5f - radius);
    rings = tessellation(rings, 2);
    // Rounding up after the clamp cannot pass the limit, as 256 is itself even.
    rings += rings % 2;  // an even count puts a ring on the equator, where the side begins
    return rounded("Capsule", radius, lift, tessellation(segments, 3), rings);
}

Mesh make_cylinder(float radius, float height, int segments) {
    segments = tessellation(segments, 3);
    MeshBuilder b("Cylinder");
    const float half = height * 0.5f;
    // Each ring is its own centre height, so the side's normals have no vertical part.
    const uint32_t lower = ring(b, segments, radius, -half, {0, -half, 0}, 0.0f);
    const uint32_t upper = ring(b, segments, radius, half, {0, half, 0}, 1.0f);
    strip(b, lower, upper, segments);
    cap(b, segments, radius, half, 1.0f);
    cap(b, segments, radius, -half, -1.0f);
    return b.take();
}

Mesh make_quad(Vec2 size) {
    MeshBuilder b("Quad");
    // Centred on the origin with its normals pointing back, so it faces a viewer who looks
    // forward.
    const Vec2 h = size * 0.5f;
    const uint32_t first = b.vertex({-h.x, -h.y, 0}, axis::back, {0, 0});
    b.vertex({h.x, -h.y, 0}, axis::back, {1, 0});
    b.vertex({h.x, h.y, 0}, axis::back, {1, 1});
    b.vertex({-h.x, h.y, 0}, axis::back, {0, 1});
    b.quad(first, first + 1, first + 2, first + 3);
    return b.take();
}

Mesh make_plane(Vec2 size, int cells) {
    // At least one cell, which also keeps the divisions below from dividing by zero.
    cells = tessellation(cells, 1);
    MeshBuilder b("Plane");
    const uint32_t first = b.next_index();
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const float u = float(x) / float(cells), v = float(z) / float(cells);
            b.vertex({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, axis::up, {u, v});
        }
    }
    // A row has one vertex more than it has cells, so adding this steps to the same place in the
    // next row.
    const uint32_t row = uint32_t(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const uint32_t a = first + uint32_t(z) * row + uint32_t(x);
            b.quad(a, a + 1, a + row + 1, a + row);
        }
    return b.take();
}

// Returns an empty text for a usable grid, otherwise the first fault found, worded to follow a
// caller's message.
std::string height_field_fault(int columns, int rows, const std::vector<float>& heights, Vec2 size) {
    if (columns < 2 || rows < 2) return "it needs at least 2 x 2 samples";
    if (columns > kMaxHeightFieldSide || rows > kMaxHeightFieldSide) return "it has too many samples";
    // The side checks come first, so a negative count cannot turn into a huge unsigned number
    // here.
    if (heights.size() != std::size_t(columns) * std::size_t(rows))
        return "it holds " + std::to_string(heights.size()) + " heights for " + std::to_string(columns) +
               " x " + std::to_string(rows) + " samples";
    // Negated comparisons, so that a NaN is refused as well.
    if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return "its size is not above zero";
    for (float h : heights)
        if (!std::isfinite(h)) return "a height is not finite";
    return {};
}

namespace {
// Cells a side of a height field's tiles of triangles.
constexpr int kHeightFieldTile = 8;
}  // namespace

Mesh make_height_field(int columns, int rows, const std::vector<float>& heights, Vec2 size) {
    MeshBuilder b("HeightField");
    // A faulty grid gives a mesh without vertices. Past this point both sides have at least 2
    // samples, so the divisions below are by 1 or more.
    if (!height_field_fault(columns, rows, heights, size).empty()) return b.take();
    const float dx = size.x / float(columns - 1), dz = size.y / float(rows - 1);
    const auto h = [&](int i, int j) {
        return heights[std::size_t(std::clamp(j, 0, rows - 1)) * std::size_t(columns) +
                       std::size_t(std::clamp(i, 0, columns - 1))];
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // The slope across the neighbours on each side (one-sided along the edges).
            const int i0 = std::max(i - 1, 0), i1 = std::min(i + 1, columns - 1);
            const int j0 = std::max(j - 1, 0), j1 = std::min(j + 1, rows - 1);
            // The span is two cells inside and one at an edge, never zero. Neighbours of height 1
            // and 3 with dx = 2 give (3 - 1) / (2 * 2) = 0.5.
            const float slope_x = (h(i1, j) - h(i0, j)) / (float(i1 - i0) * dx);
            const float slope_z = (h(i, j1) - h(i, j0)) / (float(j1 - j0) * dz);
            // A surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz), which vertex() brings to
            // unit length.
            b.vertex({float(i) * dx, h(i, j), float(j) * dz}, {-slope_x, 1.0f, -slope_z},
                     {float(i) / float(columns - 1), float(j) / float(rows - 1)});
        }
    // Relies on the loop above having added the vertices row after row, starting at index 0.
    const auto at = [&](int i, int j) { return uint32_t(j) * uint32_t(columns) + uint32_t(i); };
    // Tile by tile of cells, so each run of triangles lies together and a drawing can leave out
    // the runs out of view.
    for (int tj = 0; tj + 1 < rows; tj += kHeightFieldTile)
        for (int ti = 0; ti + 1 < columns; ti += kHeightFieldTile)
            for (int j = tj; j < std::min(tj + kHeightFieldTile, rows - 1); ++j)
                for (int i = ti; i < std::min(ti + kHeightFieldTile, columns - 1); ++i) {
                    // Both triangles share the diagonal from (i, j + 1) to (i + 1, j), which
                    // decides the surface between samples: with those two corners at 0 and the
                    // others at 1, the cell's middle is at 0, where the other diagonal would give
                    // 1.
                    b.triangle(at(i, j), at(i, j + 1), at(i + 1, j));
                    b.triangle(at(i + 1, j), at(i, j + 1), at(i + 1, j + 1));
                }
    return b.take();
}

namespace {

struct Tessellation {
    int segments, rings;
};
// From finest to coarsest. detail_level relies on the segments falling with the level: 6 suit a
// radius up to about 3.8 pixels, as 2 * pi * 3.8 / 6 is just under 4.
constexpr std::array<Tessellation, kDetailLevels> kDetail = {{{24, 16}, {16, 10}, {10, 6}, {6, 4}}};

int clamp_level(int level) { return std::clamp(level, 0, kDetailLevels - 1); }

using PrimitiveLevels = std::array<std::shared_ptr<const Mesh>, kDetailLevels>;

/// Every level of a rounded primitive; the one mesh of a flat one at every level.
PrimitiveLevels levels_of(Primitive primitive) {
    // Flat shapes ignore the tessellation. The round ones have radius 0.5, which facet_radius
    // counts on.
    const auto make = [primitive](Tessellation t) {
        switch (primitive) {
        case Primitive::box: return make_box({1, 1, 1});
        case Primitive::sphere: return make_sphere(0.5f, t.segments, t.rings);
        case Primitive::capsule: return make_capsule(0.5f, 2.0f, t.segments, t.rings);
        case Primitive::cylinder: return make_cylinder(0.5f, 2.0f, t.segments);
        case Primitive::quad: return make_quad({1, 1});
        case Primitive::plane: return make_plane({10, 10}, 10);
        }
        return Mesh{};
    };
    const bool rounded =
        primitive == Primitive::sphere || primitive == Primitive::capsule || primitive == Primitive::cylinder;
    PrimitiveLevels levels;
    // Level 0 has to be built first, since the other levels of a flat shape point to it.
    for (std::size_t level = 0; level < levels.size(); ++level)
        levels[level] = rounded || level == 0 ? std::make_shared<const Mesh>(make(kDetail[level])) : levels[0];
    return levels;
}

}  // namespace

int detail_segments(int level) { return kDetail[std::size_t(clamp_level(level))].segments; }

// Every level of every primitive is built on the first call and kept until the program ends. The
// list is indexed by the enum's value, so its order must match the enumerators'. A level out of
// range gives the nearest one.
const std::shared_ptr<const Mesh>& primitive_mesh(Primitive primitive, int level) {
    static const std::array<PrimitiveLevels, 6> meshes = {
        levels_of(Primitive::box),  levels_of(Primitive::sphere), levels_of(Primitive::capsule),
        levels_of(Primitive::cylinder), levels_of(Primitive::quad), levels_of(Primitive::plane),
    };
    return meshes[std::size_t(primitive)][std::size_t(clamp_level(level))];
}

float facet_radius(Primitive primitive, Vec3 scale) {
    // Half the scale is the radius, as the primitives have radius 0.5: a sphere scaled by (2, 4,
    // 2) counts as 2. The absolute value lets a mirrored object keep its size.
    const Vec3 s = glm::abs(scale) * 0.5f;
    switch (primitive) {
    case Primitive::sphere:
    case Primitive::capsule:
        return std::max({s.x, s.y, s.z});
    case Primitive::cylinder:
        // Stretching a cylinder along its axis does not widen its facets, so y is left out.
        return std::max(s.x, s.z);
    case Primitive::box:
    case Primitive::quad:
    case Primitive::plane:
        break;
    }
    return 0.0f;  // flat faces: no facets to keep small
}

// Matches the exact spelling, capitals included. "Box" is a second name for the box, which
// primitive_name writes as "Cube".
std::optional<Primitive> primitive_from_name(std::string_view name) {
    if (name == "Cube" || name == "Box") return Primitive::box;
    if (name == "Sphere") return Primitive::sphere;
    if (name == "Capsule") return Primitive::capsule;
    if (name == "Cylinder") return Primitive::cylinder;
    if (name == "Quad") return Primitive::quad;
    if (name == "Plane") return Primitive::plane;
    return std::nullopt;
}

std::string_view primitive_name(Primitive primitive) {
    switch (primitive) {
        case Primitive::box: return "Cube";
        case Primitive::sphere: return "Sphere";
        case Primitive::capsule: return "Capsule";
        case Primitive::cylinder: return "Cylinder";
        case Primitive::quad: return "Quad";
        case Primitive::plane: return "Plane";
    }
    // Reached only by a value outside the enumerators.
    return "Cube";
}

}  // namespace engine
