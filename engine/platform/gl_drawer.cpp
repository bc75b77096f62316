#include "engine/platform/drawing.hpp"

namespace engine::draw {

namespace {
constexpr uint64_t kPruneEveryFrames = 120;
}  // namespace

Outcome<void> GlDrawer::init(const DesktopOptions& options) {
    if (Outcome<void> scene = scene_.init(); !scene) return scene;
    if (Outcome<void> effects = effects_.init(); !effects) return effects;
    if (Outcome<void> ui = ui_.init(options.font); !ui) return ui;
    camera_look_ = options.camera_look;
    return Outcome<void>::success();
}

void GlDrawer::draw(World& world, const DesktopControls* controls, int width, int height) {
    if (const std::string error = target_.ensure(width, height); !error.empty()) {
        log::error(error);
        return;
    }
    target_.bind_current();
    // A frame without cameras shows black, as a screen with nothing to show does.
    gl::ClearColor(0, 0, 0, 1);
    gl::ClearDepth(1.0);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Vec2 size{float(width), float(height)};
    const bool effects = quality_of(world).screen_effects;
    // In depth order, so the kit camera (highest while it has the view) draws over the rest.
    for (const Camera* camera : Camera::in_draw_order(world.scene())) {
        target_.bind_current();
        scene_.draw_camera(world, *camera, cache_, size);
        if (camera_look_ && effects) effects_.apply(camera_look_(camera->object()), *camera, target_);
    }
    target_.bind_current();
    ui_.draw(world, controls, cache_, size);
    if (++frames_ % kPruneEveryFrames == 0) cache_.prune();
}

}  // namespace engine::draw
