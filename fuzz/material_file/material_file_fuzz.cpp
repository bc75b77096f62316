// The material file ships with the app and is written by a content script or by hand: any bytes
// must give materials or a message, never a crash, and whatever is accepted must hold its limits.
#include "engine/render/render.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {
bool channel_ok(float c) { return std::isfinite(c) && c >= 0.0f && c <= 1.0f; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = engine::parse_material_file(text);
    if (read.ok() == !read.error().empty()) std::abort();
    if (!read.ok()) return 0;
    if (read.value().size() > engine::kMaxMaterialsPerFile) std::abort();
    std::set<std::string> names;
    for (const engine::Material& m : read.value()) {
        if (m.name().empty() || m.name().size() > engine::MaterialLibrary::kMaxName) std::abort();
        if (m.shader().empty() || m.shader().size() > engine::kMaxShaderName) std::abort();
        const engine::Color c = m.color();
        if (!channel_ok(c.r) || !channel_ok(c.g) || !channel_ok(c.b) || !channel_ok(c.a)) std::abort();
        if (!names.insert(m.name()).second) std::abort();
    }
    return 0;
}
