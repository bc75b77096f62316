/*
 * Checks the triangle list that physics gives for its static geometry: which colliders contribute,
 * where their corners lie and which way the faces wind. The list is flat, three world-space
 * corners to a triangle, and expect_facing_out and reach turn it into checks on winding and
 * extent. Colliders are added, posed and queried without stepping a frame, so the list must follow
 * the current state. Objects are deactivated between queries where a later one must not see them.
 */
#include "physics_fixture.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using StaticTriangles = PhysicsTest;

/// Every triangle's normal (cross(b - a, c - a)) points away from `inside`.
void expect_facing_out(const std::vector<Vec3>& t, Vec3 inside) {
    // Walks the corners in threes; the bound keeps i + 2 inside the list, so a leftover corner or
    // two is not read.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vec3 n = glm::cross(t[i + 1] - t[i], t[i + 2] - t[i]);
        const Vec3 mid = (t[i] + t[i + 1] + t[i + 2]) / 3.0f;
        // The line from `inside` to the triangle's middle must run with the normal. This holds for
        // convex shapes around `inside`, and the strict comparison also fails a triangle of no
        // area, whose normal is zero.
        EXPECT_GT(glm::dot(n, mid - inside), 0.0f) << "triangle " << i / 3;
    }
}

TEST_F(StaticTriangles, ABoxGivesTwelveOutwardTrianglesAtItsPose) {
    SceneObject& b = box("b", {10, 0, 0}, {2, 2, 2});
    b.transform().set_euler_angles({0, 45, 0});
    const auto t = physics.static_triangles(kAllLayers);
    // Six faces of two triangles with three corners each.
    ASSERT_EQ(t.size(), 36u);
    expect_facing_out(t, {10, 0, 0});
    for (const Vec3& v : t) {
        EXPECT_NEAR(std::abs(v.y), 1.0f, 1e-3f);
        // Turning about y keeps the corners at heights of 1 and -1, and each stays sqrt(1 + 1)
        // from the vertical axis through x 10.
        EXPECT_NEAR(glm::length(Vec2(v.x - 10, v.z)), std::sqrt(2.0f), 1e-3f);
    }
}

TEST_F(StaticTriangles, OnlyStaticSolidCollidersOnMaskedLayersCount) {
    box("ground", {0, 0, 0}, {1, 1, 1}, 0);
    box("other_layer", {5, 0, 0}, {1, 1, 1}, 9);
    trigger_box("zone", {0, 5, 0});
    kinematic_ball("ball", {0, 9, 0});
    object_at("walker", {0, 12, 0}).add<CharacterMover>();
    // Only the two plain boxes count, 36 corners each. The trigger, the kinematic ball and the
    // character mover add nothing even with all layers admitted.
    EXPECT_EQ(physics.static_triangles(kAllLayers).size(), 72u);
    EXPECT_EQ(physics.static_triangles(layer_bit(0)).size(), 36u);
    EXPECT_EQ(physics.static_triangles(layer_bit(9)).size(), 36u);
    EXPECT_TRUE(physics.static_triangles(layer_bit(3)).empty());
}

TEST_F(StaticTriangles, MeshesKeepTheirWindingAndHeightFieldsFaceUp) {
    SceneObject& rock = object_at("rock", {0, 0, 0});
    rock.add<MeshCollider>().set_mesh(box_mesh({2, 2, 2}));
    rock.transform().set_local_scale({1, -1, 1});  // a mirror must not turn it inside out
    // Mirroring one axis reverses the winding of every triangle, so the corner order has to be
    // swapped back for the normals to face out.
    expect_facing_out(physics.static_triangles(kAllLayers), {0, 0, 0});
    // Takes the rock out of the next query, which must hold the land alone.
    rock.set_active(false);

    SceneObject& land = object_at("land", {0, 0, 0});
    land.add<HeightFieldCollider>().set_heights(4, 3, {0, 1, 0, 1, 2, 3, 2, 1, 0, 0, 1, 1}, {6, 4});
    const auto t = physics.static_triangles(kAllLayers);
    // A grid of 4 by 3 samples has 3 x 2 cells, each of two triangles with three corners: 36 in
    // all.
    ASSERT_EQ(t.size(), 3u * 2 * 3 * 2);
    for (std::size_t i = 0; i < t.size(); i += 3)
        EXPECT_GT(glm::cross(t[i + 1] - t[i], t[i + 2] - t[i]).y, 0.0f);
    float top = 0;
    for (const Vec3& v : t) top = std::max(top, v.y);
    // The largest height given is 3, and it must come through unscaled.
    EXPECT_NEAR(top, 3.0f, 1e-4f);
}

TEST_F(StaticTriangles, SpheresAndCapsulesComeAsClosedHulls) {
    SceneObject& ball = object_at("ball", {0, 3, 0});
    ball.add<SphereCollider>().set_radius(1);
    const auto t = physics.static_triangles(kAllLayers);
    // Asks for at least 20 triangles rather than an exact count, so the hull may be finer.
    ASSERT_GE(t.size(), 3u * 20);
    expect_facing_out(t, {0, 3, 0});
    for (const Vec3& v : t) EXPECT_NEAR(glm::distance(v, Vec3(0, 3, 0)), 1.0f, 0.05f);
}

/// The largest distance of `t`'s corners from `centre` along each axis.
Vec3 reach(const std::vector<Vec3>& t, Vec3 centre) {
    // Starting from zero means an empty list gives a reach of zero, which then fails against any
    // real shape.
    Vec3 out(0);
    for (const Vec3& v : t) out = glm::max(out, glm::abs(v - centre));
    return out;
}

TEST_F(StaticTriangles, EachSphereAndCapsuleHasTheHullOfItsOwnSizeAndAxis) {
    // Hulls of equal shapes are shared: shapes that differ in one measure must not share one,
    // and a shared one must stand where each of its colliders stands.
    struct Shape {
        const char* what;
        float radius;
        float height;  ///< 0: a sphere
        CapsuleAxis axis;
        // Half the height along the capsule's axis and the radius across it: radius 1 and height 4
        // along y reach (1, 2, 1).
        Vec3 reach;
    };
    // Neighbouring cases differ in a single measure. The taller capsule changes only the height of
    // the upright one, the thicker only the radius of the taller, and the last two only the axis
    // of the upright.
    const Shape shapes[] = {
        {"unit ball", 1, 0, CapsuleAxis::y, {1, 1, 1}},
        {"wider ball", 1.5f, 0, CapsuleAxis::y, {1.5f, 1.5f, 1.5f}},
        {"upright capsule", 1, 4, CapsuleAxis::y, {1, 2, 1}},
        {"taller capsule", 1, 6, CapsuleAxis::y, {1, 3, 1}},
        {"thicker capsule", 1.5f, 6, CapsuleAxis::y, {1.5f, 3, 1.5f}},
        {"lying capsule", 1, 4, CapsuleAxis::x, {2, 1, 1}},
        {"capsule along z", 1, 4, CapsuleAxis::z, {1, 1, 2}},
    };
    // The second round asks for the same shapes again at (50, 3, -20). A hull kept from the first
    // round must be placed at the new collider, not left at (0, 3, 0).
    for (int round = 0; round < 2; ++round) {
        for (const Shape& s : shapes) {
            SCOPED_TRACE(std::string(s.what) + (round ? " again, elsewhere" : ""));
            const Vec3 at(round * 50.0f, 3, -round * 20.0f);
            SceneObject& o = object_at(s.what, at);
            if (s.height == 0) {
                o.add<SphereCollider>().set_radius(s.radius);
            } else {
                auto& capsule = o.add<CapsuleCollider>();
                capsule.set_radius(s.radius);
                capsule.set_height(s.height);
                capsule.set_direction(s.axis);
            }
            const auto t = physics.static_triangles(kAllLayers);
            ASSERT_GE(t.size(), 3u * 20);
            expect_facing_out(t, at);
            const Vec3 got = reach(t, at);
            // A hull samples its shape in a few dozen directions, so it falls a little short.
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(got[axis], s.reach[axis], 0.06f * s.reach[axis]) << "axis " << axis;
            // Leaves one active shape at a time; otherwise the next list would mix two hulls and
            // its reach would be wrong.
            o.set_active(false);
        }
    }
}

}  // namespace
}  // namespace engine::testing
