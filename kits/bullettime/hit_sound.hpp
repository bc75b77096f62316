#pragma once
#include "engine/data/declare.hpp"
#include "kits/bullettime/hit_receiver.hpp"

namespace bullettime {

/// Carries a receiver's hit sounds on the temporary "SoundHit" object and plays one of them,
/// picked by the world's random source, on the object's sound source.
class HitSound : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<HitSound>& type);

    std::vector<SoundRef> Sounds;

    /// Plays one clip of `Sounds` once; nothing when none of them is loaded or there is no
    /// sound source on the object.
    void play();
    /// The clip last played, or null.
    const std::shared_ptr<engine::SoundClip>& played() const { return played_; }

private:
    std::shared_ptr<engine::SoundClip> played_;
};

}  // namespace bullettime
