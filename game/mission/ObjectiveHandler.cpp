/*
 * Runs one level as a list of objectives, with `Progress` as the index that the other steps read.
 * InitObjeiveMech starts objective 0, sets the level clock and shows the first objects. Progressed
 * then raises the index and starts a fade, and on_frame carries that fade frame by frame, calling
 * swap_objectives once the screen is covered. Leaving the last objective skips the fade and just
 * removes its objects. Kills, pause and resume look up the current objective first and do nothing
 * once there is none.
 */
#include "game/mission/ObjectiveHandler.hpp"

#include "engine/data/report.hpp"
#include "engine/render/render.hpp"
#include "game/mission/Timer.hpp"
#include "game/state/state.hpp"

#include <algorithm>

namespace game {

engine::Handle<ObjectiveHandler> ObjectiveHandler::instance;

namespace {
// The constant exists only so that its initializer registers the reset callback; nothing reads it,
// hence maybe_unused. The callback clears the static handle, which would otherwise outlive the
// tracker it points to.
[[maybe_unused]] const bool reset_added = add_static_reset([] { ObjectiveHandler::instance = {}; });

constexpr std::string_view kName = "ObjectiveHandler";
constexpr double kScenarioAdvanceDelay = 3.0;  // game seconds before a scripted extra advance
constexpr double kCheckpointOpenDelay = 3.0;
constexpr double kCheckpointCloseDelay = 8.0;
constexpr double kMessageOpenDelay = 0.1;
constexpr double kMessageCloseDelay = 3.0;
}  // namespace

void ObjectiveHandler::on_create() {
    switch (Prefs::get_int(keys::Selection, 0)) {
        case 0: prepare_rig(players.get()); break;
        case 1: prepare_rig(players1.get()); break;
        default: break;  // neither rig is touched
    }
    instance = this;
    currentLevel = GlobalScripts::CurrLevelIndex;
}

// Depends on the child order of the rig: child 0 carries the body mesh and child 2 is switched off
// whole. Only the renderer of child 0 is disabled, so that object stays active. Reordering the
// children in the scene changes what disappears.
void ObjectiveHandler::prepare_rig(engine::SceneObject* rig) {
    if (!rig) {
        engine::log::warn("ObjectiveHandler: the selected player rig is not set");
        return;
    }
    rig->set_active(true);
    // The first-person rig hides its own body mesh and its third child.
    if (engine::SceneObject* body = rig->child(0)) {
        if (auto* skin = body->get<engine::SkinnedMeshRenderer>()) skin->set_enabled(false);
    }
    if (engine::SceneObject* third = rig->child(2)) third->set_active(false);
}

// Clears any value the scene stored, so on_frame stays idle until InitObjeiveMech runs. A start
// made before this call would be undone.
void ObjectiveHandler::on_start() { Started = false; }

// Looks up by `currentLevel`, not by `CurrLevelIndex`; a change of the global index is seen here
// only after InitObjeiveMech copies it again.
Level* ObjectiveHandler::current_level_record() {
    return level_entry(AllObjectives, currentLevel, kName, "AllObjectives");
}

// Out-of-range indexes are normal input: swap_objectives passes `Progress - 1`, and `Progress`
// equals the list size once the last objective is left. The pointer leads into `AllObjectives`, so
// it must not be kept across a resize of that list.
Objective* ObjectiveHandler::objective(int index) {
    Level* level = current_level_record();
    if (!level || index < 0 || static_cast<std::size_t>(index) >= level->All.size()) return nullptr;
    return &level->All[static_cast<std::size_t>(index)];
}

void ObjectiveHandler::InitObjeiveMech() {
    Progress = 0;
    Started = true;
    currentLevel = GlobalScripts::CurrLevelIndex;
    Objective* o = objective(Progress);
    if (!o) {
        engine::log::error(engine::log::str("ObjectiveHandler: level ", currentLevel,
                                            " has no objectives; nothing is started"));
        return;
    }
    // Has to come before CalculateLevelTime, which multiplies `Enemies`. An objective of another
    // type leaves `Enemies` at the value it already had.
    if (o->type == ObjectiveTypes::Kill) Enemies = static_cast<int32_t>(o->AsociatedObjects.size());
    CalculateLevelTime();
    show_objects(*o);
    begin_objective(*o);
    TotalEnemies = Enemies;
    write_counter();
}

// Overwrites the default that the clock gave itself on creation. Five enemies on level 7 give 5 ×
// 60 = 300 seconds; the same five on level 5 give 400.
void ObjectiveHandler::CalculateLevelTime() {
    const int level = GlobalScripts::CurrLevelIndex;
    const double per_enemy = level <= 5 ? 80.0 : level <= 10 ? 60.0 : 40.0;
    if (!Timer::timemanager) {
        engine::log::error("ObjectiveHandler: there is no level clock to set");
        return;
    }
    Timer::timemanager->time = static_cast<float>(Enemies * per_enemy);
}

// Takes each entry by reference because the handle of a new copy is written back into the record;
// swap_objectives and Progressed need it to destroy that copy later.
void ObjectiveHandler::show_objects(Objective& o) {
    for (AssociatedObject& a : o.AsociatedObjects) {
        if (!a.Prefab) {
            if (a.AObject) a.AObject->set_active(true);
        } else if (a.AObject) {
            // Here `AObject` only lends its position and rotation and is not switched on itself.
            a.Instanced = &world().instantiate(*a.Prefab.get(), a.AObject->transform().position(),
                                               a.AObject->transform().rotation());
        } else {
            engine::log::error(
                engine::log::str("ObjectiveHandler: level ", currentLevel,
                                 ": an associated object has a Prefab but no AObject "
                                 "marker; no copy is made"));
        }
    }
}

// Runs after show_objects, so the lists have the last word: an object that was just shown but is
// also in the disable list ends up off.
void ObjectiveHandler::begin_objective(Objective& o) {
    if (o.SwitchPlayer) SwitchPlayerPosition(o.PositionRef.get());
    apply_lists(o);
}

// Enabling comes first, so an object named in both lists ends up inactive. Empty handles in either
// list are skipped.
void ObjectiveHandler::apply_lists(const Objective& o) {
    if (!o.Use) return;
    for (const auto& e : o.AsociatedObjectsToEnable)
        if (e) e->set_active(true);
    for (const auto& d : o.AsociatedObjectsToDisable)
        if (d) d->set_active(false);
}

void ObjectiveHandler::write_counter() {
    if (killedEnemies) killedEnemies->set_text(engine::log::str(KilledEnem, "/", TotalEnemies));
}

// Applies only the lists: no player move, no objects shown, and `Started` is left alone, so this
// does not replace InitObjeiveMech.
void ObjectiveHandler::PreObjective() {
    Progress = 0;
    if (Objective* first = objective(0)) apply_lists(*first);
}

void ObjectiveHandler::EnemyKilled() {
    const Objective* o = objective(Progress);
    if (!o) return;  // the objectives are over (or absent): the kill is not counted
    // Outside a kill objective a kill counts only while `Enemies` is not 0, for instance with some
    // left over from an earlier kill objective. Inside one it counts even at 0, which takes
    // `Enemies` to -1.
    if (o->type != ObjectiveTypes::Kill && Enemies == 0) return;
    Enemies = engine::saturating_add(Enemies, -1);
    KilledEnem = engine::saturating_add(KilledEnem, 1);
    write_counter();
}

void ObjectiveHandler::Progressed() {
    Progress = engine::saturating_add(Progress, 1);
    // Runs after the increment, so the step numbers in scenario_step mean the objective being
    // entered. Its effects start at once, not behind the fade.
    scenario_step();
    Level* level = current_level_record();
    if (!level) return;
    // With three objectives, reaching 1 or 2 starts a fade; reaching 3 falls through to the
    // clean-up below.
    if (Progress >= 0 && static_cast<std::size_t>(Progress) < level->All.size()) {
        // The fader object is switched off at the end of each fade, so it has to be switched on
        // again here.
        if (toFade) toFade->object().set_active(true);
        fading = true;
        fadeIn = true;
        fadeOut = false;
        return;
    }
    // Calling back() on an empty vector is undefined, so a level without objectives stops here.
    if (level->All.empty()) return;
    // The last objective has been left: its removable objects go, without a fade.
    for (AssociatedObject& a : level->All.back().AsociatedObjects) {
        if (!a.DisableOnNext) continue;
        // A copy is destroyed because the tracker made it; an object placed in the scene is only
        // switched off.
        if (a.Instanced) {
            world().destroy(*a.Instanced);
        } else if (a.AObject) {
            a.AObject->set_active(false);
        }
    }
}

// Tests the alpha before changing it, so the swap comes one frame after full cover is reached.
// With a delta of 0.25, four frames raise the alpha from 0 to 1, the fifth swaps the objectives,
// and the sixth begins to lower it.
void ObjectiveHandler::on_frame() {
    if (!Started || !fading) return;
    const float alpha = fader_alpha();
    const auto step = static_cast<float>(time().delta());
    if (fadeIn) {
        engine::log::debug(engine::log::str("in: ", alpha));
        if (alpha >= 1.0f) {
            // The flags change before the swap, so it runs once per fade, and the fade-out follows
            // even if swap_objectives returns early.
            fadeIn = false;
            fadeOut = true;
            swap_objectives();
        } else {
            set_fader_alpha(alpha + step);
        }
    } else if (fadeOut) {
        engine::log::debug(engine::log::str("out: ", alpha));
        if (alpha <= 0.0f) {
            fading = fadeIn = fadeOut = false;
            if (toFade) toFade->object().set_active(false);
        } else {
            set_fader_alpha(alpha - step);
        }
    }
}

// Called while the fader is opaque, so the player does not see objects vanish and appear. The old
// objects go before the new ones come.
void ObjectiveHandler::swap_objectives() {
    if (Objective* previous = objective(Progress - 1)) {
        for (AssociatedObject& a : previous->AsociatedObjects) {
            if (!a.DisableOnNext) continue;
            // For an entry with a `Prefab`, `AObject` is just the marker, so only the copy is
            // removed.
            if (!a.Prefab) {
                if (a.AObject) a.AObject->set_active(false);
            } else if (a.Instanced) {
                world().destroy(*a.Instanced);
            }
        }
    }
    Objective* current = objective(Progress);
    if (!current) {
        engine::log::error(engine::log::str("ObjectiveHandler: level ", currentLevel,
                                            " has no objective ", Progress, " to show"));
        return;
    }
    show_objects(*current);
    // Restarts the count for a new kill objective. The level clock is not set again here, so the
    // remaining time carries over.
    if (current->type == ObjectiveTypes::Kill)
        Enemies = static_cast<int32_t>(current->AsociatedObjects.size());
    begin_objective(*current);
}

void ObjectiveHandler::scenario_step() {
    // The delayed call goes through Progressed again, so it raises `Progress`, runs scenario_step
    // and starts a fade like a normal advance. On level 2 it moves from 3 to 4, which has no case,
    // so the chain ends there.
    auto advance_later = [this] {
        schedule(
            kScenarioAdvanceDelay, [this] { Progressed(); }, engine::Clock::game, "Progressed");
    };
    switch (currentLevel) {
        case 1:
            if (Progress == 1) engine::log::info("Current Progress 1");
            if (Progress == 3) checklastobjective(" Now Shoot Barral to Destroy Tank ");
            if (Progress == 4) checklastobjective(" Go to the Final Check Point. ");
            break;
        case 2:
            if (Progress == 3) {
                checklastobjective("Congratulations All prisoners are free Now");
                advance_later();
            }
            break;
        case 11:
        case 12:
            if (Progress == 2) {
                hide_fixed_step_targets();
                advance_later();
            }
            break;
        case 13:
        case 14:
            if (Progress == 2) hide_fixed_step_targets();
            break;
        default: break;
    }
}

// Goes through the whole table without stopping at the first match, since a level can have several
// rows: level 13 switches off objects 2 and 3.
void ObjectiveHandler::hide_fixed_step_targets() {
    for (const FixedStepTarget& t : kFixedStepTargets)
        if (t.level == currentLevel) hide_first_objective_object(t.object);
}

void ObjectiveHandler::hide_first_objective_object(std::size_t k) {
    // Looks in objective 0 on purpose, not in the current objective: `Progress` is already 2 when
    // this runs.
    Objective* first = objective(0);
    if (!first || k >= first->AsociatedObjects.size()) {
        engine::log::error(engine::log::str("ObjectiveHandler: level ", currentLevel,
                                            " has no associated object ", k,
                                            " in objective 0 to switch off"));
        return;
    }
    if (const auto& target = first->AsociatedObjects[k].AObject) target->set_active(false);
}

void ObjectiveHandler::Pauseenemies() {
    if (const Objective* o = objective(Progress); o && o->type == ObjectiveTypes::Kill)
        set_removable(*o, false);
}

void ObjectiveHandler::Resumeenemies() {
    if (const Objective* o = objective(Progress); o && o->type == ObjectiveTypes::Kill)
        set_removable(*o, true);
}

// Entries without `DisableOnNext` keep their state, so scenery that is meant to outlast the
// objective is not affected by a pause.
void ObjectiveHandler::set_removable(const Objective& o, bool on) {
    for (const AssociatedObject& a : o.AsociatedObjects)
        if (a.DisableOnNext && a.AObject) a.AObject->set_active(on);
}

// Does nothing when either object is absent, so an objective with `SwitchPlayer` but no
// `PositionRef` leaves the player in place.
void ObjectiveHandler::SwitchPlayerPosition(engine::SceneObject* Position) {
    if (Player && Position) Player->transform().set_position(Position->transform().position());
}

// The text changes at once, while both delays count from this call in game time: open at 3 s,
// closed at 8 s, so the box is visible for 5 s.
void ObjectiveHandler::checklastobjective(const std::string& text) {
    if (lastcheckpointtext) lastcheckpointtext->set_text(text);
    schedule(
        kCheckpointOpenDelay, [this] { on_highlightedtext(); }, engine::Clock::game,
        "on_highlightedtext");
    schedule(
        kCheckpointCloseDelay, [this] { off_highlightedtext(); }, engine::Clock::game,
        "off_highlightedtext");
}

void ObjectiveHandler::settextontext(const std::string& settext) {
    if (lastcheckpointtext) lastcheckpointtext->set_text(settext);
    schedule(
        kMessageOpenDelay, [this] { on_highlightedtext(); }, engine::Clock::game,
        "on_highlightedtext");
    schedule(
        kMessageCloseDelay, [this] { off_highlightedtext(); }, engine::Clock::game,
        "off_highlightedtext");
}

void ObjectiveHandler::on_highlightedtext() { set_message_box(true); }

void ObjectiveHandler::off_highlightedtext() { set_message_box(false); }

// Switches the parent of the text, so the whole box shows or hides with it; a text without a
// parent is left as it is.
void ObjectiveHandler::set_message_box(bool on) {
    if (!lastcheckpointtext) return;
    if (engine::SceneObject* box = lastcheckpointtext->object().parent()) box->set_active(on);
}

float ObjectiveHandler::fader_alpha() const { return toFade ? toFade->color.a : fade_alpha_; }

void ObjectiveHandler::set_fader_alpha(float alpha) {
    // A long frame can overshoot; clamping makes the fade end on exactly 0 or 1, the limits
    // on_frame tests for.
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    if (toFade) {
        toFade->color.a = a;
    } else {
        fade_alpha_ = a;
    }
}

// The strings are the names under which fields and operations are reached from outside the code,
// so their spelling has to match the scene data. The check adds each line from
// objective_list_problems as an error on `AllObjectives`.
void ObjectiveHandler::declare(engine::Declaration<ObjectiveHandler>& type) {
    type.field("AllObjectives", &ObjectiveHandler::AllObjectives)
        .field("currentLevel", &ObjectiveHandler::currentLevel)
        .field("Progress", &ObjectiveHandler::Progress)
        .field("Started", &ObjectiveHandler::Started)
        .field("Enemies", &ObjectiveHandler::Enemies)
        .field("TotalEnemies", &ObjectiveHandler::TotalEnemies)
        .field("KilledEnem", &ObjectiveHandler::KilledEnem)
        .field("killedEnemies", &ObjectiveHandler::killedEnemies)
        .field("toFade", &ObjectiveHandler::toFade)
        .field("fading", &ObjectiveHandler::fading)
        .field("fadeIn", &ObjectiveHandler::fadeIn)
        .field("fadeOut", &ObjectiveHandler::fadeOut)
        .field("lastcheckpointtext", &ObjectiveHandler::lastcheckpointtext)
        .field("players", &ObjectiveHandler::players)
        .field("players1", &ObjectiveHandler::players1)
        .field("Player", &ObjectiveHandler::Player)
        .op("EnemyKilled", &ObjectiveHandler::EnemyKilled)
        .op("InitObjeiveMech", &ObjectiveHandler::InitObjeiveMech)
        .op("PreObjective", &ObjectiveHandler::PreObjective)
        .op("Progressed", &ObjectiveHandler::Progressed)
        .op("Pauseenemies", &ObjectiveHandler::Pauseenemies)
        .op("Resumeenemies", &ObjectiveHandler::Resumeenemies)
        .op("settextontext", &ObjectiveHandler::settextontext)
        .op("CalculateLevelTime", &ObjectiveHandler::CalculateLevelTime)
        .op("SwitchPlayerPosition", &ObjectiveHandler::SwitchPlayerPosition)
        .op("checklastobjective", &ObjectiveHandler::checklastobjective)
        .op("on_highlightedtext", &ObjectiveHandler::on_highlightedtext)
        .op("off_highlightedtext", &ObjectiveHandler::off_highlightedtext)
        .check([](const ObjectiveHandler& tracker, engine::CheckReport& report) {
            for (std::string& problem : objective_list_problems(tracker.AllObjectives))
                report.error("AllObjectives", std::move(problem));
        });
    declare_level_array("ObjectiveHandler", "AllObjectives", &ObjectiveHandler::AllObjectives);
}

std::vector<std::string> objective_list_problems(const std::vector<Level>& levels) {
    std::vector<std::string> problems;
    for (const FixedStepTarget& t : kFixedStepTargets) {
        const auto where = engine::log::str("level ", t.level, ": its fixed step switches off object ",
                                            t.object, " of objective 0");
        // The negative test precedes the cast to an unsigned type. As the table reaches level 14,
        // a list with fewer than 15 entries is reported here.
        if (t.level < 0 || static_cast<std::size_t>(t.level) >= levels.size() || levels[t.level].All.empty()) {
            problems.push_back(where + ", but the level has no objective 0");
            continue;
        }
        const auto& objects = levels[t.level].All[0].AsociatedObjects;
        // Object numbers count from 0, so level 13, which uses object 3, needs at least four
        // objects in objective 0.
        if (t.object >= objects.size())
            problems.push_back(engine::log::str(where, ", which has ", objects.size(), " objects"));
        else if (!objects[t.object].AObject)
            problems.push_back(where + ", which has no AObject");
    }
    for (std::size_t lv = 0; lv < levels.size(); ++lv) {
        const auto& all = levels[lv].All;
        for (std::size_t n = 0; n < all.size(); ++n) {
            const auto where = engine::log::str("level ", lv, ", objective ", n);
            if (all[n].SwitchPlayer && !all[n].PositionRef)
                problems.push_back(where + ": SwitchPlayer without a PositionRef");
            for (std::size_t k = 0; k < all[n].AsociatedObjects.size(); ++k)
                if (all[n].AsociatedObjects[k].Prefab && !all[n].AsociatedObjects[k].AObject)
                    problems.push_back(engine::log::str(where, ", object ", k,
                                                        ": a Prefab without an AObject marker"));
        }
    }
    return problems;
}

}  // namespace game
