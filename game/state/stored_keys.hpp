#pragma once
/// The stored progress keys the game's components use. Every value is a 32-bit integer and an
/// absent key reads as 0, so a fresh installation behaves as if every key held 0.

#include <string>
#include <string_view>

namespace game::keys {

/// Index of the highest level the player may start (levels 0 up to it are unlocked).
inline constexpr std::string_view Unlocked = "Unlocked";
/// Currency balances, kept by the wallet and shared with the gun shop and the reward wheel.
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view Diamonds = "Diamonds";
inline constexpr std::string_view Gems = "Gems";
/// Level index restored into `CurrLevelIndex` when the main menu starts.
inline constexpr std::string_view CurrentMission = "CurrentMission";
/// Player rig chosen in the main menu: 0 the first, 1 the second.
inline constexpr std::string_view Selection = "Selection";
/// 1 once the infrared button has been used.
inline constexpr std::string_view Pressed = "Pressed";
/// 1 once the gun shop has opened.
inline constexpr std::string_view Reward = "Reward";

/// Lowest and highest rifle number with an ownership key; rifle 0 is always owned.
inline constexpr int kFirstKeyedGun = 1;
inline constexpr int kLastKeyedGun = 9;

/// "Gun1" … "Gun9": 1 when that rifle is owned. Empty for a number without a key.
inline std::string Gun(int number) {
    if (number < kFirstKeyedGun || number > kLastKeyedGun) return {};
    return "Gun" + std::to_string(number);
}

}  // namespace game::keys
