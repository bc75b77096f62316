#include "tests/engine/platform/test_display.hpp"

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace engine::testing {

namespace {

std::unique_ptr<VirtualDisplay>& own_display() {
    static std::unique_ptr<VirtualDisplay> display;
    return display;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
constexpr bool kLeakChecked = __has_feature(address_sanitizer);
#else
constexpr bool kLeakChecked = false;
#endif

/// Under the address sanitizer, the X11 and GL libraries that SDL and Mesa load for a window,
/// and Mesa's software driver, stay loaded until the process ends. They are unloaded when a
/// window or display closes, and the blocks their globals still point to would then read as
/// leaks at exit, in code that no longer has a name.
void keep_display_libraries_loaded() {
    if (!kLeakChecked) return;
    for (const char* library : {"libX11.so.6", "libX11-xcb.so.1", "libXext.so.6", "libXcursor.so.1", "libXi.so.6",
                                "libXfixes.so.3", "libXrandr.so.2", "libXss.so.1", "libGL.so.1", "libGLX.so.0",
                                "libGLX_mesa.so.0", "libEGL.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        ::dlopen(library, RTLD_NOW | RTLD_NODELETE);  // one that is not installed is not needed
}

bool start_display() {
    // Mesa's software renderer draws the same everywhere; there is no sound card to expect.
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    keep_display_libraries_loaded();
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
