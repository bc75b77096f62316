#pragma once
#include "engine/data/declare.hpp"
#include "engine/io/io.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

/// Draws a sprite as a flat picture in the world, tinted by `color`.
class SpriteRenderer : public Renderer {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<SpriteRenderer>& type);

    const std::shared_ptr<Sprite>& sprite() const { return sprite_.asset; }
    void set_sprite(std::shared_ptr<Sprite> sprite) { sprite_ = {{}, std::move(sprite)}; }

    Color color{1, 1, 1, 1};
    bool flip_x = false;
    bool flip_y = false;

private:
    AssetRef<Sprite, AssetKind::sprite> sprite_;
};

}  // namespace engine
