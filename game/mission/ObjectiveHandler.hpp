#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"
#include "game/mission/objective_records.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

/// An object that a level's fixed step switches off when its objectives reach number 2:
/// associated object `object` of objective 0 of `level`.
struct FixedStepTarget {
    int level;
    std::size_t object;
};
inline constexpr FixedStepTarget kFixedStepTargets[] = {{11, 1}, {12, 1}, {13, 2}, {13, 3}, {14, 1}};

/// What in `levels` (an `AllObjectives` list) the tracker's steps would address but not find:
/// a fixed step's object that is missing or has no `AObject`, a copied object without a marker,
/// a player move without a position. One line per problem, naming the level, the objective and
/// the object; empty when the lists are sound.
std::vector<std::string> objective_list_problems(const std::vector<Level>& levels);

/// Runs a level as a sequence of objectives: shows each objective's objects, counts enemy kills
/// against a kill objective, sets the level clock from the number of enemies, and moves from one
/// objective to the next behind a full-screen fade. A few levels carry fixed extra steps and
/// checkpoint messages. Also picks which of the two player rigs plays, from "Selection".
class ObjectiveHandler : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<ObjectiveHandler>& type);

    /// The live tracker; set when the component is created.
    static engine::Handle<ObjectiveHandler> instance;

    /// Entry i: the objectives of level index i.
    std::vector<Level> AllObjectives;
    /// Level index in use, taken from `CurrLevelIndex`.
    int32_t currentLevel = 0;
    /// Index of the current objective in `All` of the current level.
    int32_t Progress = 0;
    /// True once the objectives have been started; the fade runs only while it is true.
    bool Started = false;
    /// Enemies of the current kill objective still to be killed (can go below 0).
    int32_t Enemies = 0;
    /// Enemies of the kill objective as counted when the objectives were started.
    int32_t TotalEnemies = 0;
    /// Enemies killed in this tracker's lifetime.
    int32_t KilledEnem = 0;
    /// Shows `KilledEnem` "/" `TotalEnemies`.
    engine::Handle<engine::Text> killedEnemies;
    /// Full-screen fader; the alpha of its colour is animated.
    engine::Handle<engine::UiImage> toFade;
    bool fading = false;
    bool fadeIn = false;
    bool fadeOut = false;
    /// Checkpoint message; its parent object is the message box shown and hidden.
    engine::Handle<engine::Text> lastcheckpointtext;
    /// The two player rigs: "Selection" 0 plays `players`, 1 plays `players1`.
    engine::Handle<engine::SceneObject> players;
    engine::Handle<engine::SceneObject> players1;
    /// The player moved by `SwitchPlayerPosition`.
    engine::Handle<engine::SceneObject> Player;

    /// Counts a kill of an "Enemy" body.
    void EnemyKilled();
    /// Starts the objectives of the current level.
    void InitObjeiveMech();
    /// Applies the enable and disable lists of the first objective.
    void PreObjective();
    /// Advances to the next objective (behind the fade while objectives remain).
    void Progressed();
    /// Switch the removable objects of the current kill objective off or on.
    void Pauseenemies();
    void Resumeenemies();
    /// Shows a short message: the box opens 0.1 s later and closes 3 s after the call.
    void settextontext(const std::string& settext);
    /// Level clock = `Enemies` × 80 s (level up to 5), × 60 s (6 to 10) or × 40 s (11 and up).
    void CalculateLevelTime();
    /// Moves `Player` to the world position of `Position` (rotation unchanged).
    void SwitchPlayerPosition(engine::SceneObject* Position);
    /// Shows a checkpoint message: the box opens 3 s later and closes 8 s after the call.
    void checklastobjective(const std::string& text);
    void on_highlightedtext();
    void off_highlightedtext();

    void on_create() override;
    void on_start() override;
    void on_frame() override;

private:
    /// The current level's record, or null (after a diagnostic line) when it has none.
    Level* current_level_record();
    /// Objective `index` of the current level, or null.
    Objective* objective(int index);
    void prepare_rig(engine::SceneObject* rig);
    void show_objects(Objective& o);
    void begin_objective(Objective& o);
    void apply_lists(const Objective& o);
    void set_removable(const Objective& o, bool on);
    void write_counter();
    void scenario_step();
    void hide_first_objective_object(std::size_t k);
    /// Switches off the current level's fixed-step targets.
    void hide_fixed_step_targets();
    void swap_objectives();
    void set_message_box(bool on);
    float fader_alpha() const;
    void set_fader_alpha(float alpha);

    // Stands in for the fader's alpha when the scene has no fader, so objectives still swap.
    float fade_alpha_ = 0.0f;
};

}  // namespace game
