#include "app/game_world.hpp"

#include "app/commands.hpp"
#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"
#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/tween/tween.hpp"
#include "kits/ads/ads.hpp"
#include "kits/bullettime/bullettime.hpp"

#include <cstdlib>
#include <string>

namespace app {

namespace {

using Made = engine::Outcome<std::unique_ptr<GameWorld>>;

/// The first error of a report, for a one-line reason.
std::string first_error(const engine::Report& report) {
    for (const auto& p : report.problems())
        if (p.severity == engine::Severity::error) return p.text();
    return "unreadable";
}

/// The ad-mediation service as the shipped configuration sets it up; without a readable
/// configuration the service runs with none, and the game only loses its ad placements.
ads::AdsConfig ads_configuration(const engine::Io& io) {
    auto config = ads::load_ads_config(io.streaming_assets());
    if (config) return config.value();
    engine::log::warn("ads configuration: " + config.error() + "; no ad placements");
    return {};
}

/// The services' promotion settings: the documents' key comes from LONGSHOT_PROMO_KEY, as for
/// `sniper promo`; without a usable one the promotion documents are not read. A desktop keeps
/// the ten promoted links as they come (it has no store to ask about installed apps).
ads::PromoSettings promo_settings() {
    ads::PromoSettings settings;
    const char* hex = std::getenv("LONGSHOT_PROMO_KEY");
    if (!hex || !*hex) return settings;
    auto key = ads::PromoKey::from_hex(hex);
    if (key)
        settings.key = key.value();
    else
        engine::log::warn("LONGSHOT_PROMO_KEY: " + key.error() + "; promotion documents are not read");
    return settings;
}

/// The mouse buttons and keys that stand for the gameplay HUD's controls act only while their
/// control is shown and usable: no shot, zoom or reload behind the briefing or a panel.
void stand_in_for_the_controls(engine::Input& input) {
    input.stand_in("Fire1", "FireButton");
    input.stand_in("Fire2", "ZoomButton");
    input.stand_in(engine::Key::r, "ReloadButton");
    input.stand_in(engine::Key::q, "SwitchGunButton");
    input.stand_in(engine::Key::left_shift, "HoldBreathButton");
}

}  // namespace

GameWorld::GameWorld(uint64_t seed) : world_(engine::WorldSettings{.seed = seed, .time = {}}) {}

GameWorld::~GameWorld() = default;

Made GameWorld::create(GameWorldOptions options) {
    register_all_types();
    // A session starts as a fresh process would, whatever ran in this process before.
    game::reset_statics();

    auto folder = engine::resolve_data_folder(options.data_dir);
    if (!folder) return Made::failure(folder.error());

    engine::Report catalog_report;
    auto catalog = engine::SceneCatalog::read(options.assets / "scenes" / "catalog.json", catalog_report);
    if (!catalog) return Made::failure("scene catalog: " + first_error(catalog_report));
    if (!catalog->find(kGameplayScene))
        return Made::failure(engine::log::str("scene catalog: no scene named \"", kGameplayScene, "\""));

    std::unique_ptr<GameWorld> made(new GameWorld(options.seed));
    engine::World& world = made->world_;
    made->data_folder_ = folder.value();

    // Subsystems in frame order: the simulation, then presentation and input, then the
    // platform services, and the scene loader last so a scene change sees every service.
    world.add_subsystem<engine::Physics>();
    world.add_subsystem<engine::NavigationSystem>();
    // Nothing draws a session's frames until a window opens on it (which poses them again).
    world.add_subsystem<engine::AnimationSystem>().set_pose_drawing_only_bones(false);
    world.add_subsystem<engine::TweenSystem>();
    world.add_subsystem<bullettime::ShotService>();
    made->input_ = &engine::install_presentation(world, std::move(options.input));
    world.add_subsystem<engine::GraphicsQuality>();
    stand_in_for_the_controls(*made->input_);
    made->io_ = &world.add_subsystem<engine::Io>(engine::IoSettings{
        .data_dir = folder.value().string(),
        .streaming_assets_dir = options.assets / "streaming",
        .links = options.links,
        .installed_apps = {},
        .settings_in_memory = options.settings_in_memory,
    });
    world.add_subsystem<engine::Net>(engine::NetSettings{.reachability = options.network});
    world.add_subsystem<ads::AdMediation>(world, ads_configuration(*made->io_));
    world.add_subsystem<ads::Analytics>(world);
    world.add_subsystem<ads::PromoService>(promo_settings());
    made->prefs_ = std::make_unique<game::Prefs::Binding>(game::Prefs::bind(made->io_->stored_settings()));

    // The first scene is read and parsed on a worker from here on: parsing names no sound or
    // material, building does.
    auto& loader = world.add_subsystem<engine::SceneLoader>(world, std::move(*catalog));
    if (!options.first_scene.empty()) loader.read_ahead(options.first_scene);
    // Sounds and the looks of materials before any file is built: scene files and templates name
    // them. Without a readable material file every surface is drawn plain white.
    for (const std::string& refused : engine::sound_library().load_folder(options.assets / "sounds"))
        engine::log::warn(refused);
    const engine::FileFolder assets(options.assets, engine::FileFolder::Access::read_only);
    if (auto looks = engine::load_material_file(assets); !looks)
        engine::log::warn("materials: " + looks.error());
    const engine::Report templates = engine::load_templates(world, options.assets / "templates");
    if (!templates.ok()) return Made::failure("templates: " + first_error(templates));
    return Made::success(std::move(made));
}

bool GameWorld::start_level(int level) {
    game::GlobalScripts::CurrLevelIndex = level;
    return engine::load_scene(world_, kGameplayScene);
}

}  // namespace app
