#pragma once
#include "engine/core/core.hpp"

#include <string>

namespace game {

/// The receiver of a `NetworkHandler`'s one answer. The handler's waiting routine runs on the
/// receiver's object and calls one of the two operations on the game thread.
class QuillonNetworkHandlerDelegate : public engine::Component {
public:
    /// The request failed; `errorMsg` says why (a transport error, an HTTP status, or "No Ad File
    /// Found").
    virtual void NetworkCallFailure(std::string errorMsg) = 0;
    /// The answer's body, bytes unchanged.
    virtual void NetworkCallSuccess(std::string data) = 0;
};

}  // namespace game
