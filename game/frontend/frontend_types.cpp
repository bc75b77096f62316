#include "engine/data/declaration.hpp"
#include "game/frontend/frontend.hpp"
#include "game/state/state.hpp"

namespace game {

void register_frontend_types() {
    using M = MainMenuScript;
    engine::declare_type<M>("MainMenuScript")
        .field("loadingText", &M::loadingText)
        .field("loadingBar", &M::loadingBar)
        .field("loading", &M::loading)
        .field("ExitPanel", &M::ExitPanel)
        .field("MainMenuPanel", &M::MainMenuPanel)
        .field("LevelSelection", &M::LevelSelection)
        .field("PrivacySubPanel", &M::PrivacySubPanel)
        .field("Playbtn", &M::Playbtn)
        .field("RateBtn", &M::RateBtn)
        .field("Morebtn", &M::Morebtn)
        .field("ExitBtn", &M::ExitBtn)
        .field("PrivacyBtn", &M::PrivacyBtn)
        .op("OnPlayButtonClicked", &M::OnPlayButtonClicked)
        .op("OnRateButtonClicked", &M::OnRateButtonClicked)
        .op("OnMoreButtonClicked", &M::OnMoreButtonClicked)
        .op("OnExit", &M::OnExit)
        .op("OnClickYes", &M::OnClickYes)
        .op("OnClickNo", &M::OnClickNo)
        .op("OnClickPrivacy", &M::OnClickPrivacy)
        .op("OnClickCross", &M::OnClickCross)
        .op("OnBackToMain", &M::OnBackToMain)
        .op("Back", &M::Back)
        .op("SelectBtton", &M::SelectBtton)
        .op("Backtolevels", &M::Backtolevels)
        .op("OnOkay", &M::OnOkay)
        .op("ChangePlayer", &M::ChangePlayer)
        .op("ClickLeft", &M::ClickLeft)
        .op("ClickRight", &M::ClickRight)
        .op("OnClickContinue", &M::OnClickContinue)
        .op("OnClickNewGame", &M::OnClickNewGame)
        .op("OnReset", &M::OnReset)
        .op("LoadTheScene", &M::LoadTheScene)
        .op("startScene", &M::startScene)
        .op("GamePlay_Scene", &M::GamePlay_Scene)
        .op("Wheel", &M::Wheel)
        .op("OnOK", &M::OnOK);

    using L = LevelSelection;
    engine::declare_type<L>("LevelSelection")
        .field("Levels", &L::Levels)
        .field("UnlockedLevels", &L::UnlockedLevels)
        .field("Start_button", &L::Start_button)
        .field("EnvirponmentPanel", &L::EnvirponmentPanel)
        .field("GunSelectionPanel", &L::GunSelectionPanel)
        .field("GunsModels", &L::GunsModels)
        .field("BackMain", &L::BackMain)
        .op("Start_", &L::Start_)
        .op("Environmen_Sel", &L::Environmen_Sel)
        .op("backtoLevel", &L::backtoLevel)
        .op("SelectLevel", &L::SelectLevel)
        .op("LevelSelected", &L::LevelSelected)
        .op("Select_Env", &L::Select_Env)
        .op("Start_Game", &L::Start_Game)
        .op("Backtomain", &L::Backtomain);
    declare_level_array("LevelSelection", "Levels", &L::Levels);

    engine::declare_type<Guns_Selection>("Guns_Selection");

    engine::declare_type<SettingPanel>("SettingPanel")
        .field("MySLider", &SettingPanel::MySLider)
        .op("QualityFun", &SettingPanel::QualityFun)
        .op("Musicfun", &SettingPanel::Musicfun)
        .op("Soundfun", &SettingPanel::Soundfun);

    engine::declare_type<PopUp>("PopUp")
        .field("pop_up_panel", &PopUp::pop_up_panel)
        .field("text_to_show", &PopUp::text_to_show)
        .field("pop_up_text", &PopUp::pop_up_text);
    engine::declare_type<RateUS>("RateUS");
    engine::declare_type<MoreGames>("MoreGames");
    engine::declare_type<AdIcon_Handler>("AdIcon_Handler").field("AdIcon", &AdIcon_Handler::AdIcon);
    engine::declare_type<AdIcon_off>("AdIcon_off").field("AdIcon", &AdIcon_off::AdIcon);
    engine::declare_type<Adicon_disable>("Adicon_disable");
    engine::declare_type<fpsDisplay>("fpsDisplay").field("deltaTime", &fpsDisplay::deltaTime);
    engine::declare_type<MiniGameIndex>("MiniGameIndex");
    engine::declare_type<PanelSwitch>("PanelSwitch")
        .op("Show", &PanelSwitch::Show)
        .op("Hide", &PanelSwitch::Hide);
}

}  // namespace game
