/*
 * Turns wallet calls into reads and additions on three stored integers. The component itself holds
 * no balance; its only shared state is the handle telling which instance is the wallet.
 * `on_create` claims that handle or removes the newcomer, and `Instance` fills it from the scene
 * when it is empty.
 */
#include "game/state/PlayerPrefManager.hpp"

#include "game/state/Prefs.hpp"
#include "game/state/statics.hpp"
#include "game/state/stored_keys.hpp"

namespace game {

engine::Handle<PlayerPrefManager> PlayerPrefManager::_instance;

namespace {
[[maybe_unused]] const bool reset_added =
    add_static_reset([] { PlayerPrefManager::_instance = {}; });
}

PlayerPrefManager* PlayerPrefManager::Instance(engine::World& world) {
    if (!_instance) _instance = world.scene().find_component<PlayerPrefManager>();
    return _instance.get();
}

void PlayerPrefManager::on_create() {
    // `Instance` may have recorded this very component before its `on_create` ran; the second test
    // keeps it from destroying its own object then.
    if (!_instance) {
        _instance = this;
    } else if (_instance.get() != this) {
        world().destroy(object());
    }
}

void PlayerPrefManager::on_start() { engine::log::info("initialized PlayerPrefManager"); }

// With 20 coins stored, 50 leaves 70 and -90 after that leaves -20: the balance does not stop at
// zero.
void PlayerPrefManager::SetGameCoins(int32_t coins) { Prefs::add_int(keys::Coins, coins); }

void PlayerPrefManager::SetGameDiamonds(int32_t diamond) {
    Prefs::add_int(keys::Diamonds, diamond);
}

void PlayerPrefManager::SetGameGems(int32_t Gems) { Prefs::add_int(keys::Gems, Gems); }

void PlayerPrefManager::SetGameReward(int32_t coins, int32_t diamond, int32_t Gems) {
    SetGameCoins(coins);
    SetGameDiamonds(diamond);
    SetGameGems(Gems);
}

int32_t PlayerPrefManager::GetGameCoins() const { return Prefs::get_int(keys::Coins, 0); }

int32_t PlayerPrefManager::GetGameDiamonds() const { return Prefs::get_int(keys::Diamonds, 0); }

int32_t PlayerPrefManager::GetGameGems() const { return Prefs::get_int(keys::Gems, 0); }

void PlayerPrefManager::declare(engine::Declaration<PlayerPrefManager>& type) {
    type.op("SetGameCoins", &PlayerPrefManager::SetGameCoins)
        .op("SetGameDiamonds", &PlayerPrefManager::SetGameDiamonds)
        .op("SetGameGems", &PlayerPrefManager::SetGameGems)
        .op("GetGameCoins", &PlayerPrefManager::GetGameCoins)
        .op("GetGameDiamonds", &PlayerPrefManager::GetGameDiamonds)
        .op("GetGameGems", &PlayerPrefManager::GetGameGems);
}

}  // namespace game
