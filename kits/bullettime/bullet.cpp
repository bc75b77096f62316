/*
 * Flies a projectile by ray casts, one segment per physics step, and reports what it meets. Each
 * step first looks ahead for targets, then strikes everything on the segment in order, then checks
 * the lifetime. Receivers and presets called on the way may disable or end the bullet, so the
 * flight state is tested again after such calls. Every end of flight leads to one end-of-shot
 * action, guarded by a flag.
 */
#include "kits/bullettime/bullet.hpp"

#include "engine/data/data.hpp"
#include "kits/bullettime/action_camera.hpp"
#include "kits/bullettime/camera_preset.hpp"
#include "kits/bullettime/hit_receiver.hpp"
#include "kits/bullettime/shot_service.hpp"

#include <algorithm>
#include <cmath>

namespace bullettime {

namespace {

// Needed before clamping with std::max, which returns its first argument when that is not a number
// and so would let it through.
float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

engine::Vec3 Bullet::forward() const { return transform().forward(); }

CameraPreset* Bullet::preset() const { return preset_.get(); }

engine::Physics* Bullet::physics() const { return world().find_service<engine::Physics>(); }

// The starting point is set before the preset is called, so Shoot can already read it.
void Bullet::on_create() {
    pointShoot = transform().position();
    ActionCamera* camera = scene().find_component<ActionCamera>();
    if (!camera) return;
    preset_ = camera->hand_preset();
    if (CameraPreset* p = preset_.get()) p->Shoot(object());
}

// Only the first enabling launches; disabling and enabling again resumes the flight without
// resetting its start or its time.
void Bullet::on_enable() {
    if (launched_) return;
    launched_ = true;
    pointShoot = transform().position();
    if (!physics()) engine::log::warn("a bullet flies in a world without physics: it strikes nothing");
}

void Bullet::on_physics_step() {
    if (!flying()) return;
    const float dt = float(time().delta());
    // Looks from the position before the move, so a zone struck in this very step is still
    // detected before it is hit.
    look_ahead();
    if (!flying() || !is_active_and_enabled()) return;
    // At speed 400 and a step of 0.02 s, the segment is 8 metres long. A negative speed counts as
    // 0.
    advance(std::max(finite_or(Speed, 0.0f), 0.0f) * dt);
    flown_ += dt;
    if (flying() && flown_ >= LifeTime) end_flight();
}

std::vector<Bullet::Strike> Bullet::along(engine::Vec3 origin, engine::Vec3 direction, float distance) {
    std::vector<Strike> out;
    engine::Physics* ph = physics();
    // The negated comparison also turns away a distance that is not a number.
    if (!ph || !(distance > 0.0f)) return out;
    auto hits = ph->raycast_all(origin, direction,
                                {.layers = static_cast<uint32_t>(HitLayers), .max_distance = distance});
    // The query lists the farthest first; a flight meets things nearest first.
    std::sort(hits.begin(), hits.end(),
              [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
    for (const auto& hit : hits) {
        engine::SceneObject& struck = hit.object();
        if (&struck == &object() || struck.is_descendant_of(object())) continue;
        // Matches by collider, not by object, so an object with several colliders can be struck
        // once through each of them.
        const bool seen = std::any_of(struck_.begin(), struck_.end(), [&](const auto& h) {
            return h.get() == hit.collider;
        });
        if (seen) continue;
        HitReceiver* receiver = struck.get<HitReceiver>();
        if (!receiver && hit.collider->is_trigger()) continue;
        out.push_back({hit, receiver});
    }
    return out;
}

void Bullet::look_ahead() {
    // Once both look-aheads have reported, the long casts are no longer made.
    if (first_detected_ && target_detected_) return;
    const engine::Vec3 origin = transform().position();
    const engine::Vec3 dir = forward();
    auto first_zone = [&](float distance, Strike& found) {
        auto ahead = along(origin, dir, finite_or(distance, 0.0f));
        // Only the nearest thing counts: a wall at 20 m hides a zone at 25 m, and so does a
        // receiver that is a surface.
        if (ahead.empty() || !ahead.front().receiver || ahead.front().receiver->is_surface())
            return false;
        found = ahead.front();
        return true;
    };
    Strike found{};
    if (!first_detected_ && first_zone(FirstDetectDistance, found)) {
        first_detected_ = true;
        if (CameraPreset* p = preset_.get()) p->FirstDetected(object(), *found.receiver, found.hit.point);
    }
    // The FirstDetected call may have ended the flight. Otherwise a zone already within the near
    // distance triggers both reports in the same step.
    if (!flying()) return;
    if (!target_detected_ && first_zone(TargetDetectDistance, found)) {
        target_detected_ = true;
        if (CameraPreset* p = preset_.get()) p->TargetDetected(object(), *found.receiver, found.hit.point);
    }
}

void Bullet::advance(float distance) {
    const engine::Vec3 origin = transform().position();
    const engine::Vec3 dir = forward();
    for (const Strike& s : along(origin, dir, distance)) {
        if (!s.receiver) {
            transform().set_position(s.hit.point);
            end_flight();
            return;
        }
        // Read before the strike, since OnHit or the damage message may destroy the receiver.
        const bool stops = s.receiver->StopsBullet;
        strike(s.hit, *s.receiver);
        // A receiver may have stopped the bullet (disabled or destroyed it).
        if (!flying() || !is_active_and_enabled()) return;
        // With MaxReceivers 10 the tenth zone ends the flight; with 1 or less, the first one does.
        if (stops || ++receivers_struck_ >= MaxReceivers) {
            end_flight();
            return;
        }
    }
    // Measured from the origin of the step, because a strike has already moved the bullet to its
    // hit point.
    transform().set_position(origin + dir * distance);
}

void Bullet::strike(const engine::RaycastHit& hit, HitReceiver& receiver) {
    // Recorded before anything else, so the next cast, which may start near this collider, does
    // not strike it again.
    struck_.emplace_back(hit.collider);
    // A handle rather than the reference, because the calls below may destroy the receiver; the
    // handle then tests false and the preset is not called.
    engine::Handle<HitReceiver> zone(receiver);
    if (engine::SceneObject* particles = receiver.ParticleHit.get()) {
        engine::SceneObject& copy =
            world().instantiate(*particles, hit.point, engine::look_rotation(hit.normal));
        world().destroy(copy, std::max(finite_or(HitParticleLife, 0.0f), 0.0f));
    }
    // Moved before OnHit, so the receiver finds the bullet at the hit point.
    transform().set_position(hit.point);
    receiver.OnHit(hit, *this);
    engine::send_operation_upwards(hit.object(), "ApplyDamage", engine::Value{float(Damage)});
    // Returning before the flag is set means that a surface does not use up the report: a zone
    // struck after it still counts as the first target.
    if (target_hit_ || !zone || zone->is_surface()) return;
    target_hit_ = true;
    CameraPreset* p = preset_.get();
    if (p && zone) p->TargetHited(object(), *zone, hit.point);
}

void Bullet::end_flight() {
    if (ended_) return;
    // Set before the action runs, so flying() is already false for it and a nested call does
    // nothing.
    ended_ = true;
    // Before the destroy, which takes the bullet's children with it: the action takes a camera
    // riding the bullet off it first.
    run_end_of_shot();
    world().destroy(object());
}

// Catches bullets destroyed without end_flight; after a normal end the flag makes this a no-op.
void Bullet::on_destroy() { run_end_of_shot(); }

void Bullet::run_end_of_shot() {
    if (end_of_shot_ran_) return;
    // Set before the action is called, so an action that destroys the bullet cannot start it a
    // second time.
    end_of_shot_ran_ = true;
    // A world without the kit's service ends its shots with nothing more to do.
    const ShotService* shots = world().find_service<ShotService>();
    if (!shots) return;
    // Copied, so an action that replaces the hook still finishes.
    if (ShotService::EndOfShot action = shots->end_of_shot()) action(*this);
}

void Bullet::declare(engine::Declaration<Bullet>& type) {
    type.field("Damage", &Bullet::Damage)
        .field("HitForce", &Bullet::HitForce)
        .field("Speed", &Bullet::Speed)
        .field("LifeTime", &Bullet::LifeTime)
        .field("pointShoot", &Bullet::pointShoot)
        .field("FirstDetectDistance", &Bullet::FirstDetectDistance)
        .field("TargetDetectDistance", &Bullet::TargetDetectDistance)
        .field("MaxReceivers", &Bullet::MaxReceivers)
        .field("HitParticleLife", &Bullet::HitParticleLife)
        .field("HitLayers", &Bullet::HitLayers);
}

}  // namespace bullettime
