// Feeds arbitrary bytes to the PNG decoder: it must refuse or decode, never crash, hang or
// allocate beyond its limits.
#include "engine/io/io.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Tighter limits than the game's keep each run small; the checks are the same.
    engine::PngLimits limits{.max_width = 1024, .max_height = 1024, .max_pixel_bytes = 4u << 20,
                             .max_chunk_bytes = 256u << 10};
    auto decoded = engine::decode_png({data, size}, limits);
    if (decoded.ok()) {
        const engine::Image& image = decoded.value();
        if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) __builtin_trap();
    }
    return 0;
}
