#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// The chase behaviour of the rifle's bullet camera: every late frame it trails the bullet's
/// "Behind" marker at a distance and a height, easing its heading and height, and looks at the
/// bullet's "TOPMesh" marker. Disabled between shots.
class SmoothFollow : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<SmoothFollow>& type);

    /// The point trailed; looked up by name ("Behind") while missing.
    engine::Handle<engine::SceneObject> target;
    /// Horizontal metres behind the target.
    float distance = 10.0f;
    /// Metres above the target.
    float height = 5.0f;
    /// Easing rates per second of game time.
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    /// What the camera looks at; looked up by name ("TOPMesh") together with `target`.
    engine::Handle<engine::SceneObject> bullet_Top;

    void on_late_frame() override;
};

}  // namespace game
