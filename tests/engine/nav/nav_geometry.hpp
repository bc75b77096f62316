#pragma once
// Small pieces of level geometry for navigation tests, wound as physics winds static triangles:
// cross(b - a, c - a) points out of the solid (up, for ground).
#include "engine/math/math.hpp"

#include <vector>

namespace engine::testing {

using Triangles = std::vector<Vec3>;

/// A level rectangle from (x0, z0) to (x1, z1) at height y, facing up.
inline Triangles ground(float x0, float z0, float x1, float z1, float y = 0.0f) {
    const Vec3 a{x0, y, z0}, b{x0, y, z1}, c{x1, y, z1}, d{x1, y, z0};
    return {a, b, c, a, c, d};
}

/// A ramp over x from x0 to x1 rising from y0 to y1, across z0..z1.
inline Triangles ramp(float x0, float x1, float z0, float z1, float y0, float y1) {
    const Vec3 a{x0, y0, z0}, b{x0, y0, z1}, c{x1, y1, z1}, d{x1, y1, z0};
    return {a, b, c, a, c, d};
}

/// A solid box, every face facing out.
inline Triangles box(Vec3 lo, Vec3 hi) {
    const Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                       {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3},
                             {1, 2, 6, 5}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    Triangles out;
    for (const auto& f : faces) {
        Vec3 q[4] = {p[f[0]], p[f[1]], p[f[2]], p[f[3]]};
        // Keep each face's winding facing away from the box centre, whatever order it was listed in.
        const Vec3 centre = (lo + hi) * 0.5f;
        const Vec3 n = glm::cross(q[1] - q[0], q[2] - q[0]);
        if (glm::dot(n, q[0] - centre) < 0) std::swap(q[1], q[3]);
        out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    return out;
}

inline Triangles operator+(Triangles a, const Triangles& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace engine::testing
