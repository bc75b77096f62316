#pragma once
#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"

namespace game {

/// The in-game interface of the gameplay scene: objective panel, counters, pause, success and
/// failure panels. Other components end levels through `instance`.
///
/// Only what the level clock needs is here so far (recording the instance and failing the
/// level); the panels, buttons, pop-ups and analytics are completed with the HUD's own issue.
class GamePlay_UI_Handler : public engine::Component {
public:
    /// The live HUD; set when the component is created.
    static engine::Handle<GamePlay_UI_Handler> instance;

    engine::Handle<engine::SceneObject> failedPanel;
    /// Failure reason; callers write it right after failing the level.
    engine::Handle<engine::Text> failedText;
    /// The hit pop-up and the score pop-up, shown by the bullet's coin award.
    engine::Handle<engine::SceneObject> hitText;
    engine::Handle<engine::SceneObject> ScoreText;
    /// The zoom read-out; written by the rifle.
    engine::Handle<engine::Text> ZoomText;

    /// Ends the level as a failure at once: the scene all but stops (time scale 0.0001), the
    /// failure text is shown empty, the failure panel is shown.
    void Level_Failed();
    /// Hides the two pop-ups 2.5 seconds of game time later.
    void hitText_Off();
    /// Hides `hitText` and `ScoreText`.
    void text_off();

    void on_create() override;
};

}  // namespace game
