#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <string>

namespace game {

/// The look of a settings switch button: its caption and its colour say whether what it
/// switches is on or off, so a tap shows its effect. The music switch is off while the player
/// has switched music off (`SettingPanel::ismusic`); the sound switch is off while sound
/// output is paused, which is what the player hears (a level's start lifts the pause whatever
/// the switch last said).
class SwitchLook : public engine::Component {
public:
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(engine::Declaration<SwitchLook>& type);

    /// Designer-set: false for the music switch, true for the sound switch.
    bool sound = false;
    /// Designer-set: the button's caption and its two texts.
    engine::Handle<engine::Text> Caption;
    std::string onCaption;
    std::string offCaption;
    /// Designer-set: the tint of the button's image while off; while on it keeps the colour the
    /// scene gave it.
    engine::Color offColor{0.16f, 0.16f, 0.16f, 0.95f};

    /// Whether what the button switches is on now.
    bool switched_on() const;

    void on_create() override;
    void on_enable() override { follow(); }
    void on_frame() override { follow(); }

private:
    void follow();
    engine::Color on_color_{1, 1, 1, 1};
};

}  // namespace game
