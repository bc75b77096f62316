#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <string>
#include <utility>

namespace game {

/// The level clock: counts the remaining time down while the level is played, shows it as
/// minutes and seconds, turns red in its last ten seconds and fails the level at zero.
/// Created before the controllers that write its time.
class Timer : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Timer>& type);

    static constexpr int creation_order = -100;

    /// The live clock; set when the component is created. Others reach the clock through it.
    static engine::Handle<Timer> timemanager;

    /// Remaining seconds.
    float time = 0.0f;
    engine::Handle<engine::Text> timerText;
    /// Shown when the time runs out.
    engine::Handle<engine::SceneObject> Timeup;
    /// The two parts last shown.
    std::string minutes;
    std::string seconds;

    void on_create() override;
    void on_frame() override;

    /// The minutes and seconds shown for `time` seconds: whole minutes of the truncated time,
    /// then the rest of the minute rounded to whole seconds without a leading zero (59.6 s reads
    /// "0" and "60", 65 s "1" and "5").
    static std::pair<std::string, std::string> clock_parts(float time);
};

}  // namespace game
