#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <string>

namespace ads {

/// What an ad widget shows.
enum class AdKind { banner, icon };

/// Marks a widget that the ad-mediation service placed: a banner (its own canvas, across the
/// top or bottom of the screen) or an icon ad (filling the object that hosts it). Drawn by the
/// interface layer like any picture; the HUD can re-parent a banner into its own canvas.
class AdWidget : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<AdWidget>& type);

    AdKind Kind = AdKind::banner;
    /// The ad unit shown.
    std::string Unit;
    /// The scene (build index) it was asked for.
    int SceneIndex = 0;
    /// A smart banner follows the screen's height (a resize, a rotation) every frame.
    bool Smart = false;

    void on_late_frame() override;
};

}  // namespace ads
