// Frame time of the desktop drawing under Mesa's software renderer at 1280 x 720: the platform
// demo (terrain, trees, animals, a trail, fog, sky and the interface) drawn off screen, each
// frame waited for until the picture is complete.
#include "bench/support/display.hpp"
#include "bench/support/figures.hpp"
#include "engine/platform/platform.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_DemoFrame1280x720Software(benchmark::State& state) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (!bench::have_display()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
    engine::World world;
    engine::build_platform_demo(world);
    engine::DesktopOptions options;
    options.window.width = 1280;
    options.window.height = 720;
    options.window.headless = true;
    options.sound = false;
    auto opened = engine::Desktop::open(world, options);
    if (!opened) {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    engine::Desktop& desktop = *opened.value();
    // The first frames upload meshes and bake glyphs.
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    desktop.finish();
    for (auto _ : state) {
        world.step(kFrame);
        desktop.finish();
    }
    state.SetLabel(desktop.renderer_name());
}
BENCHMARK(BM_DemoFrame1280x720Software)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCH_FIGURES([](const bench::Results& r) {
    bench::figure("frame_ms_1280x720_software", r.ns_per_iteration("BM_DemoFrame1280x720Software/min_time:2.000/real_time") / 1e6, "ms");
});

}  // namespace
