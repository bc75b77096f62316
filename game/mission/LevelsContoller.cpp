#include "game/mission/LevelsContoller.hpp"

#include "engine/anim/anim.hpp"
#include "game/mission/Timer.hpp"
#include "game/mission/placement.hpp"
#include "game/mission/spawn_points.hpp"
#include "game/state/state.hpp"

#include <algorithm>

namespace game {

engine::Handle<LevelsContoller> LevelsContoller::instance;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] { LevelsContoller::instance = {}; });

constexpr std::string_view kName = "LevelsContoller";

std::vector<engine::Handle<engine::SceneObject>> tagged(const engine::Scene& scene,
                                                        std::string_view tag) {
    std::vector<engine::Handle<engine::SceneObject>> out;
    for (engine::SceneObject* o : scene.find_all_with_tag(tag)) out.emplace_back(o);
    return out;
}
}  // namespace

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
    TempinfraTime = infraTime;
    instance = this;
    const int level = GlobalScripts::CurrLevelIndex;
    if (auto* count = level_entry(TargetCount, level, kName, "TargetCount"))
        Total_TargetCount = *count;
    if (auto* limit = level_entry(TimeCount, level, kName, "TimeCount")) {
        if (Timer::timemanager) {
            Timer::timemanager->time = *limit;
        } else {
            engine::log::error(
                "LevelsContoller: there is no level clock to set; the time limit is not applied");
        }
    }
    if (level > kLastDesignedLevel) return;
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
    if (Prefs::get_int(keys::Pressed, 0) == 0 && infraimg) {
        if (auto* attention = infraimg->object().get_in_parent<engine::Animator>())
            attention->set_enabled(true);
    }
    AssignedTarget_RandomPostion(0);
    AssignedPlayer_RandomPostion(0);
    if (GlobalScripts::CurrLevelIndex > kLastDesignedLevel && Total_TargetCount > 0)
        Target_Instantiater();
}

void LevelsContoller::AssignedTarget_RandomPostion(int32_t) {
    RandomPostions = children_of(Targets_Root.get());
    isallocated.assign(RandomPostions.size(), 0);
}

void LevelsContoller::AssignedPlayer_RandomPostion(int32_t) {
    PlayerPostions = children_of(Player_Root.get());
}

void LevelsContoller::Target_Instantiater() {
    if (Total_TargetCount <= 0) return;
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
    if (!prefab) {
        engine::log::error(engine::log::str("LevelsContoller: TargetsObject has no template child ",
                                            t, " for level ", level, "; animal ", animalCount,
                                            " is not spawned"));
        return;
    }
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
    if (static_cast<std::size_t>(animalCount) < Animals.size()) {
        Animals[static_cast<std::size_t>(animalCount)] = &animal;
    } else {
        engine::log::error(engine::log::str("LevelsContoller: Animals has no entry ", animalCount,
                                            " (", Animals.size(),
                                            " entries); the animal is not recorded"));
    }
    collect_organs();
}

void LevelsContoller::collect_organs() {
    AnimalLungs = tagged(scene(), "Lungs");
    AnimalBrain = tagged(scene(), "Brain");
    AnimalHeart = tagged(scene(), "Heart");
}

void LevelsContoller::ActiveMainPlayer(engine::SceneObject* player) {
    MainPlayer = player;
    if (player) place_main_player(*player, PlayerPostions, PlayerPosNo, kName);
}

}  // namespace game
