// The shipped gameplay scene, loaded through the real loader with every component type of the
// game registered: it validates clean, every hunting level sets its clock and spawns its animals
// at spawn points in range and in sight of the vantage point, and a shot from the vantage point
// kills the level's animal through its zones.
#include "app/commands.hpp"
#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"
#include "engine/input/input.hpp"
#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "game/behaviour/behaviour.hpp"
#include "game/frontend/frontend.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/targets/targets.hpp"
#include "game/vision/vision.hpp"
#include "game/weapon/weapon.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "kits/effects/effects.hpp"
#include "kits/paths/paths.hpp"
#include "kits/wildlife/wildlife.hpp"
#include "tests/game/game_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <cmath>
#include <ostream>
#include <stdexcept>

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using engine::Vec3;

fs::path assets() {
    const char* root = std::getenv("LONGSHOT_SOURCE_DIR");
    return fs::path(root ? root : ".") / "assets";
}

std::vector<fs::path> template_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(assets() / "templates"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

/// A hunting level, its animal and how many of them it spawns.
struct Hunt {
    int level;
    const char* animal;
    int count;
};
void PrintTo(const Hunt& hunt, std::ostream* out) { *out << "level " << hunt.level << " " << hunt.animal; }

constexpr Hunt kHunts[] = {{10, "Deer", 3},  {11, "Elephant", 2}, {12, "Hippo", 3},
                           {13, "Lion", 2},  {14, "Tiger", 2},    {15, "RedDeer", 6}};
constexpr float kEyeHeight = 1.6f;
constexpr int kAnimalLayer = 8;

TEST(GamePlaySceneFiles, TheSceneAndEveryTemplateValidateWithoutErrors) {
    app::register_all_types();
    std::vector<fs::path> files = template_files();
    files.push_back(assets() / "scenes" / "Game_Play.json");
    const engine::Report report =
        engine::validate_files(files, {.template_dir = assets() / "templates", .limits = {}});
    EXPECT_TRUE(report.ok()) << joined(report.lines());
}

/// `[item, item, ...]` of `count` items.
std::string list_of(int count, std::string_view item) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += engine::log::str(i ? ", " : "", item);
    return out + "]";
}

TEST(GamePlaySceneFiles, ArraysShortOfALevelOrARifleAreValidationErrors) {
    app::register_all_types();
    // One level short, two rifle arrays one rifle short, the rest complete.
    engine::World world({.seed = 1, .time = {}});
    const engine::Report report = engine::load_scene_text(world, engine::log::str(R"({"objects": [
      {"name": "GameController", "components": [{"type": "GamePlay_UI_Handler", "fields": {
        "LevelInfo": )", list_of(15, "\"Hunt\""), R"(, "kills": )", list_of(16, "1"), R"(,
        "GunsModel": )", list_of(9, "null"), R"(, "GunsBolt": )", list_of(9, "null"), R"(,
        "DummyGuns": )", list_of(10, "null"), R"(}}]}]})"), "short.json");
    std::vector<std::string> errors;
    for (const auto& p : report.problems())
        if (p.severity == engine::Severity::error) errors.push_back(p.text());
    EXPECT_THAT(errors, ::testing::UnorderedElementsAre(
                            ::testing::HasSubstr("GameController: GamePlay_UI_Handler.LevelInfo: "
                                                 "has 15 entries; missing level index 15"),
                            ::testing::HasSubstr("GamePlay_UI_Handler.GunsModel: has 9 entries; "
                                                 "missing rifle index 9"),
                            ::testing::HasSubstr("GamePlay_UI_Handler.GunsBolt: has 9 entries; "
                                                 "missing rifle index 9")))
        << joined(report.lines());
}

bool scope_shown() {
    const Gun* gun = Gun::instance.get();
    return gun && gun->crossHairOwnUse && gun->crossHairOwnUse->object().active_in_hierarchy();
}

/// A world like the game's: physics, navigation, animation, tweens and the presentation
/// subsystems, the shipped templates and the scene catalog.
class GamePlayLevel : public GameFixture, public ::testing::WithParamInterface<Hunt> {
protected:
    GamePlayLevel() {
        app::register_all_types();
        for (const std::string& refused : engine::sound_library().load_folder(assets() / "sounds"))
            ADD_FAILURE() << refused;
        world().add_subsystem<engine::Physics>();
        world().add_subsystem<engine::NavigationSystem>();
        world().add_subsystem<engine::AnimationSystem>();
        world().add_subsystem<engine::TweenSystem>();
        world().add_subsystem<bullettime::ShotService>();
        engine::install_presentation(world());
        const engine::Report templates = engine::load_templates(world(), assets() / "templates");
        EXPECT_TRUE(templates.ok()) << joined(templates.lines());
        engine::Report catalog_report;
        auto catalog = engine::SceneCatalog::read(assets() / "scenes" / "catalog.json", catalog_report);
        EXPECT_TRUE(catalog) << joined(catalog_report.lines());
        world().add_subsystem<engine::SceneLoader>(world(), std::move(*catalog));
    }

    /// Loads the gameplay scene on `level` and lets every component start.
    void load(int level) {
        GlobalScripts::CurrLevelIndex = level;
        ASSERT_TRUE(engine::load_scene(world(), "Game_Play"));
        frames(2);
    }

    engine::Scene& scene() { return world().scene(); }
    engine::Physics& physics() { return world().service<engine::Physics>(); }
    /// The object named `name`, active or not; the test fails when there is none.
    engine::SceneObject& named(std::string_view name) {
        engine::SceneObject* o = scene().find(name, true);
        if (!o) throw std::runtime_error("no object named " + std::string(name));
        return *o;
    }
    /// Confirms the objective and raises the sight until the scope's reticle shows.
    bool confirm_and_raise_scope() {
        if (!engine::ui_press(scene(), "ObjectiveOkButton")) return false;
        named("Player").get<GunHanddle>()->Zoom();
        for (int i = 0; i < 60 && !scope_shown(); ++i) frames(1);
        return scope_shown();
    }
    /// Where the rig's view is when the level begins: its feet plus the eye height.
    Vec3 eye() { return named("Player").transform().position() + Vec3{0, kEyeHeight, 0}; }
};

TEST_P(GamePlayLevel, LoadsWithoutErrorsWithItsClockRigAndNamedObjects) {
    const Hunt hunt = GetParam();
    engine::log::Capture log;
    load(hunt.level);
    // Every reference resolves and every sound named is shipped.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(": error: "), std::string::npos) << line;
        EXPECT_EQ(line.find(": warning: "), std::string::npos) << line;
    }

    // The objects other components look up by name and tag.
    engine::SceneObject* player = scene().find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_NE(player->get<FPSController>(), nullptr);
    EXPECT_NE(player->get<GunHanddle>(), nullptr);
    EXPECT_NE(player->get<FPSInputController>(), nullptr);
    EXPECT_NE(player->get<engine::CharacterMover>(), nullptr);
    ASSERT_NE(player->get<engine::CharacterMotor>(), nullptr);
    EXPECT_EQ(player->get<FPSController>()->motor.get(), player->get<engine::CharacterMotor>());
    engine::SceneObject* view = scene().find("FPSCamera");
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->get<camRAy>(), nullptr);
    EXPECT_NE(view->get<effects::ColorFilter>(), nullptr);
    ASSERT_NE(scene().find("Cam_Anim"), nullptr);
    EXPECT_FALSE(scene().find("Cam_Anim")->get<engine::Camera>()->enabled());
    ASSERT_NE(scene().find("AnimalCamera", true), nullptr);
    EXPECT_NE(scene().find("AnimalCamera", true)->get<engine::Camera>(), nullptr);
    engine::SceneObject* hud_object = scene().find_with_tag("GameController");
    ASSERT_NE(hud_object, nullptr);
    EXPECT_EQ(hud_object->get<GamePlay_UI_Handler>(), GamePlay_UI_Handler::instance.get());
    ASSERT_NE(bulletDetector::instance.get(), nullptr);
    EXPECT_NE(bulletDetector::instance->ActionPresets.get(), nullptr);
    ASSERT_NE(Gun::instance.get(), nullptr);
    EXPECT_EQ(Gun::instance->FPSmotor.get(), player->get<FPSController>());
    EXPECT_EQ(Gun::instance->NormalCamera.get(), view->get<engine::Camera>());
    engine::SceneObject* bullet = engine::find_template(world(), "Bullet");
    ASSERT_NE(bullet, nullptr);
    for (const char* part : {"point2", "Behind", "TOPMesh"})
        EXPECT_NE(bullet->find_child(part), nullptr) << "the bullet has no " << part;

    // The level set up: its content, its clock, its briefing, the rig at its vantage point.
    EXPECT_TRUE(named("Level" + std::to_string(hunt.level)).active_self());
    LevelsContoller* levels = LevelsContoller::instance.get();
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(Timer::timemanager.get(), nullptr);
    EXPECT_FLOAT_EQ(Timer::timemanager->time, levels->TimeCount.at(hunt.level));
    EXPECT_GE(levels->TimeCount.at(hunt.level), 60.0f);
    EXPECT_TRUE(named("ObjectivePanel").active_self());
    EXPECT_FALSE(named("ObjectiveInfo").get<engine::Text>()->text().empty());
    EXPECT_EQ(named("HuntedAnimal").get<engine::Text>()->text(), "0/1");
    EXPECT_LT(engine::distance(player->transform().position(),
                               named("Vantage" + std::to_string(hunt.level)).transform().position()),
              1e-3f);

    // Confirming the objective begins play through the panel's bound button.
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    EXPECT_TRUE(GlobalScripts::GameStarted);
    EXPECT_FALSE(named("StartCamera").active_self());
    EXPECT_TRUE(named("Controls").get<engine::Canvas>()->drawing());

    // The rig stands on the vantage rock under its own gravity.
    frames(120);
    EXPECT_LT(engine::distance(player->transform().position(),
                               named("Vantage" + std::to_string(hunt.level)).transform().position()),
              0.1f);
}

TEST_P(GamePlayLevel, SpawnsItsAnimalsEachWithZonesHealthAndANavigationAgent) {
    const Hunt hunt = GetParam();
    load(hunt.level);
    LevelsContoller* levels = LevelsContoller::instance.get();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->Total_TargetCount, hunt.count);
    ASSERT_EQ(levels->Animals.size(), std::size_t(hunt.count));
    EXPECT_EQ(std::count(levels->isallocated.begin(), levels->isallocated.end(), 1), hunt.count);
    for (const auto& handle : levels->Animals) {
        ASSERT_TRUE(handle);
        engine::SceneObject& animal = *handle;
        EXPECT_EQ(animal.name(), hunt.animal);
        auto* damage = animal.get<DamageManager>();
        ASSERT_NE(damage, nullptr);
        ASSERT_EQ(damage->deadbody.size(), 3u);
        for (std::size_t v = 0; v < 3; ++v)
            EXPECT_TRUE(damage->deadbody[v]) << hunt.animal << " dead-body variant " << v;
        auto* behaviour = animal.get<wildlife::AnimalBehaviour>();
        ASSERT_NE(behaviour, nullptr);
        EXPECT_FLOAT_EQ(behaviour->current_health(), float(damage->hp));
        ASSERT_NE(animal.get<engine::NavAgent>(), nullptr);
        EXPECT_TRUE(animal.get<engine::NavAgent>()->enabled());

        std::map<std::string, int> zones;
        std::vector<const engine::SceneObject*> stack{&animal};
        while (!stack.empty()) {
            const engine::SceneObject* o = stack.back();
            stack.pop_back();
            if (o->get<bullettime::HitReceiver>()) {
                EXPECT_NE(o->get<engine::Collider>(), nullptr) << o->name();
                ++zones[std::string(o->tag())];
            }
            EXPECT_EQ(o->layer(), kAnimalLayer) << o->name();
            for (const engine::SceneObject* c : o->children()) stack.push_back(c);
        }
        for (const char* tag : {"Head", "Brain", "Heart", "Lungs", "Body"})
            EXPECT_GE(zones[tag], 1) << hunt.animal << " has no zone tagged " << tag;
    }
    EXPECT_FALSE(levels->AnimalBrain.empty());
    EXPECT_FALSE(levels->AnimalHeart.empty());
    EXPECT_FALSE(levels->AnimalLungs.empty());
}

TEST_P(GamePlayLevel, EverySpawnPointIsInRangeInSightAndOnTheNavigationMesh) {
    const Hunt hunt = GetParam();
    load(hunt.level);
    const Vec3 from = eye();
    auto* nav = world().find_service<engine::NavigationSystem>();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->mesh().is_built());
    engine::SceneObject& points = named("AnimalSpawnPoints");
    ASSERT_GE(points.child_count(), std::size_t(hunt.count));
    // Animals stand where they spawned: only the ground and the scenery may hide them.
    const uint32_t scenery = engine::kDefaultRaycastLayers & ~engine::layer_bit(kAnimalLayer);
    for (const engine::SceneObject* point : points.children()) {
        const Vec3 at = point->transform().position();
        const Vec3 body = at + Vec3{0, 1.0f, 0};
        const float range = engine::distance(from, body);
        EXPECT_GE(range, 50.0f) << point->name();
        EXPECT_LE(range, 600.0f) << point->name();
        const std::optional<engine::RaycastHit> hit =
            physics().raycast(from, body - from, {.layers = scenery, .max_distance = range - 0.2f});
        const bool blocked = hit.has_value();
        EXPECT_FALSE(blocked) << point->name() << " is hidden by " << (blocked ? engine::object_path(hit->object()) : "")
                              << " at " << hit->distance << " m of " << range;
        const auto on_mesh = nav->mesh().nearest_point(at, Vec3{2, 3, 2});
        ASSERT_TRUE(on_mesh) << point->name() << " is off the navigation mesh";
        EXPECT_LT(engine::distance(*on_mesh, at), 1.5f) << point->name();
    }
}

// The valley's haze softens its far ridge but leaves every animal clear in the scope. An animal
// at the farthest spawn point must keep at least two thirds of its contrast with the grass
// around it (fog mixes both toward the same colour, so it scales their difference by
// 1 - amount): a deer's coat and the grass differ by about 0.2 in red, and two thirds of that is
// still some 35 of 255 levels, plain to see. The ridge's crest, seen beyond them, must show the
// haze: a quarter of the fog's colour or more.
TEST_P(GamePlayLevel, TheValleysFogSoftensTheFarRidgeButLeavesEverySpawnPointClear) {
    constexpr float kMostFogOnAnAnimal = 1.0f / 3.0f;
    constexpr float kLeastFogOnTheRidge = 0.25f;
    load(GetParam().level);
    const engine::RenderSettings& look = world().service<engine::RenderSettings>();
    ASSERT_TRUE(look.fog()) << "the scene's look sets no fog";
    // Whichever sky the level picked, the haze is its horizon's colour.
    EXPECT_TRUE(look.fog_color_from_sky());
    ASSERT_TRUE(look.sky());
    const Vec3 from = eye();
    float farthest = 0;
    for (const engine::SceneObject* point : named("AnimalSpawnPoints").children()) {
        const float range = engine::distance(from, point->transform().position() + Vec3{0, 1.0f, 0});
        farthest = std::max(farthest, range);
        EXPECT_LE(look.fog_amount(range), kMostFogOnAnAnimal) << point->name() << " at " << range << " m";
    }
    EXPECT_GT(farthest, 500.0f);
    // The crest: the highest sample of the terrain's farthest row.
    const auto* field = named("Terrain").get<engine::HeightFieldCollider>();
    ASSERT_NE(field, nullptr);
    const engine::Transform& origin = named("Terrain").transform();
    const auto row = field->heights().end() - field->columns();
    const auto top = std::max_element(row, field->heights().end());
    const float dx = field->size().x / float(field->columns() - 1);
    const Vec3 crest = origin.position() + Vec3{float(top - row) * dx, *top, field->size().y};
    const float to_crest = engine::distance(from, crest);
    EXPECT_GT(to_crest, farthest);
    EXPECT_GE(look.fog_amount(to_crest), kLeastFogOnTheRidge) << "the ridge at " << to_crest << " m";
}

TEST_P(GamePlayLevel, AShotFromTheVantagePointKillsTheAnimalThroughItsBrain) {
    const Hunt hunt = GetParam();
    load(hunt.level);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    LevelsContoller* levels = LevelsContoller::instance.get();
    ASSERT_NE(levels, nullptr);
    ASSERT_FALSE(levels->Animals.empty());
    engine::SceneObject& animal = *levels->Animals.front();
    // Held still and broadside, so the shot's line does not depend on where it roamed.
    animal.get<wildlife::AnimalBehaviour>()->set_enabled(false);
    animal.get<engine::NavAgent>()->set_enabled(false);
    const Vec3 from = eye();
    const Vec3 to_animal = animal.transform().position() - from;
    animal.transform().set_rotation(
        engine::euler(0, float(std::atan2(to_animal.x, to_animal.z) * 180.0 / M_PI) + 90.0f, 0));
    frames(1);
    engine::SceneObject* brain = animal.find_child("Spine/Neck/Head/BrainZone");
    ASSERT_NE(brain, nullptr);
    const Vec3 target = brain->transform().position();

    engine::SceneObject* bullet_template = engine::find_template(world(), "Bullet");
    ASSERT_NE(bullet_template, nullptr);
    engine::SceneObject& shot =
        world().instantiate(*bullet_template, from, engine::look_rotation(target - from));
    shot.get<bullettime::Bullet>()->set_enabled(true);
    engine::Handle<engine::SceneObject> live(&animal);
    for (int i = 0; i < 600 && !DamageManager::isDead; ++i) frames(1);

    ASSERT_TRUE(DamageManager::isDead) << "the " << hunt.animal << " survived the shot";
    EXPECT_EQ(DamageManager::KilledAnimal, 1);
    EXPECT_NE(scene().find(std::string(hunt.animal) + "Dead2"), nullptr)
        << "a brain kill leaves the vital-organ variant";
    EXPECT_TRUE(scene().find("Cam_Anim")->get<engine::Camera>()->enabled());
    EXPECT_EQ(scene().find("Player"), nullptr) << "the rig is switched off by the kill";
    EXPECT_FALSE(GlobalScripts::GameStarted);
}

/// What a strike on one zone of a body must come to.
struct ZoneStrike {
    const char* zone;  // below the body's root
    int damage;        // of the level's 100-damage bullet
    int variant;       // dead-body variant of a kill
    int coins;
};

constexpr ZoneStrike kZoneStrikes[] = {
    {"Spine/Hindquarters", 100, 0, 50},          {"Spine/Neck/NeckZone", 100, 0, 50},
    {"Spine/Neck/Head/HeadZone", 300, 2, 100},   {"Spine/Neck/Head/BrainZone", 300, 2, 200},
    {"Spine/Chest/HeartZone", 300, 2, 150},      {"Spine/Chest/LungsZone", 200, 2, 150},
};

// A followed bullet from the vantage point's side of each zone: the first zone it meets alone
// decides the damage, the dead body and the score, pays the coins of that zone, and ends the
// flight there.
TEST_P(GamePlayLevel, AShotStrikesOneZoneWhichDecidesItsDamageDeadBodyScoreAndCoins) {
    const Hunt hunt = GetParam();
    load(hunt.level);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    frames(1);
    engine::SceneObject* animal_template = engine::find_template(world(), hunt.animal);
    engine::SceneObject* bullet_template = engine::find_template(world(), "Bullet");
    ASSERT_TRUE(animal_template && bullet_template);
    const ScoreManager* tally = scene().find_component<ScoreManager>();
    ASSERT_NE(tally, nullptr);
    const Vec3 from = eye();
    const Vec3 spot = LevelsContoller::instance->Animals.front()->transform().position();
    const Vec3 across = engine::normalized(engine::cross(engine::axis::up, spot - from));
    int n = 0;
    for (const ZoneStrike& c : kZoneStrikes) {
        SCOPED_TRACE(c.zone);
        // Each body in the air beside the last, broadside to the rifle, held still.
        const Vec3 at = spot + Vec3{0, 30, 0} + across * (12.0f * float(++n));
        const float heading = float(std::atan2((at - from).x, (at - from).z) * 180.0 / M_PI) + 90.0f;
        engine::SceneObject& body = world().instantiate(*animal_template, at, engine::euler(0, heading, 0));
        body.get<wildlife::AnimalBehaviour>()->set_enabled(false);
        body.get<engine::NavAgent>()->set_enabled(false);
        frames(1);
        // Not the level-ending kill: the level goes on, so every shot is played alike.
        DamageManager::isDead = true;
        DamageManager& damage = *body.get<DamageManager>();
        const int hp = damage.hp;
        engine::SceneObject* zone = body.find_child(c.zone);
        ASSERT_NE(zone, nullptr);
        const Vec3 target = zone->transform().position();
        const Vec3 start = target - engine::normalized(target - from) * 3.0f;
        const int32_t coins = Prefs::get_int(keys::Coins);
        const int32_t score = tally->Score;
        // A followed shot closing in: slowed as its detectors slow it within 40 m.
        follow::followChk = true;
        scene().find_component<TimeManager>(true)->DoSlowotion(0.01f, 400.0f);
        engine::SceneObject& shot = world().instantiate(*bullet_template, start, engine::look_rotation(target - start));
        Gun::instance->bullet = &shot;  // the rifle's shot: it keeps the shot's slow motion
        shot.get<bullettime::Bullet>()->set_enabled(true);
        engine::Handle<engine::SceneObject> flying(&shot);
        for (int i = 0; i < 600 && flying; ++i) frames(1);
        ASSERT_FALSE(flying) << "the bullet's flight ended";

        EXPECT_EQ(hp - damage.hp, c.damage) << "one zone's damage";
        EXPECT_EQ(Prefs::get_int(keys::Coins) - coins, c.coins);
        const bool killed = c.damage >= hp;
        int dead_bodies = 0;
        for (int v = 0; v < 3; ++v) {
            const std::string name = std::string(hunt.animal) + "Dead" + std::to_string(v);
            for (const engine::SceneObject* root : scene().roots()) {
                if (root->name() != name || engine::distance(root->transform().position(), at) > 1e-3f) continue;
                ++dead_bodies;
                EXPECT_EQ(v, c.variant) << "the dead body of the zone struck";
            }
        }
        EXPECT_EQ(dead_bodies, killed ? 1 : 0);
        const int points = c.variant == 2 ? 5 * damage.Score : damage.Score;
        EXPECT_EQ(tally->Score - score, killed ? ScoreManager::points_for(points, damage.distancedamage) : 0);
        frames(1);
    }
}

/// A mission figure and the zones a shot at it may strike.
struct FigureZones {
    const char* figure;
    std::vector<const char*> zones;
};

// Each zone of a soldier or the guard dog is the first thing a shot at it meets (its figure's
// other parts and the dog's bite stop no bullet), and a strike there costs the health its level
// gives it.
/// The names of the cameras that draw `o` now: on, and with `o`'s layer in their mask.
std::set<std::string> cameras_drawing(engine::Scene& scene, const engine::SceneObject& o) {
    std::set<std::string> names;
    const int layer = o.layer();
    for (const engine::Camera* camera : engine::Camera::in_draw_order(scene))
        if (camera->is_active_and_enabled() && ((camera->layer_mask() >> unsigned(layer)) & 1u) != 0)
            names.insert(std::string(camera->object().name()));
    return names;
}

// Only the rifle view draws the rifle model, so the raised scope, which switches it off, shows
// the world alone and no rifle over its opening.
TEST_F(GamePlayLevel, TheRifleModelShowsInTheRifleViewOnlyAndNotThroughTheRaisedScope) {
    load(10);
    const Gun* gun = Gun::instance.get();
    ASSERT_NE(gun, nullptr);
    engine::SceneObject* model = nullptr;
    for (engine::SceneObject* child : gun->object().children())
        if (child->name().starts_with("RifleModel")) model = child;
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    frames(2);
    EXPECT_EQ(cameras_drawing(scene(), *model), (std::set<std::string>{"GunView"}))
        << "before the scope is raised";
    named("Player").get<GunHanddle>()->Zoom();
    for (int i = 0; i < 60 && !scope_shown(); ++i) frames(1);
    ASSERT_TRUE(scope_shown());
    EXPECT_EQ(cameras_drawing(scene(), *model), (std::set<std::string>{})) << "through the raised scope";
    EXPECT_EQ(cameras_drawing(scene(), *LevelsContoller::instance->Animals.front()), (std::set<std::string>{"FPSCamera"}))
        << "the world still shows through it";
}

TEST_F(GamePlayLevel, AShotAtEachZoneOfASoldierOrTheGuardDogCostsItHealth) {
    load(10);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    frames(1);
    engine::SceneObject* bullet_template = engine::find_template(world(), "Bullet");
    ASSERT_NE(bullet_template, nullptr);
    const FigureZones cases[] = {{"Soldier", {"HeadZone", "TorsoZone", "LegsZone"}},
                                 {"GuardDog", {"HeadZone", "NeckZone", "BodyZone"}}};
    float across = 0.0f;
    for (const FigureZones& c : cases) {
        for (const char* zone_name : c.zones) {
            SCOPED_TRACE(std::string(c.figure) + " " + zone_name);
            engine::SceneObject* prefab = engine::find_template(world(), c.figure);
            ASSERT_NE(prefab, nullptr);
            const Vec3 at{across += 10.0f, 80.0f, 0.0f};
            engine::SceneObject& body = world().instantiate(*prefab, at, engine::euler(0, 90, 0));
            auto& health = body.add<DamageCharacter>();
            health.TotalHealth = 1000.0f;
            frames(1);
            const engine::SceneObject* zone = body.find_descendant(zone_name);
            ASSERT_NE(zone, nullptr);
            const Vec3 target = zone->transform().position();
            const Vec3 start = target + Vec3{0, 0, -4};
            const auto first = physics().raycast(start, target - start);
            ASSERT_TRUE(first.has_value());
            EXPECT_EQ(&first->object(), zone) << "met first: " << first->object().name();
            engine::SceneObject& shot = world().instantiate(*bullet_template, start, engine::look_rotation(target - start));
            shot.get<bullettime::Bullet>()->set_enabled(true);
            engine::Handle<engine::SceneObject> flying(&shot);
            for (int i = 0; i < 120 && flying; ++i) frames(1);
            EXPECT_LT(health.currentHealth, 1000.0f) << "the strike cost health";
            world().destroy(body);
            frames(1);
        }
    }
}

/// Calls `visit` on `root` and on every object below it, active or not.
void for_each_below(const engine::SceneObject& root, const std::function<void(const engine::SceneObject&)>& visit) {
    std::vector<const engine::SceneObject*> stack{&root};
    while (!stack.empty()) {
        const engine::SceneObject* o = stack.back();
        stack.pop_back();
        visit(*o);
        for (const engine::SceneObject* c : o->children()) stack.push_back(c);
    }
}

/// Where every vertex of the shapes and skins below `root` is drawn now, in the world.
std::vector<Vec3> drawn_vertices(const engine::SceneObject& root) {
    std::vector<Vec3> out;
    for_each_below(root, [&](const engine::SceneObject& o) {
        if (const auto* shape = o.get<engine::MeshRenderer>(); shape && shape->mesh())
            for (const Vec3& p : shape->mesh()->positions) out.push_back(o.transform().transform_point(p));
        if (const auto* skin = o.get<engine::SkinnedMeshRenderer>(); skin && skin->mesh()) {
            const engine::Mesh& mesh = *skin->mesh();
            const std::vector<engine::Mat4> bones = skin->skin_matrices();
            for (std::size_t i = 0; i < mesh.vertex_count(); ++i) {
                const engine::Vec4 v(mesh.positions[i], 1.0f);
                const engine::Vec2 b = mesh.bone_indices[i], w = mesh.bone_weights[i];
                out.emplace_back(bones[std::size_t(b.x)] * v * w.x + bones[std::size_t(b.y)] * v * w.y);
            }
        }
    });
    return out;
}

/// The names of the materials drawn below `root`.
std::set<std::string> materials_below(const engine::SceneObject& root) {
    std::set<std::string> out;
    for_each_below(root, [&](const engine::SceneObject& o) {
        if (const auto* r = o.get<engine::Renderer>())
            for (const auto& m : r->materials())
                if (m) out.insert(m->name());
    });
    return out;
}

// A standing person's dead body is his own figure in his own clothes, and it falls from the pose
// he died in (copied onto its bones) rather than snapping upright first; once down it lies on
// the ground on its back, its face or curled on its side: its lowest point on the ground, none
// of it sunk into the ground and none of it higher than a body lying there.
TEST_F(GamePlayLevel, AStandingPersonsDeadBodyIsHisFigureFallenFromHisPoseOntoTheGround) {
    const char* const kinds[] = {"Dealer", "Sniper", "Soldier", "Gunman", "Robber", "Bomber", "Seller", "Don", "Killer"};
    float across = 0.0f;
    for (const char* kind : kinds) {
        const engine::SceneObject* live = engine::find_template(world(), kind);
        ASSERT_NE(live, nullptr) << kind;
        const engine::SceneObject* live_figure = live->find_descendant("Figure");
        ASSERT_NE(live_figure, nullptr) << kind;
        for (int variant = 0; variant < 3; ++variant) {
            const std::string name = std::string(kind) + "Dead" + std::to_string(variant);
            SCOPED_TRACE(name);
            engine::SceneObject* prefab = engine::find_template(world(), name);
            ASSERT_NE(prefab, nullptr);
            const Vec3 at{across += 10.0f, 50.0f, 0.0f};
            engine::SceneObject& body = world().instantiate(*prefab, at, engine::euler(0, 30, 0));
            std::set<std::string> worn = materials_below(body);
            worn.erase("Blood");
            EXPECT_EQ(worn, materials_below(*live_figure)) << "dressed and armed as he was alive";

            // Shot mid-stride: his thigh swung forward.
            engine::SceneObject* thigh = body.find_descendant("LegL");
            ASSERT_NE(thigh, nullptr);
            const engine::Quat stride = engine::euler(-30, 0, 0);
            thigh->transform().set_local_rotation(stride);
            frames(1);
            const float from_stride = glm::degrees(glm::angle(glm::inverse(stride) * thigh->transform().local_rotation()));
            EXPECT_LT(from_stride, 10.0f) << "the fall starts from the pose he died in";

            game_seconds(1.5);
            float low = 1e9f, high = -1e9f;
            for (const Vec3& v : drawn_vertices(body)) {
                low = std::min(low, v.y - at.y);
                high = std::max(high, v.y - at.y);
            }
            EXPECT_NEAR(low, 0.0f, 0.06f) << "lies on the ground, not over or in it";
            EXPECT_LT(high, 0.62f) << "lies down";
            world().destroy(body);
        }
    }
}

// An animal's dead body is its own body in its own coat, and it falls from the pose it died in
// (copied onto its bones) onto its side, or collapses where it stood: its lowest point on the
// ground, none of it sunk into the ground, and its back well below where it stood.
TEST_F(GamePlayLevel, AnAnimalsDeadBodyIsItsOwnBodyFallenOntoTheGround) {
    float across = 0.0f;
    for (const char* animal : {"Deer", "RedDeer", "Elephant", "Hippo", "Lion", "Tiger", "GuardDog"}) {
        const engine::SceneObject* live = engine::find_template(world(), animal);
        ASSERT_NE(live, nullptr) << animal;
        const float standing = live->find_descendant("Spine")->transform().local_position().y;
        for (int variant = 0; variant < 3; ++variant) {
            const std::string name = std::string(animal) + "Dead" + std::to_string(variant);
            engine::SceneObject* prefab = engine::find_template(world(), name);
            if (!prefab) continue;  // the dog falls one way only
            SCOPED_TRACE(name);
            std::set<std::string> coat = materials_below(*prefab);
            coat.erase("Blood");
            std::set<std::string> alive = materials_below(*live);
            alive.erase("ThermalOrgan");
            EXPECT_EQ(coat, alive) << "in its own coat";
            const Vec3 at{across += 12.0f, 50.0f, 0.0f};
            engine::SceneObject& body = world().instantiate(*prefab, at, engine::euler(0, 30, 0));
            // Shot mid-stride: a foreleg swung forward.
            engine::SceneObject* foreleg = body.find_descendant("LegFL");
            ASSERT_NE(foreleg, nullptr);
            const engine::Quat stride = engine::euler(-25, 0, 0);
            foreleg->transform().set_local_rotation(stride);
            frames(1);
            EXPECT_LT(glm::degrees(glm::angle(glm::inverse(stride) * foreleg->transform().local_rotation())), 10.0f)
                << "the fall starts from the pose it died in";
            game_seconds(1.5);
            float low = 1e9f;
            for (const Vec3& v : drawn_vertices(body)) low = std::min(low, v.y - at.y);
            EXPECT_NEAR(low, 0.0f, 0.04f + 0.02f * standing) << "lies on the ground, not over or in it";
            EXPECT_LT(body.find_descendant("Spine")->transform().position().y - at.y, standing * 0.65f) << "down";
            world().destroy(body);
        }
    }
}

/// An animal of the hunts and how far it lowers its head when it stands (none: it never does).
struct Idle {
    const char* animal;
    float drop;
};

// Standing, a grazer lowers its head to the grass and a big cat to sniff the ground, and raises
// it again, in bouts; its head zone moves only while it goes down or up and holds still for
// seconds at a time at the top and at the bottom, so a rifle can settle on it. The elephant
// feeds with its trunk and fans its ears: its zones never move.
TEST_F(GamePlayLevel, AStandingAnimalLowersItsHeadInBoutsAndHoldsItStillUpAndDown) {
    load(10);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));  // the clock runs from here
    const Idle cases[] = {{"Deer", 0.35f}, {"RedDeer", 0.35f}, {"Hippo", 0.35f},
                          {"Elephant", 0.0f}, {"Lion", 0.15f}, {"Tiger", 0.15f}};
    for (const Idle& c : cases) {
        SCOPED_TRACE(c.animal);
        engine::SceneObject* prefab = engine::find_template(world(), c.animal);
        ASSERT_NE(prefab, nullptr);
        engine::SceneObject& body = world().instantiate(*prefab, Vec3{0, 60, 0}, engine::euler(0, 0, 0));
        body.get<wildlife::AnimalBehaviour>()->set_enabled(false);
        body.get<engine::NavAgent>()->set_enabled(false);
        const engine::SceneObject* head = body.find_descendant("HeadZone");
        ASSERT_NE(head, nullptr);
        // The head zone's height over 13 s, and the longest still stretches at its top and bottom.
        std::vector<float> heights;
        for (int i = 0; i < 13 * 60; ++i) {
            frames(1);
            heights.push_back(head->transform().position().y - body.transform().position().y);
        }
        const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
        const float drop = *high - *low;
        const auto longest_still_near = [&](float level) {
            int longest = 0, run = 0;
            for (std::size_t i = 1; i < heights.size(); ++i) {
                const bool still = std::abs(heights[i] - heights[i - 1]) < 1e-4f && std::abs(heights[i] - level) < 0.02f;
                run = still ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            return double(longest) * kFrame;
        };
        if (c.drop > 0.0f) {
            EXPECT_GT(drop, c.drop) << "the head goes down to the ground";
            EXPECT_GE(longest_still_near(*high), 3.0) << "held still up";
            EXPECT_GE(longest_still_near(*low), 3.0) << "held still down";
        } else {
            EXPECT_LT(drop, 1e-3f) << "its zones hold still";
        }
        world().destroy(body);
        frames(1);
    }
}

/// A part of an idle animal: its bone, a point at its far end in the bone's space, and how far
/// that point travels (the diagonal of the box it sweeps, in metres) over a lap of the idle.
struct IdleLooks {
    const char* animal;
    const char* bone;
    Vec3 tip;
    float travel;
};

// Idle, the elephant's trunk gropes the grass and curls up to its mouth, and its ears fan; the
// big cats sweep their tails.
TEST_F(GamePlayLevel, IdleAnimalsMoveTheirTrunkEarsAndTails) {
    load(10);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    const IdleLooks cases[] = {{"Elephant", "Trunk3", {0, -0.55f, 0}, 1.2f}, {"Elephant", "EarL", {-0.2f, 0, -1.0f}, 0.3f},
                               {"Elephant", "EarR", {0.2f, 0, -1.0f}, 0.3f}, {"Lion", "Tail", {0, -0.7f, -0.3f}, 0.4f},
                               {"Tiger", "Tail", {0, -0.8f, -0.35f}, 0.4f}};
    for (const IdleLooks& c : cases) {
        SCOPED_TRACE(std::string(c.animal) + " " + c.bone);
        engine::SceneObject* prefab = engine::find_template(world(), c.animal);
        ASSERT_NE(prefab, nullptr);
        engine::SceneObject& body = world().instantiate(*prefab, Vec3{0, 60, 0}, engine::euler(0, 0, 0));
        body.get<wildlife::AnimalBehaviour>()->set_enabled(false);
        body.get<engine::NavAgent>()->set_enabled(false);
        const engine::SceneObject* bone = body.find_descendant(c.bone);
        ASSERT_NE(bone, nullptr);
        const engine::SceneObject* trunk_root = body.find_descendant("Trunk0");
        Vec3 low{1e9f}, high{-1e9f};
        float highest_over_root = -1e9f, lowest_under_root = 1e9f;
        for (int i = 0; i < 13 * 60; ++i) {
            frames(1);
            const Vec3 tip = bone->transform().transform_point(c.tip);
            low = glm::min(low, tip - body.transform().position());
            high = glm::max(high, tip - body.transform().position());
            if (trunk_root) {
                const float over = tip.y - trunk_root->transform().position().y;
                highest_over_root = std::max(highest_over_root, over);
                lowest_under_root = std::min(lowest_under_root, over);
            }
        }
        EXPECT_GT(glm::length(high - low), c.travel);
        if (std::string_view(c.bone) == "Trunk3") {
            EXPECT_LT(lowest_under_root, -1.8f) << "the trunk hangs to the grass";
            EXPECT_GT(highest_over_root, -1.0f) << "and curls up to the mouth";
        }
        world().destroy(body);
        frames(1);
    }
}

// Walking and running, each leg of the four-legged animals bends at its knee (in front) or its
// hock (behind) as the foot swings forward, and straightens while the foot bears on the ground: a
// knee folds the foot back, a hock folds it forward. Standing again, every leg is straight.
TEST_F(GamePlayLevel, AStridingAnimalBendsItsKneesAndHocksAndStandsOnStraightLegs) {
    load(10);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    struct Gait {
        const char* name;
        float speed;  ///< metres per second: a walk for every animal, or a run
        float bend;   ///< degrees the joints bend at least at the top of the swing
    };
    const Gait gaits[] = {{"walk", 1.0f, 25.0f}, {"run", 100.0f, 45.0f}};
    const char* const joints[] = {"KneeFL", "KneeFR", "HockBL", "HockBR"};
    for (const char* animal : {"Deer", "RedDeer", "Elephant", "Hippo", "Lion", "Tiger"}) {
        engine::SceneObject* prefab = engine::find_template(world(), animal);
        ASSERT_NE(prefab, nullptr) << animal;
        engine::SceneObject& body = world().instantiate(*prefab, Vec3{0, 60, 0}, engine::euler(0, 0, 0));
        body.get<wildlife::AnimalBehaviour>()->set_enabled(false);
        body.get<engine::NavAgent>()->set_enabled(false);
        auto* animator = body.get<engine::Animator>();
        // The shank's fold in its hip's space, in degrees: positive with the foot folded back.
        const auto fold = [&](const char* joint) {
            const engine::SceneObject* bone = body.find_descendant(joint);
            EXPECT_NE(bone, nullptr) << animal << " " << joint;
            if (!bone) return 0.0f;
            const Vec3 shank = bone->transform().local_rotation() * Vec3{0, -1, 0};
            return glm::degrees(std::atan2(-shank.z, -shank.y));
        };
        for (const Gait& gait : gaits) {
            SCOPED_TRACE(std::string(animal) + " " + gait.name);
            animator->set_float("Speed", gait.speed);
            frames(30);  // into the gait
            std::map<std::string, std::pair<float, float>> range;
            for (const char* j : joints) range[j] = {1e9f, -1e9f};
            for (int i = 0; i < 3 * 60; ++i) {
                frames(1);
                for (const char* j : joints) {
                    const float a = fold(j);
                    range[j] = {std::min(range[j].first, a), std::max(range[j].second, a)};
                }
            }
            for (const char* j : joints) {
                const bool knee = j[0] == 'K';
                const auto [least, most] = range[j];
                EXPECT_GT(knee ? most : -least, gait.bend) << j << " bends";
                EXPECT_LT(knee ? std::abs(least) : std::abs(most), 3.0f) << j << " straightens";
                EXPECT_LT(knee ? -least : most, 3.0f) << j << " never bends the wrong way";
            }
        }
        animator->set_float("Speed", 0.0f);
        frames(60);
        for (const char* j : joints) EXPECT_LT(std::abs(fold(j)), 1.0f) << animal << " " << j << " standing";
        world().destroy(body);
        frames(1);
    }
}

// A shot into the valley's ground, a boulder or a tree raises its impact effect and sound where
// it lands and ends there; the aim mark takes scenery for no target.
TEST_F(GamePlayLevel, AShotIntoTheGroundARockOrATreeShowsAndSoundsWhereItLands) {
    load(10);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    frames(1);
    engine::SceneObject* bullet_template = engine::find_template(world(), "Bullet");
    ASSERT_NE(bullet_template, nullptr);
    struct Case {
        const char* surface;
        const char* effect;
    };
    for (const Case& c : {Case{"Terrain", "DustHit"}, Case{"Boulder0", "DustHit"}, Case{"Tree0Trunk", "SplinterHit"}}) {
        SCOPED_TRACE(c.surface);
        const engine::SceneObject& surface = named(c.surface);
        const auto* receiver = surface.get<Hit_Normal>();
        ASSERT_NE(receiver, nullptr);
        EXPECT_TRUE(receiver->is_surface());
        ASSERT_TRUE(receiver->DecayFX.get());
        EXPECT_EQ(receiver->DecayFX.get()->name(), c.effect);
        EXPECT_FALSE(receiver->Sounds.empty());
        // Straight down onto the ground; level at the rock and the trunk, from 5 m before it.
        Vec3 target = surface.transform().position();
        Vec3 start = target + Vec3{-5, 0, 0};
        if (std::string_view(c.surface) == "Terrain") {
            target = eye() + Vec3{0, 0, 60};
            start = target + Vec3{0, 200, 0};
            target = start + Vec3{0, -1, 0};
        }
        const auto copies = [&] {
            return std::count_if(scene().roots().begin(), scene().roots().end(),
                                 [&](const engine::SceneObject* o) { return o->name() == c.effect; });
        };
        const auto effects_before = copies();
        engine::SceneObject& shot = world().instantiate(*bullet_template, start, engine::look_rotation(target - start));
        shot.get<bullettime::Bullet>()->set_enabled(true);
        engine::Handle<engine::SceneObject> flying(&shot);
        for (int i = 0; i < 120 && flying; ++i) frames(1);
        ASSERT_FALSE(flying) << "the strike ends the flight";
        EXPECT_EQ(copies(), effects_before + 1);
        EXPECT_NE(scene().find("SoundHit"), nullptr);
        EXPECT_EQ(world().time().time_scale(), 1.0) << "no slow motion for scenery";
    }
}

// Designed missions place their own people; their levels load without errors, spawn no animals,
// and the sniper level keeps its 30-second clock.
TEST_F(GamePlayLevel, DesignedLevelsSwitchOnTheirPlaceholderContentAndSpawnNothing) {
    for (const int level : {0, 3, 5, 6, 7, 8, 9}) {
        engine::log::Capture log;
        load(level);
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("error"), std::string::npos) << "level " << level << ": " << line;
        EXPECT_TRUE(named("Level" + std::to_string(level)).active_self());
        EXPECT_FALSE(named("Level10").active_self());
        ASSERT_NE(LevelsContoller::instance.get(), nullptr);
        EXPECT_TRUE(LevelsContoller::instance->Animals.empty());
        EXPECT_FLOAT_EQ(Timer::timemanager->time, level == 9 ? 30.0f : 150.0f);
    }
}

// What the designed levels' own objects do before a shot: on level 5 the helicopter comes when
// play begins, and with it the don's wife runs and he follows, and the pet tiger's cage opens; on
// level 3 the bomber sets off down his path to the city hall; on level 7 the player's arrival at
// the vantage point lights the tower's fires; on level 8 it collects the coin lying there. None of
// it happens on the other levels.
TEST_F(GamePlayLevel, DesignedLevelsReactToTheArrivalAndToPlayBeginning) {
    struct Case {
        int level;
        const char* before_play_shown;  // shown once the player stands at the vantage point
        const char* before_play_gone;   // gone by then
        const char* after_play_shown;   // shown once play begins
        const char* runner;             // running once play begins
        const char* after_play_gone;    // gone once play begins
        bool tiger_let_loose = false;   // the calm pet gives way to one that hunts the player
        const char* walker = nullptr;   // standing on his path until play begins, then walking it
    };
    const Case cases[] = {
        {5, nullptr, nullptr, "HeliCopter", "MafiaDon", "CageDoor", true},
        {7, "TowerFire0", nullptr, nullptr, nullptr, nullptr},
        {8, "CoinSparkle", "Vantage8Coin_default", nullptr, nullptr, nullptr},
        {3, nullptr, nullptr, nullptr, nullptr, nullptr, false, "SuicideBomber"},
    };
    const auto running = [this](const char* name) {
        const auto* move = named(name).get<Nav_Move>();
        return move && move->enabled();
    };
    // On his path and playing the walk: a walker left standing, or walking in the idle pose, is
    // half set up.
    const auto walking = [this](const char* name) {
        const auto* path = named(name).get<paths::PathMover>();
        const auto* animator = named(name).get<engine::Animator>();
        return path && path->moving() && animator && animator->get_bool("Walk");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        load(c.level);
        frames(3);
        if (c.before_play_shown) {
            EXPECT_TRUE(named(c.before_play_shown).active_self());
        }
        if (c.before_play_gone) {
            EXPECT_FALSE(named(c.before_play_gone).active_self());
        }
        if (c.after_play_shown) {
            EXPECT_FALSE(named(c.after_play_shown).active_self());
        }
        if (c.runner) {
            EXPECT_FALSE(running(c.runner));
        }
        Vec3 walker_at{};
        if (c.walker) {
            EXPECT_FALSE(walking(c.walker));
            walker_at = named(c.walker).transform().position();
        }
        ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
        frames(30);  // half a second of play: the companion follows 0.2 s after the lead
        if (c.after_play_shown) {
            EXPECT_TRUE(named(c.after_play_shown).active_in_hierarchy());
        }
        if (c.runner) {
            EXPECT_TRUE(running(c.runner));
        }
        if (c.after_play_gone) {
            EXPECT_FALSE(named(c.after_play_gone).active_self());
        }
        if (c.walker) {
            EXPECT_TRUE(walking(c.walker));
            EXPECT_GT(engine::distance(named(c.walker).transform().position(), walker_at), 0.5f);
        }
        if (c.tiger_let_loose) {
            // No animal of the swap carries a damage receiver, which would end the level as a kill.
            EXPECT_EQ(scene().find("PetTiger"), nullptr);
            std::vector<const wildlife::AnimalBehaviour*> chasing;
            for (const auto* animal : scene().find_components<wildlife::AnimalBehaviour>())
                if (animal->ChaseDistance > 0.0f) chasing.push_back(animal);
            ASSERT_EQ(chasing.size(), 1u);
            EXPECT_EQ(chasing[0]->object().get<DamageManager>(), nullptr);
        }
    }
    // The fires and the helicopter belong to their own levels.
    load(6);
    frames(3);
    EXPECT_FALSE(named("TowerFire0").active_in_hierarchy());
    EXPECT_FALSE(named("HeliCopter").active_in_hierarchy());
}

/// The parts of `root`'s tree drawn in `material`, active or not.
std::vector<const engine::SceneObject*> parts_in(const engine::SceneObject& root, std::string_view material) {
    std::vector<const engine::SceneObject*> out;
    for_each_below(root, [&](const engine::SceneObject& o) {
        if (const auto* r = o.get<engine::Renderer>())
            for (const auto& m : r->materials())
                if (m && m->name() == material) out.push_back(&o);
    });
    return out;
}

// Level 3's bomber is told from the people around him by his jacket of explosive blocks: he
// wears it standing and in each of his dead bodies, the blocks on the vest's surface rather than
// sunk in his chest, and no bystander wears any of it.
TEST_F(GamePlayLevel, OnlyTheBomberWearsTheBombJacketAliveAndDead) {
    load(3);
    const engine::SceneObject& bomber = named("SuicideBomber");
    const auto blocks = parts_in(bomber, "Explosive");
    ASSERT_GE(blocks.size(), 6u);
    const engine::SceneObject* torso = nullptr;
    for (const engine::SceneObject* part : parts_in(bomber, "BomberHoodie"))
        if (part->name() == "TorsoMesh") torso = part;
    ASSERT_NE(torso, nullptr);
    const float chest_depth = torso->transform().lossy_scale().z / 2;
    for (const engine::SceneObject* block : blocks) {
        const Vec3 at = torso->transform().parent()->inverse_transform_point(block->transform().position());
        const Vec3 centre = torso->transform().local_position();
        EXPECT_GT(std::abs(at.z - centre.z), chest_depth) << block->name() << " is inside his chest";
    }
    const auto* damage = bomber.get<DamageManager>();
    ASSERT_NE(damage, nullptr);
    ASSERT_FALSE(damage->deadbody.empty());
    for (const engine::TemplateRef& body : damage->deadbody) {
        ASSERT_TRUE(body);
        EXPECT_EQ(parts_in(*body.get(), "Explosive").size(), blocks.size()) << body.get()->name();
    }
    int bystanders = 0;
    for (const engine::SceneObject* person : named("Level3").children()) {
        if (!person->get_in_children<Hit_Civilian>(true)) continue;
        ++bystanders;
        EXPECT_TRUE(parts_in(*person, "Explosive").empty()) << person->name();
        EXPECT_TRUE(parts_in(*person, "VestCanvas").empty()) << person->name();
    }
    EXPECT_GE(bystanders, 5);
}

// A shot on level 3 that misses and strikes the town's walls sends the people on the boulevard
// running at once (the couple's wife after her husband); the bomber walks on. A strike on the open
// ground, far from them, alarms no one.
TEST_F(GamePlayLevel, AMissIntoTheTownsWallsSendsTheBoulevardsPeopleRunning) {
    struct Case {
        const char* what;
        Vec3 from, to;
        bool alarmed;
    };
    const Case cases[] = {
        {"a house on the boulevard", {-7, 3, 172}, {-7, 3, 182}, true},
        {"the city hall's front", {-40, 4, 160}, {-50, 4, 160}, true},
        {"the open ground south of the boulevard", {20, 60, 120}, {20, 59, 120}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(3);
        ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
        frames(2);
        engine::SceneObject* bullet_template = engine::find_template(world(), "Bullet");
        ASSERT_NE(bullet_template, nullptr);
        engine::SceneObject& shot = world().instantiate(*bullet_template, c.from, engine::look_rotation(c.to - c.from));
        shot.get<bullettime::Bullet>()->set_enabled(true);
        engine::Handle<engine::SceneObject> flying(&shot);
        for (int i = 0; i < 120 && flying; ++i) frames(1);
        ASSERT_FALSE(flying) << "the strike ends the flight";
        world().time().set_time_scale(1.0);
        frames(30);  // half a second: the companion follows 0.2 s after the one she keeps with
        int people = 0;
        for (const engine::SceneObject* person : named("Level3").children()) {
            if (!person->get<Civilian_run_AI>() && !person->get<Women_run>()) continue;
            ++people;
            const auto* move = person->get<Nav_Move>();
            ASSERT_NE(move, nullptr) << person->name();
            EXPECT_EQ(move->enabled(), c.alarmed) << person->name();
        }
        EXPECT_GE(people, 7);
        const engine::SceneObject* bomber = scene().find("SuicideBomber");
        ASSERT_NE(bomber, nullptr);
        EXPECT_TRUE(bomber->get<paths::PathMover>()->moving());
        EXPECT_FALSE(GlobalScripts::timeOver);
    }
}

TEST_F(GamePlayLevel, TheGroundIsDrawnFromItsCollidersGridAndEveryMaterialHasALook) {
    load(12);  // the level with the most dressing laid on the ground
    const engine::SceneObject& terrain = named("Terrain");
    const auto* collider = terrain.get<engine::HeightFieldCollider>();
    const auto* ground = terrain.get<engine::HeightFieldRenderer>();
    ASSERT_TRUE(collider && ground);
    EXPECT_EQ(ground->columns(), collider->columns());
    EXPECT_EQ(ground->rows(), collider->rows());
    EXPECT_EQ(ground->heights(), collider->heights());
    EXPECT_EQ(ground->size(), collider->size());
    ASSERT_TRUE(ground->mesh());
    EXPECT_EQ(ground->mesh()->vertex_count(), std::size_t(collider->columns() * collider->rows()));

    // Every surface of the level, its animals and its sky has a look of its own: a name the
    // material file leaves out is drawn plain white.
    const engine::FileFolder shipped(assets(), engine::FileFolder::Access::read_only);
    const auto text = shipped.read_text(engine::kMaterialFileName);
    ASSERT_TRUE(text) << text.error();
    const auto looks = engine::parse_material_file(text.value());
    ASSERT_TRUE(looks) << looks.error();
    std::set<std::string> defined;
    for (const engine::Material& m : looks.value()) defined.insert(m.name());
    std::set<std::string> named_here;
    for (const engine::Renderer* r : scene().find_components<engine::Renderer>(true))
        for (const auto& m : r->materials())
            if (m) named_here.insert(m->name());
    for (const auto& sky : named("Game_Controller").get<Game_Controller>()->Skyboxes) named_here.insert(sky.name);
    EXPECT_TRUE(named_here.count("Grassland") && named_here.count("Water") && named_here.count("HippoHide"));
    for (const std::string& name : named_here) EXPECT_TRUE(defined.count(name)) << "no look for \"" << name << "\"";
}

/// The rig's view turned onto `point`: yaw and pitch of the look controller, both applied and
/// aimed, relative to the rig's own heading.
void aim_view_at(FPSController& look, engine::Transform& view, Vec3 point) {
    const Vec3 way = point - view.position();
    const double heading = look.object().transform().euler_angles().y;
    const double yaw = std::atan2(way.x, way.z) * 180.0 / M_PI - heading;
    const double pitch = std::atan2(way.y, std::hypot(way.x, way.z)) * 180.0 / M_PI;
    look.rotationX = look.rotationXtemp = float(yaw);
    look.rotationY = look.rotationYtemp = float(pitch);
}

// The aim mark turns green, and the shot is followed, on zones tagged "Body" or "Head".
TEST_F(GamePlayLevel, AFollowedShotThroughTheRigKillsTheDeerAndPaysItsCoins) {
    load(10);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    LevelsContoller* levels = LevelsContoller::instance.get();
    ASSERT_NE(levels, nullptr);
    engine::SceneObject& deer = *levels->Animals.front();
    deer.get<wildlife::AnimalBehaviour>()->set_enabled(false);
    deer.get<engine::NavAgent>()->set_enabled(false);
    engine::SceneObject& view = named("FPSCamera");
    auto& look = *named("Player").get<FPSController>();
    const Vec3 to_deer = deer.transform().position() - view.transform().position();
    deer.transform().set_rotation(
        engine::euler(0, float(std::atan2(to_deer.x, to_deer.z) * 180.0 / M_PI) + 90.0f, 0));
    engine::SceneObject* haunch = deer.find_child("Spine/Hindquarters");
    ASSERT_NE(haunch, nullptr);
    for (int i = 0; i < 30; ++i) {
        aim_view_at(look, view.transform(), haunch->transform().position());
        frames(1);
    }
    auto* aim_mark = named("AimMark").get<engine::UiImage>();
    ASSERT_EQ(aim_mark->color, (engine::Color{0, 1, 0, 1})) << "the aim ray sees the deer";
    const int coins = Prefs::get_int("Coins");

    named("Player").get<GunHanddle>()->Shoot();
    ASSERT_TRUE(Gun::instance->bullet) << "the rifle fired";
    EXPECT_TRUE(follow::followChk) << "a shot at a green mark is followed";
    for (int i = 0; i < 20000 && !DamageManager::isDead; ++i) frames(1);
    ASSERT_TRUE(DamageManager::isDead) << "one body shot kills a deer";
    EXPECT_NE(scene().find("DeerDead0"), nullptr);
    EXPECT_EQ(Prefs::get_int("Coins"), coins + 50) << "a body shot pays 50 coins";
    for (int i = 0; i < 20000 && Gun::instance && Gun::instance->bullet; ++i) frames(1);
    game_seconds(3.5);
    EXPECT_TRUE(named("SuccessPanel").active_self());
}

TEST_F(GamePlayLevel, TheHoldBreathControlHoldsTheBreathWhileAFingerStaysOnIt) {
    load(10);
    EXPECT_FALSE(named("HoldBreathButton").active_self()) << "a play control, hidden in the briefing";
    ASSERT_TRUE(confirm_and_raise_scope());
    auto& look = *named("Player").get<FPSController>();
    ASSERT_EQ(look.breathHolderValtarget, 1.0f);

    // A finger on the control, through the scope.
    const auto* place = named("HoldBreathButton").get<engine::UiTransform>();
    ASSERT_NE(place, nullptr);
    engine::ProgrammaticInput& touch = *world().service<engine::Input>().programmatic();
    touch.hold_pointer(1, place->screen_rect().center());
    frames(10);
    EXPECT_TRUE(named("HoldBreathButton").get<engine::Button>()->held());
    EXPECT_EQ(look.breathHolderValtarget, 0.0f);
    EXPECT_LT(look.breathHolderVal, 0.4f) << "held for ten frames, the wander fades";

    touch.release_pointer(1);
    frames(1);
    EXPECT_EQ(look.breathHolderValtarget, 1.0f);
    frames(10);
    EXPECT_EQ(look.breathHolderValtarget, 1.0f);
}

TEST_F(GamePlayLevel, ATapOnTheInfraredButtonShowsTheAnimalsHotWithTheirOrgansThroughTheScope) {
    load(12);
    LevelsContoller* levels = LevelsContoller::instance.get();
    ASSERT_NE(levels, nullptr);
    ASSERT_FALSE(levels->Animals.empty());
    engine::SceneObject& animal = *levels->Animals.front();
    auto* vision = animal.get<game::InfraredController>();
    ASSERT_NE(vision, nullptr);
    ASSERT_GE(vision->InfraradParts.size(), 3u) << "heart, lungs and brain";
    for (const auto& part : vision->InfraradParts) {
        ASSERT_TRUE(part);
        EXPECT_FALSE(part->active_self()) << part->name() << " shows before the vision";
        EXPECT_EQ(part->get<engine::Collider>(), nullptr) << part->name() << " would stop a bullet";
    }
    EXPECT_TRUE(named("InfraredButton").get<engine::Animator>()->enabled()) << "never used: it draws attention";
    ASSERT_TRUE(confirm_and_raise_scope());

    const auto* place = named("InfraredButton").get<engine::UiTransform>();
    ASSERT_NE(place, nullptr);
    world().service<engine::Input>().programmatic()->tap(place->screen_rect().center());
    frames(2);
    ASSERT_TRUE(LevelsContoller::isInfrared);
    EXPECT_FALSE(named("InfraredButton").get<engine::Button>()->interactable());
    EXPECT_TRUE(named("FPSCamera").get<effects::ColorFilter>()->enabled());
    auto* overlay = named("AnimalCamera").get<engine::Camera>();
    EXPECT_TRUE(overlay->enabled());
    EXPECT_FALSE(world().service<engine::RenderSettings>().fog()) << "the fog lifts";
    EXPECT_FLOAT_EQ(overlay->field_of_view(), named("FPSCamera").get<engine::Camera>()->field_of_view())
        << "the thermal camera follows the scope's zoom";
    EXPECT_TRUE(vision->isInfrared);
    for (const auto& part : vision->InfraradParts) EXPECT_TRUE(part->active_self()) << part->name();

    game_seconds(5.2);
    EXPECT_FALSE(LevelsContoller::isInfrared);
    EXPECT_FALSE(overlay->enabled());
    EXPECT_TRUE(world().service<engine::RenderSettings>().fog()) << "the valley's own haze is back";
}

TEST_F(GamePlayLevel, ThePausePanelTakesEveryTapSoNoPlayControlWorksBehindIt) {
    load(10);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    frames(60);  // the rifle comes up, ready to shoot
    engine::ProgrammaticInput& touch = *world().service<engine::Input>().programmatic();
    auto tap_on = [&](const char* name) {
        touch.tap(named(name).get<engine::UiTransform>()->screen_rect().center());
        frames(1);
    };
    tap_on("PauseButton");
    ASSERT_TRUE(named("PausedPanel").active_self());

    // Whatever a finger touches around the panel lands on the pause, not on play.
    for (const char* control : {"FireButton", "ZoomButton", "ReloadButton", "SwitchGunButton", "HoldBreathButton",
                                "InfraredButton", "PauseButton"}) {
        SCOPED_TRACE(control);
        const engine::Vec2 middle = named(control).get<engine::UiTransform>()->screen_rect().center();
        const engine::SceneObject* top = engine::ui_object_at(scene(), middle);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->name(), "PausedPanel");
    }
    tap_on("FireButton");
    frames(5);
    EXPECT_FALSE(Gun::instance->bullet) << "no shot behind the pause";
    EXPECT_EQ(Gun::instance->AmmoIn, 1);
    EXPECT_TRUE(named("PausedPanel").active_self());

    // Resumed, the same tap fires.
    tap_on("PausedResumeButton");
    ASSERT_FALSE(named("PausedPanel").active_self());
    const float last_shot = Gun::instance->timefire;
    tap_on("FireButton");
    EXPECT_TRUE(Gun::instance->bullet || Gun::instance->timefire != last_shot) << "a tap on the fire button shoots";
}

TEST_F(GamePlayLevel, AScriptedFingerHoldsTheBreathThroughTheScopeForItsStretch) {
    load(10);
    ASSERT_TRUE(confirm_and_raise_scope());
    auto& look = *named("Player").get<FPSController>();
    ASSERT_EQ(look.breathHolderValtarget, 1.0f);
    const auto* place = named("HoldBreathButton").get<engine::UiTransform>();
    ASSERT_NE(place, nullptr);
    const engine::Vec2 on = place->screen_rect().center();

    // Timeline frames count from the world's first step; this stretch starts two frames on.
    const uint64_t now = world().time().frame_count();
    const std::string text = R"({ "entries": [ { "frame": )" + std::to_string(now + 2) +
                             R"(, "hold_pointers": { "breath": [)" + std::to_string(on.x) + ", " +
                             std::to_string(on.y) + R"(] } }, { "frame": )" + std::to_string(now + 12) +
                             R"(, "release_pointers": ["breath"] } ] })";
    auto timeline = engine::parse_input_timeline(text);
    ASSERT_TRUE(timeline.ok()) << timeline.error();
    world().service<engine::Input>().set_source(std::make_unique<engine::ScriptedInput>(std::move(timeline).value()));

    frames(2);
    EXPECT_EQ(look.breathHolderValtarget, 1.0f) << "not yet held";
    frames(1);
    EXPECT_TRUE(named("HoldBreathButton").get<engine::Button>()->held());
    EXPECT_EQ(look.breathHolderValtarget, 0.0f);
    frames(9);
    EXPECT_EQ(look.breathHolderValtarget, 0.0f) << "held for the whole stretch";
    EXPECT_LT(look.breathHolderVal, 0.4f) << "the wander fades while the breath is held";
    frames(1);
    EXPECT_FALSE(named("HoldBreathButton").get<engine::Button>()->held());
    EXPECT_EQ(look.breathHolderValtarget, 1.0f);
    EXPECT_TRUE(world().service<engine::Input>().scripted()->finished());
    EXPECT_TRUE(scope_shown()) << "the stretch was scoped throughout";
}

TEST_F(GamePlayLevel, HudReadoutsDrawAboveTheScopeRingAndClearOfItsOpening) {
    load(10);
    ASSERT_TRUE(confirm_and_raise_scope());
    const auto* reticle = Gun::instance->crossHairOwnUse->object().get<engine::UiTransform>();
    ASSERT_NE(reticle, nullptr);
    const int ring_order = reticle->root_canvas()->sort_order;
    // The opening: the circle inside the reticle's square.
    const engine::Rect ring = reticle->screen_rect();
    const engine::Vec2 centre = ring.center();
    const float radius = 0.5f * std::min(ring.width, ring.height);
    for (const char* name : {"TimerText", "HuntedAnimal", "KillCounter", "ZoomText", "HoldBreathButton"}) {
        const engine::SceneObject& o = named(name);
        EXPECT_TRUE(o.active_in_hierarchy()) << name;
        const auto* place = o.get<engine::UiTransform>();
        ASSERT_NE(place, nullptr) << name;
        EXPECT_GT(place->root_canvas()->sort_order, ring_order) << name << " is not on a canvas above the ring's";
        const engine::Rect r = place->screen_rect();
        const engine::Vec2 nearest{std::clamp(centre.x, r.x, r.x + r.width),
                                   std::clamp(centre.y, r.y, r.y + r.height)};
        EXPECT_GT(glm::distance(nearest, centre), radius) << name << " covers the scope's opening";
    }
    // Nothing lies over the hold-breath control while scoped.
    const auto* hold = named("HoldBreathButton").get<engine::UiTransform>();
    const engine::SceneObject* top = engine::ui_object_at(scene(), hold->screen_rect().center());
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top == &named("HoldBreathButton") || top->parent() == &named("HoldBreathButton"))
        << top->name() << " lies over the hold-breath control";
}

/// A screen the game runs on, in landscape, and the margins its notch and rounded corners take.
struct ScreenShape {
    const char* name;
    int width, height;
    engine::ScreenInsets insets;
};

constexpr ScreenShape kScreenShapes[] = {
    {"1280 x 720", 1280, 720, {}},
    {"1560 x 720 with a notch", 1560, 720, {.left = 80, .right = 30, .top = 0, .bottom = 20}},
    {"2400 x 1080 with a notch", 2400, 1080, {.left = 110, .right = 40, .top = 0, .bottom = 30}},
    {"1024 x 768", 1024, 768, {}},
    {"3200 x 1440 with a notch", 3200, 1440, {.left = 140, .right = 60, .top = 0, .bottom = 40}},
};

bool inside(engine::Rect inner, engine::Rect outer) {
    constexpr float kSlack = 0.01f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool overlap(engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string described(engine::Rect r) {
    return engine::log::str("(", r.x, ", ", r.y, " ", r.width, " x ", r.height, ")");
}

/// The widgets shown under `root` (a canvas or a panel): those with a rectangle and something
/// drawn or taken (a label, an image, a button, a slider).
std::vector<const engine::SceneObject*> shown_widgets(const engine::SceneObject& root) {
    std::vector<const engine::SceneObject*> out;
    const auto walk = [&](auto&& self, const engine::SceneObject& o) -> void {
        if (!o.active_in_hierarchy()) return;
        const bool draws = o.get<engine::Text>() || o.get<engine::UiImage>() || o.get<engine::Control>();
        if (o.get<engine::UiTransform>() && draws && &o != &root) out.push_back(&o);
        for (const engine::SceneObject* child : o.children()) self(self, *child);
    };
    walk(walk, root);
    return out;
}

/// The widgets a player acts on, shown and taking input.
std::vector<const engine::SceneObject*> live_controls(const std::vector<const engine::SceneObject*>& widgets) {
    std::vector<const engine::SceneObject*> out;
    for (const engine::SceneObject* o : widgets)
        if (const auto* c = o->get<engine::Control>(); c && c->accepts_input()) out.push_back(o);
    return out;
}

/// The safe area in screen pixels, from the bottom-left corner.
engine::Rect safe_area_pixels(const engine::Canvas& canvas) {
    const engine::Rect r = canvas.safe_rect();
    const float s = canvas.scale_factor();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

TEST_F(GamePlayLevel, TheStoryTextRunsClearOfEveryControlOnEveryScreenShape) {
    load(10);
    ASSERT_TRUE(confirm_and_raise_scope());
    const engine::SceneObject& controls = named("Controls");
    for (const ScreenShape& shape : kScreenShapes) {
        SCOPED_TRACE(shape.name);
        world().service<engine::Screen>().set_size(shape.width, shape.height);
        world().service<engine::Screen>().set_safe_insets(shape.insets);
        const engine::Rect story = named("DialogueText").get<engine::UiTransform>()->screen_rect();
        for (const engine::SceneObject* o : live_controls(shown_widgets(controls)))
            EXPECT_FALSE(overlap(story, o->get<engine::UiTransform>()->screen_rect()))
                << "the story " << described(story) << " runs over " << o->name();
    }
}

/// Points of `renderer`'s triangles (corners, edge middles, centres) on the screen of `camera`.
std::vector<engine::Vec2> drawn_points(const engine::MeshRenderer& renderer, const engine::Camera& camera) {
    std::vector<engine::Vec2> out;
    const std::shared_ptr<const engine::Mesh>& mesh = renderer.mesh();
    if (!mesh) return out;
    const engine::Transform& t = renderer.transform();
    const auto on_screen = [&](Vec3 local) {
        const Vec3 p = camera.screen_point_of(t.transform_point(local));
        if (p.z > 0) out.push_back({p.x, p.y});
    };
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const Vec3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                   c = mesh->positions[mesh->indices[i + 2]];
        for (const Vec3 p : {a, b, c, (a + b) * 0.5f, (b + c) * 0.5f, (a + c) * 0.5f, (a + b + c) / 3.0f}) on_screen(p);
    }
    return out;
}

TEST_F(GamePlayLevel, TheRifleOfTheViewKeepsClearOfTheControlsOnEveryScreenShape) {
    load(10);
    ASSERT_TRUE(engine::ui_press(scene(), "ObjectiveOkButton"));
    // The rifle rises into place from a unit below.
    frames(180);
    const auto* gun_view = named("GunView").get<engine::Camera>();
    ASSERT_NE(gun_view, nullptr);
    for (const ScreenShape& shape : kScreenShapes) {
        SCOPED_TRACE(shape.name);
        world().service<engine::Screen>().set_size(shape.width, shape.height);
        world().service<engine::Screen>().set_safe_insets(shape.insets);
        frames(1);
        const auto controls = live_controls(shown_widgets(named("Controls")));
        ASSERT_GE(controls.size(), 6u);
        const float margin = 8.0f * float(shape.height) / 720.0f;
        // Every rifle the shop offers, each as the view would show it.
        for (int r = 0; r < kRifleCount; ++r) {
            int seen = 0;
            for (const engine::MeshRenderer* part :
                 named("RifleModel" + std::to_string(r)).get_all_in_children<engine::MeshRenderer>(true)) {
                for (const engine::Vec2 p : drawn_points(*part, *gun_view)) {
                    seen += p.x >= 0 && p.y >= 0 && p.x < float(shape.width) && p.y < float(shape.height);
                    for (const engine::SceneObject* c : controls) {
                        // A margin, so the rifle's sway as the view turns keeps it off the control.
                        const engine::Rect at = c->get<engine::UiTransform>()->screen_rect();
                        const engine::Rect box{at.x - margin, at.y - margin, at.width + 2 * margin,
                                               at.height + 2 * margin};
                        ASSERT_FALSE(box.contains(p)) << "rifle " << r << "'s " << part->object().name() << " lies under "
                                                      << c->name() << " at " << p.x << ", " << p.y;
                    }
                }
            }
            EXPECT_GT(seen, 100) << "rifle " << r << " is out of view";
        }
    }
}

/// How bright `c` shows over black, 0..1.
float shown_luminance(engine::Color c) { return (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) * c.a; }

TEST_F(GamePlayLevel, EachPanelsButtonsStandOutFromItAndThePauseAndResultsHideTheStoryBelowThem) {
    load(10);
    for (const char* panel_name : {"ObjectivePanel", "SuccessPanel", "FailedPanel", "PausedBox"}) {
        SCOPED_TRACE(panel_name);
        const engine::SceneObject& panel = named(panel_name);
        const float ground = shown_luminance(panel.get<engine::UiImage>()->color);
        const auto buttons = panel.get_all_in_children<engine::Button>(true);
        ASSERT_FALSE(buttons.empty());
        for (const engine::Button* b : buttons) {
            if (b->object().name().find("MiniAdIcon") != std::string::npos) continue;  // a picture of its own
            const float face = shown_luminance(b->object().get<engine::UiImage>()->color);
            EXPECT_GT(std::abs(face - ground), 0.1f) << b->object().name() << " hardly shows on its panel";
        }
    }
    // The story runs under the pause and the result panels: what of it shows through them.
    const auto see_through = [&](const char* name) { return 1.0f - named(name).get<engine::UiImage>()->color.a; };
    EXPECT_LT(see_through("PausedPanel") * see_through("PausedBox"), 0.1f) << "the story reads through the pause";
    // A result panel stays up over the story until it is left: nothing of it may show.
    for (const char* result : {"SuccessPanel", "FailedPanel"})
        EXPECT_EQ(see_through(result), 0.0f) << "the story reads through the " << result;
}

TEST_F(GamePlayLevel, TheHudFitsEveryScreenShapeFromATabletToATallPhone) {
    load(10);
    ASSERT_TRUE(confirm_and_raise_scope());
    const engine::SceneObject& controls = named("Controls");
    const auto* reticle = Gun::instance->crossHairOwnUse->object().get<engine::UiTransform>();
    ASSERT_NE(reticle, nullptr);

    for (const ScreenShape& shape : kScreenShapes) {
        SCOPED_TRACE(shape.name);
        world().service<engine::Screen>().set_size(shape.width, shape.height);
        world().service<engine::Screen>().set_safe_insets(shape.insets);
        const engine::Rect whole{0, 0, float(shape.width), float(shape.height)};
        const engine::Rect safe = safe_area_pixels(*controls.get<engine::Canvas>());

        // The scope's opening: round, centred, the screen's full height.
        const engine::Rect ring = reticle->screen_rect();
        EXPECT_NEAR(ring.height, float(shape.height), 0.5f);
        EXPECT_NEAR(ring.width, ring.height, 0.5f);
        EXPECT_NEAR(ring.center().x, whole.center().x, 0.5f);
        EXPECT_NEAR(ring.center().y, whole.center().y, 0.5f);
        const float radius = 0.5f * ring.height;

        // Scoped play: every control and read-out inside the safe area, no two controls on
        // each other, each read-out over the ring's dark part.
        const auto widgets = shown_widgets(controls);
        for (const engine::SceneObject* o : widgets) {
            const engine::Rect r = o->get<engine::UiTransform>()->screen_rect();
            EXPECT_TRUE(inside(r, whole)) << o->name() << " " << described(r) << " is cut off";
            if (o->get<engine::UiTransform>()->in_safe_area || o->get<engine::Control>()) {
                EXPECT_TRUE(inside(r, safe))
                    << o->name() << " " << described(r) << " leaves the safe area " << described(safe);
            }
        }
        const auto live = live_controls(widgets);
        EXPECT_GE(live.size(), 6u) << "the fire, scope, reload, rifle, pause and hold-breath controls";
        for (std::size_t i = 0; i < live.size(); ++i)
            for (std::size_t j = i + 1; j < live.size(); ++j)
                EXPECT_FALSE(overlap(live[i]->get<engine::UiTransform>()->screen_rect(),
                                     live[j]->get<engine::UiTransform>()->screen_rect()))
                    << live[i]->name() << " covers " << live[j]->name();
        for (const char* name : {"TimerText", "HuntedAnimal", "KillCounter", "ZoomText"}) {
            const engine::Rect r = named(name).get<engine::UiTransform>()->screen_rect();
            const engine::Vec2 c = ring.center();
            const engine::Vec2 nearest{std::clamp(c.x, r.x, r.x + r.width), std::clamp(c.y, r.y, r.y + r.height)};
            EXPECT_GT(glm::distance(nearest, c), radius) << name << " " << described(r) << " lies over the opening";
        }

        // Each panel in turn: on the screen, its buttons inside the safe area and apart.
        for (const char* panel_name : {"ObjectivePanel", "PausedPanel", "SuccessPanel", "FailedPanel", "LoadingPanel"}) {
            engine::SceneObject& panel = named(panel_name);
            const bool was_shown = panel.active_self();
            panel.set_active(true);
            const auto parts = shown_widgets(panel);
            for (const engine::SceneObject* o : parts) {
                const engine::Rect r = o->get<engine::UiTransform>()->screen_rect();
                EXPECT_TRUE(inside(r, whole)) << panel_name << "/" << o->name() << " " << described(r) << " is cut off";
                if (o->get<engine::Control>()) {
                    EXPECT_TRUE(inside(r, safe)) << panel_name << "/" << o->name() << " leaves the safe area";
                }
            }
            const auto buttons = live_controls(parts);
            for (std::size_t i = 0; i < buttons.size(); ++i)
                for (std::size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(overlap(buttons[i]->get<engine::UiTransform>()->screen_rect(),
                                         buttons[j]->get<engine::UiTransform>()->screen_rect()))
                        << panel_name << ": " << buttons[i]->name() << " covers " << buttons[j]->name();
            panel.set_active(was_shown);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HuntingLevels, GamePlayLevel, ::testing::ValuesIn(kHunts),
                         [](const ::testing::TestParamInfo<Hunt>& hunt) {
                             return "Level" + std::to_string(hunt.param.level) + hunt.param.animal;
                         });

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

/// What sets a rifle apart in play, written as the gun shop's data sheet writes it.
std::vector<std::string> panel_lines_of(const Gun& gun) {
    const auto* player = gun.object().get<engine::AnimationPlayer>();
    const auto* bullet = gun.Bullets.get() ? gun.Bullets.get()->get<bullettime::Bullet>() : nullptr;
    if (!player || !bullet || gun.ZoomFOVLists.empty() || !player->state("Reload") || !player->state("Bolt"))
        return {};
    const auto fixed = [](double value, int decimals) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return std::string(text);
    };
    return {std::to_string(bullet->Damage),
            fixed(bullet->Speed, 0) + " m/s",
            std::to_string(gun.ClipSize) + " + " + std::to_string(gun.AmmoPack),
            // What a player waits: the rifle is ready before its clips end.
            fixed(player->state("Reload")->length() * Gun::kReloadDone, 2) + " s",
            fixed(double(gun.CooldownTime) + player->state("Bolt")->length() * Gun::kBoltDone, 2) + " s",
            std::to_string(gun.ZoomFOVLists.size()) + " steps, " +
                fixed(double(gun.fovTemp) / gun.ZoomFOVLists.back(), 0) + "x",
            fixed(gun.KickPower, 1)};
}

TEST_F(GamePlayLevel, EachRifleComesIntoPlayWithItsOwnValuesAndTheShopShowsThemAsTheyAre) {
    std::vector<std::vector<std::string>> in_play;
    std::vector<int> damage;
    for (int rifle = 0; rifle < kRifleCount; ++rifle) {
        SCOPED_TRACE(rifle);
        Guns_Selection::g_no = rifle;
        load(10);
        const Gun* gun = Gun::instance.get();
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->object().name(), "Rifle" + std::to_string(rifle));
        const GunHanddle* holder = named("Player").get<GunHanddle>();
        EXPECT_EQ(holder->CurrentGun.get(), gun);
        EXPECT_EQ(holder->Guns.size(), 1u) << "only the chosen rifle can be switched to";
        in_play.push_back(panel_lines_of(*gun));
        ASSERT_EQ(in_play.back().size(), 7u);
        damage.push_back(gun->Bullets.get()->get<bullettime::Bullet>()->Damage);
    }
    // The rifles for sale get better with their price.
    for (int rifle = 1; rifle <= 5; ++rifle) EXPECT_GT(damage[rifle], damage[rifle - 1]) << rifle;

    ASSERT_TRUE(engine::load_scene(world(), "MainMenu"));
    frames(2);
    for (int rifle = 0; rifle < kRifleCount; ++rifle) {
        SCOPED_TRACE(rifle);
        // Line 0 of a panel is the calibre; the others are values the rifle has in play.
        for (std::size_t line = 1; line <= in_play[rifle].size(); ++line) {
            const engine::Text* shown =
                named("Gun" + std::to_string(rifle) + "Sheet" + std::to_string(line) + "Value").get<engine::Text>();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->text(), in_play[rifle][line - 1]) << "line " << line;
        }
    }
}

}  // namespace
}  // namespace game::testing
