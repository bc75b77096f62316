#include "game/targets/ScoreManager.hpp"

#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "game/state/state.hpp"
#include "engine/math/math.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

constexpr engine::Color kBlack{0, 0, 0, 1};
// Black letters read over the bright view; a light outline keeps them readable over the dark
// ring of the raised scope as well.
const engine::TextStyle kLightOutline = engine::TextStyle::outlined({1, 1, 1, 0.85f}, 1.5f);

/// The floor of a distance as the overlay writes it ("620").
std::string whole_metres(float metres) {
    const double floored = std::floor(double(metres));
    if (!std::isfinite(floored)) return "0";
    // Within the 64-bit range every float is written exactly; beyond it the limit stands.
    constexpr double kLimit = 9.0e18;
    return std::to_string(static_cast<int64_t>(std::clamp(floored, -kLimit, kLimit)));
}

}  // namespace

void ScoreManager::on_start() {
    Score = 0;
    BestDistance = 0.0f;
}

int32_t ScoreManager::band_factor(float distance) {
    if (distance > 1500.0f) return 10;
    if (distance > 1000.0f) return 5;
    if (distance > 500.0f) return 2;
    return 1;
}

int32_t ScoreManager::points_for(int32_t score, float distance) {
    // Formed in double precision and truncated toward zero, like the kill's distance.
    const int64_t steps = int64_t{engine::truncate_int32(double(distance) * 0.1)} + 1;
    // |steps × score| < 2^63; once past the 32-bit range the band cannot bring it back.
    const int32_t weighted = engine::saturate_int32(steps * int64_t{score});
    return engine::saturate_int32(int64_t{weighted} * band_factor(distance));
}

void ScoreManager::AddScore(int32_t score, float distance) {
    scorePlus = points_for(score, distance);
    Score = engine::saturating_add(Score, scorePlus);
    lastestDistance = distance;
    if (distance > BestDistance) BestDistance = distance;
    showdistance = true;
    timeTemp = static_cast<float>(time().time());
}

void ScoreManager::on_frame() {
    if (showdistance && time().time() >= double(timeTemp) + kScorePopupSeconds) showdistance = false;
}

void ScoreManager::on_overlay() {
    // The overlay's labels carry no font of their own yet; `skin` names the one to use.
    engine::Overlay& overlay = world().service<engine::Overlay>();
    overlay.label({.rect = {20, 20, 300, 40}, .text = "SCORE " + std::to_string(Score), .font_size = 35,
                   .color = kBlack, .alignment = engine::TextAlignment::middle_left, .style = kLightOutline});
    overlay.label({.rect = {20, 60, 300, 40}, .text = "BEST " + whole_metres(BestDistance) + " M.",
                   .font_size = 20, .color = kBlack, .alignment = engine::TextAlignment::middle_left,
                   .style = kLightOutline});
    if (!showdistance) return;
    const engine::Vec2 size = engine::screen_settings(world()).size();
    overlay.label({.rect = {size.x * 0.5f - 150.0f, size.y * 0.5f - 50.0f, 300, 100},
                   .text = whole_metres(lastestDistance) + " M.\n+" + std::to_string(scorePlus),
                   .font_size = 35, .color = kBlack, .alignment = engine::TextAlignment::middle_center,
                   .style = kLightOutline});
}

void ScoreManager::declare(engine::Declaration<ScoreManager>& type) {
    type.field("skin", &ScoreManager::skin)
        .field("Score", &ScoreManager::Score)
        .field("BestDistance", &ScoreManager::BestDistance)
        .field("lastestDistance", &ScoreManager::lastestDistance)
        .field("timeTemp", &ScoreManager::timeTemp)
        .field("showdistance", &ScoreManager::showdistance)
        .field("scorePlus", &ScoreManager::scorePlus);
}

}  // namespace game
