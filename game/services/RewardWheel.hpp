#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace game {

/// The reward wheel (build index 1): a wheel of prizes in coins, diamonds and gems. One spin a
/// calendar day is free, further spins cost coins; the spin turns the wheel in real time and
/// the prize goes to the wallet `PlayerPrefManager` (balances held at the 32-bit limits). Its
/// own stored keys hold the day of the last free spin.
class RewardWheel : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<RewardWheel>& type);

    /// The currencies of `prizeCurrency`.
    enum Currency : int32_t { coins = 0, diamonds = 1, gems = 2 };
    /// The wheel's own stored key: the calendar day (days since 1970-01-01) of the last free
    /// spin.
    static constexpr std::string_view kLastFreeDayKey = "Wheel.LastFreeDay";
    static constexpr std::string_view kFrontEnd = "MainMenu";
    /// Whole turns a spin makes before it slows onto its prize, and its real seconds.
    static constexpr int kTurns = 5;
    static constexpr double kSpinSeconds = 4.0;

    /// Today's calendar day, in days since 1970-01-01 (local time); tests set their own.
    static std::function<int32_t()> calendar_day;

    /// Per sector, clockwise from the top: its currency and amount (both lists the same length).
    std::vector<int32_t> prizeCurrency{coins, diamonds, coins, gems, coins, diamonds, coins, gems};
    std::vector<int32_t> prizeAmount{100, 5, 250, 10, 500, 20, 1000, 50};
    /// Coins a spin costs once the day's free spin is used.
    int32_t spinCost = 200;
    /// The disc that turns (about Z).
    engine::Handle<engine::SceneObject> WheelDisc;
    /// What the next spin costs, the prize won, and the three balances.
    engine::Handle<engine::Text> SpinLabel;
    engine::Handle<engine::Text> ResultText;
    engine::Handle<engine::Text> BalanceText;

    /// Spins, free or charged; refused (with a message) while spinning or short of coins.
    void Spin();
    /// Back to the main menu.
    void BackToMenu();

    bool spinning() const { return spinning_; }
    /// Today's spin is still free.
    bool free_spin_available() const;
    /// The sector the last spin stopped on; -1 before any.
    int last_sector() const { return last_sector_; }

    void on_start() override;

private:
    engine::Routine Turn(int sector);
    void award(int sector);
    void refresh_labels();
    int sector_count() const;

    bool spinning_ = false;
    int last_sector_ = -1;
};

}  // namespace game
