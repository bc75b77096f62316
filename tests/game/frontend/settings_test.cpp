// The settings panel of the shipped front end and the small components: the quality slider,
// the sound and music switches, the frame-time overlay, the pop-up and the ad-icon switches.
#include "engine/input/input.hpp"
#include "tests/game/frontend/front_end_fixture.hpp"

namespace game::testing {
namespace {

class Settings : public FrontEnd {
protected:
    void open_settings() {
        open("MainMenu");
        tap("SettingsButton");
        ASSERT_TRUE(visible("SettingsPanel"));
    }
    SettingPanel& panel() { return *find("SettingsPanel")->get<SettingPanel>(); }
};

TEST_F(Settings, TheQualitySliderSelectsTheLevelTruncatedAndHeldInRange) {
    struct Case {
        float value;
        int level;
    };
    open_settings();
    for (const Case c : {Case{2.9f, 2}, Case{0.5f, 0}, Case{1.0f, 1}, Case{1.99f, 1}, Case{7.0f, 2},
                         Case{-1.0f, 0}}) {
        SCOPED_TRACE(c.value);
        panel().QualityFun(c.value);
        EXPECT_EQ(world().service<engine::GraphicsQuality>().level(), c.level);
    }
}

TEST_F(Settings, ATapOnTheSliderAppliesItsLevelAtOnceAndTheLevelsDifferInWhatTheyDraw) {
    open_settings();
    auto* slider = find("QualitySlider")->get<engine::Slider>();
    const engine::Rect r = find("QualitySlider")->get<engine::UiTransform>()->screen_rect();
    engine::ui_tap(world().scene(), {r.x + 1.0f, r.y + r.height / 2});
    EXPECT_EQ(slider->value(), 0.0f);
    const engine::QualityLevel& fast = engine::quality_of(world());
    EXPECT_EQ(world().service<engine::GraphicsQuality>().level(), 0);
    EXPECT_FALSE(fast.fog);
    EXPECT_FALSE(fast.screen_effects);
    engine::ui_tap(world().scene(), {r.x + r.width - 1.0f, r.y + r.height / 2});
    const engine::QualityLevel& full = engine::quality_of(world());
    EXPECT_TRUE(full.fog && full.particles && full.screen_effects);
    EXPECT_GT(full.max_lights, fast.max_lights);
    // The level outlives the scene.
    open("MainMenu");
    EXPECT_EQ(world().service<engine::GraphicsQuality>().level(), 2);
}

TEST_F(Settings, SoundOffIsLiftedByALevelStartAndTheNextPressOnlyClearsTheSwitch) {
    open_settings();
    tap("SoundButton");
    EXPECT_TRUE(SettingPanel::issound);
    EXPECT_TRUE(world().service<engine::Audio>().paused());
    // The gameplay bootstrap lifts the pause whatever the switch says.
    world().service<engine::Audio>().set_paused(false);
    tap("SoundButton");
    EXPECT_FALSE(SettingPanel::issound);
    EXPECT_FALSE(world().service<engine::Audio>().paused());
    tap("SoundButton");
    EXPECT_TRUE(world().service<engine::Audio>().paused());
}

TEST_F(Settings, TheMusicSwitchFlipsItsFlag) {
    open_settings();
    tap("MusicButton");
    EXPECT_TRUE(SettingPanel::ismusic);
    tap("MusicButton");
    EXPECT_FALSE(SettingPanel::ismusic);
}

class SmallPanels : public GameFixture {
protected:
    SmallPanels() { engine::install_presentation(world()); }
};

TEST_F(SmallPanels, TheOverlaySettlesOnTheFrameTimeInARectangleScaledByTheScreenHeight) {
    world().service<engine::Screen>().set_size(1920, 1080);
    auto& fps = object("Fps").add<fpsDisplay>();
    frames(120);
    EXPECT_NEAR(fps.deltaTime, 1.0 / 60.0, 1e-4);
    EXPECT_EQ(fps.text(), "16.7 ms (60 fps)");
    const engine::OverlayLabel* label = world().service<engine::Overlay>().find("ms (");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect.height, 21.0f);
    EXPECT_EQ(label->rect.width, 1920.0f);
    EXPECT_EQ(label->font_size, 108);
}

TEST_F(SmallPanels, APopUpShowsItsPanelWithItsMessage) {
    engine::SceneObject& panel = object("Panel");
    panel.set_active(false);
    auto& text = object("Message", &panel).add<engine::Text>();
    engine::SceneObject& host = object("PopUpHost");
    host.set_active(false);
    auto& pop = host.add<PopUp>();
    pop.pop_up_panel = &panel;
    pop.pop_up_text = &text;
    pop.text_to_show = "Not enough coins";
    host.set_active(true);
    frames(1);
    EXPECT_TRUE(panel.active_self());
    EXPECT_EQ(text.text(), "Not enough coins");
}

TEST_F(SmallPanels, AdIconSwitchesFollowTheirPanel) {
    engine::SceneObject& icon = object("AdIcon");
    engine::SceneObject& with = object("WithIcon");
    with.set_active(false);
    with.add<AdIcon_Handler>().AdIcon = &icon;
    engine::SceneObject& without = object("WithoutIcon");
    without.set_active(false);
    without.add<AdIcon_off>().AdIcon = &icon;
    icon.set_active(false);
    with.set_active(true);
    EXPECT_TRUE(icon.active_self());
    with.set_active(false);
    EXPECT_FALSE(icon.active_self());
    icon.set_active(true);
    without.set_active(true);
    EXPECT_FALSE(icon.active_self());
}

}  // namespace
}  // namespace game::testing
