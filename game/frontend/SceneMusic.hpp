#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// A scene's music: keeps the audio source on its own object (a looped clip) playing while the
/// music switch is on and stopped while the player has switched it off
/// (`SettingPanel::ismusic`), from the scene's first frame on. It waits out the global audio
/// pause (a level loading, the sound switch) and starts as soon as sound may play again.
class SceneMusic : public engine::Component {
public:
    /// Placed by scenes beside an `AudioSource`; it has no designer-set fields.
    static void declare(engine::Declaration<SceneMusic>&) {}

    /// Starts or stops the music as the switch and the audio pause say; every frame does.
    void follow_switch();
    void on_frame() override { follow_switch(); }
};

}  // namespace game
