#include "game/targets/DamageManager.hpp"

#include "engine/render/render.hpp"
#include "game/hud/hud.hpp"
#include "game/state/state.hpp"
#include "game/targets/ScoreManager.hpp"
#include "engine/math/math.hpp"

#include <algorithm>

namespace game {

int32_t DamageManager::KilledAnimal = 0;
bool DamageManager::isDead = false;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] {
    DamageManager::KilledAnimal = 0;
    DamageManager::isDead = false;
});

/// The variant that the vital-organ and head zones pass; it scores five-fold.
constexpr int32_t kVitalVariant = 2;
constexpr int64_t kVitalPointsFactor = 5;
}  // namespace

void DamageManager::on_start() { isDead = false; }

bool DamageManager::take(int32_t damage, float distance) {
    if (hp < 1) return false;
    hp = engine::saturate_int32(int64_t{hp} - int64_t{damage});
    distancedamage = distance;
    return true;
}

void DamageManager::ApplyDamage(int32_t damage, engine::Vec3 /*velosity*/, float distance) {
    take(damage, distance);
}

void DamageManager::ApplyDamage(int32_t damage, engine::Vec3 /*velosity*/, float distance,
                                int32_t suffix) {
    if (take(damage, distance) && hp <= 0) Dead(suffix);
}

void DamageManager::on_frame() {
    if (hp > 0 || death_handled_) return;
    const int count = static_cast<int>(std::min<std::size_t>(deadbody.size(), INT32_MAX));
    Dead(random().range(0, count));
}

void DamageManager::Dead(int32_t suffix) {
    // A body dies once: without a matching variant it would otherwise stay in play with no
    // hit points and be killed and scored again on every later frame.
    if (death_handled_) return;
    death_handled_ = true;
    if (!isDead) end_level();
    swap_body(suffix);
    AfterDead(suffix);
}

void DamageManager::end_level() {
    KilledAnimal = engine::saturating_add(KilledAnimal, 1);
    if (GamePlay_UI_Handler* hud = GamePlay_UI_Handler::instance.get()) hud->Complete_level();
    if (engine::SceneObject* kill_cam = scene().find("Cam_Anim")) {
        if (auto* camera = kill_cam->get<engine::Camera>()) camera->set_enabled(true);
    }
    if (engine::SceneObject* player = scene().find("Player")) player->set_active(false);
    world().time().set_time_scale(kKillTimeScale);
    isDead = true;
}

void DamageManager::swap_body(int32_t suffix) {
    if (suffix >= 0 && static_cast<std::size_t>(suffix) < deadbody.size()) {
        if (engine::SceneObject* variant = deadbody[static_cast<std::size_t>(suffix)].get()) {
            // Under the live body's parent, so a body that sat in something moving (a
            // helicopter's pilot) stays where it sat.
            engine::SceneObject& copy = world().instantiate(*variant, transform().position(),
                                                            transform().rotation(), object().parent());
            CopyTransformsRecurse(transform(), copy);
        } else {
            engine::log::warn(engine::log::str("DamageManager on \"", object().name(),
                                               "\": dead-body variant ", suffix, " is not set"));
        }
    }
    // Out of play at once, so no per-frame check runs on it again; gone a second later.
    world().destroy(object(), kDeadBodyRemoveDelay);
    object().set_active(false);
}

void DamageManager::AfterDead(int32_t suffix) {
    const int64_t factor = suffix == kVitalVariant ? kVitalPointsFactor : 1;
    const int32_t points = engine::saturate_int32(int64_t{Score} * factor);
    if (ScoreManager* tally = scene().find_component<ScoreManager>()) tally->AddScore(points, distancedamage);
}

void DamageManager::CopyTransformsRecurse(const engine::Transform& src, engine::SceneObject& dst) {
    dst.transform().set_pose(src.position(), src.rotation());
    const engine::SceneObject& live = src.object();
    // A snapshot: the children of the copy do not change, but the walk should not depend on it.
    const std::vector<engine::SceneObject*> children = dst.children();
    for (engine::SceneObject* c : children) {
        for (engine::SceneObject* namesake : live.children()) {
            if (namesake->name() != c->name()) continue;
            CopyTransformsRecurse(namesake->transform(), *c);
            break;
        }
    }
}

void DamageManager::declare(engine::Declaration<DamageManager>& type) {
    // The damage overloads take several arguments and are called by the zones, not by name.
    type.field("deadbody", &DamageManager::deadbody)
        .field("hp", &DamageManager::hp)
        .field("Score", &DamageManager::Score)
        .field("distancedamage", &DamageManager::distancedamage)
        .op("Dead", &DamageManager::Dead)
        .op("AfterDead", &DamageManager::AfterDead);
}

}  // namespace game
