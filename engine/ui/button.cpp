#include "engine/ui/button.hpp"

namespace engine {

bool Button::click() {
    if (!accepts_input()) return false;
    run_bindings(click_bindings, object());
    clicked.invoke();
    return true;
}

}  // namespace engine
