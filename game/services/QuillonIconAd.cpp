/*
 * Ties an icon ad to its object's active state: enabling asks the facade to show it, disabling or
 * a direct `Deactivate` asks for its removal.
 */
#include "game/services/QuillonIconAd.hpp"

#include "game/services/QuillonAds.hpp"

namespace game {

void QuillonIconAd::on_enable() {
    if (QuillonAds* facade = QuillonAds::Instance(world())) facade->ShowAdIcon(&object());
    engine::log::info("QuillonIconAd OnEnable");
}

void QuillonIconAd::on_disable() { Deactivate(); }

void QuillonIconAd::Deactivate() {
    // After a direct call, the later disable asks for removal again.
    if (QuillonAds* facade = QuillonAds::Instance(world())) facade->HideAdIcon(&object());
    engine::log::info("QuillonIconAdOnDisable");
}

void QuillonIconAd::declare(engine::Declaration<QuillonIconAd>& type) {
    type.op("Deactivate", &QuillonIconAd::Deactivate);
}

}  // namespace game
