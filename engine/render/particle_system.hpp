#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace engine {

/// An effect (muzzle flash, blood, dust) kept as state over game time: it emits for `duration`
/// seconds after `play` (again and again when `loop`), and its last particles live on for
/// `particle_lifetime` seconds after emission ends. Drawing reads the state; there are no particles
/// to simulate headless. Being disabled or deactivated stops it at once.
class ParticleSystem : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<ParticleSystem>& type);

    /// Starts emitting from the beginning (a system that plays restarts). With `with_children`,
    /// the systems on descendants start too.
    void play(bool with_children);
    void play() { play(true); }
    /// Stops emitting; particles already out live on until their lifetime ends.
    void stop(bool with_children);
    void stop() { stop(true); }
    /// Stops and removes every particle at once.
    void clear(bool with_children);
    void clear() { clear(true); }
    /// Emitting.
    bool is_playing() const { return playing_; }
    /// Emitting, or particles still alive.
    bool is_alive() const;
    /// Game seconds since the current emission cycle began.
    double elapsed() const { return time_; }

    double duration = 1.0;        ///< game seconds of one emission cycle
    bool loop = false;
    double particle_lifetime = 1.0;  ///< game seconds a particle lives
    bool play_on_enable = true;

    void on_enable() override;
    void on_disable() override;
    void on_frame() override;

private:
    template <class F>
    void for_each_system(bool with_children, F&& f);

    bool playing_ = false;
    double time_ = 0.0;
    double since_stop_ = 0.0;
    bool emitted_ = false;
};

}  // namespace engine
