// A navigation mesh kept in bytes and in the data folder: read back it is the mesh that was built,
// and bytes that are stale or spoilt are refused, so the mesh is built again instead.
#include "engine/io/io.hpp"
#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"
#include "nav_geometry.hpp"
#include "tests/engine/io/temp_folder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine::testing {
namespace {

// A single step of this length is enough to carry out a pending scene change.
constexpr double kFrame = 1.0 / 60.0;

/// Two rooms joined by a door in a wall, on ground with a ramp: several tiles, a path with turns.
Triangles rooms() {
    // The two boxes run along z = 0 and stop at x = -2 and x = 2, so the door between them is 4 m
    // wide and the only way from one room to the other.
    return ground(-40, -40, 40, 40) + box({-40, 0, -0.5f}, {-2, 3, 0.5f}) + box({2, 0, -0.5f}, {40, 3, 0.5f}) +
           ramp(10, 20, 10, 16, 0, 2);
}

// Small tiles split the 80 m ground into several, so that saving and loading have to carry more
// than one tile.
NavMeshSettings small_tiles() {
    NavMeshSettings s;
    s.tile_size = 32;
    return s;
}

// Points on both sides of the wall, so that paths must turn through the door, plus one in the
// doorway, one on the ramp and one 2.5 m above the door. Every ordered pair is tried, 36 in all, a
// point to itself included.
const Vec3 kProbes[] = {{-30, 0, -30}, {30, 0, 30}, {0, 0, 0}, {15, 1, 13}, {-35, 0, 35}, {0, 2.5f, 0}};

// Corners are compared exactly, without a tolerance, because a mesh read back should hold the same
// data and not a close copy. Paths that are incomplete count too: both meshes must fall short in
// the same way.
void expect_same_answers(const NavMesh& a, const NavMesh& b) {
    EXPECT_EQ(a.tile_count(), b.tile_count());
    EXPECT_EQ(a.polygon_count(), b.polygon_count());
    for (Vec3 from : kProbes)
        for (Vec3 to : kProbes) {
            const NavPath pa = a.find_path(from, to);
            const NavPath pb = b.find_path(from, to);
            EXPECT_EQ(pa.complete, pb.complete);
            // Must stop here on a mismatch, since the loop below indexes both lists by the length
            // of the first. It returns from this helper only; the calling test goes on.
            ASSERT_EQ(pa.corners.size(), pb.corners.size());
            for (std::size_t i = 0; i < pa.corners.size(); ++i) EXPECT_EQ(pa.corners[i], pb.corners[i]);
        }
}

TEST(NavMeshStore, AMeshReadBackAnswersEveryQueryExactlyAsTheBuiltOne) {
    NavMesh built;
    ASSERT_TRUE(built.build(rooms(), small_tiles()));
    ASSERT_GT(built.tile_count(), 4u);
    const uint64_t key = nav_mesh_key(rooms(), small_tiles());
    const std::vector<uint8_t> bytes = built.save(key);
    NavMesh read;
    std::string why;
    ASSERT_TRUE(read.load(bytes, key, small_tiles(), why)) << why;
    EXPECT_EQ(read.settings(), small_tiles());
    expect_same_answers(built, read);
    // Saves the mesh that was read, not the built one, so nothing may be lost or reordered on the
    // way in. The test of replaced files relies on this too when it compares whole files.
    EXPECT_EQ(read.save(key), bytes) << "saving is deterministic";
    EXPECT_TRUE(NavMesh().save(key).empty()) << "nothing built, nothing to save";
}

TEST(NavMeshStore, StaleOrSpoiltBytesAreRefusedAndLeaveNoMesh) {
    NavMesh built;
    ASSERT_TRUE(built.build(rooms(), small_tiles()));
    const uint64_t key = nav_mesh_key(rooms(), small_tiles());
    const std::vector<uint8_t> good = built.save(key);
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* what;
        // Runs only when the loop calls it and captures the test's locals by reference, so the
        // bytes are made afresh for each case and `good` itself is never changed.
        std::function<Bytes()> bytes;
        // A part of the refusal message. The last case changes byte 8, which the loader reports as
        // another version, while a changed byte in the middle of the data is reported as damage.
        const char* why;
    };
    const Case cases[] = {
        {"empty", [] { return Bytes{}; }, "not a stored navigation mesh"},
        {"a few bytes", [&] { return Bytes(good.begin(), good.begin() + 12); }, "not a stored navigation mesh"},
        {"another file", [] { return Bytes(200, 'x'); }, "not a stored navigation mesh"},
        {"saved for other geometry", [&] { return built.save(key + 1); }, "other geometry"},
        {"truncated", [&] { return Bytes(good.begin(), good.end() - 100); }, "truncated"},
        {"padded", [&] { Bytes b = good; b.push_back(0); return b; }, "truncated or padded"},
        {"a byte flipped in a tile", [&] { Bytes b = good; b[b.size() / 2] ^= 0x10; return b; }, "damaged"},
        {"another format", [&] { Bytes b = good; b[8] ^= 0x7f; return b; }, "another version"},
    };
    for (const Case& c : cases) {
        NavMesh mesh;
        // Starts from a mesh that is built, so that the last check proves a refused load clears
        // the old mesh and doesn't merely leave an empty one empty.
        ASSERT_TRUE(mesh.build(ground(0, 0, 10, 10)));
        std::string why;
        EXPECT_FALSE(mesh.load(c.bytes(), key, small_tiles(), why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        EXPECT_FALSE(mesh.is_built()) << c.what;
    }
}

TEST(NavMeshStore, TheKeyFollowsEveryTriangleAndEverySetting) {
    const uint64_t key = nav_mesh_key(rooms(), small_tiles());
    // Equal input must give an equal key; without this, the differences below could come from a
    // key that changes on each call.
    EXPECT_EQ(nav_mesh_key(rooms(), small_tiles()), key);
    Triangles moved = rooms();
    // One corner moved by a millimetre is enough to make a stored mesh stale.
    moved[7].y += 0.001f;
    EXPECT_NE(nav_mesh_key(moved, small_tiles()), key);
    Triangles fewer = rooms();
    // Three corners make one triangle, so this drops exactly the last one.
    fewer.resize(fewer.size() - 3);
    EXPECT_NE(nav_mesh_key(fewer, small_tiles()), key);
    // Each entry changes one setting to a value other than the one in `small_tiles`; an equal
    // value would leave the key as it is and fail the test. A setting added to the key needs an
    // entry here.
    const std::function<void(NavMeshSettings&)> changes[] = {
        [](NavMeshSettings& s) { s.cell_size = 0.3f; },        [](NavMeshSettings& s) { s.cell_height = 0.2f; },
        [](NavMeshSettings& s) { s.agent_radius = 0.6f; },     [](NavMeshSettings& s) { s.agent_height = 1.8f; },
        [](NavMeshSettings& s) { s.agent_max_climb = 0.5f; },  [](NavMeshSettings& s) { s.agent_max_slope = 40; },
        [](NavMeshSettings& s) { s.tile_size = 48; },          [](NavMeshSettings& s) { s.min_region_area = 3; },
        [](NavMeshSettings& s) { s.merge_region_area = 10; },  [](NavMeshSettings& s) { s.max_edge_length = 6; },
        [](NavMeshSettings& s) { s.max_edge_error = 1.1f; },   [](NavMeshSettings& s) { s.layer_mask = 1; },
    };
    for (const auto& change : changes) {
        NavMeshSettings s = small_tiles();
        change(s);
        EXPECT_NE(nav_mesh_key(rooms(), s), key);
    }
}

/// A world like the game's, with a data folder, loading the walled level as its scene.
struct StoringWorld {
    // The scene change waits for the step at the end, so physics, navigation and the data folder
    // are all in place when the mesh is looked up or built. The wall spans x = -20 to 20 on ground
    // from -30 to 30, which leaves 10 m to walk around at either end.
    explicit StoringWorld(const std::filesystem::path& data) {
        world.add_subsystem<Physics>();
        nav = &world.add_subsystem<NavigationSystem>();
        world.add_subsystem<Io>(IoSettings{.data_dir = data.string(),
                                           .streaming_assets_dir = data / "streaming",
                                           .links = LinkBackend::record_only,
                                           .installed_apps = {},
                                           .settings_in_memory = true});
        world.change_scene("Level", 1, [](World& w) {
            auto& ground_box = w.create_object("Ground");
            ground_box.transform().set_position({0, -0.5f, 0});
            ground_box.add<BoxCollider>().set_size({60, 1, 60});
            auto& wall = w.create_object("Wall");
            wall.transform().set_position({0, 1, 0});
            wall.add<BoxCollider>().set_size({40, 2, 1});
        });
        world.step(kFrame);
    }
    World world;
    // Points into `world`, which owns the system, so it is valid only as long as this object
    // lives.
    NavigationSystem* nav = nullptr;
};

std::vector<std::string> stored_meshes(const io_test::TempFolder& data) {
    std::vector<std::string> out;
    // Other files in the data folder are passed over; only the name's prefix marks a stored mesh.
    for (const std::string& name : data.names())
        if (name.starts_with("navmesh-")) out.push_back(name);
    return out;
}

TEST(NavMeshStore, ASceneLoadStoresWhatItBuiltAndTheNextProcessReadsIt) {
    io_test::TempFolder data;
    NavPath first_path;
    {
        log::Capture capture;
        StoringWorld first(data.path());
        ASSERT_TRUE(first.nav->mesh().is_built());
        EXPECT_TRUE(capture.contains("navigation mesh built")) << ::testing::PrintToString(capture.lines());
        EXPECT_TRUE(capture.contains("none stored for this geometry; stored now"));
        // Copied out because the first world is destroyed at the end of this block, before the
        // second one opens the same folder.
        first_path = first.nav->mesh().find_path({0, 0, -10}, {0, 0, 10});
    }
    // Also guards the index into the list below.
    ASSERT_EQ(stored_meshes(data).size(), 1u);
    // A fresh capture, so that the "built" line of the first world can't be mistaken for one of
    // the second.
    log::Capture capture;
    StoringWorld second(data.path());
    EXPECT_FALSE(capture.contains("navigation mesh built"));
    EXPECT_TRUE(capture.contains("navigation mesh read from " + stored_meshes(data)[0]));
    const NavPath path = second.nav->mesh().find_path({0, 0, -10}, {0, 0, 10});
    ASSERT_TRUE(path.complete);
    EXPECT_EQ(path.corners, first_path.corners);
}

TEST(NavMeshStore, AStaleOrTruncatedStoredMeshIsBuiltAgainAndReplaced) {
    struct Case {
        const char* what;
        // Takes the good file's bytes and returns the spoilt ones. The stale case flips a bit of
        // byte 16, which the loader takes for a mesh of other geometry; the truncated case keeps
        // the first third.
        std::function<std::string(const std::string& bytes)> spoil;
        const char* why;
    };
    const Case cases[] = {
        // A mesh of other geometry under this geometry's name, as a copied-in file would be.
        {"stale", [](const std::string& b) { std::string s = b; s[16] ^= 1; return s; }, "other geometry"},
        {"truncated", [](const std::string& b) { return b.substr(0, b.size() / 3); }, "truncated"},
    };
    for (const Case& c : cases) {
        io_test::TempFolder data;
        { StoringWorld first(data.path()); }
        // The file keeps its name when it is spoilt, so the next world finds it for the same
        // geometry and has to judge it by its contents. `at` throws if nothing was stored.
        const std::filesystem::path file = data / stored_meshes(data).at(0);
        const std::string good = io_test::read_file(file);
        io_test::write_file(file, c.spoil(good));
        {
            log::Capture capture;
            StoringWorld again(data.path());
            EXPECT_TRUE(again.nav->mesh().is_built()) << c.what;
            EXPECT_TRUE(capture.contains("navigation mesh built")) << c.what;
            EXPECT_TRUE(capture.contains(c.why)) << c.what << ": " << ::testing::PrintToString(capture.lines());
            EXPECT_TRUE(again.nav->mesh().find_path({0, 0, -10}, {0, 0, 10}).complete) << c.what;
        }
        // Byte equality works as the check because the same geometry and settings save to the same
        // bytes.
        EXPECT_EQ(io_test::read_file(file), good) << c.what << ": the rebuilt mesh replaced it";
    }
}

}  // namespace
}  // namespace engine::testing
