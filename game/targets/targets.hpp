#pragma once
/// Targets and damage: hit points of huntable bodies and their death, the score tally, the
/// zone hit receivers, character health and the small components that stage a death, the
/// wandering enemy soldier and the contact damage volume.

#include "game/targets/Change_Health_Bar.hpp"
#include "game/targets/DamageCharacter.hpp"
#include "game/targets/DamageManager.hpp"
#include "game/targets/DeathPositionController.hpp"
#include "game/targets/DestroyObject.hpp"
#include "game/targets/Enemy.hpp"
#include "game/targets/HitEffect.hpp"
#include "game/targets/Hit_Body.hpp"
#include "game/targets/Hit_Brain.hpp"
#include "game/targets/Hit_Civilian.hpp"
#include "game/targets/Hit_Head.hpp"
#include "game/targets/Hit_Heart.hpp"
#include "game/targets/Hit_Normal.hpp"
#include "game/targets/ScoreManager.hpp"
#include "game/targets/ZoneHit.hpp"
#include "game/targets/damageGiver.hpp"

namespace game {

/// Registers the target components for scene files (and the bullet-time kit's types they
/// derive from), with the record "HitEffect".
void register_targets_types();

}  // namespace game
