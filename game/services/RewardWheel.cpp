/*
 * Runs a prize wheel from the button press to the payout. `Spin` checks the prizes and the wallet,
 * takes the free spin or the price, draws the sector and starts `Turn`, which only animates
 * towards that result and then calls `award`. `spinning_` is set once the spin is paid for and
 * cleared in `award`, so a press in between does nothing.
 */
#include "game/services/RewardWheel.hpp"

#include "engine/data/data.hpp"
#include "game/state/state.hpp"

#include <algorithm>
#include <ctime>
#include <string>

namespace game {

namespace {

// Shifts the UTC seconds by the local offset before the whole-number division: at 23:00 UTC on day
// 100 with an offset of +7200, 82800 + 7200 = 90000 seconds run past the 86400 of that day, and
// the result is 101. If the local time cannot be had, the UTC day is used.
int32_t system_calendar_day() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return static_cast<int32_t>(now / 86400);
    // The local date counts, so the free spin comes back at the player's midnight.
    return static_cast<int32_t>((now + local.tm_gmtoff) / 86400);
}

const char* currency_name(int32_t currency) {
    switch (currency) {
        case RewardWheel::diamonds: return "Diamonds";
        case RewardWheel::gems: return "Gems";
        // Covers unknown values too, matching the default case in `award`, which pays coins.
        default: return "Coins";
    }
}

/// Slows to a stop: fast at first, gently onto the prize.
double ease_out(double t) { return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t); }

}  // namespace

std::function<int32_t()> RewardWheel::calendar_day = system_calendar_day;

namespace {
[[maybe_unused]] const bool reset_added =
    add_static_reset([] { RewardWheel::calendar_day = system_calendar_day; });
}  // namespace

int RewardWheel::sector_count() const {
    // The shorter list sets the count, so a sector index below it is valid in both.
    return static_cast<int>(std::min(prizeCurrency.size(), prizeAmount.size()));
}

bool RewardWheel::free_spin_available() const {
    // With no day stored, the default 0 differs from today's number and the spin is free.
    return Prefs::get_int(kLastFreeDayKey, 0) != calendar_day();
}

void RewardWheel::on_start() {
    if (prizeCurrency.size() != prizeAmount.size())
        engine::log::error(engine::log::str("RewardWheel: ", prizeCurrency.size(), " currencies for ",
                                            prizeAmount.size(), " amounts; the wheel uses the first ",
                                            sector_count()));
    refresh_labels();
}

void RewardWheel::Spin() {
    if (spinning_) return;
    if (sector_count() == 0) {
        engine::log::error("RewardWheel: no prizes; no spin");
        return;
    }
    PlayerPrefManager* wallet = PlayerPrefManager::Instance(world());
    if (!wallet) {
        engine::log::error("RewardWheel: no wallet in the scene; no spin");
        return;
    }
    if (free_spin_available()) {
        Prefs::set_int(kLastFreeDayKey, calendar_day());
    } else if (wallet->GetGameCoins() >= spinCost) {
        // The wallet takes a change, not a new balance: a cost of 200 is passed as -200, just as
        // `award` passes a prize as a positive amount.
        wallet->SetGameCoins(-spinCost);
    } else {
        if (engine::Text* result = ResultText.get())
            result->set_text("Not enough coins: a spin costs " + std::to_string(spinCost));
        return;
    }
    // Set only after the refusals above have returned; `award` alone clears it, so setting it
    // earlier would leave the wheel locked after a refused spin.
    spinning_ = true;
    if (engine::Text* result = ResultText.get()) result->set_text({});
    refresh_labels();
    start_routine(Turn(random().range(0, sector_count())));
}

engine::Routine RewardWheel::Turn(int sector) {
    // Sector 0 sits at the top and sector i i steps clockwise from it; the disc turns clockwise
    // (negative about Z), so it stops `sector` steps short of whole turns to bring the prize's
    // sector under the pointer.
    const double sector_degrees = 360.0 / sector_count();
    // With 8 sectors each takes 45 degrees. For sector 3 the total is 1800 - 135 = 1665; at half
    // time `ease_out` gives 0.875, so the disc stands at -1456.875 degrees.
    const double total = kTurns * 360.0 - sector * sector_degrees;
    const double began = world().time().real_time();
    for (;;) {
        // The cap at 1 makes the last write land exactly on `total`, and the loop ends only after
        // that write.
        const double t = std::min((world().time().real_time() - began) / kSpinSeconds, 1.0);
        if (engine::SceneObject* disc = WheelDisc.get())
            disc->transform().set_local_euler_angles({0, 0, static_cast<float>(-total * ease_out(t))});
        if (t >= 1.0) break;
        co_await engine::next_frame();
    }
    award(sector);
}

void RewardWheel::award(int sector) {
    spinning_ = false;
    last_sector_ = sector;
    const auto s = static_cast<std::size_t>(sector);
    const int32_t amount = prizeAmount[s];
    // Looked up again, as the wallet found in `Spin` may be gone after the seconds of turning.
    PlayerPrefManager* wallet = PlayerPrefManager::Instance(world());
    if (wallet) {
        switch (prizeCurrency[s]) {
            case diamonds: wallet->SetGameDiamonds(amount); break;
            case gems: wallet->SetGameGems(amount); break;
            default: wallet->SetGameCoins(amount); break;
        }
    }
    if (engine::Text* result = ResultText.get())
        result->set_text("You won " + std::to_string(amount) + " " + currency_name(prizeCurrency[s]) + "!");
    refresh_labels();
}

void RewardWheel::refresh_labels() {
    if (engine::Text* label = SpinLabel.get())
        label->set_text(free_spin_available() ? "FREE SPIN" : "SPIN: " + std::to_string(spinCost) + " COINS");
    if (engine::Text* balance = BalanceText.get())
        balance->set_text("Coins " + std::to_string(Prefs::get_int(keys::Coins, 0)) + "   Diamonds " +
                          std::to_string(Prefs::get_int(keys::Diamonds, 0)) + "   Gems " +
                          std::to_string(Prefs::get_int(keys::Gems, 0)));
}

void RewardWheel::BackToMenu() { engine::load_scene(world(), kFrontEnd); }

void RewardWheel::declare(engine::Declaration<RewardWheel>& type) {
    type.field("prizeCurrency", &RewardWheel::prizeCurrency)
        .field("prizeAmount", &RewardWheel::prizeAmount, engine::non_negative())
        .field("spinCost", &RewardWheel::spinCost, engine::non_negative())
        .field("WheelDisc", &RewardWheel::WheelDisc)
        .field("SpinLabel", &RewardWheel::SpinLabel)
        .field("ResultText", &RewardWheel::ResultText)
        .field("BalanceText", &RewardWheel::BalanceText)
        .op("Spin", &RewardWheel::Spin)
        .op("BackToMenu", &RewardWheel::BackToMenu);
}

}  // namespace game
