#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

namespace game {

/// The settings panel: the graphics quality slider and the music and sound switches. The
/// switches live in statics (kept across scene loads, not across runs, never stored), and
/// nothing sets the slider or the switches from the current state when the panel opens.
class SettingPanel : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<SettingPanel>& type);

    /// The graphics quality slider (spelled so).
    engine::Handle<engine::Slider> MySLider;
    /// True while the player has switched sound off; false at program start.
    static bool issound;
    /// True while the player has switched the music off; false at program start. Flipped by the
    /// music switch; each scene's `SceneMusic` follows it.
    static bool ismusic;

    /// Sets the graphics quality level to `value` truncated to a whole number, at once.
    void QualityFun(float value);
    /// Switches the music off, or on again: flips `ismusic`, and the scene's music follows.
    void Musicfun();
    /// Switches all sound output off, or on again. The gameplay bootstrap lifts the pause when a
    /// level starts, while `issound` stays true: the next press then only clears it.
    void Soundfun();
};

}  // namespace game
