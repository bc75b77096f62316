#pragma once
// The display the window tests draw on: an Xvfb of this test process's own when the machine
// has Xvfb, else the display already there. With neither, window tests skip.

#include "engine/platform/platform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace engine::testing {

/// Starts the display once per process; false when there is none to be had.
bool display_ready();

/// Where the tests keep the pictures they took, for a person to look at after a run.
std::filesystem::path artefact_path(const std::string& file_name);

/// Saves `image` as a test artefact (a failure to save is reported, not fatal).
void keep_artefact(const Image& image, const std::string& file_name);

/// The colour of pixel (x, y), counted from the top-left corner.
struct Pixel {
    int r, g, b;
    friend std::ostream& operator<<(std::ostream& out, Pixel p) {
        return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
    }
};
Pixel pixel_at(const Image& image, int x, int y);
/// The pixel under a screen point counted from the bottom-left corner (as the engine counts).
Pixel pixel_at_screen_point(const Image& image, Vec2 screen_point);
/// True when every channel is within `tolerance` (0..255) of `expected` (0..1).
bool near_color(Pixel p, Color expected, int tolerance = 6);
/// Sum of the channel differences between two pixels.
int difference(Pixel a, Pixel b);

}  // namespace engine::testing

/// Skips the test when no display can be had.
#define REQUIRE_DISPLAY()                                                                      \
    do {                                                                                       \
        if (!::engine::testing::display_ready()) GTEST_SKIP() << "no display and no Xvfb here"; \
    } while (0)
