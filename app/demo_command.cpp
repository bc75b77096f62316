// A small headless run of the frame loop that prints what happens, so a fresh checkout shows the
// engine working before any level exists.
#include "app/commands.hpp"
#include "engine/core/core.hpp"

#include <cstdio>
#include <string>

namespace app {
namespace {

void say(const engine::World& world, const std::string& what) {
    std::printf("[game %6.3f s | real %6.3f s | x%-5g] %s\n", world.time().time(),
                world.time().real_time(), world.time().time_scale(), what.c_str());
}

/// A target that drifts to the right and reports its first frame.
struct Drifter : engine::Component {
    void on_start() override { say(world(), "the target starts at x = 0"); }
    void on_frame() override { transform().translate({float(time().delta()), 0, 0}, engine::Space::world); }
    void on_destroy() override { say(world(), "the target is gone"); }
};

/// Waits, slows time for a "shot", then restores it: the routine's waits stretch with the scale.
struct Shooter : engine::Component {
    engine::Handle<engine::SceneObject> target;

    void on_start() override { start_routine(shot()); }

    engine::Routine shot() {
        co_await engine::seconds(0.5);
        say(world(), "fire: time slows to 1/10");
        world().time().set_time_scale(0.1);
        co_await engine::seconds(0.05);
        if (auto* t = target.get())
            say(world(), "hit at x = " + std::to_string(t->transform().position().x));
        co_await engine::real_seconds(0.25);
        world().time().set_time_scale(1.0);
        say(world(), "time back to normal; the target goes in 0.25 s of game time");
        if (auto* t = target.get()) world().destroy(*t, 0.25);
        schedule(0.5, [this] { say(world(), "scheduled call: the demo ends"); done = true; });
    }
    bool done = false;
};

}  // namespace

int run_demo() {
    engine::World world({.seed = 7, .time = {}});
    auto& target = world.create_object("Target");
    target.add<Drifter>();
    auto& shooter = world.create_object("Player").add<Shooter>();
    shooter.target = engine::Handle<engine::SceneObject>(target);
    say(world, "the world begins");
    constexpr double kFrame = 1.0 / 60.0;
    for (int frame = 0; frame < 600 && !shooter.done; ++frame) world.step(kFrame);
    say(world, "frames stepped: " + std::to_string(world.time().frame_count()));
    return 0;
}

}  // namespace app
