/*
 * Applies the settings controls straight to the engine: the slider to graphics quality, the music
 * switch to each `SceneMusic` in the scene, and the sound switch to the global audio pause.
 */
#include "game/frontend/SettingPanel.hpp"

#include "engine/audio/audio.hpp"
#include "engine/render/render.hpp"
#include "game/frontend/SceneMusic.hpp"
#include "game/state/state.hpp"

#include <cmath>

namespace game {

// Both flags are inverted with respect to their names: true means switched off.
bool SettingPanel::issound = false;
bool SettingPanel::ismusic = false;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] {
    SettingPanel::issound = false;
    SettingPanel::ismusic = false;
});
}  // namespace

void SettingPanel::QualityFun(float value) {
    if (!std::isfinite(value)) {
        engine::log::error("SettingPanel: a quality of no number; the quality stays");
        return;
    }
    // Truncated toward zero, as a cast does; the quality holds a level beyond its range.
    const float whole = std::trunc(value);
    // The bounds come before the cast because converting a float outside the range of int is
    // undefined: 2.9 gives 2, -0.5 gives 0, and 3e9 gives 1000000.
    const int level = whole >= 1e6f ? 1000000 : whole <= -1e6f ? -1000000 : static_cast<int>(whole);
    if (auto* quality = world().find_service<engine::GraphicsQuality>()) quality->set_level(level);
    else engine::log::error("SettingPanel: this world has no graphics quality to set");
}

void SettingPanel::Musicfun() {
    // Flipped before the walk, since `follow_switch` reads the flag to decide between starting and
    // stopping.
    ismusic = !ismusic;
    // Heard at once, not a frame later.
    world().scene().for_each_object([](engine::SceneObject& o) {
        if (SceneMusic* music = o.get<SceneMusic>()) music->follow_switch();
    });
}

void SettingPanel::Soundfun() {
    if (!issound) {
        issound = true;
        world().service<engine::Audio>().set_paused(true);
        return;
    }
    world().service<engine::Audio>().set_paused(false);
    issound = false;
}

void SettingPanel::declare(engine::Declaration<SettingPanel>& type) {
    type.field("MySLider", &SettingPanel::MySLider)
        .op("QualityFun", &SettingPanel::QualityFun)
        .op("Musicfun", &SettingPanel::Musicfun)
        .op("Soundfun", &SettingPanel::Soundfun);
}

}  // namespace game
