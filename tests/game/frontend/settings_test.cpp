// The settings panel of the shipped front end and the small components: the quality slider,
// the sound and music switches, the frame-time overlay, the pop-up and the ad-icon switches.
#include "engine/input/input.hpp"
#include "tests/game/frontend/front_end_fixture.hpp"

namespace game::testing {
namespace {

// Adds to FrontEnd the way from the main menu into the shipped settings panel. SettingPanel's
// flags are static, so they live on when a test opens a new scene, while the objects found by name
// do not.
class Settings : public FrontEnd {
protected:
    // Loads the main menu anew on each call, so pointers into the scene from before the call must
    // not be used after it. A failed ASSERT leaves only this helper, not the test that called it.
    void open_settings() {
        open("MainMenu");
        tap("SettingsButton");
        ASSERT_TRUE(visible("SettingsPanel"));
    }
    // Looked up on each call because opening a scene replaces the panel. It dereferences the
    // result of find, so open_settings has to come first.
    SettingPanel& panel() { return *find("SettingsPanel")->get<SettingPanel>(); }
};

TEST_F(Settings, TheQualitySliderSelectsTheLevelTruncatedAndHeldInRange) {
    struct Case {
        float value;
        int level;
    };
    open_settings();
    // The fraction is cut off, not rounded: 2.9 gives level 2 and 1.99 gives 1. Values outside the
    // range are held at its ends, so 7.0 gives 2 and -1.0 gives 0.
    for (const Case c : {Case{2.9f, 2}, Case{0.5f, 0}, Case{1.0f, 1}, Case{1.99f, 1}, Case{7.0f, 2},
                         Case{-1.0f, 0}}) {
        SCOPED_TRACE(c.value);
        // Called directly and not through the slider, so that values beyond the slider's ends can
        // be passed too.
        panel().QualityFun(c.value);
        EXPECT_EQ(world().service<engine::GraphicsQuality>().level(), c.level);
    }
}

TEST_F(Settings, ATapOnTheSliderAppliesItsLevelAtOnceAndTheLevelsDifferInWhatTheyDraw) {
    open_settings();
    auto* slider = find("QualitySlider")->get<engine::Slider>();
    const engine::Rect r = find("QualitySlider")->get<engine::UiTransform>()->screen_rect();
    // The tap lies one unit inside the left edge, so that it hits the slider, and must still give
    // exactly 0.
    engine::ui_tap(world().scene(), {r.x + 1.0f, r.y + r.height / 2});
    EXPECT_EQ(slider->value(), 0.0f);
    // This reference is kept across the second tap and compared with the full level below, so each
    // level needs a QualityLevel of its own and not one shared object that is rewritten.
    const engine::QualityLevel& fast = engine::quality_of(world());
    EXPECT_EQ(world().service<engine::GraphicsQuality>().level(), 0);
    EXPECT_FALSE(fast.fog);
    EXPECT_FALSE(fast.screen_effects);
    // One unit short of the right edge must still reach level 2. As the level is truncated, a
    // value of 1.99 would only give level 1.
    engine::ui_tap(world().scene(), {r.x + r.width - 1.0f, r.y + r.height / 2});
    const engine::QualityLevel& full = engine::quality_of(world());
    EXPECT_TRUE(full.fog && full.particles && full.screen_effects);
    EXPECT_GT(full.max_lights, fast.max_lights);
    // The level outlives the scene.
    open("MainMenu");
    EXPECT_EQ(world().service<engine::GraphicsQuality>().level(), 2);
}

TEST_F(Settings, TheMusicAndSoundSwitchesLookOnOrOffAsATapLeavesThem) {
    struct Case {
        const char* button;
        const char* on;
        const char* off;
    };
    for (const Case c : {Case{"MusicButton", "MUSIC: ON", "MUSIC: OFF"}, Case{"SoundButton", "SOUND: ON", "SOUND: OFF"}}) {
        SCOPED_TRACE(c.button);
        // The menu is opened again for each switch, so the second case starts from a newly loaded
        // panel.
        open_settings();
        const std::string label = std::string(c.button) + "Label";
        // Both lambdas search the scene on each call and return the current state. The tint comes
        // back as a copy, so on_tint keeps the first colour while the image changes.
        auto caption = [&] { return find(label)->get<engine::Text>()->text(); };
        auto tint = [&] { return find(c.button)->get<engine::UiImage>()->color; };
        EXPECT_EQ(caption(), c.on);
        const engine::Color on_tint = tint();
        tap(c.button);
        EXPECT_EQ(caption(), c.off);
        // The sum of the three channels stands for brightness, so the check does not depend on the
        // exact colours.
        EXPECT_LT(tint().r + tint().g + tint().b, on_tint.r + on_tint.g + on_tint.b) << "off looks dimmer";
        tap(c.button);
        EXPECT_EQ(caption(), c.on);
        EXPECT_EQ(tint().g, on_tint.g);
        tap("SettingsCloseButton");
    }
}

TEST_F(Settings, TheSoundSwitchLooksOnOnceALevelStartHasLiftedThePause) {
    open_settings();
    tap("SoundButton");
    EXPECT_EQ(find("SoundButtonLabel")->get<engine::Text>()->text(), "SOUND: OFF");
    // What the player hears: the gameplay bootstrap lifts the pause, the switch still says off.
    world().service<engine::Audio>().set_paused(false);
    // The caption is brought up to date by a frame, not by the call that lifts the pause.
    frames(1);
    // The flag is true after the press that turned the sound off and stays so here. The caption
    // nevertheless says ON, because it follows the audio pause and not the flag.
    EXPECT_TRUE(SettingPanel::issound);
    EXPECT_EQ(find("SoundButtonLabel")->get<engine::Text>()->text(), "SOUND: ON");
}

TEST_F(Settings, SoundOffIsLiftedByALevelStartAndTheNextPressOnlyClearsTheSwitch) {
    open_settings();
    tap("SoundButton");
    EXPECT_TRUE(SettingPanel::issound);
    EXPECT_TRUE(world().service<engine::Audio>().paused());
    // The gameplay bootstrap lifts the pause whatever the switch says.
    world().service<engine::Audio>().set_paused(false);
    // The first press set the flag and paused the audio, and the pause has since been lifted from
    // outside. This press therefore only takes the flag back to false, and it needs the next one
    // to pause the audio again.
    tap("SoundButton");
    EXPECT_FALSE(SettingPanel::issound);
    EXPECT_FALSE(world().service<engine::Audio>().paused());
    tap("SoundButton");
    EXPECT_TRUE(world().service<engine::Audio>().paused());
}

TEST_F(Settings, TheMusicSwitchFlipsItsFlag) {
    open_settings();
    tap("MusicButton");
    // True means that the music is switched off, so the flag goes from false to true and back over
    // the two taps.
    EXPECT_TRUE(SettingPanel::ismusic);
    tap("MusicButton");
    EXPECT_FALSE(SettingPanel::ismusic);
}

TEST_F(Settings, TheMusicSwitchStopsAndStartsTheMenuMusicAndTheChoiceHoldsInTheNextScene) {
    const auto sounds = shipped_assets() / "sounds";
    const auto loaded = engine::load_wav_file(sounds / "menu_music.wav", "menu_music");
    ASSERT_TRUE(loaded.ok());
    // The clip has to be in the library before the menu is opened, because the scene's music
    // source refers to it by the name menu_music.
    engine::sound_library().add(loaded.value());
    open_settings();
    // Searched on each call, since the test opens a second scene that has a Music object of its
    // own.
    auto music = [&] { return find("Music")->get<engine::AudioSource>(); };
    ASSERT_NE(music()->clip(), nullptr);
    EXPECT_EQ(music()->clip()->name(), "menu_music");
    EXPECT_TRUE(music()->loop);
    EXPECT_TRUE(music()->is_playing()) << "on from the first frames";

    tap("MusicButton");
    EXPECT_TRUE(SettingPanel::ismusic);
    EXPECT_FALSE(music()->is_playing()) << "stopped at once";
    // Further frames show that nothing which follows the switch from frame to frame starts the
    // music again.
    frames(5);
    EXPECT_FALSE(music()->is_playing());

    // The new scene brings a new audio source. The choice reaches it through the static flag,
    // which is still true.
    open("MainMenu");
    frames(5);
    EXPECT_FALSE(music()->is_playing()) << "the next scene's music keeps the choice";
    tap("SettingsButton");
    tap("MusicButton");
    EXPECT_FALSE(SettingPanel::ismusic);
    EXPECT_TRUE(music()->is_playing());
}

// Builds single components by hand in an empty world, without the shipped scenes. The presentation
// is installed in the constructor, before a test body asks for services or creates objects.
class SmallPanels : public GameFixture {
protected:
    SmallPanels() { engine::install_presentation(world()); }
};

TEST_F(SmallPanels, SceneMusicWaitsOutTheAudioPauseAndFollowsTheSwitchEveryFrame) {
    engine::Audio& audio = world().service<engine::Audio>();
    engine::SceneObject& o = object("Music");
    auto& source = o.add<engine::AudioSource>();
    // The clip's name is the key under which the recorder counts starts further down.
    source.set_clip(engine::SoundClip::tone("tune", 440.0, 2.0));
    source.loop = true;
    o.add<SceneMusic>();

    // A level loads with sound paused: the music starts once the pause is lifted.
    audio.set_paused(true);
    frames(3);
    // The start itself is put off during the pause. It is not a start that is merely held silent,
    // so the recorder sees the first one only after the pause is lifted.
    EXPECT_FALSE(source.is_playing());
    audio.set_paused(false);
    frames(1);
    EXPECT_TRUE(source.is_playing());
    ASSERT_NE(audio.recorder(), nullptr);
    EXPECT_EQ(audio.recorder()->start_count("tune"), 1);

    // Held by the sound switch's pause, it is not started a second time.
    audio.set_paused(true);
    frames(3);
    audio.set_paused(false);
    frames(3);
    // A pause keeps the running playback, so lifting it continues the same one and the count stays
    // at 1.
    EXPECT_EQ(audio.recorder()->start_count("tune"), 1);

    // The switch set elsewhere (another scene's panel) is followed on the next frame.
    SettingPanel::ismusic = true;
    frames(1);
    EXPECT_FALSE(source.is_playing());
    SettingPanel::ismusic = false;
    frames(1);
    EXPECT_TRUE(source.is_playing());
    // The music switch stops the source, unlike the pause, so switching it back on is a real new
    // start and the count goes from 1 to 2.
    EXPECT_EQ(audio.recorder()->start_count("tune"), 2);
}

TEST_F(SmallPanels, TheOverlaySettlesOnTheFrameTimeInARectangleScaledByTheScreenHeight) {
    world().service<engine::Screen>().set_size(1920, 1080);
    auto& fps = object("Fps").add<fpsDisplay>();
    // The shown time approaches the real frame time gradually, so the test gives it 120 frames. A
    // frame of 1/60 s is 16.67 ms, shown as 16.7 ms and 60 fps.
    frames(120);
    EXPECT_NEAR(fps.deltaTime, 1.0 / 60.0, 1e-4);
    EXPECT_EQ(fps.text(), "16.7 ms (60 fps)");
    const engine::OverlayLabel* label = world().service<engine::Overlay>().find("ms (");
    ASSERT_NE(label, nullptr);
    // With a height of 1080, a fiftieth is 21.6, of which the whole part 21 is expected. The font
    // size 108 below is a tenth of the height, and the width is the full 1920.
    EXPECT_EQ(label->rect.height, 21.0f);
    EXPECT_EQ(label->rect.width, 1920.0f);
    EXPECT_EQ(label->font_size, 108);
}

TEST_F(SmallPanels, APopUpShowsItsPanelWithItsMessage) {
    engine::SceneObject& panel = object("Panel");
    panel.set_active(false);
    auto& text = object("Message", &panel).add<engine::Text>();
    engine::SceneObject& host = object("PopUpHost");
    // The host is inactive while the component is added and its fields are filled, so that the
    // pop-up meets a complete set of fields when the host is switched on.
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
    // Both hosts are switched off before they get their component, so the icon pointer is set
    // before the first activation. The checks follow without a frame in between, so the icon has
    // to change during set_active itself.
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
    // Switched on by hand, so that the second component has something to switch off. It hides the
    // icon when its host appears, the opposite of the first one.
    icon.set_active(true);
    without.set_active(true);
    EXPECT_FALSE(icon.active_self());
}

}  // namespace
}  // namespace game::testing
