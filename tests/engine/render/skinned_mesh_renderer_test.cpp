#include "engine/data/data.hpp"
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

/// A limb of two bones: "Upper" at 1 m up, "Lower" 0.5 m below it (the joint), and a skin on
/// the limb's root whose capsule hangs from the lower bone and blends with the upper within
/// `reach` of the joint.
class Skin : public ::testing::Test {
protected:
    Skin() {
        register_render_types();
        root.transform().set_position({3, 0, 2});
        upper.transform().set_local_position({0, 1, 0});
        lower.transform().set_local_position({0, -0.5f, 0});
    }

    SkinnedMeshRenderer& make_skin(float reach = 0.2f) {
        auto& skin = world.create_object("Skin", &root).add<SkinnedMeshRenderer>();
        skin.bones = {&upper, &lower};
        skin.parts = {SkinPart{.mesh = "Capsule", .bone = 1, .position = {0, -0.25f, 0}, .scale = {0.1f, 0.25f, 0.1f},
                               .joint_bone = 0, .joint_reach = reach}};
        skin.rest_here();
        return skin;
    }

    /// Where vertex `i` of the skin at `level` is drawn now.
    static Vec3 drawn(const SkinnedMeshRenderer& skin, std::size_t i, int level = 0) {
        const Mesh& mesh = *skin.mesh(level);
        const std::vector<Mat4> bones = skin.skin_matrices();
        const Vec4 v(mesh.positions[i], 1.0f);
        const Vec2 b = mesh.bone_indices[i], w = mesh.bone_weights[i];
        return Vec3(bones[std::size_t(b.x)] * v * w.x + bones[std::size_t(b.y)] * v * w.y);
    }

    World world;
    SceneObject& root = world.create_object("Limb");
    SceneObject& upper = world.create_object("Upper", &root);
    SceneObject& lower = world.create_object("Lower", &upper);
};

TEST_F(Skin, VerticesNearTheJointShareTheirWeightWithTheBoneAboveAndTheRestFollowTheirOwn) {
    const SkinnedMeshRenderer& skin = make_skin();
    const Mesh& mesh = *skin.mesh();
    ASSERT_GT(mesh.vertex_count(), 0u);
    ASSERT_EQ(mesh.bone_indices.size(), mesh.vertex_count());
    ASSERT_EQ(mesh.bone_weights.size(), mesh.vertex_count());
    bool blended = false, own = false;
    for (std::size_t i = 0; i < mesh.vertex_count(); ++i) {
        const Vec2 w = mesh.bone_weights[i];
        EXPECT_FLOAT_EQ(w.x + w.y, 1.0f);
        EXPECT_EQ(mesh.bone_indices[i], Vec2(1, 0));
        // Skin space is the limb's: the joint is 0.5 m up.
        const float from_joint = distance(mesh.positions[i], Vec3(0, 0.5f, 0));
        if (from_joint >= 0.2f) EXPECT_FLOAT_EQ(w.y, 0.0f) << "beyond the reach: on its own bone";
        else EXPECT_NEAR(w.y, 0.5f * (1.0f - from_joint / 0.2f), 1e-4f);
        blended |= w.y > 0.2f;
        own |= w.y == 0.0f;
    }
    EXPECT_TRUE(blended && own);
}

TEST_F(Skin, AtRestEveryVertexIsDrawnWhereThePartStandsAndABentJointBlendsTheTwoBones) {
    SkinnedMeshRenderer& skin = make_skin();
    const Mesh& mesh = *skin.mesh();
    // At rest: where the capsule would stand on the lower bone, in the world.
    for (std::size_t i = 0; i < mesh.vertex_count(); ++i)
        EXPECT_LT(distance(drawn(skin, i), mesh.positions[i] + Vec3(3, 0, 2)), 1e-4f) << i;

    // The knee bends 90 degrees and the limb walks on: the far vertices go with the lower bone,
    // the joint's halfway between the two bones' reach of them.
    lower.transform().set_local_rotation(euler(90, 0, 0));
    root.transform().set_position({5, 0, 2});
    const Mat4 lower_now = glm::translate(Mat4(1), lower.transform().position()) * glm::mat4_cast(lower.transform().rotation());
    const Mat4 upper_now = glm::translate(Mat4(1), upper.transform().position()) * glm::mat4_cast(upper.transform().rotation());
    for (std::size_t i = 0; i < mesh.vertex_count(); ++i) {
        const Vec3 on_lower = Vec3(lower_now * Vec4(mesh.positions[i] - Vec3(0, 0.5f, 0), 1));
        const Vec3 on_upper = Vec3(upper_now * Vec4(mesh.positions[i] - Vec3(0, 1, 0), 1));
        const float w = mesh.bone_weights[i].y;
        EXPECT_LT(distance(drawn(skin, i), on_lower * (1 - w) + on_upper * w), 1e-4f) << i;
    }
}

TEST_F(Skin, PartsOnMissingBonesOrOfUnknownShapesAreLeftOutAndAGoneBoneStaysAtRest) {
    SkinnedMeshRenderer& skin = make_skin();
    const std::size_t capsule = skin.mesh()->vertex_count();
    skin.parts.push_back({.mesh = "Teapot", .bone = 0});
    skin.parts.push_back({.mesh = "Sphere", .bone = 2});
    skin.parts.push_back({.mesh = "Sphere", .bone = -1});
    skin.rest_here();
    EXPECT_EQ(skin.mesh()->vertex_count(), capsule);

    world.destroy(lower);
    world.step(1.0 / 60.0);
    const std::vector<Mat4> bones = skin.skin_matrices();
    ASSERT_EQ(bones.size(), 2u);
    EXPECT_LT(distance(Vec3(bones[1] * Vec4(0, 0, 0, 1)), Vec3(3, 0, 2)), 1e-5f) << "at the skin's own place";
}

TEST_F(Skin, RestingAgainBuildsTheSkinAnewFromTheBonesWhereTheyStand) {
    SkinnedMeshRenderer& skin = make_skin();
    const std::shared_ptr<const Mesh> first = skin.mesh();
    const std::shared_ptr<const Mesh> coarse_before = skin.mesh(2);
    lower.transform().set_local_rotation(euler(90, 0, 0));
    skin.rest_here();
    const std::shared_ptr<const Mesh> second = skin.mesh();
    ASSERT_NE(second, first);
    EXPECT_NE(skin.mesh(2), coarse_before) << "every level is built anew";
    // Bent at rest, the capsule's far end points along +Z from the joint instead of down.
    const auto lowest = [](const Mesh& m) {
        float y = 1e9f;
        for (const Vec3& p : m.positions) y = std::min(y, p.y);
        return y;
    };
    EXPECT_LT(lowest(*first), 0.05f);
    EXPECT_GT(lowest(*second), 0.35f);
    for (std::size_t i = 0; i < second->vertex_count(); ++i)
        EXPECT_LT(distance(drawn(skin, i), second->positions[i] + Vec3(3, 0, 2)), 1e-4f) << i;
}

TEST_F(Skin, EveryLevelFollowsTheSameBonesWithTheSameWeightsAndKeepsTheFullShapeWhenPosed) {
    SkinnedMeshRenderer& skin = make_skin();
    skin.parts.push_back(SkinPart{.mesh = "Sphere", .bone = 0, .scale = {0.3f, 0.2f, 0.3f}});
    skin.rest_here();
    // The knee bends and the limb walks on, so each bone carries its vertices elsewhere.
    lower.transform().set_local_rotation(euler(70, 0, 0));
    root.transform().set_position({5, 0, 2});
    const auto box_of = [&](int level) {
        Vec3 lo(1e9f), hi(-1e9f);
        for (std::size_t i = 0; i < skin.mesh(level)->vertex_count(); ++i) {
            lo = glm::min(lo, drawn(skin, i, level));
            hi = glm::max(hi, drawn(skin, i, level));
        }
        return std::pair{lo, hi};
    };
    const auto [full_lo, full_hi] = box_of(0);
    for (int level = 1; level < kDetailLevels; ++level) {
        SCOPED_TRACE(level);
        const Mesh& mesh = *skin.mesh(level);
        EXPECT_LT(mesh.triangle_count(), skin.mesh(level - 1)->triangle_count());
        ASSERT_EQ(mesh.bone_indices.size(), mesh.vertex_count());
        ASSERT_EQ(mesh.bone_weights.size(), mesh.vertex_count());
        for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertex_count());
        for (std::size_t i = 0; i < mesh.vertex_count(); ++i) {
            const Vec2 w = mesh.bone_weights[i];
            ASSERT_FLOAT_EQ(w.x + w.y, 1.0f);
            ASSERT_NEAR(length(mesh.normals[i]), 1.0f, 1e-4f);
            if (mesh.bone_indices[i] == Vec2(0, 0)) continue;  // the sphere, on the upper bone alone
            ASSERT_EQ(mesh.bone_indices[i], Vec2(1, 0));
            const float from_joint = distance(mesh.positions[i], Vec3(0, 0.5f, 0));
            ASSERT_NEAR(w.y, 0.5f * std::max(0.0f, 1.0f - from_joint / 0.2f), 1e-4f) << i;
        }
        // Posed, the coarse skin stands where the full one does, nearly as large.
        const auto [lo, hi] = box_of(level);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], full_lo[axis], 0.03f) << axis;
            EXPECT_NEAR(hi[axis], full_hi[axis], 0.03f) << axis;
        }
    }
    // The largest part, the sphere, spreads its facets round 0.15 m.
    EXPECT_FLOAT_EQ(skin.facet_radius(), 0.15f);
}

TEST_F(Skin, ASkinWithoutPartsDrawsItsNamedMeshAndFollowsNoBones) {
    auto& skin = world.create_object("Body", &root).add<SkinnedMeshRenderer>();
    skin.set_mesh(Primitive::capsule);
    skin.bones = {&upper};
    EXPECT_FALSE(skin.skinned());
    EXPECT_EQ(skin.mesh(), primitive_mesh(Primitive::capsule));
    EXPECT_EQ(skin.mesh(3), primitive_mesh(Primitive::capsule, 3));
    EXPECT_EQ(skin.primitive(), Primitive::capsule);
    EXPECT_TRUE(skin.skin_matrices().empty());
}

TEST_F(Skin, ACopyRestsOnItsOwnBonesWhereverItIsMade) {
    SkinnedMeshRenderer& skin = make_skin();
    lower.transform().set_local_rotation(euler(40, 0, 0));  // the original bent when copied
    SceneObject& copy = world.instantiate(root, Vec3{-4, 0, 9}, Quat{1, 0, 0, 0});
    const auto* copied = copy.find_descendant("Skin")->get<SkinnedMeshRenderer>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->bones.size(), 2u);
    EXPECT_EQ(copied->bones[1].get(), copy.find_descendant("Lower"));
    // Its rest is the pose it was made in: every vertex drawn where the copy's skin carries it.
    const Mesh& mesh = *copied->mesh();
    for (std::size_t i = 0; i < mesh.vertex_count(); i += 7)
        EXPECT_LT(distance(drawn(*copied, i), mesh.positions[i] + Vec3(-4, 0, 9)), 1e-4f) << i;
    EXPECT_NE(copied->mesh(), skin.mesh());
}

}  // namespace
}  // namespace engine
