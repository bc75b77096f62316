/*
 * Turns the screenshot options into checked requests and writes a picture to disk as a PNG.
 * pair_screenshots matches names with times by position and stops at the first bad entry, so a
 * caller gets the whole list or an error. write_png encodes in memory first and touches the disk
 * only once that has worked.
 */
#include "engine/platform/platform.hpp"

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

// The bound itself is allowed; the error text below spells out 86400 too.
constexpr double kLongestRun = 86400.0;  // a day of real time

Outcome<void> check_screenshot_file(const std::string& file) {
    if (file.empty()) return Outcome<void>::failure("a screenshot file name is empty");
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 and count as a
    // control character.
    for (const char c : file)
        if (static_cast<unsigned char>(c) < 0x20)
            return Outcome<void>::failure("the screenshot file name \"" + file +
                                          "\" holds a control character");
    const std::filesystem::path path(file);
    // The match is case-sensitive, so "a.PNG" is refused; a bare ".png" is too, because its
    // leading dot makes it all stem and no extension.
    if (path.extension() != ".png" || path.stem().empty())
        return Outcome<void>::failure("the screenshot file \"" + file + "\" must end in .png");
    return Outcome<void>::success();
}

}  // namespace

Outcome<std::vector<ScreenshotRequest>> pair_screenshots(const std::vector<std::string>& files,
                                                         const std::vector<double>& times) {
    using Result = Outcome<std::vector<ScreenshotRequest>>;
    // No times at all means every picture is taken at 0 seconds; two files with one time is an
    // error.
    if (!times.empty() && times.size() != files.size())
        return Result::failure("give one --at-seconds for each --screenshot (" +
                               std::to_string(files.size()) + " screenshots, " +
                               std::to_string(times.size()) + " times)");
    std::vector<ScreenshotRequest> out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (auto checked = check_screenshot_file(files[i]); !checked) return Result::failure(checked.error());
        const double at = times.empty() ? 0.0 : times[i];
        // NaN fails both comparisons, so only the isfinite test catches it.
        if (!std::isfinite(at) || at < 0.0 || at > kLongestRun)
            return Result::failure("the screenshot time " + std::to_string(at) +
                                   " is outside 0 .. 86400 seconds");
        out.push_back({files[i], at});
    }
    return Result::success(std::move(out));
}

Outcome<void> write_png(const Image& image, const std::filesystem::path& file) {
    // Four bytes a pixel: 2 by 3 needs 24. Widening first keeps the product out of int, and the
    // sign tests come before it is compared.
    const std::size_t expected = std::size_t(image.width) * std::size_t(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected)
        return Outcome<void>::failure("no picture to write to " + file.string());
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call then fills a buffer
    // of that size.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
        return Outcome<void>::failure(std::string("PNG encoding failed: ") + png.message);
    std::vector<char> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr))
        return Outcome<void>::failure(std::string("PNG encoding failed: ") + png.message);

    // Written beside the target and renamed over it, so a reader never sees half a picture.
    std::filesystem::path partial = file;
    // The process id keeps two processes writing the same target apart: "a.png" becomes
    // "a.png.partial-42" in process 42.
    partial += ".partial-" + std::to_string(::getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(size));
        // A failed open also shows up here, as the stream stays in its failed state through the
        // write.
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return Outcome<void>::failure("cannot write " + file.string());
        }
    }
    // The error_code overloads report failure without throwing, so the caller gets an Outcome.
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return Outcome<void>::failure("cannot write " + file.string());
    }
    return Outcome<void>::success();
}

}  // namespace engine
