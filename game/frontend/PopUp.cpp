#include "game/frontend/PopUp.hpp"

namespace game {

void PopUp::on_enable() {
    if (engine::SceneObject* panel = pop_up_panel.get()) panel->set_active(true);
    if (engine::Text* text = pop_up_text.get()) text->set_text(text_to_show);
}

}  // namespace game
