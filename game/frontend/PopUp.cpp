/*
 * Activates the panel first and then writes the message into its text, on each enable; an unset
 * panel or text is skipped independently.
 */
#include "game/frontend/PopUp.hpp"

namespace game {

void PopUp::on_enable() {
    if (engine::SceneObject* panel = pop_up_panel.get()) panel->set_active(true);
    if (engine::Text* text = pop_up_text.get()) text->set_text(text_to_show);
}

void PopUp::declare(engine::Declaration<PopUp>& type) {
    type.field("pop_up_panel", &PopUp::pop_up_panel)
        .field("text_to_show", &PopUp::text_to_show)
        .field("pop_up_text", &PopUp::pop_up_text);
}

}  // namespace game
