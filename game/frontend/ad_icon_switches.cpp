/*
 * Ties ad icons to panel activation: two components switch an icon object they hold a handle to,
 * while `Adicon_disable` searches the scene for the icon-ad host and deactivates the ad through
 * it.
 */
#include "game/frontend/ad_icon_switches.hpp"

#include "game/frontend/menu_actions.hpp"
#include "game/services/services.hpp"

namespace game {

void AdIcon_Handler::on_enable() { engine::show(AdIcon, true); }

void AdIcon_Handler::on_disable() { engine::show(AdIcon, false); }

void AdIcon_off::on_enable() { engine::show(AdIcon, false); }

void Adicon_disable::on_enable() {
    if (QuillonIconAd* host = scene().find_component<QuillonIconAd>()) host->Deactivate();
}

void AdIcon_Handler::declare(engine::Declaration<AdIcon_Handler>& type) {
    type.field("AdIcon", &AdIcon_Handler::AdIcon);
}

void AdIcon_off::declare(engine::Declaration<AdIcon_off>& type) {
    type.field("AdIcon", &AdIcon_off::AdIcon);
}

}  // namespace game
