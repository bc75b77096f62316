#include "game/mission/Timer.hpp"

#include "game/hud/hud.hpp"
#include "game/state/state.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace game {

engine::Handle<Timer> Timer::timemanager;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] { Timer::timemanager = {}; });

constexpr float kDefaultLevelTime = 150.0f;
constexpr float kSniperLevelTime = 30.0f;  // level index 9: a sniper on a rooftop, 30 s
constexpr int kSniperLevel = 9;
// Until the briefing or the rifle sets the scale again, the scene all but stands still.
constexpr double kWaitingTimeScale = 0.0000001;
constexpr float kRedBelow = 10.0f;
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

/// Whole seconds as text, "0" for anything that rounds to zero (no "-0").
std::string whole(double v) {
    const double r = std::round(v);
    if (r == 0.0) return "0";
    return std::to_string(static_cast<long long>(r));
}
}  // namespace

std::pair<std::string, std::string> Timer::clock_parts(float t) {
    // A designer can write any float into the clock: keep the integer conversion defined.
    const double clamped = std::isfinite(t) ? std::clamp<double>(t, INT32_MIN, INT32_MAX) : 0.0;
    const auto whole_seconds = static_cast<int64_t>(std::trunc(clamped));
    return {std::to_string(whole_seconds / 60), whole(std::fmod(clamped, 60.0))};
}

void Timer::on_create() {
    time = GlobalScripts::CurrLevelIndex == kSniperLevel ? kSniperLevelTime : kDefaultLevelTime;
    timemanager = this;
    world().time().set_time_scale(kWaitingTimeScale);
}

void Timer::on_frame() {
    if (GlobalScripts::timeOver || !GlobalScripts::GameStarted) return;
    std::tie(minutes, seconds) = clock_parts(time);
    if (timerText) timerText->set_text(minutes + ":" + seconds);
    // The text shows the time at the start of the frame; the countdown follows.
    time -= static_cast<float>(engine::Component::time().delta());
    if (time < kRedBelow && timerText) timerText->color = kRed;
    if (time <= 0.0f && !GlobalScripts::timeOver) {
        GlobalScripts::timeOver = true;
        if (Timeup) Timeup->set_active(true);
        if (GamePlay_UI_Handler::instance) {
            GamePlay_UI_Handler::instance->Level_Failed();
        } else {
            engine::log::warn(
                "Timer: time is up but there is no GamePlay_UI_Handler to fail the level");
        }
    }
}

void Timer::declare(engine::Declaration<Timer>& type) {
    type.field("time", &Timer::time)
        .field("timerText", &Timer::timerText)
        .field("Timeup", &Timer::Timeup)
        .field("minutes", &Timer::minutes)
        .field("seconds", &Timer::seconds);
}

}  // namespace game
