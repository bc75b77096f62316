/*
 * Lists the fields of a sprite renderer that data can set, after those it takes from Renderer.
 */
#include "engine/render/sprite_renderer.hpp"

namespace engine {

void SpriteRenderer::declare(Declaration<SpriteRenderer>& type) {
    type.inherit<Renderer>()
        .field("sprite", &SpriteRenderer::sprite_)
        .field("color", &SpriteRenderer::color)
        .field("flip_x", &SpriteRenderer::flip_x)
        .field("flip_y", &SpriteRenderer::flip_y);
}

}  // namespace engine
