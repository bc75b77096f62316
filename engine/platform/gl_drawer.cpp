#include "engine/platform/drawing.hpp"

#include <cmath>

namespace engine::draw {

namespace {

constexpr uint64_t kPruneEveryFrames = 120;

/// `window` grown by `margin` pixels all round, to whole pixels.
std::optional<Rect> grown(const std::optional<Rect>& window, float margin) {
    if (!window) return std::nullopt;
    const float x0 = std::floor(window->x - margin), y0 = std::floor(window->y - margin);
    const float x1 = std::ceil(window->x + window->width + margin), y1 = std::ceil(window->y + window->height + margin);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

/// Limits drawing to `area`; to the whole target without one.
void scissor(const std::optional<Rect>& area) {
    if (!area) {
        gl::Disable(GL_SCISSOR_TEST);
        return;
    }
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(GLint(area->x), GLint(area->y), GLsizei(area->width), GLsizei(area->height));
}

}  // namespace

Outcome<void> GlDrawer::init(const DesktopOptions& options) {
    if (Outcome<void> scene = scene_.init(); !scene) return scene;
    if (Outcome<void> effects = effects_.init(); !effects) return effects;
    if (Outcome<void> ui = ui_.init(options.font); !ui) return ui;
    camera_look_ = options.camera_look;
    return Outcome<void>::success();
}

void GlDrawer::draw(World& world, const DesktopControls* controls, int width, int height, bool window_allowed) {
    if (const std::string error = target_.ensure(width, height); !error.empty()) {
        log::error(error);
        return;
    }
    const bool effects = quality_of(world).screen_effects;
    const std::vector<Camera*> cameras = Camera::in_draw_order(world.scene());
    std::vector<CameraLook> looks;
    looks.reserve(cameras.size());
    bool picture_read = false;
    for (const Camera* camera : cameras) {
        looks.push_back(camera_look_ && effects ? camera_look_(camera->object()) : CameraLook{});
        picture_read = picture_read || looks.back().grade || looks.back().blur_radius;
    }
    // An effect reads the picture and its depth as textures, which only the frame target has;
    // without one, the window's framebuffer serves and the copy into it is saved.
    target_.draw_into_window(window_allowed && !picture_read);
    target_.bind_current();
    // A frame without cameras shows black, as a screen with nothing to show does.
    gl::ClearColor(0, 0, 0, 1);
    gl::ClearDepth(1.0);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Vec2 size{float(width), float(height)};
    // Pixels the interface paints over are not worth drawing: under a scope's eyepiece that is
    // most of the screen.
    const std::optional<Rect> window = ui_.scene_window(world, controls, cache_, size);
    // In depth order, so the kit camera (highest while it has the view) draws over the rest.
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        if (window && (window->width <= 0 || window->height <= 0)) break;
        const Camera* camera = cameras[i];
        const CameraLook& look = looks[i];
        target_.bind_current();
        // A blurred pixel reads its neighbours, so its camera draws that much beyond the window.
        const std::optional<Rect> area = grown(window, look.blur_radius ? ScreenEffects::kMaxBlurPixels + 1.0f : 0.0f);
        scissor(area);
        scene_.draw_camera(world, *camera, cache_, size, area);
        scissor(grown(window, 0.0f));
        effects_.apply(look, *camera, target_);
    }
    gl::Disable(GL_SCISSOR_TEST);
    target_.bind_current();
    ui_.draw(world, controls, cache_, size);
    if (++frames_ % kPruneEveryFrames == 0) cache_.prune();
}

}  // namespace engine::draw
