#pragma once
// The shipped front-end scenes (assets/scenes/Startup.json, Wheel.json, MainMenu.json) loaded
// through the real loader, with tiny marker scenes behind the gameplay and wheel indexes, so a
// load shows which scene came next. Buttons are tapped where they are drawn on a 1280 x 720
// screen, as a player's finger would.
#include "engine/audio/audio.hpp"
#include "engine/input/input.hpp"
#include "engine/data/data.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "game/frontend/frontend.hpp"
#include "game/services/services.hpp"
#include "game/state/state.hpp"
#include "tests/game/services/services_fixture.hpp"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <fstream>
#include <string>

namespace game::testing {

inline constexpr const char* kGameplayMarker = "GameplayMarker";
inline constexpr const char* kWheelMarker = "WheelMarker";

/// The source tree's assets (the test runner sets LONGSHOT_SOURCE_DIR; run by hand, the
/// program looks in the folder it runs in).
inline std::filesystem::path shipped_assets() {
    const char* root = std::getenv("LONGSHOT_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "assets";
}

inline std::filesystem::path shipped_scenes() { return shipped_assets() / "scenes"; }

/// Registers every type the front-end scenes name, once.
inline void register_front_end_types() {
    static const bool done = [] {
        engine::register_audio_types();
        engine::register_render_types();
        engine::register_ui_types();
        register_state_types();
        register_services_types();
        register_frontend_types();
        return true;
    }();
    (void)done;
}

class FrontEnd : public ServicesFixture {
protected:
    /// `wheel_marker`: build index 1 is a marker scene instead of the shipped wheel.
    explicit FrontEnd(bool wheel_marker = true) {
        register_front_end_types();
        engine::install_presentation(world());
        world().add_subsystem<engine::GraphicsQuality>();
        engine::SceneCatalog catalog;
        catalog.add({"Startup", 0, shipped_scenes() / "Startup.json"});
        catalog.add({"Wheel", 1, wheel_marker ? marker("Wheel.json", kWheelMarker) : shipped_scenes() / "Wheel.json"});
        catalog.add({"MainMenu", 2, shipped_scenes() / "MainMenu.json"});
        catalog.add({"Game_Play", 5, marker("Game_Play.json", kGameplayMarker)});
        world().add_subsystem<engine::SceneLoader>(world(), std::move(catalog));
    }

    /// Without the shipped scenes no test here can run: said once, plainly, instead of a crash
    /// in the first step that needs a scene object.
    void SetUp() override {
        if (!std::filesystem::exists(shipped_scenes() / "MainMenu.json"))
            GTEST_FAIL() << "the shipped scenes are not in " << std::filesystem::absolute(shipped_scenes())
                         << ": run the tests through ctest, or set LONGSHOT_SOURCE_DIR to the source tree";
    }

    /// Loads a scene by name and runs its first two frames (created, then started).
    void open(std::string_view scene) {
        ASSERT_TRUE(engine::load_scene(world(), scene));
        frames(2);
    }

    engine::SceneObject* find(std::string_view name) { return world().scene().find(name, true); }
    /// The object's own flag and its parents': it is on screen.
    bool visible(std::string_view name) {
        engine::SceneObject* o = find(name);
        return o && o->active_in_hierarchy();
    }
    /// Taps the middle of the button `name` where the screen shows it, then runs the frame.
    /// The tap must reach that very button.
    void tap(std::string_view name) {
        engine::SceneObject* o = world().scene().find(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        auto* place = o->get<engine::UiTransform>();
        ASSERT_NE(place, nullptr) << name;
        engine::Control* took = engine::ui_tap(world().scene(), place->screen_rect().center());
        ASSERT_NE(took, nullptr) << "nothing took the tap on " << name;
        EXPECT_EQ(&took->object(), o) << "the tap on " << name << " reached " << took->object().name();
        frames(1);
    }
    bool in_scene_with(const char* marker) { return world().scene().find(marker) != nullptr; }
    /// Steps frames until `done` holds; a background load's parse runs on a worker thread, so
    /// frames alone may outrun it. False when it does not come within a generous while.
    using GameFixture::frames_until;
    template <class Done>
    bool frames_until(Done&& done) {
        return frames_until_with_pauses(done, 100000, std::chrono::microseconds(100));
    }
    bool sent(const std::string& event) { return analytics().count(event) > 0; }
    int banner_requests() {
        int n = 0;
        for (const auto& r : mediation().requests()) n += r.kind == ads::AdRequestKind::show_banner;
        return n;
    }

private:
    std::filesystem::path marker(const std::string& file, const char* name) {
        const std::filesystem::path path = scenes_.path() / file;
        std::ofstream(path) << R"({"objects": [{"name": ")" << name << R"("}]})";
        return path;
    }

    TempFolder scenes_;
};

}  // namespace game::testing
