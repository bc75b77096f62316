#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// Keeps its object at an offset from a target every late frame, looking at it or taking its
/// rotation.
class CameraFollowRotate : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<CameraFollowRotate>& type);

    /// In which axes `offsetPosition` is read.
    enum class OffsetSpace { local, world };

    engine::Handle<engine::SceneObject> target;
    engine::Vec3 offsetPosition{0, 0, 0};
    OffsetSpace offsetPositionSpace = OffsetSpace::local;
    /// Look at the target (else take its world rotation).
    bool lookAt = true;

    void on_late_frame() override;
};

}  // namespace game
