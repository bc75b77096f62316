/*
 * Keeps a smart banner's strip as tall as the current screen calls for, recomputed every frame,
 * and lists the widget's fields for the engine.
 */
#include "kits/ads/ad_widget.hpp"

#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "kits/ads/ad_mediation.hpp"

namespace ads {

void AdWidget::on_late_frame() {
    if (Kind != AdKind::banner || !Smart) return;
    // Without a "Banner" child that has a transform, the frame changes nothing.
    engine::SceneObject* strip = object().find_child("Banner");
    engine::UiTransform* rect = strip ? strip->get<engine::UiTransform>() : nullptr;
    if (rect) rect->extra_size.y = smart_banner_height(engine::screen_settings(world()));
}

void AdWidget::declare(engine::Declaration<AdWidget>& type) {
    type.field("Kind", &AdWidget::Kind)
        .field("Unit", &AdWidget::Unit)
        .field("SceneIndex", &AdWidget::SceneIndex)
        .field("Smart", &AdWidget::Smart);
}

}  // namespace ads
