/*
 * Runs scene loads against files in a scratch folder: loads by name or build index, files read
 * ahead, background loads, and the catalog that lists the scenes. The fixture writes the files,
 * then gives the world a SceneLoader made from the catalog; a test asks for a load and steps the
 * world, because the switch happens at the end of a frame. Life components write their hooks into
 * a shared journal, which shows the order of teardown and build. Background tests sleep briefly
 * between frames so the worker can finish. The broken catalogs are parsed from text, without a
 * world.
 */
#include "temp_folder.hpp"
#include "test_types.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Static, so it outlives the world of a test; SetUp clears it to keep entries of one test out of
// the next.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

/// Writes its life into the journal, with the scene it sees at the end of each frame.
struct Life : Component {
    static void declare(Declaration<Life>& type) { type.field("label", &Life::label); }
    std::string label;
    void on_create() override { journal().push_back(label + ".create"); }
    // The scene's name is part of the entry, so the journal tells in which scene the frame ended.
    void on_late_frame() override { journal().push_back(label + ".late in \"" + scene().name() + "\""); }
    void on_disable() override { journal().push_back(label + ".disable"); }
    void on_destroy() override { journal().push_back(label + ".destroy"); }
};

/// A loading screen: starts a held-back load and lets it go once its bar has run full.
struct LoadingBar : Component {
    float fill = 0;
    // Stays at -1 until activation is let go, which no real fill from 0 to 1 can be mistaken for.
    float fill_at_activation = -1;
    void on_start() override { start_routine(LoadScene()); }
    // The bar gains 0.25 per pass, so it is full on the fourth pass at the earliest; if the file
    // takes longer, it waits at 1.0. The loop goes on yielding a frame per pass until the
    // operation is done or the bar itself is destroyed with its scene.
    Routine LoadScene() {
        co_await next_frame();
        auto op = load_scene_async(world(), "Game_Play");
        op->set_allow_activation(false);
        while (!op->is_done()) {
            fill = std::min(1.0f, fill + 0.25f);
            // A held-back load stops at 0.9, so waiting for 1.0 here would never end. The last
            // condition lets the branch run once, so fill_at_activation is written a single time.
            if (op->progress() >= 0.9f && fill >= 1.0f && !op->allow_activation()) {
                fill_at_activation = fill;
                op->set_allow_activation(true);
            }
            co_await next_frame();
        }
    }
};

// The build indices 2, 5 and 7 differ from the list positions 0, 1 and 2, so a lookup that
// confused the two would fail the tests.
constexpr const char* kCatalog = R"({"scenes": [
    {"name": "MainMenu", "build_index": 2, "file": "MainMenu.json"},
    {"name": "Game_Play", "build_index": 5, "file": "Game_Play.json"},
    {"name": "Broken", "build_index": 7, "file": "Broken.json"}
]})";

class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        declare_test_types();
        register_type<Life>("Life");
        journal().clear();
        folder.write("MainMenu.json", R"({"objects": [{"name": "Menu", "components": [
            {"type": "Life", "fields": {"label": "menu"}}]}]})");
        folder.write("Game_Play.json", R"({"objects": [{"name": "Level", "components": [
            {"type": "Life", "fields": {"label": "level"}}]}]})");
        // Cut short on purpose. The catalog below still has to read without errors, so a bad scene
        // file shows up when that scene is loaded, not when the catalog is.
        folder.write("Broken.json", R"({"objects": [)");
        Report r;
        // The catalog is written beside the scene files because its "file" entries are relative to
        // its own folder.
        auto catalog = SceneCatalog::read(folder.write("catalog.json", kCatalog), r);
        ASSERT_TRUE(catalog && r.ok()) << joined(r);
        world.add_subsystem<SceneLoader>(world, *catalog);
    }

    Life& add_old_scene_object() {
        auto& life = world.create_object("Old").add<Life>();
        life.label = "old";
        // One whole frame passes before the journal is cleared, so what the object wrote while
        // being set up and in its first frame does not mix with what a test expects of the load.
        world.step(kFrame);
        journal().clear();
        return life;
    }

    /// Steps frames until `done` holds, giving the loading thread time; bounded, never timed.
    void step_until(const std::function<bool()>& done) {
        // The bound is 20000 passes with at least 200 microseconds of sleep each, so 4 seconds or
        // more before giving up. The loop ends silently in that case, so callers must check their
        // condition again afterwards.
        for (int i = 0; i < 20000 && !done(); ++i) {
            world.step(kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Declared before the world and therefore destroyed after it: the files are still there while
    // the world and its loader shut down.
    TempFolder folder;
    World world;
};

TEST_F(SceneLoading, ALoadByNameTakesEffectAtTheEndOfTheFrame) {
    Handle<Life> old(add_old_scene_object());
    ASSERT_TRUE(load_scene(world, "MainMenu"));
    // The request alone changes nothing yet; the old, unnamed scene stays until the step below
    // ends.
    EXPECT_EQ(world.scene().name(), "");
    world.step(kFrame);
    EXPECT_EQ(world.scene().name(), "MainMenu");
    EXPECT_EQ(world.scene().build_index(), 2);
    EXPECT_FALSE(old);
    ASSERT_TRUE(world.scene().find("Menu"));
    // The frame finished in the old scene; its objects were disabled, then destroyed, then the
    // new scene was built.
    EXPECT_THAT(journal(), ElementsAre("old.late in \"\"", "old.disable", "old.destroy", "menu.create"));
}

TEST_F(SceneLoading, ALoadByBuildIndexAndAReloadOfTheCurrentScene) {
    ASSERT_TRUE(load_scene(world, 5));
    world.step(kFrame);
    EXPECT_EQ(world.scene().name(), "Game_Play");
    EXPECT_EQ(world.scene().build_index(), 5);
    Handle<SceneObject> first(world.scene().find("Level"));
    // Reloading under the same name must build new objects: the handle to the first Level goes
    // empty while a search by name finds another Level.
    ASSERT_TRUE(load_scene(world, world.scene().name()));
    world.step(kFrame);
    EXPECT_FALSE(first);
    EXPECT_TRUE(world.scene().find("Level"));
    EXPECT_EQ(world.scene().build_index(), 5);
}

// Each of the three requests is refused by the call itself, before a frame is stepped, so for
// "Broken" the file is read and parsed within load_scene. The step then shows that no switch was
// left pending.
TEST_F(SceneLoading, AnUnknownSceneOrAnUnreadableFileKeepsTheCurrentScene) {
    Handle<Life> old(add_old_scene_object());
    log::Capture capture;
    EXPECT_FALSE(load_scene(world, "Nope"));
    EXPECT_FALSE(load_scene(world, 42));
    EXPECT_FALSE(load_scene(world, "Broken"));
    world.step(kFrame);
    EXPECT_TRUE(old);
    EXPECT_TRUE(capture.contains("no scene named \"Nope\""));
    EXPECT_TRUE(capture.contains("no scene with build index 42"));
    EXPECT_TRUE(capture.contains("Broken.json: error: invalid JSON"));
}

TEST_F(SceneLoading, AReadAheadSceneIsWhatItsNextLoadBuildsAndAnyLoadEndsIt) {
    SceneLoader& loader = world.service<SceneLoader>();
    log::Capture capture;
    EXPECT_FALSE(loader.read_ahead("Nope"));
    EXPECT_TRUE(capture.contains("no scene named \"Nope\""));

    struct Case {
        const char* read_ahead;
        const char* loaded;
        const char* object;  // what the loaded scene holds; null when the load fails
    };
    const Case cases[] = {
        {"Game_Play", "Game_Play", "Level"},
        {"Game_Play", "MainMenu", "Menu"},  // another scene: read as ever
        {"MainMenu", "MainMenu", "Menu"},
        {"Broken", "Broken", nullptr},      // its errors told by the load, as without it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.read_ahead) + " then " + c.loaded);
        // Made anew for each case, so the message looked for below must come from this case's
        // load.
        log::Capture told;
        // True even for "Broken": reading ahead accepts a listed scene, and the error in its file
        // comes out with the load.
        ASSERT_TRUE(loader.read_ahead(c.read_ahead));
        EXPECT_EQ(loader.load(c.loaded), c.object != nullptr);
        world.step(kFrame);
        if (c.object) {
            EXPECT_EQ(world.scene().name(), c.loaded);
            EXPECT_TRUE(world.scene().find(c.object));
        } else {
            EXPECT_TRUE(told.contains("Broken.json: error: invalid JSON"));
        }
    }
    // Used once: a later load reads the file again, as it is now.
    ASSERT_TRUE(loader.read_ahead("Game_Play"));
    ASSERT_TRUE(loader.load("Game_Play"));
    world.step(kFrame);
    // The file changes after the read-ahead was used up, so Level2 can be found only if the second
    // load goes back to the disk.
    folder.write("Game_Play.json", R"({"objects": [{"name": "Level2"}]})");
    ASSERT_TRUE(loader.load("Game_Play"));
    world.step(kFrame);
    EXPECT_TRUE(world.scene().find("Level2"));
}

TEST_F(SceneLoading, ABackgroundLoadWaitsAtNinetyPercentWhileActivationIsHeldBack) {
    Handle<Life> old(add_old_scene_object());
    auto op = load_scene_async(world, "Game_Play");
    ASSERT_TRUE(op);
    op->set_allow_activation(false);
    // Ready means the worker's part is finished; the scene itself is not yet switched.
    step_until([&] { return op->ready(); });
    ASSERT_TRUE(op->ready());
    // Ten more frames show that the hold lasts, and is not just a switch that had not come yet.
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->is_done());
    EXPECT_TRUE(old);
    EXPECT_EQ(world.scene().name(), "");

    op->set_allow_activation(true);
    // One step is enough, because the file is already parsed and the switch needs just the end of
    // a frame.
    world.step(kFrame);
    EXPECT_TRUE(op->is_done());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(world.scene().name(), "Game_Play");
    EXPECT_FALSE(old);
    EXPECT_TRUE(world.scene().find("Level"));
}

TEST_F(SceneLoading, ALoadingScreenRoutineSwitchesOnlyOnceItsBarIsFull) {
    auto& bar = world.create_object("Loading").add<LoadingBar>();
    Handle<LoadingBar> handle(bar);
    // A copy outside the bar, which belongs to the scene being replaced and goes with it. The
    // handle is tested before each read, so the last value seen while the bar lived is kept.
    float fill_at_activation = -1;
    step_until([&] {
        if (handle) fill_at_activation = handle->fill_at_activation;
        return world.scene().name() == "Game_Play";
    });
    // Asked again because step_until also returns when it runs out of passes.
    EXPECT_EQ(world.scene().name(), "Game_Play");
    EXPECT_FLOAT_EQ(fill_at_activation, 1.0f);
}

struct TakeUpCase {
    const char* what;
    const char* scene;
    /// Between frames the worker is given this long, so it is done early or still parsing.
    std::chrono::microseconds pause;
};

// A fixed take-up brings the parse in at its set frame whether the worker finished long
// before it or is still at work when it comes; the real-time loader would take it up early.
TEST_F(SceneLoading, AFixedTakeUpCollectsTheParseAtItsSetFrameWhateverTheWorkersPace) {
    constexpr int kTakeUp = 4;
    const TakeUpCase cases[] = {
        {"a quick worker", "Game_Play", std::chrono::milliseconds(20)},
        {"frames faster than the worker", "Game_Play", std::chrono::microseconds(0)},
        {"an unreadable file", "Broken", std::chrono::milliseconds(20)},
    };
    world.service<SceneLoader>().set_fixed_take_up(kTakeUp);
    log::Capture capture;
    for (const TakeUpCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto op = load_scene_async(world, c.scene);
        ASSERT_TRUE(op);
        // Holding activation back keeps the operation at ready, so the frame of collection can be
        // seen apart from the switch.
        op->set_allow_activation(false);
        int collected_at = 0;
        // Frames count from 1, and 0 means not collected yet. Running to frame 6, two past the set
        // frame 4, lets a late take-up show as 5 or 6 instead of 0.
        for (int frame = 1; frame <= kTakeUp + 2 && !collected_at; ++frame) {
            // With 20 milliseconds before each step the worker has about 80 by the fourth frame;
            // with 0 it may still be parsing then, and the frame must come out the same.
            std::this_thread::sleep_for(c.pause);
            world.step(kFrame);
            if (op->ready() || op->failed()) collected_at = frame;
        }
        EXPECT_EQ(collected_at, kTakeUp);
        op->set_allow_activation(true);
        world.step(kFrame);
        // Letting go finishes the two good loads in one step; the unreadable one stays failed and
        // is not done.
        EXPECT_EQ(op->is_done(), !op->failed());
    }
}

// A failed load stays below the 0.9 of a parsed one, so code that waits for is_done alone would
// wait forever; failed() is what tells it to stop.
TEST_F(SceneLoading, ABackgroundLoadOfAnUnreadableFileNeverCompletes) {
    Handle<Life> old(add_old_scene_object());
    log::Capture capture;
    auto op = load_scene_async(world, "Broken");
    step_until([&] { return op->failed(); });
    EXPECT_TRUE(op->failed());
    for (int i = 0; i < 5; ++i) world.step(kFrame);
    EXPECT_FALSE(op->is_done());
    EXPECT_LT(op->progress(), 0.9f);
    EXPECT_TRUE(old);
    EXPECT_TRUE(capture.contains("Broken.json: error: invalid JSON"));
    // An unlisted name gives no operation at all, unlike a listed scene with a bad file, which
    // gives one that fails.
    EXPECT_FALSE(load_scene_async(world, "Nope"));
}

struct CatalogCase {
    const char* what;
    const char* text;
    const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CatalogCase. Without it a failing case would be printed as raw bytes instead of its description.
void PrintTo(const CatalogCase& c, std::ostream* os) { *os << c.what; }

// Each text breaks one rule, and its message is a part of the report, not the whole. In
// "x/../../A.json" the path goes one folder down and two up, ending one above the catalog's
// folder, although it does not begin with "..".
const CatalogCase kBrokenCatalogs[] = {
    {"no list", R"({"scene": []})", "cat.json: error: a scene catalog holds a \"scenes\" list"},
    {"no name", R"({"scenes": [{"build_index": 0, "file": "A.json"}]})", "scenes[0]: \"name\" must be the scene's name"},
    {"negative index", R"({"scenes": [{"name": "A", "build_index": -1, "file": "A.json"}]})",
     "scene \"A\": \"build_index\" must be an integer from 0"},
    {"absolute path", R"({"scenes": [{"name": "A", "build_index": 0, "file": "/etc/passwd.json"}]})",
     "scene \"A\": \"file\" must be a file name relative to the catalog"},
    {"leaves the folder", R"({"scenes": [{"name": "A", "build_index": 0, "file": "x/../../A.json"}]})",
     "scene \"A\": \"file\" must not leave the catalog's folder"},
    {"not json", R"({"scenes": [{"name": "A", "build_index": 0, "file": "A.txt"}]})", "\"file\" must be a .json file"},
    {"same name", R"({"scenes": [{"name": "A", "build_index": 0, "file": "A.json"}, {"name": "A", "build_index": 1, "file": "B.json"}]})",
     "scenes[1]: scene \"A\" is listed twice"},
    {"same index", R"({"scenes": [{"name": "A", "build_index": 3, "file": "A.json"}, {"name": "B", "build_index": 3, "file": "B.json"}]})",
     "build index 3 is used by \"A\" and \"B\""},
};

class BrokenCatalog : public ::testing::TestWithParam<CatalogCase> {};

TEST_P(BrokenCatalog, IsReportedAndTheEntryLeftOut) {
    Report r;
    auto catalog = SceneCatalog::parse(GetParam().text, "scenes", "cat.json", r);
    EXPECT_FALSE(r.ok());
    EXPECT_THAT(joined(r), HasSubstr(GetParam().message));
    // Either result is accepted: no catalog, or one without the bad entry. The two cases that list
    // a pair of clashing scenes may keep one of them.
    if (catalog) {
        EXPECT_LE(catalog->entries().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogs, BrokenCatalog, ::testing::ValuesIn(kBrokenCatalogs));

}  // namespace
}  // namespace engine::testing
