/*
 * Forwards time-scale requests to the TimeManager and drops them while the level is not in play.
 * Starting publishes this object through the static handle, by which the detectors reach it, and
 * initialises the preset.
 */
#include "game/weapon/bulletDetector.hpp"

#include "game/mission/TimeManager.hpp"
#include "game/state/state.hpp"
#include "game/weapon/follow.hpp"

namespace game {

engine::Handle<bulletDetector> bulletDetector::instance;

namespace {
// Initialising this constant registers the reset; its value is not read.
[[maybe_unused]] const bool reset_added = add_static_reset([] { bulletDetector::instance = {}; });
}  // namespace

void bulletDetector::on_start() {
    instance = this;
    if (bullettime::CameraPreset* preset = ActionPresets.get()) preset->Initialise();
}

void bulletDetector::slowMotionNow(float timeValue, float duration) {
    // A shot still flying behind the pause or a result panel must not undo their time scale.
    if (!GlobalScripts::level_in_play()) return;
    if (TimeManager* manager = time.get()) {
        manager->DoSlowotion(timeValue, duration);
        return;
    }
    // Warns once per relay, since a detector can ask again on every physics step.
    if (warned_) return;
    warned_ = true;
    engine::log::warn("bulletDetector: no slow-motion controller is set; the time scale stays");
}

// Passes the same level check, so it changes nothing outside play.
void bulletDetector::TimeReset() { slowMotionNow(1.0f, 0.1f); }

// Can clear the flag as well as raise it, which ends the detectors' work.
void bulletDetector::chkFunction() { follow::followChk = folowChkSecond; }

void bulletDetector::declare(engine::Declaration<bulletDetector>& type) {
    type.field("ActionPresets", &bulletDetector::ActionPresets)
        .field("time", &bulletDetector::time)
        .field("folowChkSecond", &bulletDetector::folowChkSecond)
        .op("TimeReset", &bulletDetector::TimeReset)
        .op("chkFunction", &bulletDetector::chkFunction);
}

}  // namespace game
