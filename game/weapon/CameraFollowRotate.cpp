/*
 * Places the object relative to its target first and turns it second, since a look-at direction
 * depends on the new position. A local offset turns along with the target, while a world offset
 * keeps its direction whichever way the target faces.
 */
#include "game/weapon/CameraFollowRotate.hpp"

namespace game {

void CameraFollowRotate::on_late_frame() {
    engine::SceneObject* followed = target.get();
    // An empty target leaves the last pose in place.
    if (!followed) {
        engine::log::warn("Missing target ref !");
        return;
    }
    const engine::Transform& t = followed->transform();
    engine::Transform& self = transform();
    self.set_position(offsetPositionSpace == OffsetSpace::local ? t.transform_point(offsetPosition)
                                                                : t.position() + offsetPosition);
    if (lookAt)
        self.look_at(t.position());
    else
        self.set_rotation(t.rotation());
}

void CameraFollowRotate::declare(engine::Declaration<CameraFollowRotate>& type) {
    type.field("target", &CameraFollowRotate::target)
        .field("offsetPosition", &CameraFollowRotate::offsetPosition)
        .field("offsetPositionSpace", &CameraFollowRotate::offsetPositionSpace)
        .field("lookAt", &CameraFollowRotate::lookAt);
}

}  // namespace game
