#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <cstdint>

namespace game {

/// The wallet: three currency balances ("Coins", "Diamonds", "Gems") kept in the stored
/// settings. It caches nothing, so it always agrees with the other components that touch
/// "Coins". One instance is meant to exist; a second one removes its own scene object.
class PlayerPrefManager : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<PlayerPrefManager>& type);

    /// The recorded wallet; empty when it is gone.
    static engine::Handle<PlayerPrefManager> _instance;

    /// The recorded wallet; when none is recorded, any active wallet of the world's scene
    /// (which then becomes the recorded one). Null when there is none.
    static PlayerPrefManager* Instance(engine::World& world);

    /// Despite their names these add to a balance (a negative amount subtracts), held at the
    /// 32-bit limits.
    void SetGameCoins(int32_t coins);
    void SetGameDiamonds(int32_t diamond);
    void SetGameGems(int32_t Gems);
    /// The three additions, in that order.
    void SetGameReward(int32_t coins, int32_t diamond, int32_t Gems);

    int32_t GetGameCoins() const;
    int32_t GetGameDiamonds() const;
    int32_t GetGameGems() const;

    void on_create() override;
    void on_start() override;
};

}  // namespace game
