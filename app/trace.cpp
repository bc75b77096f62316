/*
 * Writes a readable log of a play session by comparing the game's state with what was remembered
 * from the previous call. `observe` drives it: it notices a new scene, resets the memory, waits
 * until the level can be described, and then runs the watchers, each of which writes a line when
 * its part of the game has changed. The order of the watchers matters, because strike points are
 * gathered before bodies are checked, and the checks on bodies and characters decide whether the
 * shot that ends later in the same call was a hit. `finish` adds the stored progress as a closing
 * line.
 */
#include "app/trace.hpp"

#include "engine/anim/anim.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui.hpp"
#include "game/behaviour/behaviour.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/state/state.hpp"
#include "game/targets/targets.hpp"
#include "game/weapon/weapon.hpp"
#include "kits/bullettime/bullettime.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

namespace {

/// A time scale as people write it: 1, 0.3, 0.015, 1e-07.
std::string scale_text(double scale) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", scale);
    return buffer;
}

// Rounds to a whole metre: 149.6 reads "150 m".
std::string metres(float distance) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f m", double(distance));
    return buffer;
}

std::string seconds_text(float seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f s", double(seconds));
    return buffer;
}

/// Distance from `point` to a box collider's shape, in metres (0 inside it).
float distance_to_box(const engine::BoxCollider& box, engine::Vec3 point) {
    const engine::Transform& t = box.transform();
    // The clamping is done in the box's own space, where its sides line up with the axes, and the
    // nearest point is taken back to the world before measuring, so the object's scale counts.
    // With a half size of 0.5 and a scale of 2, a local x of 0.8 clamps to 0.5 and the distance is
    // 0.6 m.
    const engine::Vec3 local = t.inverse_transform_point(point) - box.centre();
    const engine::Vec3 half = box.size() * 0.5f;
    const engine::Vec3 clamped = glm::clamp(local, -half, half);
    return engine::distance(t.transform_point(clamped + box.centre()), point);
}

/// The bodies a level hunts: its spawned animals first, by spawn number, then any other
/// damage receiver of the scene (the designed levels place their own).
std::vector<engine::SceneObject*> hunted_objects(engine::World& world) {
    // The order decides the numbers in the labels of `announce_level`. A spawned animal that has a
    // damage receiver turns up again in the second search, so that search skips objects already
    // listed.
    std::vector<engine::SceneObject*> out;
    if (game::LevelsContoller* levels = game::LevelsContoller::instance.get())
        for (const auto& animal : levels->Animals)
            if (engine::SceneObject* o = animal.get()) out.push_back(o);
    for (game::DamageManager* d : world.scene().find_components<game::DamageManager>())
        if (std::find(out.begin(), out.end(), &d->object()) == out.end()) out.push_back(&d->object());
    return out;
}

// In the order of the `objects` array in `begin_scene`, which pairs the two by index.
const char* const kPanelNames[] = {"objective panel", "success panel", "failure panel",
                                   "pause panel", "loading panel"};

}  // namespace

// Stamps the text with the world's time, so 12.5 gives "   12.500 s  " before it. The line is kept
// in `lines_` whether or not there is a stream, and flushed at once so that a reader sees it while
// the game still runs.
void Trace::write(const engine::World& world, const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%9.3f s  ", world.time().time());
    lines_.push_back(stamp + text);
    if (out_) {
        std::fprintf(out_, "%s\n", lines_.back().c_str());
        std::fflush(out_);
    }
}

void Trace::note(const engine::World& world, const std::string& text) { write(world, text); }

void Trace::observe(engine::World& world) {
    game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
    watch_scene(world, hud != nullptr);
    if (!hud) return;  // between scenes, or a scene without the gameplay interface
    // A different interface object means a different gameplay scene, a restart of the same level
    // included.
    if (engine::Handle<game::GamePlay_UI_Handler>(hud) != hud_) begin_scene(world, *hud);
    if (!announced_) {
        // Nothing below runs until the level is announced, because the announcement fills the
        // lists of bodies, runners and scripts that the watchers go through.
        announced_ = announce_level(world, *hud);
        if (!announced_) return;
    }
    // Must come before `watch_bodies`, which asks `zones_struck` about the points found in this
    // same call.
    collect_strike_points(world);
    watch_panels(world);
    watch_play(world);
    // Strikes before the shot's end: a zone ends the flight in the step it is struck.
    watch_bodies(world);
    watch_characters(world);
    watch_shots(world);
    watch_coins(world);
    watch_infrared(world);
    watch_objectives(world);
    watch_runs(world);
    watch_scripts(world);
    watch_time_scale(world);
}

void Trace::watch_objectives(engine::World& world) {
    const game::ObjectiveHandler* tracker = game::ObjectiveHandler::instance.get();
    // Writes once when the objectives start and again whenever `Progress` moves. With three
    // objectives, progress 0 reads "objective 1 of 3 begun" and progress 3 reads "objectives done
    // (3)".
    if (tracker && tracker->Started && (!objectives_started_ || tracker->Progress != objective_)) {
        // A negative number becomes a huge one in the cast, so the single comparison with the size
        // keeps out both ends of the range.
        const auto level = std::size_t(tracker->currentLevel);
        const std::size_t count = level < tracker->AllObjectives.size() ? tracker->AllObjectives[level].All.size() : 0;
        const auto at = std::size_t(tracker->Progress);
        // Indexed by the number of the objective's type, so the order must follow that enum and a
        // new type needs an entry here.
        static const char* const kinds[] = {"secure", "kill", "rescue"};
        if (at < count)
            write(world, engine::log::str("objective ", at + 1, " of ", count, " begun (",
                                          kinds[int(tracker->AllObjectives[level].All[at].type)], ", ",
                                          tracker->AllObjectives[level].All[at].AsociatedObjects.size(), " objects)"));
        else
            write(world, engine::log::str("objectives done (", count, ")"));
        objectives_started_ = true;
        objective_ = tracker->Progress;
    }
    // A label that must be shown reads as empty while it is hidden. The memory then empties too,
    // so the same message is written again when it comes back.
    const auto text_of = [](const engine::Handle<engine::Text>& t, bool need_shown) {
        if (!t || (need_shown && !t->object().active_in_hierarchy())) return std::string();
        return t->text();
    };
    if (tracker) {
        // The counter is read even while its label is hidden; messages and failure texts count
        // only when on screen.
        if (const std::string k = text_of(tracker->killedEnemies, false); k != kill_counter_) {
            if (!k.empty()) write(world, "kills " + k);
            kill_counter_ = k;
        }
        if (const std::string m = text_of(tracker->lastcheckpointtext, true); m != message_) {
            if (!m.empty()) write(world, "message \"" + m + "\"");
            message_ = m;
        }
    }
    if (const game::GamePlay_UI_Handler* hud = hud_.get()) {
        if (const std::string f = text_of(hud->failedText, true); f != failure_) {
            if (!f.empty()) write(world, "failure text \"" + f + "\"");
            failure_ = f;
        }
    }
    // A move between vantage points: the rig jumps farther than it could walk in a frame.
    constexpr float kJump = 3.0f;
    if (!player_) player_ = world.scene().find("Player");
    if (const engine::SceneObject* player = player_.get()) {
        const engine::Vec3 at = player->transform().position();
        // The position is remembered on each call but compared only once play has begun, so
        // placing the rig at the start is not reported. A step of 2.9 m stays silent and one of
        // 3.1 m is a move.
        if (player_at_ && began_ && engine::distance(*player_at_, at) > kJump)
            write(world, engine::log::str("player moves to (", int(std::lround(at.x)), ", ",
                                          int(std::lround(at.y)), ", ", int(std::lround(at.z)), ")"));
        player_at_ = at;
    }
}

void Trace::watch_infrared(engine::World& world) {
    const bool on = game::LevelsContoller::isInfrared;
    if (on != infrared_) write(world, on ? "infrared on" : "infrared off");
    infrared_ = on;
    const game::LevelsContoller* levels = game::LevelsContoller::instance.get();
    const engine::Button* button = levels ? levels->infra_btn.get() : nullptr;
    const bool locked = button && !button->interactable();
    // Ready means that the button was locked at the last look, can be pressed now, and infrared is
    // not on. Going from locked to free while infrared is still on writes nothing.
    if (infrared_locked_ && !locked && !on) write(world, "infrared ready");
    infrared_locked_ = locked;
}

void Trace::watch_scene(engine::World& world, bool gameplay) {
    // A scene's first root object is new with every load (a reload of the same scene too).
    const auto& roots = world.scene().roots();
    engine::SceneObject* first = roots.empty() ? nullptr : roots.front();
    // An empty scene is passed over without forgetting the last root, so a scene is announced when
    // its first object is there.
    if (!first || engine::Handle<engine::SceneObject>(first) == scene_root_) return;
    scene_root_ = first;
    // The gameplay scene announces itself with its level.
    if (!gameplay) write(world, "scene " + world.scene().name() + " loaded");
}

// Forgets what was known of the previous scene; a new per-scene member must be reset here as well,
// or it leaks into the next level. The time scale and the coins are left alone on purpose: they
// carry on across scenes, and a change during a load is still reported.
void Trace::begin_scene(engine::World& world, game::GamePlay_UI_Handler& hud) {
    hud_ = &hud;
    announced_ = false;
    frames_waited_ = 0;
    playing_ = false;
    began_ = false;
    bodies_.clear();
    runners_.clear();
    characters_.clear();
    civilian_hit_ = false;
    scripts_.clear();
    swaps_.clear();
    bullet_ = {};
    shots_ = 0;
    shot_hit_ = false;
    sounds_seen_.clear();
    // Taken from the game and not set to false, so a state carried over from before is not
    // reported as a change.
    infrared_ = game::LevelsContoller::isInfrared;
    infrared_locked_ = false;
    objectives_started_ = false;
    objective_ = -1;
    kill_counter_.clear();
    message_.clear();
    failure_.clear();
    player_at_.reset();
    player_ = {};
    score_ = world.scene().find_component<game::ScoreManager>(true);
    const engine::Handle<engine::SceneObject> objects[] = {hud.ObjectivePanel, hud.successPanel,
                                                           hud.failedPanel, hud.pausedPanel,
                                                           hud.loadingPanel};
    panels_.clear();
    // Panels start as hidden, so one that is already open gets its "shown" line from the first
    // `watch_panels`.
    for (std::size_t i = 0; i < std::size(objects); ++i)
        panels_.push_back({.object = objects[i], .name = kPanelNames[i], .shown = false});
    write(world, "scene " + world.scene().name() + " loaded");
}

bool Trace::announce_level(engine::World& world, game::GamePlay_UI_Handler& hud) {
    // The interface writes the objective and the level controller spawns the animals when
    // they start, in the first frame after the scene is built; a level without either is
    // announced a few frames later all the same.
    constexpr int kFramesToStart = 3;
    const bool written = hud.ObjectiveInfo && !hud.ObjectiveInfo->text().empty();
    const game::LevelsContoller* levels = game::LevelsContoller::instance.get();
    // No controller, or a level that asks for no targets, counts as spawned, since there is
    // nothing to wait for.
    const bool spawned = !levels || levels->Total_TargetCount <= 0 || !levels->Animals.empty();
    // The count goes up only while something is missing. The first two such calls return false
    // with 1 and 2; the third reaches 3 and announces the level with whatever is there.
    if (!(written && spawned) && ++frames_waited_ < kFramesToStart) return false;

    const int level = game::GlobalScripts::CurrLevelIndex;
    write(world, engine::log::str("level ", level, ": ", hud.ObjectiveInfo ? hud.ObjectiveInfo->text() : ""));

    const engine::SceneObject* player = world.scene().find("Player");
    std::string hunt;
    int index = 0;
    for (engine::SceneObject* o : hunted_objects(world)) {
        auto* damage = o->get<game::DamageManager>();
        if (!damage) continue;
        // The number is taken after the check above, so objects without a damage receiver leave no
        // gaps. The label is fixed here and used in the later hit and kill lines.
        const std::string label = o->name() + " " + std::to_string(++index);
        bodies_.push_back({.damage = damage, .object = o, .label = label, .hp = damage->hp, .dead = false});
        hunt += (hunt.empty() ? "" : ", ") + label;
        if (player) hunt += " at " + metres(engine::distance(player->transform().position(), o->transform().position()));
        hunt += engine::log::str(" (", damage->hp, " hp)");
    }
    std::string details;
    if (game::Timer* clock = game::Timer::timemanager.get())
        details = "time limit " + seconds_text(clock->time);
    // A level outside the list simply gets no "kills required" part.
    const auto& kills = hud.kills;
    if (level >= 0 && std::size_t(level) < kills.size())
        details += engine::log::str(details.empty() ? "" : ", ", "kills required ", kills[std::size_t(level)]);
    write(world, "targets: " + (hunt.empty() ? std::string("none") : hunt) +
                     (details.empty() ? "" : "; " + details));
    // The people of the level who may break into a run (they are placed before it starts).
    runners_.clear();
    // Someone already running at this point is stored as running, and `watch_runs` will not
    // announce them.
    for (game::Nav_Move* move : world.scene().find_components<game::Nav_Move>())
        runners_.push_back({.move = move, .running = move->enabled()});
    collect_scripts(world);
    return true;
}

void Trace::collect_scripts(engine::World& world) {
    // Placed with the level (switched off ones too): a trigger's targets are known from the start.
    scripts_.clear();
    for (game::triggerscript* t : world.scene().find_components<game::triggerscript>(true)) {
        Script script{.trigger = t, .name = t->object().name(), .shown = t->object().active_self(), .animations = {}, .hanging = {}};
        // An animator is looked for from each plank upwards through its parents. Its present state
        // is stored, so only a later switch-on is written as movement.
        for (const auto* of : {&t->downPlank, &t->upPlank})
            if (const engine::SceneObject* plank = of->get())
                if (engine::Animator* a = plank->get_in_parent<engine::Animator>())
                    script.animations.push_back({.animator = a, .on = a->enabled()});
        // The spelling has to match the names of the scene's objects. Only a kinematic piece is
        // stored as hanging, because `watch_scripts` recognises the fall by the piece ceasing to
        // be kinematic.
        if (script.name.find("bridge_stick-triiger") != std::string::npos)
            if (engine::Rigidbody* piece = t->object().get_in_parent<engine::Rigidbody>(); piece && piece->is_kinematic())
                script.hanging = piece;
        scripts_.push_back(std::move(script));
    }
    swaps_.clear();
    // The names are copied now because the animal is already destroyed when its line is written.
    for (game::ChangeAi* c : world.scene().find_components<game::ChangeAi>(true)) {
        const engine::SceneObject* aggressive = c->AggrasiveModel.get();
        swaps_.push_back({.animal = c, .name = c->object().name(), .aggressive = aggressive ? aggressive->name() : ""});
    }
}

void Trace::watch_scripts(engine::World& world) {
    for (Script& s : scripts_) {
        const game::triggerscript* t = s.trigger.get();
        if (!t || t->is_destroyed()) continue;
        // A spent trigger switches itself off: a collected coin, a passed checkpoint.
        const bool shown = t->object().active_self();
        // The object's name picks the wording, and the tests run in order: a name holding both
        // "default" and "Circle" counts as a coin.
        if (s.shown && !shown) {
            if (s.name.find("default") != std::string::npos) write(world, "coin collected at " + s.name);
            else if (s.name.find("Circle") != std::string::npos) write(world, "checkpoint " + s.name + " passed");
            else write(world, "trigger " + s.name + " spent");
        }
        s.shown = shown;
        const auto lit = std::count_if(t->fireOpeners.begin(), t->fireOpeners.end(), [](const auto& fire) {
            return fire && fire->active_in_hierarchy();
        });
        // Only a rise is written, and it gives the total now burning: from one fire to three reads
        // "lights 3 fires". A fall is stored silently, so a fire lit again is reported again.
        if (lit > s.fires_lit) write(world, engine::log::str(s.name, " lights ", lit, lit == 1 ? " fire" : " fires"));
        s.fires_lit = int(lit);
        for (ScriptedAnimation& a : s.animations) {
            const engine::Animator* animator = a.animator.get();
            const bool on = animator && animator->enabled();
            if (on && !a.on) write(world, animator->object().name() + " starts moving");
            a.on = on;
        }
        if (const engine::Rigidbody* piece = s.hanging.get(); piece && !piece->is_kinematic()) {
            write(world, piece->object().name() + " falls");
            // Letting go of the piece makes the fall a single line.
            s.hanging = {};
        }
    }
    // The calm animal is destroyed in the frame its aggressive copy takes its place.
    std::erase_if(swaps_, [&](const Swap& s) {
        // Writing inside this test works because `erase_if` asks once about each entry, and an
        // entry whose line is written leaves the list.
        const game::ChangeAi* c = s.animal.get();
        if (c && !c->is_destroyed() && !c->object().is_destroyed()) return false;
        write(world, s.name + " turns on the player" + (s.aggressive.empty() ? "" : " (" + s.aggressive + ")"));
        return true;
    });
}

void Trace::watch_runs(engine::World& world) {
    for (Runner& r : runners_) {
        const game::Nav_Move* move = r.move.get();
        const bool running = move && move->enabled() && move->object().active_in_hierarchy();
        if (running && !r.running) write(world, move->object().name() + " runs");
        // Never goes back to false, so a person who stops and starts again gets one line only.
        r.running = r.running || running;
    }
}

void Trace::watch_panels(engine::World& world) {
    for (Panel& panel : panels_) {
        const engine::SceneObject* o = panel.object.get();
        // Asks for the panel's own switch, not its parents'; a panel whose object is gone counts
        // as hidden.
        const bool shown = o && o->active_self();
        if (shown == panel.shown) continue;
        panel.shown = shown;
        write(world, std::string(panel.name) + (shown ? " shown" : " hidden"));
    }
}

void Trace::watch_play(engine::World& world) {
    const bool playing = game::GlobalScripts::GameStarted;
    if (playing == playing_) return;
    playing_ = playing;
    const game::Timer* clock = game::Timer::timemanager.get();
    const std::string left = clock ? " (" + seconds_text(clock->time) + " on the clock)" : "";
    if (!playing) {
        write(world, "the level clock stops" + left);
        return;
    }
    // `began_` tells the first start from a return after a pause. It also lets `watch_objectives`
    // begin reporting the player's moves.
    write(world, (began_ ? "play resumes" : "play begins") + left);
    began_ = true;
}

void Trace::watch_time_scale(engine::World& world) {
    const double scale = world.time().time_scale();
    if (scale == time_scale_) return;
    time_scale_ = scale;
    write(world, "time scale " + scale_text(scale));
}

void Trace::watch_shots(engine::World& world) {
    // The end of the old bullet is handled before a new one is looked for, while `shots_` and
    // `shot_hit_` still belong to it. `was_set` tells a bullet that has gone from a handle that
    // never held one.
    if (bullet_.was_set() && (!bullet_ || bullet_->is_destroyed())) {
        write(world, engine::log::str("shot ", shots_, " ends: ", shot_hit_ ? "it struck" : "a miss"));
        bullet_ = {};
    }
    game::Gun* gun = game::Gun::instance.get();
    if (!gun || !gun->bullet || gun->bullet == bullet_ || gun->bullet->is_destroyed()) return;
    bullet_ = gun->bullet;
    // Where the bullet is first seen serves as the start of its line of flight, from which
    // `zones_struck` takes the shot's direction.
    shot_from_ = gun->bullet->transform().position();
    shot_hit_ = false;
    ++shots_;
    std::string zoom;
    const game::GamePlay_UI_Handler* hud = hud_.get();
    if (gun->Zooming && hud && hud->ZoomText) zoom = ", scope at " + hud->ZoomText->text();
    write(world, engine::log::str("shot ", shots_, ": ",
                                  game::follow::followChk ? "followed by the bullet camera"
                                                          : "not followed",
                                  zoom));
}

// Leaves in `strike_points_` only the strikes that are new in this call. A sound object can live
// for several frames, so those already counted are remembered by handle, and handles of vanished
// ones are dropped to keep that list short.
void Trace::collect_strike_points(engine::World& world) {
    strike_points_.clear();
    std::erase_if(sounds_seen_, [](const auto& h) { return !h; });
    for (engine::SceneObject* root : world.scene().roots()) {
        if (root->name() != "SoundHit" || root->is_destroyed()) continue;
        const engine::Handle<engine::SceneObject> handle(root);
        if (std::find(sounds_seen_.begin(), sounds_seen_.end(), handle) != sounds_seen_.end()) continue;
        sounds_seen_.push_back(handle);
        strike_points_.push_back(root->transform().position());
    }
}

// Names the zones of one body that this call's strike points fall on, joined with " and ", or
// returns an empty text when none fits. The body's tree is walked with a stack, and an object
// counts as a zone only with both a hit receiver and a box.
std::string Trace::zones_struck(const Body& body) const {
    const engine::SceneObject* root = body.object.get();
    if (!root) return {};
    std::vector<const engine::SceneObject*> zones;
    std::vector<const engine::SceneObject*> stack{root};
    while (!stack.empty()) {
        const engine::SceneObject* o = stack.back();
        stack.pop_back();
        if (o->get<bullettime::HitReceiver>() && o->get<engine::BoxCollider>()) zones.push_back(o);
        for (const engine::SceneObject* c : o->children()) stack.push_back(c);
    }
    // Each strike sounds at its point on the zone's surface. Zones tiled side by side share
    // that surface, so the one struck is the one a step past the point, along the shot, lies in.
    constexpr float kOnSurface = 0.05f;
    constexpr float kStepIn = 0.02f;
    std::string out;
    for (const engine::Vec3& point : strike_points_) {
        engine::Vec3 inside = point;
        // The direction is used only when the point is more than the step away from the start,
        // since two nearly equal points give no usable direction. Without a step the point itself
        // is tested.
        if (shot_from_ && engine::distance(point, *shot_from_) > kStepIn)
            inside = point + engine::normalized(point - *shot_from_) * kStepIn;
        const engine::SceneObject* best = nullptr;
        float nearest = std::numeric_limits<float>::max();
        for (const engine::SceneObject* z : zones) {
            const engine::BoxCollider& box = *z->get<engine::BoxCollider>();
            // Two tests in turn: the zone must lie within 5 cm of the strike, and among those the
            // one nearest to the stepped-in point wins. Where two tiles meet, both are at distance
            // 0 from the strike, but only the one the shot enters is at 0 from the inner point.
            if (distance_to_box(box, point) > kOnSurface) continue;
            const float d = distance_to_box(box, inside);
            if (d < nearest) nearest = d, best = z;
        }
        if (best) out += (out.empty() ? "" : " and ") + best->tag();
    }
    return out;
}

void Trace::watch_bodies(engine::World& world) {
    for (Body& body : bodies_) {
        game::DamageManager* damage = body.damage.get();
        if (!damage) continue;
        // Compares with the health at the last look, so several strikes between two looks make one
        // line with their summed damage. A fall from 100 to 40 reads "60 damage, 100 -> 40 hp";
        // the subtraction is done in 64 bits so that it cannot overflow.
        if (damage->hp < body.hp) {
            const std::string zones = zones_struck(body);
            write(world, engine::log::str("hit ", body.label, zones.empty() ? "" : " in the " + zones, ": ",
                                          int64_t{body.hp} - damage->hp, " damage, ", body.hp, " -> ",
                                          damage->hp, " hp, at ", metres(damage->distancedamage)));
            body.hp = damage->hp;
            shot_hit_ = true;
        }
        // Waits for the death to be handled and does not test the health, because the lines below
        // look for the dead body's copy and read the score. `dead` keeps the kill to one line.
        if (body.dead || !damage->death_handled()) continue;
        body.dead = true;
        std::string variant = "no dead body";
        const engine::Vec3 at = damage->transform().position();
        // The copy of the variant stands where the body stood, named as its template, beside it
        // under its parent (or at the top of the scene).
        const engine::SceneObject* parent = damage->object().parent();
        const std::vector<engine::SceneObject*>& beside = parent ? parent->children() : world.scene().roots();
        // A variant is recognised by its template's name and a place within a millimetre of the
        // body. If several fit, the last one found is named.
        for (std::size_t k = 0; k < damage->deadbody.size(); ++k) {
            const engine::SceneObject* dead = damage->deadbody[k].get();
            if (!dead) continue;
            for (const engine::SceneObject* other : beside)
                if (other->name() == dead->name() && engine::distance(other->transform().position(), at) < 1e-3f)
                    variant = engine::log::str("dead-body variant ", k, " (", dead->name(), ")");
        }
        std::string score;
        if (game::ScoreManager* tally = score_.get())
            score = engine::log::str(", score +", tally->scorePlus, " (total ", tally->Score, ")");
        write(world, "kill: " + body.label + ", " + variant + score);
    }
}

void Trace::watch_characters(engine::World& world) {
    // The game's flag stays up after the hit, so `civilian_hit_` limits it to one line per scene.
    if (game::Hit_Civilian::CivilianDead && !civilian_hit_) {
        write(world, "a civilian is hit");
        civilian_hit_ = true;
        shot_hit_ = true;
    }
    for (game::DamageCharacter* c : world.scene().find_components<game::DamageCharacter>()) {
        // Its health is set when it starts: one switched on later is counted from then.
        if (c->life_stage() != engine::LifeStage::started) continue;
        const engine::Handle<game::DamageCharacter> handle(c);
        // Entries that are down stay in the list, so this search still finds them and does not add
        // them a second time.
        if (std::any_of(characters_.begin(), characters_.end(), [&](const Character& k) { return k.health == handle; }))
            continue;
        characters_.push_back({.health = handle, .name = c->object().name(), .last = c->currentHealth,
                               .player = c->object().compare_tag("Player")});
    }
    for (Character& k : characters_) {
        if (k.down) continue;
        const game::DamageCharacter* c = k.health.get();
        // A body that leaves a dead body in its place is gone by the end of the frame it fell in.
        if (!c || c->is_destroyed()) {
            write(world, "down: " + k.name);
            k.down = true;
            // The loss of anyone but the player counts as a strike of the current shot, which
            // `watch_shots` reads later in the same call.
            shot_hit_ = shot_hit_ || !k.player;
            continue;
        }
        const float now = c->currentHealth;
        if (now >= k.last) {
            k.last = now;  // its health is set when it starts
            continue;
        }
        // Damage and remainder are rounded separately, so they need not add up: from 100 to 72.5
        // reads "28 damage, 73 health left".
        const auto damage = std::lround(k.last - now);
        const auto left = std::lround(now);
        if (k.player) {
            write(world, engine::log::str("player wounded: ", damage, " damage, ", left, " health left"));
        } else {
            write(world, engine::log::str("hit ", k.name, ": ", damage, " damage, ", left, " health left"));
            shot_hit_ = true;
        }
        // The player at zero health gets only the wound line here; "down" is written for the
        // player when the component itself is gone.
        if (now <= 0.0f && !k.player) {
            write(world, "down: " + k.name);
            k.down = true;
        }
        k.last = now;
    }
}

void Trace::watch_coins(engine::World& world) {
    const int32_t coins = game::Prefs::get_int(game::keys::Coins);
    const int64_t own = game::Prefs::own_changes(game::keys::Coins);
    // The first call only stores the starting amounts, so coins from earlier sessions are not
    // reported as earned.
    if (coins_known_ && coins != coins_) {
        // Another program sharing the data folder (a second game, a test) may write the same
        // store: its rewards are not this run's.
        const int64_t ours = own - own_coins_;
        // What is left of the change after this run's own part. From 100 to 150 with own changes
        // of 30, the lines read "+30" and, for the other program, "+20".
        const int64_t theirs = (int64_t{coins} - coins_) - ours;
        // Adds the plus sign only; a negative number brings its own minus.
        const auto signed_text = [](int64_t n) { return engine::log::str(n > 0 ? "+" : "", n); };
        if (ours != 0) write(world, engine::log::str("coins ", signed_text(ours), " (now ", coins, ")"));
        if (theirs != 0)
            write(world, engine::log::str("coins ", signed_text(theirs), " by another program sharing the data folder (now ",
                                          coins, ")"));
    }
    coins_known_ = true;
    coins_ = coins;
    own_coins_ = own;
}

// Reads the store at the moment of the call, so it belongs after the last reward has been written.
void Trace::finish(engine::World& world) {
    write(world, engine::log::str("stored Unlocked = ", game::Prefs::get_int(game::keys::Unlocked),
                                  ", Coins = ", game::Prefs::get_int(game::keys::Coins)));
}

}  // namespace app
