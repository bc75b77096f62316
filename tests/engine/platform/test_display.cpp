#include "tests/engine/platform/test_display.hpp"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace engine::testing {

namespace {

std::unique_ptr<VirtualDisplay>& own_display() {
    static std::unique_ptr<VirtualDisplay> display;
    return display;
}

bool start_display() {
    // Mesa's software renderer draws the same everywhere; there is no sound card to expect.
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto started = VirtualDisplay::start(1280, 720);
    if (started) {
        own_display() = std::move(started.value());
        return true;
    }
    return display_available();
}

}  // namespace

bool display_ready() {
    static const bool ready = start_display();
    return ready;
}

std::filesystem::path artefact_path(const std::string& file_name) {
    const std::filesystem::path folder = LONGSHOT_TEST_ARTEFACTS;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder / file_name;
}

void keep_artefact(const Image& image, const std::string& file_name) {
    if (auto written = write_png(image, artefact_path(file_name)); !written)
        ADD_FAILURE() << written.error();
}

Pixel pixel_at(const Image& image, int x, int y) {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    const uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

Pixel pixel_at_screen_point(const Image& image, Vec2 p) {
    return pixel_at(image, int(std::floor(p.x)), image.height - 1 - int(std::floor(p.y)));
}

bool near_color(Pixel p, Color e, int tolerance) {
    const auto near = [&](int v, float want) { return std::abs(v - int(std::lround(want * 255.0f))) <= tolerance; };
    return near(p.r, e.r) && near(p.g, e.g) && near(p.b, e.b);
}

int difference(Pixel a, Pixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

}  // namespace engine::testing
