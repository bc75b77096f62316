#pragma once
// The play trace: each scene loaded and what happens in a level, one line per event with the
// game time, written for a person to read. It only watches the world after each frame (the HUD's panels, the rifle's
// bullet, the hunted bodies' hit points, the score tally, the stored progress, the clock); it
// never changes anything.

#include "engine/core/core.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace game {
class DamageCharacter;
class DamageManager;
class GamePlay_UI_Handler;
class Nav_Move;
class ScoreManager;
class ChangeAi;
class triggerscript;
}  // namespace game

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace app {

class Trace {
public:
    /// Lines also go to `out` as they come, when it is set (not owned).
    explicit Trace(std::FILE* out = nullptr) : out_(out) {}

    /// Looks at the world after a frame and writes a line for each change it sees.
    void observe(engine::World& world);
    /// The closing lines: the stored "Unlocked" and "Coins".
    void finish(engine::World& world);
    /// Writes a line of its own (the runner's end of run).
    void note(const engine::World& world, const std::string& text);

    /// Every line written, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }
    /// Shots fired in the current scene.
    int shots() const { return shots_; }

private:
    /// A hunted body as last seen.
    struct Body {
        engine::Handle<game::DamageManager> damage;
        engine::Handle<engine::SceneObject> object;
        std::string label;
        int32_t hp = 0;
        bool dead = false;
    };
    /// A person's run to a goal and whether it has been told.
    struct Runner {
        engine::Handle<game::Nav_Move> move;
        bool running = false;
    };
    /// A panel of the HUD and whether it was last seen shown.
    /// A body with health (a soldier, a prop, the player), as last seen.
    struct Character {
        engine::Handle<game::DamageCharacter> health;
        std::string name;
        float last = 0.0f;
        bool player = false;
        bool down = false;
    };
    struct Panel {
        engine::Handle<engine::SceneObject> object;
        const char* name;
        bool shown = false;
    };
    /// An animation a scripted trigger switches on (a gate plank's), as last seen.
    struct ScriptedAnimation {
        engine::Handle<engine::Animator> animator;
        bool on = false;
    };
    /// A scripted trigger of the level and what it sets going, as last seen.
    struct Script {
        engine::Handle<game::triggerscript> trigger;
        std::string name;
        bool shown = false;
        int fires_lit = 0;
        std::vector<ScriptedAnimation> animations;
        /// The loose piece a bridge trigger lets fall, while it still hangs.
        engine::Handle<engine::Rigidbody> hanging;
    };
    /// A calm animal that turns on the player, and what it turns into.
    struct Swap {
        engine::Handle<game::ChangeAi> animal;
        std::string name;
        std::string aggressive;
    };

    void write(const engine::World& world, const std::string& text);
    /// "scene <name> loaded" for each scene but the gameplay one's (which says so itself).
    void watch_scene(engine::World& world, bool gameplay);
    void begin_scene(engine::World& world, game::GamePlay_UI_Handler& hud);
    bool announce_level(engine::World& world, game::GamePlay_UI_Handler& hud);
    void watch_panels(engine::World& world);
    void watch_play(engine::World& world);
    void watch_time_scale(engine::World& world);
    void watch_shots(engine::World& world);
    void watch_bodies(engine::World& world);
    /// Wounds and falls of the bodies with health: soldiers, props, the player.
    void watch_characters(engine::World& world);
    /// The stored coins' changes: this run's own rewards and purchases, and apart from them
    /// another program's writes to a shared store.
    void watch_coins(engine::World& world);
    void watch_infrared(engine::World& world);
    /// The objective tracker: objectives begun, the kill counter, checkpoint messages, moves
    /// of the player, and the failure panel's text.
    void watch_objectives(engine::World& world);
    /// "<name> runs" when a person of the level breaks into a run (a civilian, a companion or a
    /// fleeing target).
    void watch_runs(engine::World& world);
    /// The level's scripted steps: a coin collected, a checkpoint passed, fires lit, a plank
    /// set moving, a loose piece falling, an animal turning on the player.
    void watch_scripts(engine::World& world);
    void collect_scripts(engine::World& world);
    /// Zone tags of this frame's strikes on `body`, from the hit sounds at the strike points.
    std::string zones_struck(const Body& body) const;
    void collect_strike_points(engine::World& world);

    std::FILE* out_;
    std::vector<std::string> lines_;

    engine::Handle<engine::SceneObject> scene_root_;
    engine::Handle<game::GamePlay_UI_Handler> hud_;
    engine::Handle<game::ScoreManager> score_;
    bool announced_ = false;
    int frames_waited_ = 0;
    bool playing_ = false;
    bool began_ = false;
    double time_scale_ = -1.0;
    // The infrared vision as last seen: on, and whether its button was locked.
    bool infrared_ = false;
    bool infrared_locked_ = false;
    std::vector<Panel> panels_;
    std::vector<Body> bodies_;
    std::vector<Runner> runners_;
    std::vector<Character> characters_;
    bool civilian_hit_ = false;
    std::vector<Script> scripts_;
    std::vector<Swap> swaps_;

    engine::Handle<engine::SceneObject> bullet_;
    int shots_ = 0;
    bool shot_hit_ = false;
    std::vector<engine::Handle<engine::SceneObject>> sounds_seen_;
    std::vector<engine::Vec3> strike_points_;
    /// Where the last shot's bullet was fired from; strikes are told apart by the side they
    /// came from.
    std::optional<engine::Vec3> shot_from_;

    // The objectives as last seen.
    bool objectives_started_ = false;
    int32_t objective_ = -1;
    std::string kill_counter_;
    std::string message_;
    std::string failure_;
    std::optional<engine::Vec3> player_at_;
    engine::Handle<engine::SceneObject> player_;

    bool coins_known_ = false;
    int32_t coins_ = 0;
    /// This process's own changes to the stored coins when last seen (see `Prefs::own_changes`).
    int64_t own_coins_ = 0;
};

}  // namespace app
