/*
 * Copies one camera's field of view to the camera on its own object; when either camera is absent,
 * nothing changes.
 */
#include "game/vision/ThermalCamView.hpp"

namespace game {

void ThermalCamView::on_frame() {
    engine::Camera* own = object().get<engine::Camera>();
    const engine::Camera* normal = NormalCam.get();
    if (own && normal) own->set_field_of_view(normal->field_of_view());
}

void ThermalCamView::declare(engine::Declaration<ThermalCamView>& type) {
    type.field("NormalCam", &ThermalCamView::NormalCam);
}

}  // namespace game
