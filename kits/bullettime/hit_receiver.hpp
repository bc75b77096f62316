#pragma once
#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/physics/physics.hpp"

#include <vector>

namespace bullettime {

class Bullet;

/// A sound clip named in a scene file.
using SoundRef = engine::AssetRef<engine::SoundClip, engine::AssetKind::sound_clip>;

/// Base of the components that say what a bullet strike on their collider means. A collider
/// whose object carries one is a hit zone: the bullet calls `OnHit` once per strike and flies on
/// unless `StopsBullet`. Derived receivers override `OnHit` and end it with `AddAudio` and the base's
/// `OnHit`.
class HitReceiver : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<HitReceiver>& type);

    /// Hit particles the bullet copies to the hit point when it strikes this receiver; optional.
    engine::TemplateRef ParticleHit;
    /// The body this collider belongs to; filled with the root of the collider's own hierarchy
    /// when the component is created, if the designer left it empty.
    engine::Handle<engine::SceneObject> RootObject;
    /// Impact effect the base's `OnHit` copies to the hit point; optional.
    engine::TemplateRef DecayFX;
    /// Game seconds before the impact effect is removed.
    float DecayDuration = 10.0f;
    /// Hit sounds; `AddAudio` plays one of them.
    std::vector<SoundRef> Sounds;
    /// The bullet's flight ends here after the strike (the zones of a body, and solid surfaces
    /// such as walls and ground that carry receivers for their impact effect); off, the bullet
    /// passes through (foliage, glass).
    bool StopsBullet = false;

    /// A plain surface (ground, rock, wood) rather than a zone of a target: the bullet strikes it
    /// for its effect and sound, but its look-aheads do not detect it as a target and no preset
    /// hears of its strike.
    virtual bool is_surface() const { return false; }

    /// The receiver's reaction to a strike. The base copies `DecayFX` to the hit point, facing
    /// the bullet's forward direction tipped down (minus 0.2 world up), and removes the copy
    /// after `DecayDuration` game seconds.
    virtual void OnHit(const engine::RaycastHit& hit, Bullet& bullet);
    /// Plays one of `Sounds` at `point` from a temporary object named "SoundHit" that carries
    /// the sound list and is removed after 3 game seconds.
    void AddAudio(engine::Vec3 point);

    void on_create() override;
};

/// Game seconds a "SoundHit" object lives.
inline constexpr double kSoundHitSeconds = 3.0;

}  // namespace bullettime
