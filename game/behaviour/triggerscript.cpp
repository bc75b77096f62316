/*
 * Turns the player's entry into scripted effects picked by the trigger object's name.
 * `on_trigger_enter` tests the key words one after another and calls helpers that play, show or
 * enable what the designer fields hold; the bridge piece is released by a scheduled call instead.
 * Steps that need a single reference share `missing_`, so a missing one costs its own step and one
 * warning while the other steps still run.
 */
#include "game/behaviour/triggerscript.hpp"

#include "engine/anim/anim.hpp"
#include "engine/physics/physics.hpp"

#include <string_view>

namespace game {

namespace {
constexpr const char* kName = "triggerscript";

}  // namespace

void triggerscript::on_trigger_enter(engine::Collider& other) {
    if (!other.compare_tag("Player")) return;
    // Each row on its own, in order: the name is read once, as it was when the player entered.
    const std::string name = object().name();
    // Matches anywhere in the name, and the tests do not exclude each other:
    // "GoUpPlank_OffsetTrue" enables both planks' animators and then deactivates the trigger.
    auto has = [&name](std::string_view key_word) { return name.find(key_word) != std::string::npos; };
    if (has("default")) collect(coinAudio, "coinAudio", Hitparticle, "Hitparticle");
    if (has("Circle")) collect(checkpointClip, "checkpointClip", Hitparticle1, "Hitparticle1");
    if (has("bridge_stick-triiger"))
        schedule(kBridgeDropDelay, [this] { bridgeRigidBody1(); }, engine::Clock::game, "bridgeRigidBody1");
    if (has("bridgeAnimator")) enable_nearest_animator(bridgeAnimator, "bridgeAnimator");
    if (has("GoDownPlank")) enable_nearest_animator(downPlank, "downPlank");
    if (has("GoUpPlank")) {
        enable_nearest_animator(downPlank, "downPlank");
        enable_nearest_animator(upPlank, "upPlank");
    }
    if (has("OffsetTrue")) object().set_active(false);
    if (has("OffsetFalse")) object().set_active(false);
    if (has("fireopener")) open_fires();
}

// Sound and effect are checked separately, so a trigger that lacks one still gives the other, and
// it is deactivated even when both are missing.
void triggerscript::collect(const engine::Handle<engine::AudioSource>& sound, const char* sound_field,
                            const engine::Handle<engine::SceneObject>& effect, const char* effect_field) {
    if (engine::AudioSource* source = sound.get();
        missing_.check(source, *this, kName, sound_field, "not set", "its sound"))
        source->play();
    if (engine::SceneObject* shown = effect.get();
        missing_.check(shown, *this, kName, effect_field, "not set", "its effect"))
        shown->set_active(true);
    object().set_active(false);
}

// Both checks report under the same field name, so an unset handle and an object without an
// animator share one warning, whichever is met first.
void triggerscript::enable_nearest_animator(const engine::Handle<engine::SceneObject>& of, const char* field) {
    const engine::SceneObject* start = of.get();
    if (!missing_.check(start, *this, kName, field, "not set", "its animation")) return;
    engine::Animator* animator = start->get_in_parent<engine::Animator>();
    if (!missing_.check(animator, *this, kName, field, "no Animator on it or above it", "its animation"))
        return;
    animator->set_enabled(true);
}

// Empty entries are passed over without a warning, unlike the single fields.
void triggerscript::open_fires() {
    for (const auto& fire : fireOpeners) {
        if (engine::SceneObject* o = fire.get()) o->set_active(true);
    }
}

void triggerscript::bridgeRigidBody1() {
    engine::Rigidbody* body = object().get_in_parent<engine::Rigidbody>();
    if (!missing_.check(body, *this, kName, "bridge piece", "no Rigidbody on the trigger or above it",
                        "its fall"))
        return;
    // Gravity does not move a kinematic body, so the fall needs both switches.
    body->set_use_gravity(true);
    body->set_is_kinematic(false);
}

void triggerscript::declare(engine::Declaration<triggerscript>& type) {
    type.field("bridgeAnimator", &triggerscript::bridgeAnimator)
        .field("downPlank", &triggerscript::downPlank)
        .field("upPlank", &triggerscript::upPlank)
        .field("Hitparticle", &triggerscript::Hitparticle)
        .field("Hitparticle1", &triggerscript::Hitparticle1)
        .field("checkpointClip", &triggerscript::checkpointClip)
        .field("coinAudio", &triggerscript::coinAudio)
        .field("fireOpeners", &triggerscript::fireOpeners)
        .op("bridgeRigidBody1", &triggerscript::bridgeRigidBody1);
}

}  // namespace game
