// The cached world pose against the pose computed afresh from the local poses up the parent chain,
// after moves, re-parenting, activation and copies in every order. The comparison is exact: a
// replayed run must see the very same floats with or without the cache.
#include "recorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine::testing {
namespace {

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

/// The world pose from the local poses alone, walking the parent chain every time.
Pose uncached(const SceneObject& o) {
    const Transform& t = o.transform();
    if (!o.parent()) return {t.local_position(), t.local_rotation(), t.local_scale()};
    const Pose p = uncached(*o.parent());
    return {p.position + p.rotation * (p.scale * t.local_position()),
            glm::normalize(p.rotation * t.local_rotation()), p.scale * t.local_scale()};
}

void expect_fresh(const SceneObject& o, const std::string& when) {
    const Pose want = uncached(o);
    const Transform& t = o.transform();
    EXPECT_EQ(t.position(), want.position) << o.name() << " after " << when;
    EXPECT_EQ(t.rotation(), want.rotation) << o.name() << " after " << when;
    EXPECT_EQ(t.lossy_scale(), want.scale) << o.name() << " after " << when;
}

/// Moves a transform one of several ways, by local or world values.
void move(Transform& t, int how, float amount) {
    switch (how) {
    case 0: t.set_local_position({amount, 1, -amount}); break;
    case 1: t.set_local_euler_angles({amount, 2 * amount, 0}); break;
    case 2: t.set_local_scale({1 + amount * 0.01f, 2, 0.5f}); break;
    case 3: t.set_position({amount, -3, 7}); break;
    case 4: t.set_rotation(euler({0, amount, 10})); break;
    case 5: t.translate({0, 0, amount}); break;
    case 6: t.rotate({0, amount, 0}, Space::world); break;
    case 7: t.rotate(axis::right, amount, Space::self); break;
    default: t.look_at({amount, 5, 100}); break;
    }
}
constexpr int kMoveKinds = 9;

TEST(TransformCache, AChainMovedInEveryOrderReadsAsTheUncachedPose) {
    // Each permutation of which level moves first, with the poses read (and so cached) between
    // moves or only at the end: a stale ancestor must never leave a fresh-looking child behind.
    std::array<int, 3> order{0, 1, 2};
    do {
        for (bool read_between : {false, true}) {
            World world;
            auto& top = world.create_object("top");
            auto& middle = world.create_object("middle", &top);
            auto& bottom = world.create_object("bottom", &middle);
            const std::array<SceneObject*, 3> chain{&top, &middle, &bottom};
            for (SceneObject* o : chain) expect_fresh(*o, "creation");
            for (int step = 0; step < 3; ++step) {
                const int level = order[static_cast<std::size_t>(step)];
                move(chain[static_cast<std::size_t>(level)]->transform(), (level * 3 + step) % kMoveKinds,
                     15.0f * float(step + 1));
                if (read_between) expect_fresh(bottom, "a move of level " + std::to_string(level));
            }
            for (SceneObject* o : chain) expect_fresh(*o, "all three moves");
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(TransformCache, RandomMovesReparentingAndActivationKeepEveryPoseFresh) {
    log::Capture refused_cycles;
    World world;
    Random random(3);
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 12; ++i) {
        SceneObject* parent = objects.empty() ? nullptr : objects[std::size_t(random.range(0, int(objects.size())))];
        objects.push_back(&world.create_object("o" + std::to_string(i), i % 3 == 0 ? nullptr : parent));
    }
    auto pick = [&] { return objects[std::size_t(random.range(0, int(objects.size())))]; };
    for (int step = 0; step < 3000; ++step) {
        SceneObject& o = *pick();
        const int op = random.range(0, 5);
        std::string what;
        if (op <= 2) {
            const int how = random.range(0, kMoveKinds);
            move(o.transform(), how, random.range(-90.0f, 90.0f));
            what = "move " + std::to_string(how) + " of " + o.name();
        } else if (op == 3) {
            SceneObject* parent = random.range(0, 4) == 0 ? nullptr : pick();
            o.set_parent(parent, random.range(0, 2) == 0);  // a cycle is refused and changes nothing
            what = "re-parenting " + o.name();
        } else {
            o.set_active(!o.active_self());
            what = "activation of " + o.name();
        }
        // Read a few, so that some poses are cached while others stay stale into the next step.
        for (int reads = random.range(0, 4); reads > 0; --reads) expect_fresh(*pick(), what);
        if (::testing::Test::HasFailure()) return;
    }
    for (SceneObject* o : objects) expect_fresh(*o, "the last step");
}

TEST(TransformCache, ACopyOfAMovedTemplateStartsFreshAndFollowsItsNewParent) {
    World world;
    auto& original = world.templates().create_object("Deer");
    auto& head = world.templates().create_object("Head", &original);
    world.templates().create_object("Eye", &head).transform().set_local_position({0, 0.1f, 0.2f});
    head.transform().set_local_position({0, 1.5f, 0.8f});
    expect_fresh(*original.find_child("Head/Eye"), "reading the template");
    original.transform().set_local_scale({2, 2, 2});  // after its children were read

    auto& herd = world.create_object("Herd");
    herd.transform().set_pose({100, 0, 50}, euler({0, 45, 0}));
    SceneObject& copy = world.instantiate(original, {1, 2, 3}, euler({0, 90, 0}), &herd);
    SceneObject& eye = *copy.find_child("Head/Eye");
    expect_fresh(eye, "the copy");
    herd.transform().translate({5, 0, 0}, Space::world);
    expect_fresh(eye, "moving the copy's parent");
    expect_fresh(*original.find_child("Head/Eye"), "the copy's moves");
}

TEST(TransformCache, ChangesCountMovesOfTheObjectAndItsAncestorsButNotReads) {
    World world;
    auto& parent = world.create_object("parent");
    auto& child = world.create_object("child", &parent);
    auto& other = world.create_object("other");
    const Transform& t = child.transform();
    t.position();
    const auto before = t.change_count();
    const auto world_before = world.pose_changes();
    t.position();
    parent.transform().rotation();
    EXPECT_EQ(t.change_count(), before) << "a read is no change";
    EXPECT_EQ(world.pose_changes(), world_before) << "a read is no change";

    struct Case {
        const char* what;
        std::function<void()> act;
        bool child_changes;
    };
    const Case cases[] = {
        {"the parent moved", [&] { parent.transform().set_local_position({1, 0, 0}); }, true},
        {"the child turned", [&] { child.transform().rotate({0, 10, 0}); }, true},
        {"the child changed layer", [&] { child.set_layer(5); }, true},
        {"the child changed parent", [&] { child.set_parent(&other, false); }, true},
        {"another object moved", [&] { parent.transform().set_local_scale({3, 3, 3}); }, false},
    };
    for (const Case& c : cases) {
        t.position();  // fresh, so the next change is seen
        const auto count = t.change_count();
        const auto world_count = world.pose_changes();
        c.act();
        EXPECT_EQ(t.change_count() != count, c.child_changes) << c.what;
        EXPECT_NE(world.pose_changes(), world_count) << c.what;
    }
}

}  // namespace
}  // namespace engine::testing
