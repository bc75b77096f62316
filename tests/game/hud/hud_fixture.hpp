#pragma once
// The gameplay HUD in a small gameplay scene built in code: its panels, labels, loading bar,
// play controls, rifle models and pop-ups, with the analytics service to read events from and
// a scene catalog whose "MainMenu" and "Game_Play" files are tiny marker scenes, so a load by
// name shows which scene came next.
#include "engine/audio/audio.hpp"
#include "engine/render/render.hpp"
#include "engine/data/data.hpp"
#include "engine/ui/ui.hpp"
#include "game/frontend/frontend.hpp"
#include "game/hud/hud.hpp"
#include "game/services/services.hpp"
#include "game/targets/targets.hpp"
#include "tests/game/services/services_fixture.hpp"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace game::testing {

/// Marker objects of the scene files behind the catalog.
inline constexpr const char* kFrontEndMarker = "FrontEndMarker";
inline constexpr const char* kReloadedMarker = "ReloadedLevelMarker";
inline constexpr int kGameplayBuildIndex = 5;

class HudFixture : public ServicesFixture {
protected:
    HudFixture() : ServicesFixture(/*with_io=*/false) {
        world().add_subsystem<engine::RenderSettings>();
        world().add_subsystem<engine::Audio>();
        engine::SceneCatalog catalog;
        catalog.add({"MainMenu", 2, write_scene("MainMenu.json", kFrontEndMarker)});
        catalog.add({"Game_Play", kGameplayBuildIndex, write_scene("Game_Play.json", kReloadedMarker)});
        world().add_subsystem<engine::SceneLoader>(world(), std::move(catalog));
    }

    /// Builds the gameplay scene for level `level` with rifle `rifle` chosen, creates it and
    /// starts it (two frames). `extra` adds more objects to the scene before it is created.
    void start_level(int level, int rifle = 0,
                     std::function<void(engine::World&)> extra = nullptr) {
        GlobalScripts::CurrLevelIndex = level;
        Guns_Selection::g_no = rifle;
        // Normal speed, as the briefing or the rifle sets it; a level clock added by `extra`
        // slows the scene down again when it is created.
        world().time().set_time_scale(1.0);
        world().change_scene("Game_Play", kGameplayBuildIndex, [this, extra](engine::World& w) {
            build(w);
            if (extra) extra(w);
        });
        frames(2);
    }

    GamePlay_UI_Handler& hud() { return *hud_; }
    double time_scale() { return world().time().time_scale(); }
    bool sound_paused() { return world().service<engine::Audio>().paused(); }
    /// The scene in play has the marker object of that scene file.
    bool in_scene_with(const char* marker) { return world().scene().find(marker) != nullptr; }
    bool has_event(const std::string& name) { return analytics().count(name) > 0; }

    engine::Handle<GamePlay_UI_Handler> hud_;
    engine::Handle<engine::Canvas> controls_canvas;

private:
    std::filesystem::path write_scene(const std::string& file, const char* marker) {
        const std::filesystem::path path = scenes_.path() / file;
        std::ofstream(path) << R"({"objects": [{"name": ")" << marker << R"("}]})";
        return path;
    }

    engine::SceneObject& hidden(engine::World& w, std::string name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = w.create_object(std::move(name), parent);
        o.set_active(false);
        return o;
    }

    void build(engine::World& w) {
        engine::SceneObject& root = w.create_object("GameController");
        root.set_tag("GameController");
        auto& h = root.add<GamePlay_UI_Handler>();
        hud_ = &h;

        h.ObjectivePanel = &hidden(w, "ObjectivePanel");
        h.ObjectiveInfo = &w.create_object("ObjectiveInfo", h.ObjectivePanel.get()).add<engine::Text>();
        h.LevelInfo.clear();
        h.kills.clear();
        for (int i = 0; i < 16; ++i) {
            h.LevelInfo.push_back("Objective of level " + std::to_string(i));
            h.kills.push_back(i == 7 ? 1 : 2);
        }
        h.IntialObjects = {&hidden(w, "Briefing"), &hidden(w, "BriefingCamera")};
        engine::SceneObject& controls = w.create_object("Controls");
        controls_canvas = &controls.add<engine::Canvas>();
        controls_canvas->set_drawing(false);
        h.controllerObjects = {&controls, &w.create_object("FireButton"),
                               &w.create_object("ZoomSlider")};
        h.HeliCopter = &hidden(w, "HeliCopter");
        h.successPanel = &hidden(w, "SuccessPanel");
        h.failedPanel = &hidden(w, "FailedPanel");
        h.pausedPanel = &hidden(w, "PausedPanel");
        h.loadingPanel = &hidden(w, "LoadingPanel");
        engine::SceneObject& reason = hidden(w, "FailedText", h.failedPanel.get());
        h.failedText = &reason.add<engine::Text>();
        h.failedText->set_text("left over");
        h.CrossHair_Image = &w.create_object("CrossHair");
        auto& bar = w.create_object("LoadingBar", h.loadingPanel.get()).add<engine::UiImage>();
        bar.fill_method = engine::FillMethod::horizontal;
        bar.set_fill_amount(0.0f);
        h.loadingimage = &bar;
        h.HuntedAnimal = &w.create_object("HuntedAnimal").add<engine::Text>();
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            h.GunsModel.push_back(&w.create_object("Gun" + n));
            h.GunsBolt.push_back(&w.create_object("Bolt" + n));
            h.DummyGuns.push_back(&w.create_object("Dummy" + n));
        }
        h.hitText = &hidden(w, "HitText");
        h.ScoreText = &hidden(w, "ScoreText");
        h.ZoomText = &w.create_object("ZoomText").add<engine::Text>();
        h.BloodImage = &hidden(w, "BloodImage");
    }

    TempFolder scenes_;
};

}  // namespace game::testing
