/*
 * Checks the PNG decoder and the texture and sprite types that take its pixels. Well-formed images
 * come from libpng's own writer through encode(), so the expected pixels do not depend on the
 * engine. Images with unusual headers or extra chunks are put together by handmade_png() from
 * append_chunk() and zlib_compress(), which keep lengths and checksums valid, so a refusal comes
 * from the property under test. The failing cases also look at the error text to see that the
 * right check spoke.
 */
#include "engine/io/io.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace {

using Bytes = std::vector<uint8_t>;

/// Encodes pixels with libpng's simplified writer (`format` is a PNG_FORMAT_* value).
Bytes encode(uint32_t width, uint32_t height, uint32_t format, const Bytes& pixels,
             const Bytes& colormap = {}) {
    // Zeroing the whole struct matters: libpng expects its opaque pointer and the fields not set
    // here to be null or zero.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    // A colour map entry is four RGBA bytes, so the 8-byte map of the palette case counts as 2
    // entries.
    image.colormap_entries = static_cast<uint32_t>(colormap.size() / 4);
    const void* map = colormap.empty() ? nullptr : colormap.data();
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size; the second call then writes into a buffer
    // of that size. A row stride of 0 means tightly packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map));
    out.resize(size);
    return out;
}

void append_u32(Bytes& out, uint32_t v) {
    // PNG stores integers with the highest byte first: 0x01020304 is appended as 1, 2, 3, 4.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length field counts the data alone, while the checksum covers the type and the data, hence
// `start` is taken after the length is written. `type` must hold at least four characters.
void append_chunk(Bytes& out, const char* type, const Bytes& data) {
    append_u32(out, static_cast<uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    append_u32(out, static_cast<uint32_t>(crc32(0, out.data() + start, out.size() - start)));
}

Bytes zlib_compress(const Bytes& raw) {
    // compressBound gives the worst case; compress2 then lowers `size` to the bytes really used,
    // and the buffer is cut to that.
    uLongf size = compressBound(raw.size());
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), raw.size(), 9);
    out.resize(size);
    return out;
}

/// A PNG built chunk by chunk, so a test can declare any header it likes.
Bytes handmade_png(uint32_t width, uint32_t height, const Bytes& idat_raw,
                   const Bytes& extra_chunk_data = {}, const char* extra_type = nullptr) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    append_u32(header, width);
    append_u32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    append_chunk(out, "IHDR", header);
    // The extra chunk goes between IHDR and IDAT, so a decoder meets it before it has seen a
    // pixel.
    if (extra_type) append_chunk(out, extra_type, extra_chunk_data);
    append_chunk(out, "IDAT", zlib_compress(idat_raw));
    append_chunk(out, "IEND", {});
    return out;
}

struct FormatCase {
    const char* name;
    uint32_t format;
    Bytes pixels;    // 2 x 1 pixels in `format`
    Bytes colormap;  // RGBA entries, for colour-mapped formats
    Bytes expected;  // RGBA8
};

class PngFormats : public testing::TestWithParam<FormatCase> {};

// Whatever the stored format, the result is RGBA8: a gray 200 becomes 200, 200, 200, 255, and the
// palette indices 1, 0 give the second entry first, with its alpha of 0.
TEST_P(PngFormats, DecodeToRgba8) {
    const FormatCase& c = GetParam();
    auto decoded = engine::decode_png(encode(2, 1, c.format, c.pixels, c.colormap));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value().width, 2);
    EXPECT_EQ(decoded.value().height, 1);
    EXPECT_EQ(decoded.value().rgba, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PngFormats,
    testing::Values(
        FormatCase{"rgba", PNG_FORMAT_RGBA, {10, 20, 30, 40, 250, 0, 5, 255}, {},
                   {10, 20, 30, 40, 250, 0, 5, 255}},
        FormatCase{"rgb", PNG_FORMAT_RGB, {10, 20, 30, 1, 2, 3}, {},
                   {10, 20, 30, 255, 1, 2, 3, 255}},
        FormatCase{"gray", PNG_FORMAT_GRAY, {0, 200}, {}, {0, 0, 0, 255, 200, 200, 200, 255}},
        FormatCase{"gray_alpha", PNG_FORMAT_GA, {100, 0, 50, 128}, {},
                   {100, 100, 100, 0, 50, 50, 50, 128}},
        FormatCase{"palette_with_transparency", PNG_FORMAT_RGBA_COLORMAP, {1, 0},
                   {255, 0, 0, 255, 0, 0, 255, 0}, {0, 0, 255, 0, 255, 0, 0, 255}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PngDecode, KeepsRowsTopToBottom) {
    Bytes pixels = {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255};  // 1 x 4 column
    auto decoded = engine::decode_png(encode(1, 4, PNG_FORMAT_RGBA, pixels));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value().rgba, pixels);
}

TEST(PngDecode, TruncatedInputIsRefusedAtEveryCut) {
    Bytes whole = encode(16, 16, PNG_FORMAT_RGBA, Bytes(16 * 16 * 4, 77));
    ASSERT_TRUE(engine::decode_png(whole).ok());
    // The cuts fall at the format's borders: 7 is inside the 8-byte signature, 8 right after it,
    // 20 inside the header chunk and 33 just behind it (8 + 25). IEND takes 12 bytes, so size - 13
    // also takes one byte of the chunk before it, and size - 1 loses only the last checksum byte.
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{20},
                            std::size_t{33}, whole.size() / 2, whole.size() - 13, whole.size() - 1}) {
        auto decoded = engine::decode_png(std::span(whole).first(cut));
        EXPECT_FALSE(decoded.ok()) << "cut at " << cut;
        EXPECT_FALSE(decoded.error().empty());
    }
}

TEST(PngDecode, CorruptDataIsRefusedWithTheReason) {
    Bytes rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 11, 12, 13, 14, 15, 16};  // filter 0 + 2 pixels
    Bytes png = handmade_png(2, 2, rows);
    ASSERT_TRUE(engine::decode_png(png).ok());
    // Counting from the end, IEND takes 12 bytes and the IDAT checksum 4, so 20 back is the fourth
    // byte before that checksum and still chunk data.
    png[png.size() - 20] ^= 0x55;  // inside the IDAT chunk: its checksum no longer matches
    auto decoded = engine::decode_png(png);
    EXPECT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error().find("PNG refused"), std::string::npos) << decoded.error();

    auto not_png = engine::decode_png(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
    EXPECT_FALSE(not_png.ok());
    EXPECT_NE(not_png.error().find("signature"), std::string::npos) << not_png.error();
}

TEST(PngDecode, AHugeDeclaredSizeIsRefusedBeforeAnyPixelIsAllocated) {
    // Only the header is this large: the data behind it is one row of a tiny image.
    Bytes one_row(1 + 4, 0);
    // The first two sizes are too large on one side only; the third is the largest PNG can declare
    // on both, where width times height no longer fits 32 bits.
    for (auto [width, height] : {std::pair{100'000u, 1u}, std::pair{1u, 100'000u},
                                 std::pair{0x7fffffffu, 0x7fffffffu}}) {
        auto decoded = engine::decode_png(handmade_png(width, height, one_row));
        EXPECT_FALSE(decoded.ok()) << width << " x " << height;
        EXPECT_NE(decoded.error().find("limit"), std::string::npos) << decoded.error();
    }
    // 600 x 600 x 4 is 1,440,000 bytes, above the 1,048,576 allowed here, so the memory budget
    // refuses it rather than the limit on a side.
    auto over_budget = engine::decode_png(handmade_png(600, 600, one_row),
                                          engine::PngLimits{.max_pixel_bytes = 1 << 20});
    EXPECT_FALSE(over_budget.ok());
    EXPECT_NE(over_budget.error().find("more memory than allowed"), std::string::npos)
        << over_budget.error();
}

TEST(PngDecode, ACompressedTextBombIsSkippedAndThePixelsStillCome) {
    Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};  // keyword, NUL, deflate method
    // Four MiB of one letter shrink to a few KiB, so the file stays small while the text would
    // unpack to a thousand times its size.
    Bytes bomb = zlib_compress(Bytes(std::size_t{4} << 20, 'A'));
    text.insert(text.end(), bomb.begin(), bomb.end());
    Bytes pixel_row = {0, 9, 8, 7, 6};
    auto decoded = engine::decode_png(handmade_png(1, 1, pixel_row, text, "zTXt"));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value().rgba, (Bytes{9, 8, 7, 6}));
}

TEST(Texture, IsMadeAtASizeAndTakesTheDecodedImagesSize) {
    engine::Texture texture(512, 512);
    EXPECT_EQ(texture.pixels.size(), std::size_t{512} * 512 * 4);
    EXPECT_FALSE(texture.mipmaps);
    uint64_t revision = texture.revision;

    Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(texture.load_png(encode(3, 1, PNG_FORMAT_RGBA, pixels)).ok());
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 1);
    EXPECT_EQ(texture.pixels, pixels);
    // The revision tells a user of the texture that its pixels changed, so a successful load has
    // to move it and the failed one below must not.
    EXPECT_NE(texture.revision, revision);

    revision = texture.revision;
    EXPECT_FALSE(texture.load_png(Bytes{1, 2, 3}).ok());
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.pixels, pixels) << "a failed load leaves the texture as it was";
    EXPECT_EQ(texture.revision, revision);

    // Sides are clamped, not rejected: -5 becomes 0 and 1 << 30 becomes max_side. With one side at
    // 0 there are no pixels to allocate.
    engine::Texture nonsense(-5, 1 << 30);
    EXPECT_EQ(nonsense.width, 0);
    EXPECT_EQ(nonsense.height, engine::Texture::max_side);
    EXPECT_TRUE(nonsense.pixels.empty());
}

TEST(Sprite, CoversTheWholeTextureWithThePivotAtTheCentre) {
    auto texture = std::make_shared<engine::Texture>(256, 128);
    engine::Sprite sprite = engine::Sprite::whole(texture, 128.0f);
    EXPECT_EQ(sprite.texture, texture);
    EXPECT_EQ(sprite.rect_min, engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(sprite.rect_size, engine::Vec2(256.0f, 128.0f));
    EXPECT_EQ(sprite.pivot, engine::Vec2(0.5f, 0.5f));
    // Size in units is pixels divided by pixels per unit: 256 / 128 = 2 and 128 / 128 = 1. A scale
    // of 0 could not be divided by, and the next check shows it replaced by 100.
    EXPECT_EQ(sprite.size_in_units(), engine::Vec2(2.0f, 1.0f));
    EXPECT_EQ(engine::Sprite::whole(texture, 0.0f).pixels_per_unit, 100.0f);
}

}  // namespace
