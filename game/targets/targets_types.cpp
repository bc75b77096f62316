#include "engine/data/declaration.hpp"
#include "game/targets/targets.hpp"

namespace game {

namespace {

template <class Zone>
void declare_zone(const char* name) {
    engine::declare_type<Zone>(name)
        .template inherit<bullettime::HitReceiver>()
        .field("Suffix", &Zone::Suffix)
        .field("DamageMult", &Zone::DamageMult)
        .field("damageManage", &Zone::damageManage);
}

void declare_bodies() {
    // The damage overloads take several arguments and are called by the zones, not by name.
    engine::declare_type<DamageManager>("DamageManager")
        .field("deadbody", &DamageManager::deadbody)
        .field("hp", &DamageManager::hp)
        .field("Score", &DamageManager::Score)
        .field("distancedamage", &DamageManager::distancedamage)
        .op("Dead", &DamageManager::Dead)
        .op("AfterDead", &DamageManager::AfterDead);

    engine::declare_type<ScoreManager>("ScoreManager")
        .field("skin", &ScoreManager::skin)
        .field("Score", &ScoreManager::Score)
        .field("BestDistance", &ScoreManager::BestDistance)
        .field("lastestDistance", &ScoreManager::lastestDistance)
        .field("timeTemp", &ScoreManager::timeTemp)
        .field("showdistance", &ScoreManager::showdistance)
        .field("scorePlus", &ScoreManager::scorePlus);
}

void declare_receivers() {
    declare_zone<Hit_Brain>("Hit_Brain");
    declare_zone<Hit_Heart>("Hit_Heart");
    declare_zone<Hit_Head>("Hit_Head");
    declare_zone<Hit_Body>("Hit_Body");
    engine::declare_type<Hit_Normal>("Hit_Normal").inherit<bullettime::HitReceiver>();
    engine::declare_type<Hit_Civilian>("Hit_Civilian")
        .inherit<bullettime::HitReceiver>()
        .op("LevelFailed", &Hit_Civilian::LevelFailed);
}

void declare_characters() {
    engine::declare_type<DamageCharacter>("DamageCharacter")
        .field("TotalHealth", &DamageCharacter::TotalHealth)
        .field("currentHealth", &DamageCharacter::currentHealth)
        .field("DeathObject", &DamageCharacter::DeathObject)
        .field("HealthBar", &DamageCharacter::HealthBar)
        .field("hitsound", &DamageCharacter::hitsound)
        .field("deadSound", &DamageCharacter::deadSound)
        .field("audioSource", &DamageCharacter::audioSource)
        .field("PlayerDied", &DamageCharacter::PlayerDied)
        .op("ApplyDamage", &DamageCharacter::ApplyDamage)  // the bullet's delivery by name
        .op("Damage", &DamageCharacter::Damage)
        .op("Death", &DamageCharacter::Death);

    engine::declare_type<Change_Health_Bar>("Change_Health_Bar")
        .field("Healthbar", &Change_Health_Bar::Healthbar)
        .field("currentHelth", &Change_Health_Bar::currentHelth)
        .field("TotalHealth", &Change_Health_Bar::TotalHealth)
        .op("ChangeHealthBar", &Change_Health_Bar::ChangeHealthBar);

    engine::declare_type<DeathPositionController>("DeathPositionController")
        .field("Glass_break", &DeathPositionController::Glass_break)
        .field("Parent_obj", &DeathPositionController::Parent_obj);

    engine::declare_type<DestroyObject>("DestroyObject")
        .field("anim", &DestroyObject::anim)
        .field("animationSpeed", &DestroyObject::animationSpeed);

    ThirdPersonCover::declare_hit_effect_record();
}

void declare_soldiers() {
    engine::declare_type<Enemy>("Enemy")
        .field("GravityMult", &Enemy::GravityMult)
        .field("Slip", &Enemy::Slip)
        .field("fallvelocity", &Enemy::fallvelocity)
        .field("moveDirection", &Enemy::moveDirection)
        .field("Myself", &Enemy::Myself)
        .field("Speed", &Enemy::Speed)
        .field("targetPosition", &Enemy::targetPosition)
        .field("timethink", &Enemy::timethink)
        .field("RunPose", &Enemy::RunPose)
        .field("IdlePose", &Enemy::IdlePose)
        .field("state", &Enemy::state)
        .field("characterController", &Enemy::characterController)
        .field("DistanceToGround", &Enemy::DistanceToGround)
        .field("isGrounded", &Enemy::isGrounded)
        .op("GroundChecking", &Enemy::GroundChecking);

    engine::declare_type<damageGiver>("damageGiver")
        .field("DamageImage", &damageGiver::DamageImage)
        .field("DamageHealth", &damageGiver::DamageHealth)
        .op("HideImage", &damageGiver::HideImage);
}

}  // namespace

void register_targets_types() {
    // The receivers inherit the kit's hit-receiver fields; register them if nobody has yet.
    if (!engine::registered_type<bullettime::HitReceiver>) bullettime::register_types();
    declare_bodies();
    declare_receivers();
    declare_characters();
    declare_soldiers();
}

}  // namespace game
