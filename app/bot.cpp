#include "app/bot.hpp"

#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "game/behaviour/behaviour.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/state/state.hpp"
#include "game/targets/targets.hpp"
#include "game/weapon/weapon.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "kits/paths/paths.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace app {

namespace {

using engine::Vec3;

constexpr double kDegrees = 180.0 / M_PI;
/// Real seconds between two presses of the same control while waiting for it to take effect.
constexpr double kRetryPress = 0.5;
constexpr double kRetryTap = 0.2;
/// Real seconds the breath is held before a shot, so the scope's wander has faded.
constexpr double kBreathSettle = 0.6;
/// The sight goes up once the view is this close to the target, in degrees.
constexpr double kRaiseSightWithin = 4.0;
/// The HUD's on-screen hold-breath control, and the finger the bot keeps on it.
constexpr std::string_view kHoldBreathButton = "HoldBreathButton";
constexpr int64_t kBreathFinger = 1;
/// The HUD's infrared button, and the first level the bot looks with it: from the second hunt on
/// (the first hunt shows the plain view).
constexpr std::string_view kInfraredButton = "InfraredButton";
constexpr int kFirstInfraredLevel = 11;
/// Zoom steps by range: closer than each limit (metres), the step of that entry.
constexpr float kZoomRanges[] = {120.0f, 300.0f};
const engine::Color kGreen{0, 1, 0, 1};


double yaw_of(Vec3 v) { return std::atan2(double(v.x), double(v.z)) * kDegrees; }
double pitch_of(Vec3 v) { return std::asin(std::clamp(double(v.y), -1.0, 1.0)) * kDegrees; }
double wrapped(double degrees) { return std::remainder(degrees, 360.0); }

/// Degrees between two directions, precise for the tiny angles of a long shot.
double angle_between(Vec3 a, Vec3 b) {
    const glm::dvec3 u = glm::normalize(glm::dvec3(a)), v = glm::normalize(glm::dvec3(b));
    return std::atan2(glm::length(glm::cross(u, v)), glm::dot(u, v)) * kDegrees;
}

/// Half the zone's smallest side, in metres.
float zone_half_size(const engine::BoxCollider& box);

/// The zone the bot shoots for: the head, where one bullet kills the smaller animals and two
/// the larger; the body's first zone when it has no head. For a target that keeps moving, the
/// roomiest body zone instead: a lead is never as true as an aim at a standing target.
const engine::BoxCollider* aim_zone(const engine::SceneObject& body, bool roomiest = false) {
    const engine::BoxCollider* fallback = nullptr;
    const engine::BoxCollider* widest = nullptr;
    std::vector<const engine::SceneObject*> stack{&body};
    while (!stack.empty()) {
        const engine::SceneObject* o = stack.back();
        stack.pop_back();
        if (const auto* box = o->get<engine::BoxCollider>(); box && o->get<bullettime::HitReceiver>()) {
            if (!roomiest && o->get<game::Hit_Head>()) return box;
            if (!fallback && o->compare_tag("Body")) fallback = box;
            if (o->compare_tag("Body") && (!widest || zone_half_size(*box) > zone_half_size(*widest)))
                widest = box;
        }
        for (const engine::SceneObject* c : o->children()) stack.push_back(c);
    }
    return roomiest && widest ? widest : fallback;
}

Vec3 zone_centre(const engine::BoxCollider& box) { return box.transform().transform_point(box.centre()); }

/// Half the zone's smallest side, in metres.
float zone_half_size(const engine::BoxCollider& box) {
    const Vec3 s = box.size() * box.transform().lossy_scale();
    return 0.5f * std::min({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

/// A body that can still be killed: a damage receiver with hit points, or a character with
/// health that is not the player.
bool alive(const engine::SceneObject* o) {
    if (!o || o->is_destroyed() || !o->active_in_hierarchy()) return false;
    if (const auto* damage = o->get<game::DamageManager>()) return damage->hp > 0 && !damage->death_handled();
    const auto* health = o->get<game::DamageCharacter>();
    return health && !o->compare_tag("Player") && health->currentHealth > 0.0f;
}

/// A bystander: some part of it fails the level when struck.
bool civilian(const engine::SceneObject& o) { return o.get_in_children<game::Hit_Civilian>() != nullptr; }

/// What the current objective of a started mission lists: its enemies, or what it asks to be
/// shot. Null when no mission objective runs (the hunts).
std::optional<std::vector<engine::SceneObject*>> objective_targets() {
    const game::ObjectiveHandler* tracker = game::ObjectiveHandler::instance.get();
    if (!tracker || !tracker->Started) return std::nullopt;
    const auto level = std::size_t(tracker->currentLevel);
    const auto at = std::size_t(tracker->Progress);
    std::vector<engine::SceneObject*> out;
    if (tracker->currentLevel < 0 || level >= tracker->AllObjectives.size() || tracker->Progress < 0 ||
        at >= tracker->AllObjectives[level].All.size())
        return out;
    for (const game::AssociatedObject& a : tracker->AllObjectives[level].All[at].AsociatedObjects)
        if (engine::SceneObject* o = a.Instanced ? a.Instanced.get() : a.AObject.get()) out.push_back(o);
    return out;
}

/// A target running for its way out: it will not stand still again before it is gone.
bool fleeing(const engine::SceneObject& o) {
    const auto* agent = o.get<engine::NavAgent>();
    return o.get<game::Charactor_Run_AI>() && agent && agent->enabled();
}

/// A target that will not stand for the bot to settle on: one that flees, a guard dog, or one
/// carried along a route (on foot, or sitting in what moves it).
bool keeps_moving(const engine::SceneObject& o) {
    if (fleeing(o)) return true;
    // A guard dog runs at the player and then bites, lunging its head every bite.
    if (o.get<game::PrisonDogcontroller>()) return true;
    for (const engine::SceneObject* at = &o; at; at = at->parent())
        if (const auto* walker = at->get<paths::PathMover>(); walker && walker->moving()) return true;
    return false;
}

/// Metres per game second the rifle's bullets fly.
float bullet_speed(const game::Gun& gun) {
    const engine::SceneObject* shot = gun.Bullets.get();
    const auto* bullet = shot ? shot->get<bullettime::Bullet>() : nullptr;
    return bullet && bullet->Speed > 1.0f ? bullet->Speed : 400.0f;
}

}  // namespace

Bot::Bot(engine::ProgrammaticInput& controls, uint64_t seed)
    : controls_(controls), random_(seed ^ 0x9e3779b97f4a7c15ull) {}

void Bot::release_all() {
    controls_.set_axis("Mouse X", 0.0f);
    controls_.set_axis("Mouse Y", 0.0f);
    controls_.release("Fire1");
    release_breath();
    steady_since_ = -1.0;
}

void Bot::hold_breath(const engine::World& world) {
    // A finger on the HUD's control, as a touch player holds it; Left Shift where there is none.
    const engine::SceneObject* control = world.scene().find(kHoldBreathButton);
    const auto* button = control ? control->get<engine::Button>() : nullptr;
    const auto* place = control ? control->get<engine::UiTransform>() : nullptr;
    if (button && place && button->accepts_input())
        controls_.hold_pointer(kBreathFinger, place->screen_rect().center());
    else
        controls_.hold_key(engine::Key::left_shift);
}

void Bot::release_breath() {
    controls_.release_pointer(kBreathFinger);
    controls_.release_key(engine::Key::left_shift);
    breath_held_since_ = -1.0;
}

void Bot::think(engine::World& world) {
    game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
    if (!hud || shown(hud->successPanel) || shown(hud->failedPanel) || shown(hud->pausedPanel) ||
        shown(hud->loadingPanel)) {
        release_all();
        return;
    }
    if (shown(hud->ObjectivePanel)) {
        release_all();
        read_briefing(world, *hud->ObjectivePanel);
        return;
    }
    panel_seen_at_ = -1.0;
    if (objective_fading()) {
        release_all();  // the screen is covered while the mission moves on to its next objective
        target_ = {};
        return;
    }
    game::Gun* gun = game::Gun::instance.get();
    if (!gun || !gun->object().active_in_hierarchy()) {
        release_all();  // the rifle is down: the kill camera shows the end of the level
        return;
    }
    if (shot_in_flight(world, *gun)) {
        if (!waiting_for_shot_) release_all();
        waiting_for_shot_ = true;
        return;
    }
    if (waiting_for_shot_) target_ = {};  // the shot is over: look again, for the nearest
    waiting_for_shot_ = false;
    if (look_with_infrared(world)) return;
    aim_and_fire(world, *gun);
}

void Bot::read_briefing(engine::World& world, engine::SceneObject& panel) {
    const double now = world.time().real_time();
    if (panel_seen_at_ < 0.0) {
        panel_seen_at_ = now;
        reading_time_ = random_.range(0.4f, 1.5f);
    }
    if (now - panel_seen_at_ < reading_time_ || now - last_click_at_ < kRetryPress) return;
    // The button a player taps to confirm: the first one on the panel.
    engine::Button* ok = panel.get_in_children<engine::Button>();
    if (!ok) return;
    controls_.click(ok->object().name());
    last_click_at_ = now;
}

bool Bot::objective_fading() const {
    const game::ObjectiveHandler* tracker = game::ObjectiveHandler::instance.get();
    const engine::UiImage* fader = tracker ? tracker->toFade.get() : nullptr;
    return fader && fader->object().active_in_hierarchy();
}

bool Bot::look_with_infrared(const engine::World& world) {
    game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
    if (!hud || infrared_tapped_in_.get() == hud || game::GlobalScripts::CurrLevelIndex < kFirstInfraredLevel)
        return false;
    const engine::SceneObject* control = world.scene().find(kInfraredButton);
    const auto* button = control ? control->get<engine::Button>() : nullptr;
    const auto* place = control ? control->get<engine::UiTransform>() : nullptr;
    if (!button || !place || !button->accepts_input()) return false;
    release_all();
    controls_.tap(place->screen_rect().center());
    infrared_tapped_in_ = hud;
    return true;
}

bool Bot::shot_in_flight(const engine::World& world, const game::Gun& gun) const {
    // The rifle hands the view to the bullet and slows the game; the shot is over once the
    // bullet is gone and normal speed is back.
    const bool bullet = gun.bullet && !gun.bullet->is_destroyed();
    const engine::Camera* view = gun.NormalCamera.get();
    return bullet || world.time().time_scale() != 1.0 || (view && !view->enabled());
}

engine::SceneObject* Bot::pick_target(engine::World& world, Vec3 eye) const {
    // A mission says what to shoot; a hunt, any animal.
    std::vector<engine::SceneObject*> candidates;
    if (auto listed = objective_targets()) {
        candidates = std::move(*listed);
    } else {
        if (game::LevelsContoller* levels = game::LevelsContoller::instance.get())
            for (const auto& animal : levels->Animals) candidates.push_back(animal.get());
        for (game::DamageManager* d : world.scene().find_components<game::DamageManager>())
            candidates.push_back(&d->object());
    }
    // One that is getting away comes first: the others will still be there after the shot.
    // Then the nearest it can see (the closest soldier is the one about to strike), else the
    // nearest, which it turns toward until it shows.
    engine::SceneObject* nearest = nullptr;
    bool nearest_seen = false;
    float best = std::numeric_limits<float>::max();
    bool best_flees = false;
    for (engine::SceneObject* c : candidates) {
        if (!alive(c) || civilian(*c)) continue;
        const engine::BoxCollider* zone = aim_zone(*c);
        if (!zone) continue;
        const bool seen = in_sight(world, eye, *zone);
        const float d = engine::distance(eye, c->transform().position());
        const bool flees = fleeing(*c);
        const auto rank = std::tuple(flees, seen);
        if (rank > std::tuple(best_flees, nearest_seen) || (rank == std::tuple(best_flees, nearest_seen) && d < best))
            best = d, nearest = c, best_flees = flees, nearest_seen = seen;
    }
    return nearest;
}

void Bot::turn_toward(Vec3 eye, Vec3 forward, Vec3 point, double yaw_rate, double pitch_rate) {
    const game::FPSController* look = game::FPSController::instance.get();
    if (!look) return;
    const Vec3 to = glm::normalize(point - eye);
    const double yaw_error = wrapped(yaw_of(to) - yaw_of(forward));
    const double pitch_error = pitch_of(to) - pitch_of(forward);
    // The look controller turns by the input times its sensitivity, which the sight scales.
    const double per_unit_x = double(look->sensitivityX) * double(look->sensitivityXMult);
    const double per_unit_y = double(look->sensitivityY) * double(look->sensitivityYMult);
    // A moving aim point adds its own turn per frame, so the view keeps up instead of trailing.
    const auto input = [](double error, double rate, double per_unit) {
        if (!(std::abs(per_unit) > 1e-9)) return 0.0f;
        const double turn = std::clamp(double(kAimGain) * error + rate, -double(kMaxTurn), double(kMaxTurn));
        return float(std::clamp(turn / per_unit, -double(engine::ProgrammaticInput::kMaxAxis),
                                double(engine::ProgrammaticInput::kMaxAxis)));
    };
    controls_.set_axis("Mouse X", input(yaw_error, yaw_rate, per_unit_x));
    controls_.set_axis("Mouse Y", input(pitch_error, pitch_rate, per_unit_y));
}

bool Bot::scope_ready(engine::World& world, game::Gun& gun, float distance) {
    const double now = world.time().real_time();
    if (!gun.Zooming) {
        release_breath();
        if (now - last_zoom_press_ >= kRetryPress) {
            controls_.press("Fire2");
            last_zoom_press_ = now;
        }
        return false;
    }
    // The slider shows once the scope view has replaced the rifle view.
    engine::Slider* slider = gun.mainSlider.get();
    if (!slider || !slider->object().active_in_hierarchy()) return false;
    float step = slider->max_value();
    for (std::size_t i = 0; i < std::size(kZoomRanges); ++i)
        if (distance < kZoomRanges[i]) {
            step = float(i + 1);
            break;
        }
    step = std::clamp(step, slider->min_value(), slider->max_value());
    if (std::lround(slider->value()) != std::lround(step)) {
        const auto* place = slider->object().get<engine::UiTransform>();
        if (place && now - last_slider_tap_ >= kRetryTap) {
            const engine::Rect r = place->screen_rect();
            const float span = slider->max_value() - slider->min_value();
            const float t = span > 0 ? (step - slider->min_value()) / span : 0.0f;
            const float x = std::clamp(r.x + t * r.width, r.x + 0.5f, r.x + r.width - 0.5f);
            controls_.tap({x, r.y + r.height * 0.5f});
            last_slider_tap_ = now;
        }
        return false;
    }
    if (breath_held_since_ < 0.0) {
        hold_breath(world);
        breath_held_since_ = now;
    }
    return now - breath_held_since_ >= kBreathSettle;
}

const engine::BoxCollider* Bot::target_zone(const engine::SceneObject& target, bool roomiest) {
    const engine::BoxCollider* kept = kept_zone_.zone.get();
    if (kept && !kept->is_destroyed() && kept_zone_.body.get() == &target && kept_zone_.roomiest == roomiest)
        return kept;
    const engine::BoxCollider* zone = aim_zone(target, roomiest);
    kept_zone_ = {.body = &target, .roomiest = roomiest, .zone = zone};
    return zone;
}

bool Bot::in_sight(engine::World& world, Vec3 eye, const engine::BoxCollider& zone) const {
    // Nothing in front of it along the aim ray, not even the animal's own body.
    auto* physics = world.find_service<engine::Physics>();
    if (!physics) return true;
    const Vec3 point = zone_centre(zone);
    const std::optional<engine::RaycastHit> hit = physics->raycast(
        eye, point - eye,
        {.layers = static_cast<uint32_t>(game::camRAy::ignoreWalkThru),
         .triggers = engine::QueryTriggers::ignore,  // a bullet flies through bare volumes
         .max_distance = engine::distance(eye, point) + 1.0f});
    return hit && hit->collider == &zone;
}

bool Bot::line_clear(engine::World& world, Vec3 eye, Vec3 point, const engine::SceneObject& target) const {
    auto* physics = world.find_service<engine::Physics>();
    if (!physics) return true;
    // All the way to the point: a bystander a step in front of where the target is going is
    // struck first. The target's own zones on the way are what the shot is for.
    const std::vector<engine::RaycastHit> hits =
        physics->raycast_all(eye, point - eye,
                             {.layers = static_cast<uint32_t>(game::camRAy::ignoreWalkThru),
                              .triggers = engine::QueryTriggers::ignore,
                              .max_distance = engine::distance(eye, point)});
    return std::all_of(hits.begin(), hits.end(), [&](const engine::RaycastHit& hit) {
        const engine::SceneObject& struck = hit.object();
        return &struck == &target || struck.is_descendant_of(target);
    });
}

bool Bot::clear_ahead(engine::World& world, Vec3 eye, std::initializer_list<Vec3> views, Vec3 aim,
                      const engine::SceneObject& target) const {
    // Where the bullet goes (the view's own lines), and a ring around the aim point: the view is
    // only within a tolerance of it, and a head beside the line is struck by the slightest error.
    const Vec3 along = aim - eye;
    const float reach = glm::length(along);
    if (!(reach > 0.0f)) return true;
    for (const Vec3 view : views)
        if (!line_clear(world, eye, eye + glm::normalize(view) * reach, target)) return false;
    const Vec3 side = glm::normalize(glm::cross(along, Vec3{0, 1, 0})) * kLeadMargin;
    const Vec3 up = glm::normalize(glm::cross(side, along)) * kLeadMargin;
    for (const Vec3 offset : {Vec3{0, 0, 0}, side, -side, up, -up})
        if (!line_clear(world, eye, aim + offset, target)) return false;
    return true;
}

void Bot::aim_and_fire(engine::World& world, game::Gun& gun) {
    engine::Camera* view = gun.NormalCamera.get();
    if (!view) return;
    const Vec3 eye = view->transform().position();
    const Vec3 forward = view->transform().forward();
    // The press fires in the next frame, when the view has turned on as it turns now: that
    // line must be clear too.
    const uint64_t frame = world.time().frame_count();
    const Vec3 next_forward = frame == last_view_frame_ + 1 ? glm::normalize(2.0f * forward - last_forward_) : forward;
    last_forward_ = forward;
    last_view_frame_ = frame;
    if (!alive(target_.get())) {
        target_ = pick_target(world, eye);
        last_aim_time_ = -1.0;
        target_velocity_ = Vec3{0, 0, 0};
        lead_seen_ = false;
        standing_since_ = -1.0;
        moving_since_ = -1.0;
        aimed_on_the_move_ = false;
        steady_since_ = -1.0;
        hesitation_ = random_.range(0.0f, 0.4f);
    }
    engine::SceneObject* target = target_.get();
    const double now_game = world.time().time();
    // An enemy coming on does not stand for the rifle: after a while he is shot on the move.
    const bool pressing = target && target->compare_tag("Enemy") && moving_since_ >= 0.0 &&
                          now_game - moving_since_ >= kPatienceSeconds;
    const bool moving = target && (keeps_moving(*target) || pressing);
    const engine::BoxCollider* zone = target ? target_zone(*target, moving) : nullptr;
    if (!zone) {
        release_all();
        return;
    }
    const Vec3 point = zone_centre(*zone);
    const float distance = engine::distance(eye, point);

    // How fast the aim point moves, from what the bot saw last frame (not across a change of
    // zone, whose step is no movement).
    if (moving != aimed_on_the_move_) last_aim_time_ = -1.0;
    aimed_on_the_move_ = moving;
    if (last_aim_time_ >= 0.0 && now_game > last_aim_time_) {
        const Vec3 velocity = (point - last_aim_point_) / float(now_game - last_aim_time_);
        target_speed_ = glm::length(velocity);
        target_velocity_ = 0.5f * (target_velocity_ + velocity);
    }
    last_aim_point_ = point;
    last_aim_time_ = now_game;
    if (target_speed_ >= kStandingSpeed) {
        standing_since_ = -1.0;
        if (moving_since_ < 0.0) moving_since_ = now_game;
    } else {
        if (standing_since_ < 0.0) standing_since_ = now_game;
        moving_since_ = -1.0;
    }

    // A target that will not stand is met where it will be when the bullet gets there; the view
    // turns with that point as it moves.
    Vec3 aim = point;
    double yaw_rate = 0.0, pitch_rate = 0.0;
    if (moving) {
        aim = point + target_velocity_ * float(kShotDelay + distance / bullet_speed(gun));
        const Vec3 to = glm::normalize(aim - eye);
        if (lead_seen_) {
            yaw_rate = wrapped(yaw_of(to) - last_lead_yaw_);
            pitch_rate = pitch_of(to) - last_lead_pitch_;
        }
        last_lead_yaw_ = yaw_of(to);
        last_lead_pitch_ = pitch_of(to);
        lead_seen_ = true;
    } else {
        lead_seen_ = false;
    }

    turn_toward(eye, forward, aim, yaw_rate, pitch_rate);
    const double error = angle_between(forward, aim - eye);
    if (!gun.Zooming && error > kRaiseSightWithin) return;
    if (!scope_ready(world, gun, distance)) return;

    const double tolerance = std::atan(double(kAimTolerance * zone_half_size(*zone)) / double(distance)) * kDegrees;
    const bool chambered = gun.gunState == game::Gun::Ready && gun.AmmoIn > 0;
    const double now = world.time().real_time();
    bool ready = error <= tolerance && chambered && in_sight(world, eye, *zone);
    if (moving) {
        // Nothing may stand between the rifle and where the target is going.
        ready = ready && clear_ahead(world, eye, {forward, next_forward}, aim, *target);
    } else {
        const engine::UiImage* mark = gun.simpleAim.get();
        const bool green = mark && mark->color == kGreen;
        const bool standing = standing_since_ >= 0.0 && now_game - standing_since_ >= kSettleSeconds;
        ready = ready && green && standing;
    }
    if (!ready) {
        steady_since_ = -1.0;
        controls_.release("Fire1");
        return;
    }
    if (steady_since_ < 0.0) steady_since_ = now;
    // No hesitation over one that is getting away.
    if (!moving && now - steady_since_ < hesitation_) return;
    controls_.press("Fire1");
    steady_since_ = -1.0;
    hesitation_ = random_.range(0.0f, 0.4f);
}

}  // namespace app
