// Frame time of the gameplay scene in a 1560 x 720 window (the 19.5:9 of most phones) under
// Mesa's software renderer: level 15 (six red deer) with the scope raised, the whole frame
// stepped, shown and waited for until the picture is complete. The same frame at other screen
// shapes, and unscoped, for comparison.
#include "app/commands.hpp"
#include "app/headless_runner.hpp"
#include "app/play_session.hpp"
#include "app/play_window.hpp"
#include "bench/support/bench_folder.hpp"
#include "bench/support/display.hpp"
#include "bench/support/figures.hpp"
#include "engine/ui/ui.hpp"
#include "game/state/state.hpp"
#include "game/weapon/weapon.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kLevel = 15;

bool scoped() {
    const game::Gun* gun = game::Gun::instance.get();
    return gun && gun->Zooming && gun->crossHairOwnUse && gun->crossHairOwnUse->object().active_in_hierarchy();
}

void step(app::PlaySession& session) {
    session.world().step(app::kHeadlessFrameSeconds);
    session.after_frame();
    app::dress_scene_for_window();
}

/// Plays frames of level 15 in a `width` x `height` window, the scope raised when `scope`.
void play_frames(benchmark::State& state, int width, int height, bool scope) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    engine::log::set_console_level(engine::log::Level::error);
    if (!bench::have_display()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
    const bench::BenchFolder data("scoped-frame");
    app::PlayOptions options;
    options.level = kLevel;
    options.assets = app::assets_folder("");
    options.data_dir = data.path().string();
    options.settings_in_memory = true;
    auto made = app::PlaySession::create(options);
    if (!made) {
        state.SkipWithError(made.error().c_str());
        return;
    }
    app::PlaySession& session = *made.value();
    app::WindowSettings settings;
    settings.window.width = width;
    settings.window.height = height;
    settings.window.headless = true;
    settings.mute = true;
    auto desktop_options = app::play_desktop_options(session, settings);
    auto opened = desktop_options ? engine::Desktop::open(session.world(), desktop_options.value())
                                  : engine::Outcome<std::unique_ptr<engine::Desktop>>::failure(desktop_options.error());
    if (!opened) {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    engine::Desktop& desktop = *opened.value();
    // Play begins and the sight goes up; the first scoped frames upload meshes and bake glyphs.
    for (int i = 0; i < 3; ++i) step(session);
    engine::ui_press(session.world().scene(), "ObjectiveOkButton");
    if (scope) {
        if (auto* player = session.world().scene().find("Player"))
            if (auto* rig = player->get<game::GunHanddle>()) rig->Zoom();
        for (int i = 0; i < 120 && !scoped(); ++i) step(session);
        if (!scoped()) {
            state.SkipWithError("the scope was never raised");
            return;
        }
    }
    for (int i = 0; i < 10; ++i) step(session);
    desktop.finish();
    for (auto _ : state) {
        step(session);
        desktop.finish();
    }
    state.SetLabel(desktop.renderer_name());
    opened.value().reset();
    made.value().reset();
    game::reset_statics();
}
void BM_ScopedFrame1560x720Software(benchmark::State& state) { play_frames(state, 1560, 720, true); }
BENCHMARK(BM_ScopedFrame1560x720Software)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

/// Arguments: width, height, scope raised (1) or not (0).
void BM_FrameSoftware(benchmark::State& state) {
    play_frames(state, int(state.range(0)), int(state.range(1)), state.range(2) != 0);
}
BENCHMARK(BM_FrameSoftware)
    ->Args({1280, 720, 1})
    ->Args({2400, 1080, 1})
    ->Args({1560, 720, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

BENCH_FIGURES([](const bench::Results& r) {
    bench::figure("frame_ms_1560x720_software",
                  r.ns_per_iteration("BM_ScopedFrame1560x720Software/min_time:2.000/real_time") / 1e6, "ms", "<= 8");
    bench::figure("frame_ms_1280x720_software",
                  r.ns_per_iteration("BM_FrameSoftware/1280/720/1/min_time:2.000/real_time") / 1e6, "ms");
    bench::figure("frame_ms_2400x1080_software",
                  r.ns_per_iteration("BM_FrameSoftware/2400/1080/1/min_time:2.000/real_time") / 1e6, "ms");
    bench::figure("frame_ms_1560x720_unscoped_software",
                  r.ns_per_iteration("BM_FrameSoftware/1560/720/0/min_time:2.000/real_time") / 1e6, "ms");
});

}  // namespace
