#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// The menus' own wiring: buttons bind `Show` and `Hide` with the panel as their object
/// argument, so panels switch without code of their own. One on the menu's root serves every
/// button.
class PanelSwitch : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<PanelSwitch>& type);

    /// Makes `panel` active; nothing for no object.
    void Show(engine::SceneObject* panel);
    void Hide(engine::SceneObject* panel);
};

}  // namespace game
