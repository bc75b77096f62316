/*
 * Runs the gameplay scene's interface through static game flags, the global time scale and a set
 * of panels. Creation shows the chosen rifle and the objective panel, the start fills in the
 * level's text, and OnObjectiveOk begins play. A level then ends through Complete_level, which
 * reaches Level_Completed after a delay, or through Level_Failed; the first to record `result_`
 * wins. The panels slow game time almost to a stop, so the buttons that leave them set the scale
 * back to 1.0. OnTapRestart raises `loading`, and on_frame then fills the bar and hands over to
 * Loading_off.
 */
#include "game/hud/GamePlay_UI_Handler.hpp"

#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"
#include "game/frontend/frontend.hpp"
#include "game/services/services.hpp"
#include "game/state/state.hpp"
#include "game/targets/targets.hpp"

#include <cstddef>

namespace game {

engine::Handle<GamePlay_UI_Handler> GamePlay_UI_Handler::instance;

namespace {
// The initializer registers a lambda that empties `instance` when static state is reset; the bool
// exists only so that the call can run at namespace scope.
[[maybe_unused]] const bool reset_added =
    add_static_reset([] { GamePlay_UI_Handler::instance = {}; });

constexpr std::string_view kName = "GamePlay_UI_Handler";

/// Shows entry `index` of a per-rifle array. An array the scene leaves empty is not in use; a
/// filled one without the entry is a scene fault, logged.
void show_rifle_entry(const std::vector<engine::Handle<engine::SceneObject>>& array, int index,
                      std::string_view field) {
    if (array.empty()) return;
    // With 3 entries, index 2 is shown, while index 3 gets the log line and leaves the array as it
    // was.
    if (index < 0 || static_cast<std::size_t>(index) >= array.size()) {
        engine::log::error(engine::log::str(kName, ": ", field, " has no entry for rifle ", index,
                                            " (", array.size(), " entries); not shown"));
        return;
    }
    show(array[static_cast<std::size_t>(index)], true);
}

}  // namespace

// Publishes `instance` before anything else here. A HUD created later takes the handle over from
// an earlier one.
void GamePlay_UI_Handler::on_create() {
    instance = this;
    show_chosen_rifle();
    show(ObjectivePanel, true);
}

// Hides the models first and then shows a single one, so the result does not depend on what the
// scene file left visible. GunsBolt may be shorter than GunsModel, hence its own bounds check.
void GamePlay_UI_Handler::show_chosen_rifle() {
    for (std::size_t i = 0; i < GunsModel.size(); ++i) {
        show(GunsModel[i], false);
        if (i < GunsBolt.size()) show(GunsBolt[i], false);
    }
    // A damaged or foreign choice would index outside every per-rifle array: it is rifle 0.
    if (Guns_Selection::g_no < 0 || Guns_Selection::g_no >= kRifleCount) {
        engine::log::warn(engine::log::str(kName, ": the chosen rifle ", Guns_Selection::g_no,
                                           " is not one of rifles 0 to ", kRifleCount - 1, "; rifle 0 is used"));
        // Written back to the shared static, so other readers of the choice see rifle 0 too, not
        // just this HUD.
        Guns_Selection::g_no = 0;
    }
    const int rifle = Guns_Selection::g_no;
    show_rifle_entry(GunsModel, rifle, "GunsModel");
    show_rifle_entry(GunsBolt, rifle, "GunsBolt");
    for (const auto& dummy : DummyGuns) show(dummy, false);
    show_rifle_entry(DummyGuns, rifle, "DummyGuns");
}

void GamePlay_UI_Handler::on_start() {
    const int level = GlobalScripts::CurrLevelIndex;
    if (ObjectiveInfo) {
        // Without an entry for the level the pointer is null and the label keeps the text it had.
        if (const std::string* info = level_entry(LevelInfo, level, kName, "LevelInfo"))
            ObjectiveInfo->set_text(*info);
    }
    // A confirmation can come before this start (a click in the scene's first frame reaches
    // the interface in the input phase, before components start); the briefing's looks must
    // not come back over a level already in play.
    if (!play_begun_) {
        for (const auto& o : IntialObjects) show(o, true);
        // Starts at 1 because entry 0 is not hidden: OnObjectiveOk switches its canvas drawing on
        // instead.
        for (std::size_t i = 1; i < controllerObjects.size(); ++i) show(controllerObjects[i], false);
    }
    // The start event counts levels from 1, unlike every other HUD event.
    CustomAnalytics::logLevelStarted(world(), "Level", std::to_string(int64_t{level} + 1));
}

void GamePlay_UI_Handler::on_frame() {
    update_counter();
    if (loading) fill_loading_bar();
}

// Polls the static kill count rather than being told of kills. Without a label it returns before
// the range check, so no line is logged either.
void GamePlay_UI_Handler::update_counter() {
    if (!HuntedAnimal) return;
    const int level = GlobalScripts::CurrLevelIndex;
    if (level < 0 || static_cast<std::size_t>(level) >= kills.size()) {
        // Once per HUD: the counter is written every frame.
        if (!counter_warned_)
            engine::log::error(engine::log::str(kName, ": kills has no entry for level ", level, " (",
                                                kills.size(), " entries); the counter stays as it is"));
        counter_warned_ = true;
        return;
    }
    // Two kills on a level whose entry is 5 read "2/5". The first number is not capped at the
    // second.
    HuntedAnimal->set_text(std::to_string(DamageManager::KilledAnimal) + "/" +
                           std::to_string(kills[static_cast<std::size_t>(level)]));
}

// Runs once per frame while `loading` is set. Audio stays paused until Loading_off lifts the
// pause, so every way out of here has to start that routine.
void GamePlay_UI_Handler::fill_loading_bar() {
    world().service<engine::Audio>().set_paused(true);
    engine::UiImage* bar = loadingimage.get();
    if (!bar) {
        // Without a bar to fill nothing would ever end the wait: reload straight away.
        engine::log::error(engine::log::str(kName, ": no loadingimage to fill; reloading at once"));
        loading = false;
        start_routine(Loading_off());
        return;
    }
    // At 60 frames per second each frame adds 0.25 / 60, about 0.0042, so the bar is full after
    // some 240 frames.
    bar->set_fill_amount(bar->fill_amount() + kLoadingFillRate * static_cast<float>(time().delta()));
    if (bar->fill_amount() >= 1.0f) {
        // Cleared before the routine starts; otherwise on_frame would come back here during the
        // reload delay and start another one each frame.
        loading = false;
        start_routine(Loading_off());
    }
}

// Scenes can also bind this operation directly, so it clears `loading` itself instead of counting
// on fill_loading_bar to have done so.
engine::Routine GamePlay_UI_Handler::Loading_off() {
    co_await engine::seconds(kReloadDelay);
    // The handle is resolved again after the wait, since the bar may have gone in the meantime.
    if (engine::UiImage* bar = loadingimage.get()) bar->set_fill_amount(0.0f);
    loading = false;
    world().service<engine::Audio>().set_paused(false);
    show(loadingPanel, false);
    load(scene().name());
}

// The briefing's confirmation. It sets `play_begun_`, which on_start reads, so the two may run in
// either order.
void GamePlay_UI_Handler::OnObjectiveOk() {
    play_begun_ = true;
    for (const auto& o : IntialObjects) show(o, false);
    if (!controllerObjects.empty()) {
        // Entry 0 is controlled through its canvas and not by visibility; a missing object or
        // canvas is skipped silently.
        if (engine::SceneObject* controls = controllerObjects[0].get()) {
            if (auto* canvas = controls->get<engine::Canvas>()) canvas->set_drawing(true);
        }
    }
    for (std::size_t i = 1; i < controllerObjects.size(); ++i) show(controllerObjects[i], true);
    GlobalScripts::GameStarted = true;
    GlobalScripts::timeOver = false;
    show(ObjectivePanel, false);
    // The index counts from 0, so 5 is the sixth level.
    if (GlobalScripts::CurrLevelIndex == kHelicopterLevel) {
        show(HeliCopter, true);
        engine::log::info("Heli Level");
    }
}

// Leaves `result_` undecided during the delay, so a failure can still take the level. For a last
// kill at game second 40 the panel is due at 43; a Level_Failed at 41 wins, and the completion is
// then ignored.
void GamePlay_UI_Handler::Complete_level() {
    GlobalScripts::GameStarted = false;
    GlobalScripts::timeOver = true;
    // Waits on the game clock, so a pause stretches the delay: at a scale of 0.001, 3 game seconds
    // would take 3000 real ones.
    schedule(kCompletionDelay, [this] { Lev_Com_Wait(); }, engine::Clock::game, "Lev_Com_Wait");
}

void GamePlay_UI_Handler::Lev_Com_Wait() { Level_Completed(); }

void GamePlay_UI_Handler::Level_Completed() {
    if (already_ended("the completion")) return;
    result_ = Result::succeeded;
    world().time().set_time_scale(kPanelTimeScale);
    const int32_t unlocked = Prefs::get_int(keys::Unlocked, 0);
    // Only finishing a level at or above the stored value raises it, and by one step. With 3
    // stored, finishing index 3 stores 4, while replaying index 1 changes nothing. The saturating
    // add keeps the largest value from wrapping to a negative one.
    if (GlobalScripts::CurrLevelIndex >= unlocked)
        Prefs::set_int(keys::Unlocked, engine::saturating_add(unlocked, 1));
    show(successPanel, true);
    report("GamePlay_Success");
}

void GamePlay_UI_Handler::Level_Failed() {
    if (already_ended("the failure")) return;
    result_ = Result::failed;
    // The level has ended: the clock stops and nothing puts the game back to normal speed
    // behind the panel.
    GlobalScripts::GameStarted = false;
    GlobalScripts::timeOver = true;
    world().time().set_time_scale(kFailedTimeScale);
    // Wipes whatever the label held, so a failure reason has to be written after this call, not
    // before it.
    if (failedText) {
        failedText->object().set_active(true);
        failedText->set_text({});
    }
    show(failedPanel, true);
    report("GamePlay_Fail");
}

// Both result methods ask this first and set `result_` straight afterwards, which is what makes
// the first result final. Nothing in this class sets it back to undecided; a reloaded scene gets a
// new HUD.
bool GamePlay_UI_Handler::already_ended(std::string_view what) const {
    if (result_ == Result::undecided) return false;
    engine::log::info(engine::log::str(kName, ": the level has already ended (",
                                       result_ == Result::failed ? "failed" : "completed", "); ",
                                       what, " is ignored"));
    return true;
}

// Prepares the label only: `result_`, the time scale and the failure panel are untouched, so the
// level is not ended by this.
void GamePlay_UI_Handler::Lev_Fail_Text() {
    if (shown(CrossHair_Image)) show(CrossHair_Image, false);
    if (failedText) {
        failedText->object().set_active(true);
        failedText->set_text({});
    }
}

void GamePlay_UI_Handler::Lev_Fail_Wait() {
    Level_Failed();
    // Runs even when Level_Failed was ignored, so the label ends up hidden either way.
    if (failedText) failedText->object().set_active(false);
}

// Clears `GameStarted` but leaves `timeOver` alone, unlike the ends of a level, which go with both
// changed.
void GamePlay_UI_Handler::OnTapPause() {
    GlobalScripts::GameStarted = false;
    world().time().set_time_scale(kPanelTimeScale);
    show(pausedPanel, true);
    report("GamePlay_Pause");
}

void GamePlay_UI_Handler::OnTapResume() {
    GlobalScripts::GameStarted = true;
    // Goes to 1.0 outright; a different scale in force before the pause is not remembered.
    world().time().set_time_scale(1.0);
    show(pausedPanel, false);
    report("GamePlay_Resume");
}

void GamePlay_UI_Handler::OnTapNext() {
    world().time().set_time_scale(1.0);
    // Index 14 is the last that sets `NextLevel`; index 15 clears it.
    if (GlobalScripts::CurrLevelIndex < kLevelsWithNext) {
        DamageManager::KilledAnimal = 0;
        MainMenuScript::NextLevel = true;
    } else {
        MainMenuScript::NextLevel = false;
    }
    load(kFrontEndScene);
    // The load waits for the end of the frame, so this world is still there to send the event.
    report("GamePlay_Next");
    engine::log::info("Unlock Levevels NO Main End" +
                      std::to_string(Prefs::get_int(keys::Unlocked, 0)));
}

void GamePlay_UI_Handler::OnTapRestart() {
    // The bar fills in game seconds. At the pause scale of 0.001 its 4 seconds would take 4000
    // real ones, so normal speed must return first.
    world().time().set_time_scale(1.0);
    // The loading panel appears only in place of an open panel, but the reload goes ahead in both
    // cases.
    if (shown(successPanel) || shown(failedPanel) || shown(pausedPanel)) {
        show(successPanel, false);
        show(failedPanel, false);
        show(pausedPanel, false);
        show(loadingPanel, true);
    }
    loading = true;
    DamageManager::KilledAnimal = 0;
    report("GamePlay_Restart");
}

void GamePlay_UI_Handler::OnTapRestart_Success() {
    world().time().set_time_scale(1.0);
    // The count is static rather than part of this component, so it is zeroed explicitly before
    // the scene is loaded again.
    DamageManager::KilledAnimal = 0;
    load(scene().name());
    report("GamePlay_Restart");
}

void GamePlay_UI_Handler::OnTapHome() {
    world().time().set_time_scale(1.0);
    DamageManager::KilledAnimal = 0;
    load(kFrontEndScene);
    report("GamePlay_Home");
}

void GamePlay_UI_Handler::HeadShotScore() { award(kHeadShotCoins); }

void GamePlay_UI_Handler::BodyShotScore() { award(kBodyShotCoins); }

// Shared by both shot scores. The coins go to the stored preferences at once, and the pop-ups are
// only switched on: the amount is not written into them.
void GamePlay_UI_Handler::award(int32_t coins) {
    show(hitText, true);
    show(ScoreText, true);
    Prefs::add_int(keys::Coins, coins);
    hitText_Off();
}

void GamePlay_UI_Handler::hitText_Off() {
    // Uses the game clock, so the pop-ups also stay up through a pause.
    schedule(kPopupTime, [this] { text_off(); }, engine::Clock::game, "text_off");
}

void GamePlay_UI_Handler::text_off() {
    show(hitText, false);
    show(ScoreText, false);
}

void GamePlay_UI_Handler::report(std::string_view word) {
    // Sends the index counted from 0: pausing on index 4 sends "GamePlay_Pause" with 4, while the
    // start event of that level carried 5.
    CustomAnalytics::logLevelStarted(world(), word, std::to_string(GlobalScripts::CurrLevelIndex));
}

void GamePlay_UI_Handler::load(std::string_view name) {
    // Takes effect at the end of the frame; a scene the catalog lacks is logged and this one stays.
    const std::string scene_name(name);
    engine::load_scene(world(), scene_name);
}

void GamePlay_UI_Handler::declare(engine::Declaration<GamePlay_UI_Handler>& type) {
    // These strings are the names scene data uses, so they must keep their exact spelling.
    // `loading`, `instance` and the private state are left out and cannot be set from a scene.
    type.field("ObjectivePanel", &GamePlay_UI_Handler::ObjectivePanel)
        .field("ObjectiveInfo", &GamePlay_UI_Handler::ObjectiveInfo)
        .field("LevelInfo", &GamePlay_UI_Handler::LevelInfo)
        .field("IntialObjects", &GamePlay_UI_Handler::IntialObjects)
        .field("controllerObjects", &GamePlay_UI_Handler::controllerObjects)
        .field("HeliCopter", &GamePlay_UI_Handler::HeliCopter)
        .field("successPanel", &GamePlay_UI_Handler::successPanel)
        .field("failedPanel", &GamePlay_UI_Handler::failedPanel)
        .field("pausedPanel", &GamePlay_UI_Handler::pausedPanel)
        .field("loadingPanel", &GamePlay_UI_Handler::loadingPanel)
        .field("failedText", &GamePlay_UI_Handler::failedText)
        .field("CrossHair_Image", &GamePlay_UI_Handler::CrossHair_Image)
        .field("loadingimage", &GamePlay_UI_Handler::loadingimage)
        .field("HuntedAnimal", &GamePlay_UI_Handler::HuntedAnimal)
        .field("kills", &GamePlay_UI_Handler::kills)
        .field("GunsModel", &GamePlay_UI_Handler::GunsModel)
        .field("GunsBolt", &GamePlay_UI_Handler::GunsBolt)
        .field("DummyGuns", &GamePlay_UI_Handler::DummyGuns)
        .field("hitText", &GamePlay_UI_Handler::hitText)
        .field("ScoreText", &GamePlay_UI_Handler::ScoreText)
        .field("ZoomText", &GamePlay_UI_Handler::ZoomText)
        .field("BloodImage", &GamePlay_UI_Handler::BloodImage)
        .op("OnObjectiveOk", &GamePlay_UI_Handler::OnObjectiveOk)
        .op("Complete_level", &GamePlay_UI_Handler::Complete_level)
        .op("Level_Failed", &GamePlay_UI_Handler::Level_Failed)
        .op("OnTapPause", &GamePlay_UI_Handler::OnTapPause)
        .op("OnTapResume", &GamePlay_UI_Handler::OnTapResume)
        .op("OnTapNext", &GamePlay_UI_Handler::OnTapNext)
        .op("OnTapRestart", &GamePlay_UI_Handler::OnTapRestart)
        .op("OnTapRestart_Success", &GamePlay_UI_Handler::OnTapRestart_Success)
        .op("OnTapHome", &GamePlay_UI_Handler::OnTapHome)
        .op("HeadShotScore", &GamePlay_UI_Handler::HeadShotScore)
        .op("BodyShotScore", &GamePlay_UI_Handler::BodyShotScore)
        .op("hitText_Off", &GamePlay_UI_Handler::hitText_Off)
        .op("text_off", &GamePlay_UI_Handler::text_off)
        .op("Lev_Fail_Text", &GamePlay_UI_Handler::Lev_Fail_Text)
        .op("Lev_Fail_Wait", &GamePlay_UI_Handler::Lev_Fail_Wait)
        .op("Level_Completed", &GamePlay_UI_Handler::Level_Completed)
        .op("Lev_Com_Wait", &GamePlay_UI_Handler::Lev_Com_Wait)
        .op("Loading_off", &GamePlay_UI_Handler::Loading_off);
    using H = GamePlay_UI_Handler;
    // Declares which index each array follows, level or rifle, in addition to its field entry
    // above.
    declare_level_array("GamePlay_UI_Handler", "LevelInfo", &H::LevelInfo);
    declare_level_array("GamePlay_UI_Handler", "kills", &H::kills);
    declare_rifle_array("GamePlay_UI_Handler", "GunsModel", &H::GunsModel);
    declare_rifle_array("GamePlay_UI_Handler", "GunsBolt", &H::GunsBolt);
    declare_rifle_array("GamePlay_UI_Handler", "DummyGuns", &H::DummyGuns);
}

}  // namespace game
