#include "game/frontend/store_buttons.hpp"

#include "game/services/services.hpp"

namespace game {

namespace {

/// Adds `request` of the facade found now to the button on `owner`'s object; a button without
/// a facade in the scene gets nothing, with a line.
engine::Handle<engine::Button> wire(engine::Component& owner, void (QuillonAds::*request)(), const char* name) {
    auto* button = owner.object().get<engine::Button>();
    if (!button) {
        engine::log::error(engine::log::str(name, ": no button on ", owner.object().name()));
        return {};
    }
    QuillonAds* found = QuillonAds::Instance(owner.world());
    if (!found) {
        engine::log::warn(engine::log::str(name, ": no ads facade in the scene; ", owner.object().name(),
                                           " stays unwired"));
        return button;
    }
    engine::Handle<QuillonAds> facade(found);
    button->clicked.listen([facade, request] {
        if (QuillonAds* ads = facade.get()) (ads->*request)();
    });
    return button;
}

}  // namespace

void RateUS::on_start() { RateUSButton = wire(*this, &QuillonAds::RateUs, "RateUS"); }

void MoreGames::on_start() { MoreAppsButton = wire(*this, &QuillonAds::MoreApps, "MoreGames"); }

}  // namespace game
