#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

/// The services' start-up scene, in stages: the splash with the game's name, on the first run
/// the consent screen with the privacy text, the services' configuration stages, then the load
/// of the front end (build index 2) once the stages are done or their deadline has passed. The player's answer is kept in the services' own stored
/// key, apart from the game's progress, and the ads facade initialises the ad service with it.
class ServicesStartup : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<ServicesStartup>& type);

    /// The services' own stored key: 0 not asked yet, `kAccepted` or `kDeclined`.
    static constexpr std::string_view kConsentKey = "QuillonSdk.Consent";
    static constexpr int32_t kAccepted = 1;
    static constexpr int32_t kDeclined = 2;
    /// The scene the start-up ends with.
    static constexpr int kFrontEndBuildIndex = 2;

    /// Real seconds the splash shows.
    float splashSeconds = 1.5f;
    /// Real seconds from the start within which the configuration stages (`ServicesConfig`)
    /// may still hold the menu back; a slow or absent server never holds it longer.
    float configSeconds = 4.0f;
    engine::Handle<engine::SceneObject> SplashPanel;
    /// Shown on the first run until the player answers.
    engine::Handle<engine::SceneObject> ConsentPanel;
    /// Where the privacy text goes, and the text.
    engine::Handle<engine::Text> PrivacyLabel;
    std::string privacyText;

    /// The consent screen's buttons.
    void AcceptConsent();
    void DeclineConsent();

    /// The consent screen has been answered (on this or an earlier run).
    static bool answered();
    /// The stored answer is an acceptance.
    static bool accepted();

    void on_start() override;

private:
    engine::Routine Stages();
    void answer(int32_t value);
};

}  // namespace game
