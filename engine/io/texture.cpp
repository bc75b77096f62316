/*
 * Fills pixel buffers at four bytes a pixel, either zeroed at a requested size or taken from a
 * decoded PNG, and builds sprites that cover a whole texture.
 */
#include "engine/io/io.hpp"

#include <algorithm>

namespace engine {

Texture::Texture(int width_px, int height_px, bool with_mipmaps)
    : width(std::clamp(width_px, 0, max_side)),
      height(std::clamp(height_px, 0, max_side)),
      mipmaps(with_mipmaps),
      pixels(std::size_t(width) * std::size_t(height) * 4, 0) {}

Outcome<void> Texture::load_png(std::span<const uint8_t> bytes, const PngLimits& limits) {
    auto decoded = decode_png(bytes, limits);
    // Returning before any member is touched keeps the old picture and its revision intact when
    // decoding fails.
    if (!decoded) return Outcome<void>::failure(decoded.error());
    Image& image = decoded.value();
    width = image.width;
    height = image.height;
    pixels = std::move(image.rgba);
    ++revision;
    return Outcome<void>::success();
}

Sprite Sprite::whole(std::shared_ptr<const Texture> texture, float pixels_per_unit) {
    Sprite sprite;
    // The size has to be read before the move below empties the pointer.
    if (texture)
        sprite.rect_size = Vec2(static_cast<float>(texture->width),
                                static_cast<float>(texture->height));
    sprite.texture = std::move(texture);
    sprite.pivot = Vec2(0.5f, 0.5f);
    sprite.pixels_per_unit = pixels_per_unit > 0.0f ? pixels_per_unit : 100.0f;
    return sprite;
}

}  // namespace engine
