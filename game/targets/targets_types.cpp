/*
 * Registers the target components and one record under the names scene files use. The bullet-time
 * kit's types must be present because the hit receivers inherit its HitReceiver fields.
 */
#include "game/targets/targets.hpp"

namespace game {

void register_targets_types() {
    // The zones are the kit's hit receivers: its types come with them if nobody registered them.
    if (!engine::registered_type<bullettime::HitReceiver>()) bullettime::register_types();
    // Scene data finds a type by this string, so changing one breaks the scenes that already use
    // it.
    engine::register_type<DamageManager>("DamageManager");
    engine::register_type<ScoreManager>("ScoreManager");
    engine::register_type<Hit_Brain>("Hit_Brain");
    engine::register_type<Hit_Heart>("Hit_Heart");
    engine::register_type<Hit_Head>("Hit_Head");
    engine::register_type<Hit_Body>("Hit_Body");
    engine::register_type<Hit_Normal>("Hit_Normal");
    engine::register_type<Hit_Civilian>("Hit_Civilian");
    engine::register_type<DamageCharacter>("DamageCharacter");
    engine::register_type<Change_Health_Bar>("Change_Health_Bar");
    engine::register_type<DeathPositionController>("DeathPositionController");
    engine::register_type<DestroyObject>("DestroyObject");
    // A plain struct and not a component, hence the record call; its inner namespace is not part
    // of the name.
    engine::register_record<ThirdPersonCover::HitEffect>("HitEffect");
    engine::register_type<Enemy>("Enemy");
    engine::register_type<damageGiver>("damageGiver");
}

}  // namespace game
