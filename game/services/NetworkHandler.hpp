#pragma once
#include "engine/core/core.hpp"
#include "game/services/QuillonNetworkHandlerDelegate.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class WebRequest;
}

namespace game {

/// Fetches one configuration document with one GET and hands the answer, or why there is none,
/// to its receiver. One handler serves exactly one request; it is kept alive by its waiting
/// routine until the answer is delivered, and holds no receiver afterwards.
class NetworkHandler : public std::enable_shared_from_this<NetworkHandler> {
public:
    /// The body text that marks a server page standing in for a missing document.
    static constexpr std::string_view kSiteInfo = "site-info";
    /// The longest part of a body that a diagnostic line carries, in characters.
    static constexpr std::size_t kLoggedBodyChars = 500;

    /// A handler answering to `receiver`, with an empty `url`.
    static std::shared_ptr<NetworkHandler> create(QuillonNetworkHandlerDelegate& receiver);

    /// The link to fetch.
    std::string url;
    /// The receiver; empty once the answer was delivered.
    engine::Handle<QuillonNetworkHandlerDelegate> networkDelegate;

    /// Takes the link of the current configuration stage: `MorvaneAds::UR` for `Global`,
    /// `MorvaneAds::AUR` for `AGlobal`; `Local` leaves `url` as it is.
    void seturl();
    /// Sends the request when the network is reachable; otherwise writes "Internet Not
    /// Available..." (whatever the debug switch). `value` is not used.
    void Package(std::string_view value);
    /// Starts the GET of `url` and the waiting routine on the receiver's object.
    void SendRequest();

    /// True once `SendRequest` started a request (and its waiting routine).
    bool requestSent() const { return sent_; }

private:
    explicit NetworkHandler(QuillonNetworkHandlerDelegate& receiver) : networkDelegate(receiver) {}
    // `self` keeps the handler alive while its routine waits. A member, not a static: clang 14
    // cannot build a free coroutine under the fuzz preset's sanitizers.
    engine::Routine WaitForAnswer(std::shared_ptr<NetworkHandler> self,
                                  std::shared_ptr<engine::WebRequest> request);
    /// Hands the finished request's answer, or why there is none, to the receiver.
    void Deliver(const engine::WebRequest& request);

    bool sent_ = false;
};

}  // namespace game
