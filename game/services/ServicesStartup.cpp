/*
 * Runs the start-up scene as one routine: splash, consent when no answer is stored, a wait for the
 * configuration stages, then the front end. The consent buttons and the routine share only the
 * stored answer: a button writes it, and the routine polls for it. The deadline is fixed before
 * the splash, so splash and consent time count against it.
 */
#include "game/services/ServicesStartup.hpp"

#include "engine/data/data.hpp"
#include "game/services/ServicesConfig.hpp"
#include "game/state/state.hpp"

namespace game {

// A stored value other than the two answers, such as 0 or 3, counts as unanswered and brings the
// consent screen up again.
bool ServicesStartup::answered() {
    const int32_t stored = Prefs::get_int(kConsentKey, 0);
    return stored == kAccepted || stored == kDeclined;
}

bool ServicesStartup::accepted() { return Prefs::get_int(kConsentKey, 0) == kAccepted; }

void ServicesStartup::on_start() {
    if (engine::SceneObject* consent = ConsentPanel.get()) consent->set_active(false);
    if (engine::Text* label = PrivacyLabel.get()) label->set_text(privacyText);
    start_routine(Stages());
}

engine::Routine ServicesStartup::Stages() {
    // With the default values the splash leaves 2.5 of the 4 seconds to the configuration; a
    // consent screen read for 10 seconds leaves none, and the front end loads at once.
    const double deadline = time().real_time() + configSeconds;
    if (engine::SceneObject* splash = SplashPanel.get()) splash->set_active(true);
    co_await engine::real_seconds(splashSeconds);
    if (engine::SceneObject* splash = SplashPanel.get()) splash->set_active(false);
    // Without a panel there is no button to end the wait below, which has no deadline, so the step
    // is skipped and the answer stays unset.
    if (!answered() && ConsentPanel) {
        ConsentPanel->set_active(true);
        co_await engine::until([] { return answered(); });
        if (engine::SceneObject* consent = ConsentPanel.get()) consent->set_active(false);
    }
    // The stages run beside the splash and the consent; later answers reach the menu's runner.
    co_await engine::until([this, deadline] { return ServicesConfig::complete() || time().real_time() >= deadline; });
    engine::load_scene(world(), kFrontEndBuildIndex);
}

void ServicesStartup::AcceptConsent() { answer(kAccepted); }

void ServicesStartup::DeclineConsent() { answer(kDeclined); }

void ServicesStartup::answer(int32_t value) {
    Prefs::set_int(kConsentKey, value);
    engine::log::info(value == kAccepted ? "consent accepted" : "consent declined");
}

void ServicesStartup::declare(engine::Declaration<ServicesStartup>& type) {
    type.field("splashSeconds", &ServicesStartup::splashSeconds, engine::non_negative())
        .field("configSeconds", &ServicesStartup::configSeconds, engine::non_negative())
        .field("SplashPanel", &ServicesStartup::SplashPanel)
        .field("ConsentPanel", &ServicesStartup::ConsentPanel)
        .field("PrivacyLabel", &ServicesStartup::PrivacyLabel)
        .field("privacyText", &ServicesStartup::privacyText)
        .op("AcceptConsent", &ServicesStartup::AcceptConsent)
        .op("DeclineConsent", &ServicesStartup::DeclineConsent);
}

}  // namespace game
