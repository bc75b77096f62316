#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// Keeps the rifle of the view beside the controls on the screen's right on every screen shape.
/// The controls keep to the right edge, so a wider screen takes them farther from the middle
/// while the rifle view's camera draws the rifle at the same place; this mount, between that
/// camera and the rifles, moves sideways with the screen's shape so the rifle keeps its distance
/// from the controls. Only the drawn rifle moves: the bullet leaves from the view camera.
class RifleViewPlacement : public engine::Component {
public:
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(engine::Declaration<RifleViewPlacement>& type);

    /// Designer-set: the screen shape (width / height) at which the mount stands where the scene
    /// put it.
    float referenceAspect = 16.0f / 9.0f;
    /// Designer-set: metres the mount moves right per unit of aspect beyond the reference (left
    /// for a narrower screen).
    float shiftPerAspect = 0.16f;

    /// Where the mount stands for a screen of `aspect`, in its parent's frame.
    engine::Vec3 placement(float aspect) const;

    void on_create() override;
    void on_late_frame() override;

private:
    engine::Vec3 home_{0, 0, 0};
};

}  // namespace game
