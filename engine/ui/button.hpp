#pragma once
#include "engine/ui/control.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

/// A push button: a tap on it, or a press by name from scripted input, runs its scene-bound
/// calls and then the code listeners of `clicked`.
class Button : public Control {
public:
    /// Designer-set calls, run first on every click.
    std::vector<OperationBinding> click_bindings;
    UiEvent<> clicked;

    /// Clicks when the button accepts input; returns whether it did.
    bool click();
    void on_tap(Vec2) override { click(); }
};

}  // namespace engine
