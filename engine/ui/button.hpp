#pragma once
#include "engine/data/declare.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/ui_event.hpp"

#include <cstdint>
#include <vector>

namespace engine {

/// A push button: a tap on it, or a press by name from scripted input, runs its scene-bound
/// calls and then the code listeners of `clicked`.
///
/// A button can also be held (a hold-to-act control): the first pointer that goes down on it
/// presses it (`pressed`), and it is released (`released`) when the last pointer holding it
/// goes up or slides off it, or at once when it stops taking input (disabled, hidden, made not
/// interactable, destroyed). Each event runs its scene-bound calls, then its code listeners.
class Button : public Control {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<Button>& type);

    /// Designer-set calls, run first on every click.
    std::vector<OperationBinding> click_bindings;
    UiEvent<> clicked;
    /// Designer-set calls, run first when the button is pressed and when it is released.
    std::vector<OperationBinding> press_bindings;
    std::vector<OperationBinding> release_bindings;
    UiEvent<> pressed;
    UiEvent<> released;

    /// Clicks when the button accepts input; returns whether it did.
    bool click();
    void on_tap(Vec2) override { click(); }

    /// Pointer `pointer` goes down on the button: the first holder presses it. False, and
    /// nothing held, when the button does not accept input.
    bool pointer_down(int64_t pointer);
    /// Pointer `pointer` lets go: the last holder releases the button. A pointer that does not
    /// hold it changes nothing.
    void pointer_up(int64_t pointer);
    /// Every holder lets go; released if it was held.
    void release_all();
    /// Some pointer holds the button down.
    bool held() const { return !holders_.empty(); }
    bool held_by(int64_t pointer) const;

    void on_disable() override { release_all(); }

protected:
    void on_input_lost() override { release_all(); }

private:
    std::vector<int64_t> holders_;
};

}  // namespace engine
