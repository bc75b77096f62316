#pragma once
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

/// A push button: a tap on it, or a press by name from scripted input, runs `on_click`.
class Button : public Selectable {
public:
    UiEvent<> on_click;

    /// Runs `on_click` when the button accepts input; returns whether it did.
    bool click();
    void on_tap(Vec2) override { click(); }
};

}  // namespace engine
