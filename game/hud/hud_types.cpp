#include "engine/data/declaration.hpp"
#include "game/hud/hud.hpp"
#include "game/state/state.hpp"

namespace game {

void register_hud_types() {
    using H = GamePlay_UI_Handler;
    engine::declare_type<H>("GamePlay_UI_Handler")
        .field("ObjectivePanel", &H::ObjectivePanel)
        .field("ObjectiveInfo", &H::ObjectiveInfo)
        .field("LevelInfo", &H::LevelInfo)
        .field("IntialObjects", &H::IntialObjects)
        .field("controllerObjects", &H::controllerObjects)
        .field("HeliCopter", &H::HeliCopter)
        .field("successPanel", &H::successPanel)
        .field("failedPanel", &H::failedPanel)
        .field("pausedPanel", &H::pausedPanel)
        .field("loadingPanel", &H::loadingPanel)
        .field("failedText", &H::failedText)
        .field("CrossHair_Image", &H::CrossHair_Image)
        .field("loadingimage", &H::loadingimage)
        .field("HuntedAnimal", &H::HuntedAnimal)
        .field("kills", &H::kills)
        .field("GunsModel", &H::GunsModel)
        .field("GunsBolt", &H::GunsBolt)
        .field("DummyGuns", &H::DummyGuns)
        .field("hitText", &H::hitText)
        .field("ScoreText", &H::ScoreText)
        .field("ZoomText", &H::ZoomText)
        .field("BloodImage", &H::BloodImage)
        .op("OnObjectiveOk", &H::OnObjectiveOk)
        .op("Complete_level", &H::Complete_level)
        .op("Level_Failed", &H::Level_Failed)
        .op("OnTapPause", &H::OnTapPause)
        .op("OnTapResume", &H::OnTapResume)
        .op("OnTapNext", &H::OnTapNext)
        .op("OnTapRestart", &H::OnTapRestart)
        .op("OnTapRestart_Success", &H::OnTapRestart_Success)
        .op("OnTapHome", &H::OnTapHome)
        .op("HeadShotScore", &H::HeadShotScore)
        .op("BodyShotScore", &H::BodyShotScore)
        .op("hitText_Off", &H::hitText_Off)
        .op("text_off", &H::text_off)
        .op("Lev_Fail_Text", &H::Lev_Fail_Text)
        .op("Lev_Fail_Wait", &H::Lev_Fail_Wait)
        .op("Level_Completed", &H::Level_Completed)
        .op("Lev_Com_Wait", &H::Lev_Com_Wait)
        .op("Loading_off", &H::Loading_off);

    engine::declare_type<TypingText>("TypingText")
        .field("TimePause", &TypingText::TimePause)
        .field("Complete_Text", &TypingText::Complete_Text)
        .field("CharText", &TypingText::CharText)
        .field("DlgBar_Text", &TypingText::DlgBar_Text)
        .op("ShowDlgBar", &TypingText::ShowDlgBar);

    declare_level_array("GamePlay_UI_Handler", "LevelInfo", &H::LevelInfo);
    declare_level_array("GamePlay_UI_Handler", "kills", &H::kills);
    declare_rifle_array("GamePlay_UI_Handler", "GunsModel", &H::GunsModel);
    declare_rifle_array("GamePlay_UI_Handler", "GunsBolt", &H::GunsBolt);
    declare_rifle_array("GamePlay_UI_Handler", "DummyGuns", &H::DummyGuns);
}

}  // namespace game
