#pragma once
// The built-in player. It plays through the virtual controls only, as a person would with the
// same screen in front of them: it taps the buttons and the zoom slider a player can tap, turns
// the view with "Mouse X" and "Mouse Y", holds the breath with a finger on the HUD's hold-breath
// control (Left Shift where the scene has none), taps the infrared button once a level before it
// aims (from the second hunt on), raises the sight with "Fire2" and fires with "Fire1". What it reads of the world is what the screen shows: where the animals are, the
// view's direction, the aim mark's colour, the panels, the rifle's state.

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"

#include <cstdint>
#include <initializer_list>

namespace engine {
class BoxCollider;
}  // namespace engine

namespace game {
class Gun;
class GamePlay_UI_Handler;
}  // namespace game

namespace app {

class Bot {
public:
    /// Drives `controls` (not owned; it must outlive the bot). The same seed plays the same way.
    Bot(engine::ProgrammaticInput& controls, uint64_t seed);

    /// Looks at the world after a frame and sets the controls for the next one.
    void think(engine::World& world);

    /// Fraction of the turn still to go that one frame's look input asks for.
    static constexpr float kAimGain = 0.3f;
    /// Largest turn one frame's look input asks for, in degrees.
    static constexpr float kMaxTurn = 12.0f;
    /// The shot goes when the view is this close to the aim point, as a part of the zone's
    /// half size seen from the rifle.
    static constexpr float kAimTolerance = 0.35f;
    /// A target moving slower than this (metres per game second) counts as standing.
    static constexpr float kStandingSpeed = 0.05f;
    /// Game seconds a target must stand before the bot fires: a hunter waits for the animal to
    /// settle rather than shoot at one that may step on.
    static constexpr double kSettleSeconds = 1.0;
    /// Game seconds an enemy (a body tagged "Enemy") may keep moving before the bot gives up
    /// waiting for him to stand and shoots him on the move, as it does a fleeing target.
    static constexpr double kPatienceSeconds = 2.0;
    /// Game seconds from the press of "Fire1" to the bullet's flight, for the lead on a moving
    /// target (about a frame: the press is read in the next one).
    static constexpr double kShotDelay = 0.02;
    /// Metres around a moving target's lead point that the line of fire keeps clear of all but
    /// the target.
    static constexpr float kLeadMargin = 0.15f;

private:
    void release_all();
    void hold_breath(const engine::World& world);
    void release_breath();
    void read_briefing(engine::World& world, engine::SceneObject& panel);
    void aim_and_fire(engine::World& world, game::Gun& gun);
    /// Taps the HUD's infrared button once a level, as a hunter looks for the animals' heat
    /// before the first shot. True on the frame it taps.
    bool look_with_infrared(const engine::World& world);
    /// The mission's fader covers the screen (it moves on to its next objective).
    bool objective_fading() const;
    bool shot_in_flight(const engine::World& world, const game::Gun& gun) const;
    /// The body to shoot next: one the current objective lists, else (a hunt) any animal; never
    /// a bystander. The nearest in sight, else the nearest.
    engine::SceneObject* pick_target(engine::World& world, engine::Vec3 eye) const;
    /// Raises the sight, sets its step with the slider; true once the scope is ready.
    bool scope_ready(engine::World& world, game::Gun& gun, float distance);
    /// Turns the view toward `point`; `yaw_rate` and `pitch_rate` (degrees a frame) are how fast
    /// the point itself moves.
    void turn_toward(engine::Vec3 eye, engine::Vec3 forward, engine::Vec3 point, double yaw_rate = 0.0,
                     double pitch_rate = 0.0);
    /// The zone aimed at on `target` (see `aim_zone`), kept from the last frame while the target
    /// and the kind of aim are the same: the walk over the target's parts is made once.
    const engine::BoxCollider* target_zone(const engine::SceneObject& target, bool roomiest);
    /// The zone is the first thing the aim ray would meet.
    bool in_sight(engine::World& world, engine::Vec3 eye, const engine::BoxCollider& zone) const;
    /// Nothing solid but `target` itself on the line to `point`.
    bool line_clear(engine::World& world, engine::Vec3 eye, engine::Vec3 point,
                    const engine::SceneObject& target) const;
    /// Nothing but `target` on the lines the view looks along (`views`: now and in the frame of
    /// the shot) nor near the line to the lead point `aim`, up to its range.
    bool clear_ahead(engine::World& world, engine::Vec3 eye, std::initializer_list<engine::Vec3> views,
                     engine::Vec3 aim, const engine::SceneObject& target) const;

    engine::ProgrammaticInput& controls_;
    engine::Random random_;
    bool waiting_for_shot_ = false;

    // The briefing: when the bot saw the panel, and how long it reads it (real seconds).
    double panel_seen_at_ = -1.0;
    double reading_time_ = 0.0;
    double last_click_at_ = -1.0;

    // The level's interface when the bot last tapped the infrared button.
    engine::Handle<game::GamePlay_UI_Handler> infrared_tapped_in_;

    engine::Handle<engine::SceneObject> target_;
    struct KeptZone {
        engine::Handle<const engine::SceneObject> body;
        bool roomiest = false;
        engine::Handle<const engine::BoxCollider> zone;
    } kept_zone_;
    engine::Vec3 last_aim_point_{0, 0, 0};
    double last_aim_time_ = -1.0;
    float target_speed_ = 0.0f;
    engine::Vec3 target_velocity_{0, 0, 0};
    // Where the lead point lay last frame, seen from the rifle (degrees).
    bool lead_seen_ = false;
    double last_lead_yaw_ = 0.0;
    double last_lead_pitch_ = 0.0;
    double standing_since_ = -1.0;
    double moving_since_ = -1.0;
    // The view's direction in the last frame the bot aimed, and that frame's number.
    engine::Vec3 last_forward_{0, 0, 1};
    uint64_t last_view_frame_ = 0;
    // The last aim was at a target on the move (its roomiest zone, led).
    bool aimed_on_the_move_ = false;
    double last_zoom_press_ = -1.0;
    double last_slider_tap_ = -1.0;
    double breath_held_since_ = -1.0;
    /// Real seconds of steady aim the bot waits before it fires, drawn for each shot.
    double hesitation_ = 0.0;
    double steady_since_ = -1.0;
};

}  // namespace app
