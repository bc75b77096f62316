/*
 * Carries one promotion request from link to answer. `seturl` has to choose the link before
 * `Package` checks the network and `SendRequest` starts the GET, together with a coroutine on the
 * receiver's object. When the request finishes, `Deliver` turns it into a single failure or
 * success call on the receiver.
 */
#include "game/services/NetworkHandler.hpp"

#include "engine/net/net.hpp"
#include "game/services/MorvaneAds.hpp"
#include "game/services/UtilsSdk.hpp"

namespace game {

std::shared_ptr<NetworkHandler> NetworkHandler::create(QuillonNetworkHandlerDelegate& receiver) {
    return std::shared_ptr<NetworkHandler>(new NetworkHandler(receiver));
}

void NetworkHandler::seturl() {
    switch (MorvaneAds::xmlType) {
        case XML::Global: url = MorvaneAds::UR; break;
        case XML::AGlobal: url = MorvaneAds::AUR; break;
        case XML::Local: break;
    }
}

void NetworkHandler::Package(std::string_view /*value*/) {
    QuillonNetworkHandlerDelegate* receiver = networkDelegate.get();
    if (receiver && UtilsSdk::isInternetConnected(receiver->world())) {
        SendRequest();
        return;
    }
    engine::log::info("Internet Not Available...");
}

void NetworkHandler::SendRequest() {
    QuillonNetworkHandlerDelegate* receiver = networkDelegate.get();
    if (!receiver || sent_) return;
    auto* net = receiver->world().find_service<engine::Net>();
    if (!net) {
        // `sent_` stays false here; `ServicesConfig::RunStage` reads that through `requestSent()`
        // and ends the stage itself.
        engine::log::warn("promotion: no web loader in this world; nothing is fetched");
        return;
    }
    auto request = net->get(url);
    UtilsSdk::Log("URL is: " + url);
    sent_ = true;
    receiver->start_routine(WaitForAnswer(shared_from_this(), std::move(request)));
}

// `self` is taken by value, so the coroutine's frame shares ownership and the handler outlives the
// caller's own pointer, which `RunStage` drops on returning.
engine::Routine NetworkHandler::WaitForAnswer(std::shared_ptr<NetworkHandler> self,
                                              std::shared_ptr<engine::WebRequest> request) {
    co_await request;
    self->Deliver(*request);
}

void NetworkHandler::Deliver(const engine::WebRequest& request) {
    QuillonNetworkHandlerDelegate* receiver = networkDelegate.get();
    // Cleared before the call: the receiver may start the next stage from inside it.
    networkDelegate = nullptr;
    // The receiver may have gone while the request was under way; the answer is then dropped.
    if (!receiver) return;
    if (request.failed()) {
        UtilsSdk::Log("WWW Error: " + request.error());
        receiver->NetworkCallFailure(request.error());
    } else if (request.text().find(kSiteInfo) != std::string::npos) {
        UtilsSdk::Log("URL is: " + url);
        receiver->NetworkCallFailure("No Ad File Found");
    } else {
        UtilsSdk::Log("WWW Ok!: " + request.text().substr(0, kLoggedBodyChars));
        receiver->NetworkCallSuccess(request.text());
    }
}

}  // namespace game
