#pragma once
/// The front end: main menu and scene loading, level and environment selection, gun shop,
/// settings and small panels.

#include "game/frontend/CameraLookSc.hpp"
#include "game/frontend/FrameTimeOption.hpp"
#include "game/frontend/Guns_Selection.hpp"
#include "game/frontend/LevelSelection.hpp"
#include "game/frontend/MainMenuScript.hpp"
#include "game/frontend/MiniGameIndex.hpp"
#include "game/frontend/PanelSwitch.hpp"
#include "game/frontend/PopUp.hpp"
#include "game/frontend/SceneMusic.hpp"
#include "game/frontend/SettingPanel.hpp"
#include "game/frontend/SwitchLook.hpp"
#include "game/frontend/ad_icon_switches.hpp"
#include "game/frontend/fpsDisplay.hpp"
#include "game/frontend/store_buttons.hpp"

namespace game {

/// Registers the front-end components for scene files.
void register_frontend_types();

}  // namespace game
