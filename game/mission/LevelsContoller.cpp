/*
 * Sets up the current level and runs the infrared vision. on_create applies the level's time limit
 * and target count and switches on designed content; on_start builds the spawn point and player
 * position lists, then spawns animals on hunting levels. Spawning goes from Target_Instantiater to
 * EnemyGenerator, which pairs a template with a free point and refreshes the organ lists. The
 * vision is a cycle around the shared flag isInfrared: Infra_Active sets it, on_frame counts down
 * and clears it, Infrared applies it to the view, and wait_satandard unlocks the button
 * afterwards.
 */
#include "game/mission/LevelsContoller.hpp"

#include "engine/anim/anim.hpp"
#include "engine/render/render.hpp"
#include "kits/effects/effects.hpp"
#include "game/mission/Timer.hpp"
#include "game/mission/placement.hpp"
#include "game/mission/spawn_points.hpp"
#include "game/state/state.hpp"

#include <algorithm>

namespace game {

engine::Handle<LevelsContoller> LevelsContoller::instance;
bool LevelsContoller::isInfrared = false;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] {
    LevelsContoller::instance = {};
    LevelsContoller::isInfrared = false;
});

constexpr std::string_view kName = "LevelsContoller";

std::vector<engine::Handle<engine::SceneObject>> tagged(const engine::Scene& scene,
                                                        std::string_view tag) {
    std::vector<engine::Handle<engine::SceneObject>> out;
    for (engine::SceneObject* o : scene.find_all_with_tag(tag)) out.emplace_back(o);
    return out;
}
}  // namespace

// The remapped levels all lie below the hunting levels, so a hunting level such as 12 takes child
// 12.
int LevelsContoller::template_child(int level) {
    switch (level) {
        case 3: return 0;
        case 4: return 1;
        case 6: return 7;
        case 7: return 6;
        default: return level;
    }
}

void LevelsContoller::on_create() {
    // Keeps the full duration before the countdown eats into infraTime. It later serves as the
    // refill value, the divisor for the fill image and the length of the cool-down.
    TempinfraTime = infraTime;
    instance = this;
    const int level = GlobalScripts::CurrLevelIndex;
    // Without an entry for this level, Total_TargetCount keeps the value it already had.
    if (auto* count = level_entry(TargetCount, level, kName, "TargetCount"))
        Total_TargetCount = *count;
    if (auto* limit = level_entry(TimeCount, level, kName, "TimeCount")) {
        // The clock is reached through its static handle, so the Timer has to exist before this
        // component is created for the limit to arrive.
        if (Timer::timemanager) {
            Timer::timemanager->time = *limit;
        } else {
            engine::log::error(
                "LevelsContoller: there is no level clock to set; the time limit is not applied");
        }
    }
    // Hunting levels stop here: their content is the animals spawned in on_start.
    if (level > kLastDesignedLevel) return;
    // A negative level is turned away before the cast, which would make it a huge index.
    engine::SceneObject* content =
        AllLevels && level >= 0 ? AllLevels->child(static_cast<std::size_t>(level)) : nullptr;
    if (content) {
        content->set_active(true);
    } else {
        engine::log::error(engine::log::str("LevelsContoller: AllLevels has no child ", level,
                                            " for level ", level, "; its content stays off"));
    }
}

void LevelsContoller::on_start() {
    // Pressed is stored as a preference, so a player who has already used the button is not
    // prompted again.
    if (Prefs::get_int(keys::Pressed, 0) == 0 && infraimg) {
        if (auto* attention = infraimg->object().get_in_parent<engine::Animator>())
            attention->set_enabled(true);
    }
    // Must come before spawning: Target_Instantiater counts free points in isallocated, which this
    // call sizes and clears.
    AssignedTarget_RandomPostion(0);
    AssignedPlayer_RandomPostion(0);
    // A designed level may have a positive count too; the level test keeps it from spawning here.
    if (GlobalScripts::CurrLevelIndex > kLastDesignedLevel && Total_TargetCount > 0)
        Target_Instantiater();
}

void LevelsContoller::on_frame() {
    const float dt = static_cast<float>(time().delta());
    if (isInfrared) {
        infraTime -= dt;
        // With a duration of 5 seconds, a frame of 0.02 seconds takes 0.004 off the fill, so a
        // full image empties in about 250 frames. A duration of zero or less takes off the whole
        // fill at once, which avoids a division by zero.
        if (engine::UiImage* fill = infraimg.get())
            fill->set_fill_amount(fill->fill_amount() - (TempinfraTime > 0.0f ? dt / TempinfraTime : 1.0f));
    }
    // The comparison is strict, so a countdown that lands exactly on 0 ends on a later frame.
    if (infraTime < 0.0f && isInfrared) {
        infraTime = TempinfraTime;
        // Cleared before Infrared() is called, because that method reads the flag to decide
        // whether to switch the view on or off.
        isInfrared = false;
        Infrared();
        // With a duration of 5 seconds, the vision ends just after 5 seconds and the button
        // unlocks roughly 5 seconds later, about 10 after the press.
        start_routine(wait_satandard());
    }
}

void LevelsContoller::on_destroy() {
    // The vision belongs to the level being left: the next level starts with it off.
    isInfrared = false;
}

void LevelsContoller::Infra_Active(engine::SceneObject* btn) {
    engine::Button* button = btn ? btn->get<engine::Button>() : nullptr;
    // Stored even when null, so after a call without a button the cool-down has nothing to unlock.
    infra_btn = button;
    if (button) {
        // isInfrared still holds the state from before this press. With the vision off it passes
        // false and locks the button, so this line must stay ahead of the assignment below.
        button->set_interactable(isInfrared);
        if (auto* attention = btn->get<engine::Animator>()) attention->set_enabled(false);
    } else {
        engine::log::error("LevelsContoller: Infra_Active was not given a button; none is locked");
    }
    Prefs::set_int(keys::Pressed, 1);
    // The vision starts even when no button was given. From the off state infraTime needs no
    // refill here, since on_frame restored it when the last run ended.
    isInfrared = true;
    Infrared();
    // on_frame only subtracts from the fill, so each run has to begin at 1.
    if (engine::UiImage* fill = infraimg.get()) fill->set_fill_amount(1.0f);
}

// Looks both camera objects up by name on each call and skips whatever is not found, so the
// remaining parts of the effect still apply.
void LevelsContoller::Infrared() {
    const bool on = isInfrared;
    if (engine::SceneObject* view = scene().find("FPSCamera")) {
        if (auto* filter = view->get<effects::ColorFilter>()) filter->set_enabled(on);
    }
    if (engine::SceneObject* overlay = scene().find("AnimalCamera")) {
        if (auto* camera = overlay->get<engine::Camera>()) camera->set_enabled(on);
    }
    switch_fog(!on);
}

void LevelsContoller::switch_fog(bool on) {
    engine::RenderSettings& look = world().service<engine::RenderSettings>();
    // Switching on gives back the scene's own fog: a scene without fog keeps none.
    if (!on) {
        // Only the first switch-off reads the scene's fog. A second one in a row would read the
        // value already forced to false, and the later switch-on would then lose the scene's fog.
        if (!fog_held_off_) fog_was_on_ = look.fog();
        fog_held_off_ = true;
        look.set_fog(false);
    } else if (fog_held_off_) {
        fog_held_off_ = false;
        look.set_fog(fog_was_on_);
    }
}

engine::Routine LevelsContoller::wait_satandard() {
    co_await engine::seconds(TempinfraTime);
    // The handle is resolved after the wait, not before it, and a null result ends the routine
    // without effect.
    if (engine::Button* button = infra_btn.get()) button->set_interactable(true);
}

// Keeps isallocated the same length as RandomPostions, entry for entry. Calling it again marks all
// points free, including those where animals were spawned earlier.
void LevelsContoller::AssignedTarget_RandomPostion(int32_t) {
    RandomPostions = children_of(Targets_Root.get());
    isallocated.assign(RandomPostions.size(), 0);
}

// Replaces the list that ActiveMainPlayer chooses from, so it has to run before the player is
// placed for the children of Player_Root to count.
void LevelsContoller::AssignedPlayer_RandomPostion(int32_t) {
    PlayerPostions = children_of(Player_Root.get());
}

void LevelsContoller::Target_Instantiater() {
    if (Total_TargetCount <= 0) return;
    // Sized by the requested count, not by what can be spawned: with 8 requested and 5 free
    // points, entries 5 to 7 stay empty, so readers must test each handle.
    Animals.assign(static_cast<std::size_t>(Total_TargetCount), {});
    const int free_points = count_free_spawn_points(isallocated);
    const int spawned = std::min(Total_TargetCount, free_points);
    if (spawned < Total_TargetCount) {
        engine::log::error(engine::log::str(
            "LevelsContoller: level ", GlobalScripts::CurrLevelIndex, " asks for ",
            Total_TargetCount, " animals but only ", free_points, " spawn points are free; ",
            Total_TargetCount - spawned, " animals are not spawned"));
    }
    for (int i = 0; i < spawned; ++i) EnemyGenerator(i);
}

void LevelsContoller::EnemyGenerator(int32_t animalCount) {
    const int level = GlobalScripts::CurrLevelIndex;
    if (animalCount < 0) {
        engine::log::error(
            engine::log::str("LevelsContoller: no animal has the spawn number ", animalCount));
        return;
    }
    const int t = template_child(level);
    engine::SceneObject* prefab =
        TargetsObject && t >= 0 ? TargetsObject->child(static_cast<std::size_t>(t)) : nullptr;
    // The template is checked before a point is taken, so a missing template does not use up a
    // spawn point.
    if (!prefab) {
        engine::log::error(engine::log::str("LevelsContoller: TargetsObject has no template child ",
                                            t, " for level ", level, "; animal ", animalCount,
                                            " is not spawned"));
        return;
    }
    // This method does not write isallocated itself; marking the point as used is left to
    // take_free_spawn_point.
    const std::optional<std::size_t> point = take_free_spawn_point(isallocated, random());
    engine::SceneObject* marker =
        point && *point < RandomPostions.size() ? RandomPostions[*point].get() : nullptr;
    if (!marker) {
        engine::log::error(engine::log::str("LevelsContoller: level ", level,
                                            " has no free spawn point left; animal ", animalCount,
                                            " is not spawned"));
        return;
    }
    engine::SceneObject& animal = world().instantiate(*prefab, marker->transform().position(),
                                                      marker->transform().rotation());
    // The animal is already in the scene at this point, so a number past the end costs only its
    // record. With 3 entries, numbers 0 to 2 are stored and 3 is reported.
    if (static_cast<std::size_t>(animalCount) < Animals.size()) {
        Animals[static_cast<std::size_t>(animalCount)] = &animal;
    } else {
        engine::log::error(engine::log::str("LevelsContoller: Animals has no entry ", animalCount,
                                            " (", Animals.size(),
                                            " entries); the animal is not recorded"));
    }
    collect_organs();
}

// Searches the whole scene by tag and replaces the three lists, so organs of animals spawned
// earlier are kept without being listed twice.
void LevelsContoller::collect_organs() {
    AnimalLungs = tagged(scene(), "Lungs");
    AnimalBrain = tagged(scene(), "Brain");
    AnimalHeart = tagged(scene(), "Heart");
}

// A null player clears MainPlayer and moves nothing.
void LevelsContoller::ActiveMainPlayer(engine::SceneObject* player) {
    MainPlayer = player;
    if (player) place_main_player(*player, PlayerPostions, PlayerPosNo, kName);
}

void LevelsContoller::declare(engine::Declaration<LevelsContoller>& type) {
    type.field("AllLevels", &LevelsContoller::AllLevels)
        .field("TimeCount", &LevelsContoller::TimeCount)
        .field("TargetCount", &LevelsContoller::TargetCount)
        .field("Total_TargetCount", &LevelsContoller::Total_TargetCount)
        .field("Targets_Root", &LevelsContoller::Targets_Root)
        .field("RandomPostions", &LevelsContoller::RandomPostions)
        .field("isallocated", &LevelsContoller::isallocated)
        .field("Player_Root", &LevelsContoller::Player_Root)
        .field("PlayerPostions", &LevelsContoller::PlayerPostions)
        .field("PlayerPosNo", &LevelsContoller::PlayerPosNo)
        .field("MainPlayer", &LevelsContoller::MainPlayer)
        .field("TargetsObject", &LevelsContoller::TargetsObject)
        .field("Animals", &LevelsContoller::Animals)
        .field("AnimalLungs", &LevelsContoller::AnimalLungs)
        .field("AnimalBrain", &LevelsContoller::AnimalBrain)
        .field("AnimalHeart", &LevelsContoller::AnimalHeart)
        .field("infraimg", &LevelsContoller::infraimg)
        .field("infraTime", &LevelsContoller::infraTime)
        .field("TempinfraTime", &LevelsContoller::TempinfraTime)
        .field("infra_btn", &LevelsContoller::infra_btn)
        .op("Infra_Active", &LevelsContoller::Infra_Active)
        .op("Infrared", &LevelsContoller::Infrared)
        .op("AssignedTarget_RandomPostion", &LevelsContoller::AssignedTarget_RandomPostion)
        .op("AssignedPlayer_RandomPostion", &LevelsContoller::AssignedPlayer_RandomPostion)
        .op("Target_Instantiater", &LevelsContoller::Target_Instantiater)
        .op("EnemyGenerator", &LevelsContoller::EnemyGenerator)
        .op("ActiveMainPlayer", &LevelsContoller::ActiveMainPlayer);
    declare_level_array("LevelsContoller", "TimeCount", &LevelsContoller::TimeCount);
    declare_level_array("LevelsContoller", "TargetCount", &LevelsContoller::TargetCount);
    // Designed levels switch on a child of AllLevels; hunting levels copy a child of
    // TargetsObject (the level's own index there).
    declare_level_rule({"LevelsContoller", "AllLevels (children)",
                        [](const engine::Component& c) -> std::optional<std::size_t> {
                            auto* l = dynamic_cast<const LevelsContoller*>(&c);
                            // Without a parent there is no child count to give, which is a
                            // different answer from a parent with zero children.
                            if (!l || !l->AllLevels) return std::nullopt;
                            return l->AllLevels->child_count();
                        },
                        0, kLastDesignedLevel, &is_a<LevelsContoller>});
    // Starts at level 10 because hunting levels use their own index as the child index: level 12
    // needs at least 13 children.
    declare_level_rule({"LevelsContoller", "TargetsObject (children)",
                        [](const engine::Component& c) -> std::optional<std::size_t> {
                            auto* l = dynamic_cast<const LevelsContoller*>(&c);
                            if (!l || !l->TargetsObject) return std::nullopt;
                            return l->TargetsObject->child_count();
                        },
                        kLastDesignedLevel + 1, -1, &is_a<LevelsContoller>});
}

}  // namespace game
