/*
 * Turns a TrueType file and a pixel size into a glyph texture plus the metrics for laying out
 * text. Font::load keeps the file's bytes; Font::atlas bakes a FontAtlas the first time a clamped
 * pixel size is asked for, uploads it and returns the cached one afterwards. The FontAtlas methods
 * map a codepoint to a slot in the glyph table, whose order follows kRanges. Baking a loaded font
 * creates a texture, so it needs a current GL context with its functions loaded.
 */
#include "engine/platform/drawing.hpp"

#include <algorithm>
#include <fstream>

namespace engine::draw {

namespace {

constexpr std::size_t kMaxFontBytes = 64u << 20;
constexpr int kMaxAtlasSide = 4096;

// What labels of this game write: ASCII, Latin-1 and Latin Extended-A, dashes, quotes,
// bullets and the ellipsis, the euro and the trademark sign.
const std::pair<uint32_t, int> kRanges[] = {
    {32, 95}, {160, 224}, {0x2010, 24}, {0x20AC, 1}, {0x2122, 1},
};

}  // namespace

// Decodes one UTF-8 sequence at `i`, which must be below s.size(), and moves `i` past it.
// Malformed or cut-off input gives 0xFFFD with just the lead byte consumed, so a loop over the
// text still advances. The bytes C3 A9 give 0x03, then (0x03 << 6) | 0x29 = 0xE9.
uint32_t next_codepoint(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    std::size_t extra = 0;
    uint32_t cp = 0;
    if ((lead >> 5) == 0x6) extra = 1, cp = lead & 0x1Fu;
    else if ((lead >> 4) == 0xE) extra = 2, cp = lead & 0x0Fu;
    else if ((lead >> 3) == 0x1E) extra = 3, cp = lead & 0x07u;
    else return 0xFFFD;
    if (i + extra > s.size()) return 0xFFFD;
    for (std::size_t k = 0; k < extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b >> 6) != 0x2) return 0xFFFD;  // resumes at the stray byte
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += extra;
    return cp;
}

// The ranges lie end to end in the glyph table, and `base` counts the glyphs before the current
// one. For 0xE9 (233) the first range adds 95, and the second gives 95 + (233 - 160) = 168.
int FontAtlas::glyph_index(uint32_t codepoint) const {
    int base = 0;
    for (const auto& [first, count] : ranges) {
        if (codepoint >= first && codepoint < first + uint32_t(count)) return base + int(codepoint - first);
        base += count;
    }
    return '?' - 32;  // the first range starts at the space
}

float FontAtlas::advance(uint32_t codepoint) const {
    return glyphs[std::size_t(glyph_index(codepoint))].xadvance;
}

// With y at 0 the quad is relative to the baseline. The moved x is dropped; advance() gives that
// step.
stbtt_aligned_quad FontAtlas::quad(uint32_t codepoint, float pen_x) const {
    stbtt_aligned_quad q{};
    float x = pen_x, y = 0;
    stbtt_GetPackedQuad(glyphs.data(), texture_size, texture_size, glyph_index(codepoint), &x, &y, &q, 0);
    return q;
}

std::string Font::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read the font " + file.string();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || std::size_t(size) > kMaxFontBytes) return "the font " + file.string() + " is empty or too large";
    in.seekg(0);
    bytes_.resize(std::size_t(size));
    in.read(reinterpret_cast<char*>(bytes_.data()), size);
    const int offset = stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
    // stbtt_InitFont keeps a pointer into bytes_, not a copy, so the buffer must stay put while
    // info_ is in use.
    if (!in || offset < 0 || !stbtt_InitFont(&info_, bytes_.data(), offset))
        return "the font " + file.string() + " is not a TrueType font";
    loaded_ = true;
    return {};
}

void Font::forget_atlases_beyond(std::size_t count) {
    // Past the limit the whole cache goes, not just the surplus, and references from atlas() end
    // with it.
    if (atlases_.size() > count) atlases_.clear();
}

const FontAtlas& Font::atlas(int pixel_size) {
    pixel_size = std::clamp(pixel_size, 4, kMaxBakedSize);
    if (auto it = atlases_.find(pixel_size); it != atlases_.end()) return it->second;
    // Entered before baking, so a failed bake is cached too and not retried for this size.
    FontAtlas& a = atlases_[pixel_size];
    a.pixel_size = pixel_size;
    int total = 0;
    for (const auto& r : kRanges) {
        a.ranges.push_back(r);
        total += r.second;
    }
    a.glyphs.assign(std::size_t(total), stbtt_packedchar{});
    if (!loaded_) return a;

    std::vector<unsigned char> pixels;
    // Small sizes are packed at twice the resolution across, for smoother edges.
    const unsigned oversample = pixel_size < 32 ? 2 : 1;
    // Tries sides 256, 512 and so on up to 4096 until the glyphs of all ranges fit. The padding of
    // 1 keeps linear filtering from mixing neighbouring glyphs.
    for (int side = 256; side <= kMaxAtlasSide; side *= 2) {
        pixels.assign(std::size_t(side) * std::size_t(side), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, pixels.data(), side, side, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pack, oversample, 1);
        std::vector<stbtt_pack_range> ranges;
        int base = 0;
        for (const auto& [first, count] : kRanges) {
            stbtt_pack_range r{};
            r.font_size = float(pixel_size);
            r.first_unicode_codepoint_in_range = int(first);
            r.num_chars = count;
            r.chardata_for_range = a.glyphs.data() + base;
            ranges.push_back(r);
            base += count;
        }
        const int packed = stbtt_PackFontRanges(&pack, bytes_.data(), 0, ranges.data(), int(ranges.size()));
        stbtt_PackEnd(&pack);
        if (packed) {
            a.texture_size = side;
            break;
        }
    }
    if (a.texture_size == 0) return a;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    // A positive font_size is scaled by this same rule, so the metrics match the baked glyphs.
    const float scale = stbtt_ScaleForPixelHeight(&info_, float(pixel_size));
    a.ascent = float(ascent) * scale;
    a.descent = float(descent) * scale;
    a.line_gap = float(gap) * scale;
    a.texture = gl::make_texture();
    gl::BindTexture(GL_TEXTURE_2D, a.texture.get());
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.texture_size, a.texture_size, 0, GL_RED, GL_UNSIGNED_BYTE,
                   pixels.data());
    // There are no mipmaps, and GL's default minifying filter would need them.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return a;
}

}  // namespace engine::draw
