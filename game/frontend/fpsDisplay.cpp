#include "game/frontend/fpsDisplay.hpp"

#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

#include <cstdio>

namespace game {

namespace {
/// Part of the difference to this frame's time that the smoothed time takes each frame.
constexpr float kSmoothing = 0.1f;
}  // namespace

void fpsDisplay::on_frame() {
    deltaTime += (static_cast<float>(time().real_delta()) - deltaTime) * kSmoothing;
}

std::string fpsDisplay::text() const {
    char buffer[64];
    // Before the first frame there is no rate to show.
    const double fps = deltaTime > 0.0f ? 1.0 / double(deltaTime) : 0.0;
    std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", double(deltaTime) * 1000.0, fps);
    return buffer;
}

void fpsDisplay::on_overlay() {
    const engine::Screen& screen = world().service<engine::Screen>();
    const int width = screen.width(), height = screen.height();
    world().service<engine::Overlay>().label(engine::Rect{0, 0, float(width), float(height * 2 / 100)}, text(),
                                   height * 2 / 20, engine::Color{1, 1, 1, 1},
                                   engine::TextAlignment::top_left);
}

void fpsDisplay::declare(engine::Declaration<fpsDisplay>& type) {
    type.field("deltaTime", &fpsDisplay::deltaTime);
}

}  // namespace game
