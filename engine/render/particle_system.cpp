/*
 * Keeps an effect as two clocks and two flags instead of simulating particles. `time_` runs while
 * emitting and `since_stop_` afterwards; `on_frame` adds the frame's time to one of them and hands
 * over when a cycle ends, and `is_alive` compares the second with the lifetime.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

template <class F>
void ParticleSystem::for_each_system(bool with_children, F&& f) {
    if (!with_children) return f(*this);
    for (ParticleSystem* p : object().get_all_in_children<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::play(bool with_children) {
    for_each_system(with_children, [](ParticleSystem& p) {
        p.playing_ = true;
        p.emitted_ = true;
        p.time_ = 0.0;
        p.since_stop_ = 0.0;
    });
}

void ParticleSystem::stop(bool with_children) {
    for_each_system(with_children, [](ParticleSystem& p) {
        // A repeated stop leaves the clock running, so it can't prolong the particles' life.
        if (p.playing_) p.since_stop_ = 0.0;
        p.playing_ = false;
    });
}

void ParticleSystem::clear(bool with_children) {
    for_each_system(with_children, [](ParticleSystem& p) {
        p.playing_ = false;
        // Without this, `is_alive` could stay true until the lifetime ran out.
        p.emitted_ = false;
        p.time_ = 0.0;
    });
}

bool ParticleSystem::is_alive() const {
    return playing_ || (emitted_ && since_stop_ < particle_lifetime);
}

void ParticleSystem::on_enable() {
    if (play_on_enable) play(false);
}

void ParticleSystem::on_disable() { clear(false); }

void ParticleSystem::on_frame() {
    const double dt = Component::time().delta();
    if (!playing_) {
        since_stop_ += dt;
        return;
    }
    time_ += dt;
    if (time_ < duration) return;
    // At duration 1, a time of 1.25 wraps to 0.25, keeping the overshoot. Without a positive
    // duration even a looping system ends below.
    if (loop && duration > 0) {
        time_ = std::fmod(time_, duration);
        return;
    }
    // The cycle ended inside this frame: its particles age from that moment.
    playing_ = false;
    // With `time_` 1.25 and duration 1, the last particles are already 0.25 s old.
    since_stop_ = time_ - std::max(duration, 0.0);
    time_ = std::max(duration, 0.0);
}

void ParticleSystem::declare(Declaration<ParticleSystem>& type) {
    type.field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("particle_lifetime", &ParticleSystem::particle_lifetime)
        .field("play_on_enable", &ParticleSystem::play_on_enable)
        .op("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::play))
        .op("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::stop))
        .op("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::clear));
}

}  // namespace engine
