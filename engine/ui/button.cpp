#include "engine/ui/button.hpp"

namespace engine {

bool Button::click() {
    if (!accepts_input()) return false;
    on_click.invoke();
    return true;
}

}  // namespace engine
