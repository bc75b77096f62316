/*
 * Works through the promotion documents one stage at a time: the local asset, then `AGlobal`, then
 * `Global`, which is not the enum's numeric order. `RunStage` gets a document or fails to, one of
 * the two `NetworkCall` methods takes the outcome, and both finish in `StageEnded`, which moves
 * `MorvaneAds::xmlType` on and schedules the next run. The stage, `complete_` and `runner_` are
 * static, so progress is not tied to one component.
 */
#include "game/services/ServicesConfig.hpp"

#include "engine/io/io.hpp"
#include "game/services/NetworkHandler.hpp"
#include "game/services/UtilsSdk.hpp"
#include "game/state/state.hpp"
#include "game/state/statics.hpp"
#include "kits/ads/ads.hpp"

namespace game {

bool ServicesConfig::complete_ = false;
engine::Handle<ServicesConfig> ServicesConfig::runner_;

namespace {

[[maybe_unused]] const bool reset_added = add_static_reset(&ServicesConfig::reset);

void not_initialized(std::string_view why) {
    engine::log::info("Ads Not Initialized");
    engine::log::debug(why);
}

}  // namespace

bool ServicesConfig::complete() { return complete_; }

void ServicesConfig::reset() {
    complete_ = false;
    runner_ = nullptr;
}

std::string ServicesConfig::local_document_name() {
    return Prefs::get_string(kGameIdKey) + std::string(kLocalDocumentSuffix);
}

void ServicesConfig::on_start() {
    // One component at a time runs the stages; another can take over only once the handle is
    // empty, and it continues from the stage held in `xmlType`.
    if (complete_ || runner_) return;
    runner_ = this;
    RunStage();
}

void ServicesConfig::RunStage() {
    if (MorvaneAds::xmlType == XML::Local) {
        RunLocalStage();
        return;
    }
    auto handler = NetworkHandler::create(*this);
    // A request, if one is possible, is sent inside this call, so `requestSent()` can be read
    // right after it.
    MorvaneAds::setConfig(debugMode, packageName, AppName, AppBundleVersion, *handler, screenOrientation);
    // Offline, or no web loader: no answer will come, so the stage is over now.
    if (!handler->requestSent()) NetworkCallFailure("no request was sent");
}

void ServicesConfig::RunLocalStage() {
    // For the server stages `setConfig` sets this switch, but the local stage does not go through
    // it.
    UtilsSdk::isDebugOn = debugMode;
    const auto* io = world().find_service<engine::Io>();
    if (!io) {
        NetworkCallFailure("no streaming assets in this world");
        return;
    }
    auto text = io->streaming_assets().read_text(local_document_name());
    if (!text) {
        NetworkCallFailure(text.error());
        return;
    }
    NetworkCallSuccess(std::move(text).value());
}

void ServicesConfig::NetworkCallFailure(std::string errorMsg) {
    engine::log::debug("promotion: stage received nothing: " + errorMsg);
    // Being non-zero, this lets `StageEnded` move on from `AGlobal` even though nothing arrived.
    MorvaneAds::isadIDS_loadcounter = 1;
    StageEnded();
}

void ServicesConfig::NetworkCallSuccess(std::string data) {
    try {
        // A document that cannot be read must not halt the sequence, so the handlers below only
        // log and `StageEnded` runs either way.
        Parse(data);
    } catch (const std::exception& e) {
        not_initialized(e.what());
    } catch (...) {
        not_initialized("promotion document: unknown failure");
    }
    StageEnded();
}

void ServicesConfig::Parse(const std::string& data) {
    const auto* service = world().find_service<ads::PromoService>();
    if (!service || !service->settings().key) {
        MorvaneAds::isadIDS_loadcounter = 1;
        return not_initialized("promotion document: the services have no key");
    }
    auto plain = ads::decipher_promo_document(data, *service->settings().key);
    if (!plain) {
        MorvaneAds::isadIDS_loadcounter = 1;
        return not_initialized("promotion document: " + plain.error());
    }
    // Set before `parseIDs`, whose result is not used: a deciphered document that it refuses still
    // counts as an answer.
    MorvaneAds::isadIDS_loadcounter = 2;
    const auto* io = world().find_service<engine::Io>();
    PromoListSettings list{.phone_branch = service->settings().phone_branch, .is_installed = {}};
    // The plain `io` pointer is enough, because the function is called only during `parseIDs`.
    // Without `io` it stays unset and apps count as not installed.
    if (io) list.is_installed = [io](const std::string& package) { return io->installed_apps().is_installed(package); };
    MorvaneAds::parseIDs(plain.value(), list);
}

void ServicesConfig::StageEnded() {
    switch (MorvaneAds::xmlType) {
        case XML::Local: MorvaneAds::xmlType = XML::AGlobal; break;
        case XML::AGlobal:
            // At 0 the stage stays `AGlobal` and runs again; 1 and 2 both lead on to `Global`,
            // which starts from a cleared counter.
            if (MorvaneAds::isadIDS_loadcounter != 0) {
                MorvaneAds::xmlType = XML::Global;
                MorvaneAds::isadIDS_loadcounter = 0;
            }
            break;
        case XML::Global:
            // Nothing more is scheduled, and until `reset` a later component's `on_start` returns
            // at once.
            complete_ = true;
            engine::log::info("Globalxml type complete");
            return;
    }
    // Next frame, not from inside the routine that delivered this answer.
    schedule(0.0, [this] { RunStage(); }, engine::Clock::real, "RunStage");
}

void ServicesConfig::declare(engine::Declaration<ServicesConfig>& type) {
    type.field("debugMode", &ServicesConfig::debugMode)
        .field("packageName", &ServicesConfig::packageName)
        .field("AppName", &ServicesConfig::AppName)
        .field("AppBundleVersion", &ServicesConfig::AppBundleVersion)
        .field("screenOrientation", &ServicesConfig::screenOrientation);
}

}  // namespace game
