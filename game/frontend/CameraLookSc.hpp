#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <cstdint>

namespace game {

/// The camera of the gun shop's display. By default it turns the rifles' turntable, faster while
/// the player swipes; five buttons fly it to a close view of one part of the rifle (butt, body,
/// magazine, scope, muzzle), and `Back` returns it to the overview and restarts the turntable.
///
/// Turntable: `gun` turns about its own down axis at `speed` x 10 degrees per second, plus
/// `horizontalValue` x 10 while the swipe lasts ("Mouse X" truncated towards zero, so a swipe
/// between -1 and 1 does nothing); the swipe's direction stays after it. Close view: every late
/// step the camera glides by 2 x frame time of the way to `targetPos` and a 2-second look-at
/// tween turns it towards `targetLook`.
class CameraLookSc : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<CameraLookSc>& type);

    /// Degrees per second of the turntable per unit of `speed` or of the swipe.
    static constexpr float kTurnRate = 10.0f;
    /// Share of the remaining way the close view glides per second of frame time.
    static constexpr float kGlideRate = 2.0f;
    /// Game seconds of the look-at tween of a close view and of `Back`'s two tweens.
    static constexpr double kTweenSeconds = 2.0;
    /// The overview pose `Back` returns the camera to (world position, Euler degrees).
    static constexpr engine::Vec3 kOverviewPosition{0.0f, 0.0f, -2.0f};
    static constexpr engine::Vec3 kOverviewAngles{0.0f, 0.0f, 0.0f};

    /// The turntable that carries the rifle models.
    engine::Handle<engine::SceneObject> gun;
    /// Camera positions of the five close views, and the point each looks at.
    engine::Handle<engine::SceneObject> backBut, body, mag, scope, muzzle;
    engine::Handle<engine::SceneObject> backbuLook, bodyLook, magLook, scopeLook, muzzleLook;
    /// Guide points moved to the chosen close view's position and look point.
    engine::Handle<engine::SceneObject> targetPos;
    engine::Handle<engine::SceneObject> targetLook;
    /// True: turntable; false: close view.
    bool rotate = true;
    /// Turntable direction, +1 or -1.
    float speed = 1.0f;
    /// This frame's horizontal swipe, truncated towards zero.
    int32_t horizontalValue = 0;

    /// The five close views.
    void ButtFun();
    void bodyFun();
    void MagFun();
    void scopeFun();
    void MuzzleFun();
    /// Turntable again at once; the camera tweens back to the overview over 2 seconds.
    void Back();

    void on_start() override;
    void on_frame() override;
    void on_late_frame() override;

private:
    void close_view(const engine::Handle<engine::SceneObject>& position,
                    const engine::Handle<engine::SceneObject>& look);
    void turn_gun(float degrees_per_second);
};

}  // namespace game
