/*
 * Ties the front-end component classes to the string names under which the engine registers them,
 * the string in each call repeating the class name.
 */
#include "game/frontend/frontend.hpp"

namespace game {

void register_frontend_types() {
    // The string is independent of the C++ identifier, so renaming a class must leave it unchanged
    // for scene files that use it.
    engine::register_type<MainMenuScript>("MainMenuScript");
    engine::register_type<LevelSelection>("LevelSelection");
    engine::register_type<Guns_Selection>("Guns_Selection");
    engine::register_type<CameraLookSc>("CameraLookSc");
    engine::register_type<SettingPanel>("SettingPanel");
    engine::register_type<PopUp>("PopUp");
    engine::register_type<RateUS>("RateUS");
    engine::register_type<MoreGames>("MoreGames");
    engine::register_type<AdIcon_Handler>("AdIcon_Handler");
    engine::register_type<AdIcon_off>("AdIcon_off");
    engine::register_type<Adicon_disable>("Adicon_disable");
    engine::register_type<fpsDisplay>("fpsDisplay");
    engine::register_type<MiniGameIndex>("MiniGameIndex");
    engine::register_type<PanelSwitch>("PanelSwitch");
    engine::register_type<SceneMusic>("SceneMusic");
    engine::register_type<SwitchLook>("SwitchLook");
}

}  // namespace game
