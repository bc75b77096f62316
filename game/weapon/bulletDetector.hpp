#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "kits/bullettime/bullettime.hpp"

namespace game {

class TimeManager;

/// The scene's slow-motion relay (one per gameplay scene): passes the detectors' and the shot
/// sequence's time-scale requests to the slow-motion controller, and initialises the
/// bullet-camera preset when the scene starts.
class bulletDetector : public bullettime::DetectorRelay {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<bulletDetector>& type);

    /// Recovery length of every request of the shot: long enough that the new scale holds
    /// nearly constant until the shot ends.
    static constexpr float kHoldDuration = 400.0f;

    /// The relay that started last.
    static engine::Handle<bulletDetector> instance;

    /// The preset initialised at start.
    engine::Handle<bullettime::CameraPreset> ActionPresets;
    /// The slow-motion controller.
    engine::Handle<TimeManager> time;
    /// What `chkFunction` copies into the follow flag.
    bool folowChkSecond = false;

    /// `DoSlowotion` with the same values on `time`, only while the level is being played
    /// (`GlobalScripts::level_in_play`).
    void slowMotionNow(float timeValue, float duration);
    /// Normal speed (for scene events).
    void TimeReset();
    /// The follow flag = `folowChkSecond` (for scene events).
    void chkFunction();

    void on_start() override;

private:
    bool warned_ = false;
};

}  // namespace game
