#include "game/services/services.hpp"

namespace game {

void register_services_types() {
    engine::register_type<QuillonAds>("QuillonAds");
    engine::register_type<QuillonIconAd>("QuillonIconAd");

    using S = ServicesStartup;
    engine::declare_type<S>("ServicesStartup")
        .field("splashSeconds", &S::splashSeconds)
        .field("SplashPanel", &S::SplashPanel)
        .field("ConsentPanel", &S::ConsentPanel)
        .field("PrivacyLabel", &S::PrivacyLabel)
        .field("privacyText", &S::privacyText)
        .op("AcceptConsent", &S::AcceptConsent)
        .op("DeclineConsent", &S::DeclineConsent);

    using W = RewardWheel;
    engine::declare_type<W>("RewardWheel")
        .field("prizeCurrency", &W::prizeCurrency)
        .field("prizeAmount", &W::prizeAmount)
        .field("spinCost", &W::spinCost)
        .field("WheelDisc", &W::WheelDisc)
        .field("SpinLabel", &W::SpinLabel)
        .field("ResultText", &W::ResultText)
        .field("BalanceText", &W::BalanceText)
        .op("Spin", &W::Spin)
        .op("BackToMenu", &W::BackToMenu);
}

}  // namespace game
