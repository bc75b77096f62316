#include "engine/core/log.hpp"
#include "engine/io/io.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// libpng reports errors through a callback that must not return; it jumps back to the setjmp
// in `decode_rows`. Every object with a destructor lives outside that function, so the jump
// never skips one.

struct ByteSource {
    const uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

struct ErrorText {
    char text[256];
    char last_warning[256];  // libpng often names the real reason in a warning before failing
};

void on_error(png_structp png, png_const_charp message) {
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void on_warning(png_structp png, png_const_charp message) {
    // Warnings (odd ancillary chunks, gamma notes) do not stop decoding and are not worth a line;
    // the last one is kept for the reason of a failure that follows.
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(error->last_warning, sizeof error->last_warning, "%s", message ? message : "");
}

void on_read(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) png_error(png, "the data ends early (truncated)");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

/// Owns libpng's read and info structures.
class PngReader {
public:
    explicit PngReader(ErrorText& error) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    bool valid() const { return png_ && info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

/// Asks libpng to deliver 8-bit RGBA whatever the stored colour type and depth.
void request_rgba8(png_structp png, png_infop info) {
    png_byte colour = png_get_color_type(png, info);
    png_byte depth = png_get_bit_depth(png, info);
    bool transparency_chunk = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency_chunk) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !transparency_chunk)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

/// Reads header and pixels into `image`; false after a libpng error (the text is in the
/// error structure). `rows` and `image` belong to the caller.
bool decode_rows(png_structp png, png_infop info, const PngLimits& limits, Image& image,
                 std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;

    // Limits go in before the header is read, so a huge declared size never allocates.
    png_set_user_limits(png, limits.max_width, limits.max_height);
    png_set_chunk_malloc_max(png, limits.max_chunk_bytes);
    png_set_chunk_cache_max(png, 1000);
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (std::size_t{width} * height * 4 > limits.max_pixel_bytes)
        png_error(png, "the image needs more memory than allowed");
    request_rgba8(png, info);
    std::size_t row_bytes = std::size_t{width} * 4;
    if (png_get_rowbytes(png, info) != row_bytes) png_error(png, "unexpected row layout");

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.assign(row_bytes * height, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.rgba.data() + row_bytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

Outcome<Image> decode_png(std::span<const uint8_t> bytes, const PngLimits& limits) {
    using Result = Outcome<Image>;
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return Result::failure("not a PNG image (bad signature)");
    ErrorText error{};
    PngReader reader(error);
    if (!reader.valid()) return Result::failure("PNG decoder could not start (out of memory)");
    ByteSource source{bytes.data(), bytes.size(), 0};
    png_set_read_fn(reader.png(), &source, on_read);

    Image image;
    std::vector<png_bytep> rows;
    if (!decode_rows(reader.png(), reader.info(), limits, image, rows)) {
        if (error.last_warning[0] == '\0')
            return Result::failure(log::str("PNG refused: ", error.text));
        return Result::failure(
            log::str("PNG refused: ", error.text, " (", error.last_warning, ")"));
    }
    return Result::success(std::move(image));
}

}  // namespace engine
