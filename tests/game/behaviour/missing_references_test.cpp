/*
 * Builds small scenes that each lack one thing a script needs, and checks that the script reports
 * it in a single log line instead of failing or repeating itself. Each row of the table pairs a
 * function that builds the scene in an empty world with the exact line expected; one parameterised
 * test builds it, runs three game seconds and counts that line. A separate test calls the escape
 * handler directly in a world without a HUD.
 */
#include "behaviour_fixture.hpp"

#include <ostream>

namespace game::testing {
namespace {

using engine::Vec3;

// The row builders are plain functions that receive a world and cannot reach fixture members, so
// they use this smaller player.
engine::SceneObject& player_at(engine::World& w, Vec3 at) {
    engine::SceneObject& p = w.create_object("Player");
    p.set_tag("Player");
    p.transform().set_position(at);
    p.add<engine::CharacterMover>();
    return p;
}

// AggrasiveModel is left unset. Without a player the script stops at its missing Target; with one
// 3 m away it gets as far as the missing model.
engine::SceneObject& calm_deer(engine::World& w) {
    engine::SceneObject& deer = w.create_object("Deer");
    deer.add<engine::NavAgent>();
    deer.add<wildlife::AnimalBehaviour>();
    deer.add<ChangeAi>();
    return deer;
}

/// A dog with everything, the player in its bite range, biting on every second frame.
engine::SceneObject& biting_dog(engine::World& w) {
    player_at(w, {0, 0, 1.5f});
    engine::SceneObject& dog = w.create_object("Dog");
    dog.add<engine::NavAgent>();
    dog.add<engine::Animator>();
    dog.add<engine::AudioSource>();
    auto& controller = dog.add<PrisonDogcontroller>();
    auto& volume = w.create_object("Bite", &dog).add<engine::CapsuleCollider>();
    volume.set_is_trigger(true);
    controller.enemycol = &volume;
    return dog;
}

/// A character placed to run, its run started by `Running` on every frame (the target is dead).
engine::SceneObject& runner(engine::World& w, const std::string& name) {
    engine::SceneObject& o = w.create_object(name);
    o.add<engine::NavAgent>().set_enabled(false);
    o.add<engine::Animator>();
    o.add<Nav_Move>().set_enabled(false);
    o.get<Nav_Move>()->goal = &w.create_object(name + "Goal");
    return o;
}

// The object must have a T, since the result of get is dereferenced unchecked.
template <class T>
void remove(engine::World& w, engine::SceneObject& o) {
    w.destroy(*o.get<T>());
}

struct Missing {
    const char* case_name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*build)(engine::World&);
    const char* line;
};

// GoogleTest prints parameters through this, so a failing case shows its name.
std::ostream& operator<<(std::ostream& out, const Missing& m) { return out << m.case_name; }

const Missing kMissing[] = {
    {"no player for the swap", [](engine::World& w) { calm_deer(w); },
     "ChangeAi on \"Deer\": no Target (no active object tagged \"Player\")"},
    {"no aggressive model", [](engine::World& w) { calm_deer(w); player_at(w, {0, 0, 3}); },
     "ChangeAi on \"Deer\": no AggrasiveModel"},
    {"no player for the dog", [](engine::World& w) {
         biting_dog(w);
         // Removed before the first frame, so the dog never runs with a player present.
         w.destroy(*w.scene().find("Player"));
     }, "PrisonDogcontroller on \"Dog\": no Target"},
    {"no bite volume", [](engine::World& w) {
         biting_dog(w).get<PrisonDogcontroller>()->enemycol = {};
     }, "PrisonDogcontroller on \"Dog\": no enemycol"},
    {"no dog animator", [](engine::World& w) { remove<engine::Animator>(w, biting_dog(w)); },
     "PrisonDogcontroller on \"Dog\": no animator"},
    {"no dog agent", [](engine::World& w) { remove<engine::NavAgent>(w, biting_dog(w)); },
     "PrisonDogcontroller on \"Dog\": no navAgent"},
    {"no goal", [](engine::World& w) {
         // Marks the target as dead, which is what makes the civilian start its run and so reach
         // the missing reference.
         DamageManager::isDead = true;
         engine::SceneObject& o = runner(w, "Walker");
         o.get<Nav_Move>()->goal = {};
         o.add<Civilian_run_AI>();
     }, "Nav_Move on \"Walker\": no goal"},
    {"no civilian animator", [](engine::World& w) {
         DamageManager::isDead = true;
         engine::SceneObject& o = runner(w, "Walker");
         remove<engine::Animator>(w, o);
         o.add<Civilian_run_AI>();
     }, "Civilian_run_AI on \"Walker\": no _charactor"},
    {"no civilian agent", [](engine::World& w) {
         DamageManager::isDead = true;
         engine::SceneObject& o = runner(w, "Walker");
         remove<engine::NavAgent>(w, o);
         o.add<Civilian_run_AI>();
     }, "Civilian_run_AI on \"Walker\": no agent"},
    {"a leader that cannot run", [](engine::World& w) {
         // Enemy is set here, but the leader has no Nav_Move. The script reports that under the
         // same "no Enemy" line.
         engine::SceneObject& companion = runner(w, "Companion");
         companion.add<Women_run>().Enemy = &w.create_object("Leader");
     }, "Women_run on \"Companion\": no Enemy"},
    {"a companion that cannot run", [](engine::World& w) {
         engine::SceneObject& leader = runner(w, "Leader");
         // The leader is able to run and already running, so the check moves on to the companion's
         // own missing Nav_Move.
         leader.get<Nav_Move>()->set_enabled(true);
         engine::SceneObject& companion = runner(w, "Companion");
         remove<Nav_Move>(w, companion);
         companion.add<Women_run>().Enemy = &leader;
     }, "Women_run on \"Companion\": no Nav_Move"},
    {"no coin sound", [](engine::World& w) {
         engine::SceneObject& coin = w.create_object("Coin_default");
         coin.add<engine::BoxCollider>().set_is_trigger(true);
         coin.add<triggerscript>();
         // Stands at the coin's position, so the trigger is entered without any movement.
         player_at(w, {0, 0, 0});
     }, "triggerscript on \"Coin_default\": no coinAudio"},
};

class MissingReference : public BehaviourFixture, public ::testing::WithParamInterface<Missing> {};

TEST_P(MissingReference, SkipsTheStepWithOneLineNamingTheObjectAndField) {
    // Opened before the scene is built, so lines logged during building are counted as well.
    engine::log::Capture log;
    GetParam().build(world());
    game_seconds(3.0);
    // Exactly one: the dog tries to bite on every second frame, so a line per attempt would appear
    // many times in three seconds.
    EXPECT_EQ(log.count(GetParam().line), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingReference, ::testing::ValuesIn(kMissing));

using NoHud = BehaviourFixture;

TEST_F(NoHud, AnEscapeSaysSoAndFailsNothing) {
    engine::SceneObject& target = object("Fugitive");
    auto& run = target.add<Charactor_Run_AI>();
    engine::SceneObject& zone = object("Compound");
    zone.set_tag("Fail");
    auto& fence = zone.add<engine::BoxCollider>();
    frames(1);
    // Opened after the first frame, so the text found must come from the exit call.
    engine::log::Capture log;
    run.on_trigger_exit(fence);
    EXPECT_TRUE(log.contains("Charactor_Run_AI on \"Fugitive\": the target got away but there is no HUD"));
}

}  // namespace
}  // namespace game::testing
