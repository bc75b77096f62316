#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "game/services/MorvaneAds.hpp"
#include "game/services/QuillonNetworkHandlerDelegate.hpp"

#include <string>
#include <string_view>

namespace game {

/// The services' configuration stages, in order: the `Local` document among the streaming
/// assets (named by the stored text "GameId" followed by "UserDetails.xml"), then the `AGlobal`
/// and the `Global` documents of the promotion server, whose links earlier documents give. Each
/// server stage is one `NetworkHandler` with this component as its receiver; each answer is
/// deciphered with the services' key (`ads::PromoService`) and parsed into `MorvaneAds`.
///
/// The stage reached is process-wide: the start-up scene starts the sequence, and a runner in a
/// later scene (the main menu) goes on with a stage that the scene change cut short, so answers
/// that come after the start-up's deadline still update the promotion list. One runner works
/// at a time.
class ServicesConfig : public QuillonNetworkHandlerDelegate {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<ServicesConfig>& type);

    /// The stored text naming the shipped document, and the rest of its file name.
    static constexpr std::string_view kGameIdKey = "GameId";
    static constexpr std::string_view kLocalDocumentSuffix = "UserDetails.xml";

    /// Passed to `MorvaneAds::setConfig` by each server stage.
    bool debugMode = false;
    std::string packageName;
    std::string AppName;
    std::string AppBundleVersion;
    int screenOrientation = 0;

    /// Every stage has run in this process.
    static bool complete();
    /// The file name of the `Local` document.
    static std::string local_document_name();

    /// A stage received nothing: nothing is parsed, and the next stage runs.
    void NetworkCallFailure(std::string errorMsg) override;
    /// A stage's enciphered document: deciphered, parsed into the promotion list, then the next
    /// stage runs. Any failure is "Ads Not Initialized" and leaves the list as it was.
    void NetworkCallSuccess(std::string data) override;

    void on_start() override;

    /// Back to a fresh process: no stage run yet.
    static void reset();

private:
    void RunStage();
    void RunLocalStage();
    void StageEnded();
    void Parse(const std::string& data);

    static bool complete_;
    static engine::Handle<ServicesConfig> runner_;
};

}  // namespace game
