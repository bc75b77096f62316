#pragma once
#include "engine/core/world.hpp"

#include <functional>

namespace bullettime {

class Bullet;

/// The kit's service of one world: what that world's bullets run when their shot ends. Whoever
/// makes the world adds it (`world.add_subsystem<bullettime::ShotService>()`); it lives as long
/// as the world, so two worlds never share a shot's ending.
class ShotService : public engine::Subsystem {
public:
    /// Run once per bullet: when its flight ends, before its object is destroyed (so the action
    /// can take children such as a riding camera off it), or when it is destroyed without its
    /// flight ending (the game's weapon sets it). Empty: nothing.
    using EndOfShot = std::function<void(Bullet&)>;
    void set_end_of_shot(EndOfShot action) { end_of_shot_ = std::move(action); }
    const EndOfShot& end_of_shot() const { return end_of_shot_; }

private:
    EndOfShot end_of_shot_;
};

}  // namespace bullettime
