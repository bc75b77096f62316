#pragma once
#include "engine/data/declare.hpp"
#include "engine/io/io.hpp"
#include "engine/ui/visual.hpp"

#include <memory>

namespace engine {


/// How much of an image shows: all of it, or a part grown from one side (bars) or swept
/// around its centre (gauges, cool-down rings).
enum class FillMethod { none, horizontal, vertical, radial };

/// A picture widget (named apart from the io module's decoded `Image`), tinted by `color`. With a fill method, only `fill_amount` of it shows.
class UiImage : public Visual {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<UiImage>& type);

    const std::shared_ptr<Sprite>& sprite() const { return sprite_.asset; }
    void set_sprite(std::shared_ptr<Sprite> sprite) { sprite_ = {{}, std::move(sprite)}; }

    FillMethod fill_method = FillMethod::none;
    /// For horizontal fills 0 grows from the left, 1 from the right; for vertical ones 0 from
    /// the bottom, 1 from the top; for radial ones 0..3 start at the bottom, left, top, right.
    int fill_origin = 0;
    bool fill_clockwise = true;

    /// The part shown, 0..1.
    float fill_amount() const;
    /// Clamped to 0..1 when set, so adding to a full bar leaves it full; a non-finite value
    /// sets 0.
    void set_fill_amount(float amount);

private:
    AssetRef<Sprite, AssetKind::sprite> sprite_;
    float fill_amount_ = 1.0f;
};

}  // namespace engine
