/*
 * Casts a ray along the view each frame and shows the outcome on the aim mark and two texts. A
 * zone with an accepted tag also raises the shared follow::followChk, which the bullet's detectors
 * test; looking away from the target does not lower it here.
 */
#include "game/weapon/camRAy.hpp"

#include "engine/anim/anim.hpp"
#include "game/weapon/detection.hpp"
#include "game/weapon/follow.hpp"

namespace game {

namespace {
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kRed{1, 0, 0, 1};

bool followed_tag(const engine::Collider& c) {
    return c.compare_tag("Body") || c.compare_tag("Head") || c.compare_tag("Enemy");
}
}  // namespace

void camRAy::FirstDetected(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                           engine::Vec3 point) {
    CameraPreset::FirstDetected(bullet, target, point);
}

void camRAy::on_frame() {
    // The conversion keeps the bits: -738197525 becomes 3556769771, with the excluded layers' bits
    // clear.
    const auto mask = static_cast<uint32_t>(ignoreWalkThru);
    const detail::Sighting seen = detail::look_ahead(*this, kRange, mask);
    switch (seen.ahead) {
        case detail::Ahead::nothing:
            return;  // the sky: the mark keeps its last state
        case detail::Ahead::hit_zone:
            // A hit zone with another tag, such as "Heart", still shows the distance but leaves
            // the mark and the follow flag as they were.
            if (followed_tag(*seen.hit->collider)) {
                paint(kGreen, true);
                follow::followChk = true;
            }
            if (showDistance) showDistance->set_enabled(true);
            return;
        case detail::Ahead::obstacle:
            paint(kRed, false);
            if (showDistance) showDistance->set_enabled(false);
            if (BodyDetectiontext) BodyDetectiontext->set_enabled(false);
            return;
    }
}

void camRAy::paint(engine::Color color, bool animate) {
    engine::UiImage* mark = simpleAim.get();
    if (!mark) return;
    mark->color = color;
    // The animator is optional; the colour changes without it.
    if (auto* animator = mark->object().get<engine::Animator>()) animator->set_enabled(animate);
}

void camRAy::declare(engine::Declaration<camRAy>& type) {
    type.field("simpleAim", &camRAy::simpleAim)
        .field("showDistance", &camRAy::showDistance)
        .field("BodyDetectiontext", &camRAy::BodyDetectiontext);
}

}  // namespace game
