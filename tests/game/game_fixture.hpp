#pragma once
// A small world for game-component tests: a fresh in-memory settings store bound for the
// game, every process-wide static reset, a seeded world stepped at 60 frames per second.
#include "engine/core/core.hpp"
#include "engine/io/io.hpp"
#include "game/state/state.hpp"
#include "tests/step_until.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace game::testing {

inline constexpr double kFrame = 1.0 / 60.0;

class GameFixture : public ::testing::Test {
protected:
    explicit GameFixture(uint64_t seed = 7)
        : world_(engine::WorldSettings{.seed = seed, .time = {}}) {}
    ~GameFixture() override { reset_statics(); }

    engine::World& world() { return world_; }
    engine::SceneObject& object(std::string name, engine::SceneObject* parent = nullptr) {
        return world_.create_object(std::move(name), parent);
    }
    /// Steps `frames` frames of 1/60 s of real time.
    void frames(int frames) {
        for (int i = 0; i < frames; ++i) world_.step(kFrame);
    }
    /// Steps whole frames until at least `seconds` of game time have passed.
    void game_seconds(double seconds) {
        const double end = world_.time().time() + seconds - 1e-9;
        while (world_.time().time() < end) world_.step(kFrame);
    }
    /// Steps frames until `done` holds, at most `limit` frames; true when it holds.
    template <class Done>
    bool frames_until(Done&& done, int limit) {
        return longshot_tests::step_until([this] { frames(1); }, done, limit);
    }
    /// As `frames_until`, with a short real pause after each frame: for work on another thread
    /// (a background load's parse, a local server's answer) that frames alone may outrun.
    template <class Done>
    bool frames_until_with_pauses(Done&& done, int limit, std::chrono::microseconds pause) {
        const auto frame_and_pause = [this, pause] {
            frames(1);
            std::this_thread::sleep_for(pause);
        };
        return longshot_tests::step_until(frame_and_pause, done, limit);
    }

private:
    // Statics go back to a fresh process before anything is built; the store outlives the world.
    bool reset_ = (reset_statics(), true);
    engine::StoredSettings store_ = engine::StoredSettings::in_memory();
    Prefs::Binding prefs_ = Prefs::bind(store_);
    engine::World world_;
};

}  // namespace game::testing
