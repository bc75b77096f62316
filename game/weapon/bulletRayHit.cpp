/*
 * Takes a bullet through three look-ahead stages on the physics step: a far zone, a near zone,
 * then coins and slow motion. Each stage opens on the flag raised by the one before, and all of
 * them need the shared follow::followChk, which scenery ahead clears. The static Bullet_hitted
 * limits the payment to one until it is reset.
 */
#include "game/weapon/bulletRayHit.hpp"

#include "game/hud/hud.hpp"
#include "game/state/state.hpp"
#include "game/weapon/Gun.hpp"
#include "game/weapon/detection.hpp"
#include "game/weapon/follow.hpp"

#include <array>
#include <utility>

namespace game {

bool bulletRayHit::Bullet_hitted = false;

namespace {
[[maybe_unused]] const bool reset_added =
    add_static_reset([] { bulletRayHit::Bullet_hitted = false; });

// Tested in this order against the same collider, so at most one reward applies.
constexpr std::array<std::pair<std::string_view, int32_t>, 5> kRewards{
    {{"Head", 100}, {"Brain", 200}, {"Heart", 150}, {"Lungs", 150}, {"Body", 50}}};

using detail::OnScenery;
}  // namespace

int32_t bulletRayHit::reward_of(std::string_view tag) {
    // The match is exact: "Heart" pays 150, while "heart" or an unlisted tag pays 0.
    for (const auto& [zone, coins] : kRewards)
        if (zone == tag) return coins;
    return 0;
}

// Lowers the shared flag for the new bullet; the two nearer stages raise it when scenery lies
// ahead.
void bulletRayHit::on_start() { Gun::camDetachChk = false; }

void bulletRayHit::on_physics_step() {
    if (!follow::followChk) return;
    if (!firstDetecte) FirstDetected();
    // The stage above may just have met scenery and cleared the flag, so it is read again before
    // going on.
    if (!follow::followChk) return;
    // Tests the flag afresh rather than using an else, so a bullet already close to its target can
    // pass all three stages in one step.
    if (firstDetecte) RunningDetected();
    if (!follow::followChk) return;
    if (runningDetect) HittingDetect();
}

void bulletRayHit::FirstDetected() {
    if (detail::zone_ahead(*this, kFirstDetectRange, OnScenery::end_chase)) firstDetecte = true;
}

void bulletRayHit::RunningDetected() {
    if (detail::zone_ahead(*this, kRunningDetectRange, OnScenery::end_chase_and_detach_camera))
        runningDetect = true;
}

void bulletRayHit::HittingDetect() {
    // The award goes first because the check below can return early.
    award_coins();
    if (!detail::zone_ahead(*this, kSlowMotionRange, OnScenery::end_chase_and_detach_camera)) return;
    detail::slow_down_for_impact(kSlowMotionScale);
    hitTarget = true;
}

void bulletRayHit::award_coins() {
    // Any collider within 1 m passes here, scenery included; the tag read below decides whether
    // coins are due.
    if (detail::look_ahead(*this, kStrikeRange).ahead == detail::Ahead::nothing) return;
    auto* physics = world().find_service<engine::Physics>();
    if (!physics || Bullet_hitted) return;
    // The last entry in the query's order, which lists the farthest first: the first collider
    // on the line, the zone the bullet is about to strike.
    const auto along =
        physics->raycast_all(transform().position(), transform().forward(), {.max_distance = kTagRange});
    // Calling back() on an empty list would be undefined.
    if (along.empty()) return;
    const int32_t reward = reward_of(along.back().collider->tag());
    // Leaves Bullet_hitted down, so a later step can still pay.
    if (reward == 0) return;
    if (GamePlay_UI_Handler* hud = GamePlay_UI_Handler::instance.get()) {
        if (hud->hitText) hud->hitText->set_active(true);
        if (hud->ScoreText) hud->ScoreText->set_active(true);
    }
    // Does not depend on the HUD: without one the coins are still added.
    Prefs::add_int(keys::Coins, reward);
    if (GamePlay_UI_Handler* hud = GamePlay_UI_Handler::instance.get()) hud->hitText_Off();
    Bullet_hitted = true;
}

void bulletRayHit::declare(engine::Declaration<bulletRayHit>& type) {
    type.field("firstDetecte", &bulletRayHit::firstDetecte)
        .field("runningDetect", &bulletRayHit::runningDetect)
        .field("hitTarget", &bulletRayHit::hitTarget)
        .op("FirstDetected", &bulletRayHit::FirstDetected)
        .op("RunningDetected", &bulletRayHit::RunningDetected)
        .op("HittingDetect", &bulletRayHit::HittingDetect);
}

}  // namespace game
