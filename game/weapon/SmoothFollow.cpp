/*
 * Trails a target from behind and above, then turns toward a second marker. Heading and height
 * ease from the object's own current pose, so its transform carries the state from frame to frame,
 * while the horizontal distance applies at once.
 */
#include "game/weapon/SmoothFollow.hpp"

namespace game {

void SmoothFollow::on_late_frame() {
    if (!target) {
        // Each bullet brings its own markers; the previous one's went with it.
        target = scene().find("Behind");
        bullet_Top = scene().find("TOPMesh");
    }
    engine::SceneObject* followed = target.get();
    if (!followed) return;
    const float dt = float(time().delta());
    engine::Transform& self = transform();
    const engine::Vec3 goal = followed->transform().position();

    // At the default rate of 3, a 0.02 s frame covers 0.06 of the remaining angle.
    const float heading = engine::lerp_angle(
        self.euler_angles().y, followed->transform().euler_angles().y, rotationDamping * dt);
    const float eased_height = engine::lerp(self.position().y, goal.y + height, heightDamping * dt);
    engine::Vec3 place =
        goal - engine::euler(0.0f, heading, 0.0f) * engine::axis::forward * distance;
    // Replaces the target's own height, which the subtraction above left in y.
    place.y = eased_height;
    self.set_position(place);
    // Comes after the move, because the direction depends on the new place.
    if (engine::SceneObject* top = bullet_Top.get()) self.look_at(top->transform().position());
}

void SmoothFollow::declare(engine::Declaration<SmoothFollow>& type) {
    type.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping)
        .field("bullet_Top", &SmoothFollow::bullet_Top);
}

}  // namespace game
