#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <string>

namespace game {

/// A text pop-up: when its object becomes active it shows its panel with its message.
class PopUp : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<PopUp>& type);

    engine::Handle<engine::SceneObject> pop_up_panel;
    std::string text_to_show;
    engine::Handle<engine::Text> pop_up_text;

    void on_enable() override;
};

}  // namespace game
