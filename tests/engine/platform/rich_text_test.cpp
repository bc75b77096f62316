/*
 * Feeds markup strings to parse_rich_text with a base size of 14 and a base colour, then checks
 * the runs that come back, first as compact text and then by colour channel.
 */
#include "engine/platform/platform.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Passed to the parser and compared against in describe, so a run is marked as coloured only when
// a tag changed it.
const Color kInk{0.1f, 0.1f, 0.1f, 1};

std::string describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        out += "[" + r.text + "|" + std::to_string(r.size);
        // Tells only that the colour differs, not which it is; the channel values need the second
        // test.
        if (!(r.color == kInk)) out += "|c";
        if (r.bold) out += "|b";
        if (r.italic) out += "|i";
        out += "]";
    }
    return out;
}

TEST(RichTextTest, MarkupSplitsTheTextIntoRuns) {
    // Tags that are unknown, unopened, unfinished or badly valued stay in the text as written, and
    // empty input gives no runs.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "[plain|14]"},
        {"<size=35>50%</size> done", "[50%|35][ done|14]"},
        {"a<b>b</b>c", "[a|14][b|14|b][c|14]"},
        {"<i><b>both</b></i>", "[both|14|b|i]"},
        {"<color=#ff0000>red</color>!", "[red|14|c][!|14]"},
        {"<color=#00FF0080>half</color>", "[half|14|c]"},
        {"<color=yellow>y</color>", "[y|14|c]"},
        {"<size=20><size=30>in</size>out</size>", "[in|30][out|20]"},
        {"1 < 2 > 0", "[1 < 2 > 0|14]"},
        {"<u>under</u>", "[<u>under</u>|14]"},
        {"</b>stray", "[</b>stray|14]"},
        {"<size=0>no</size>", "[<size=0>no</size>|14]"},
        {"<size=big>no", "[<size=big>no|14]"},
        {"<color=#12345>no", "[<color=#12345>no|14]"},
        {"open <b", "[open <b|14]"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(describe(parse_rich_text(text, 14, kInk)), expected) << text;
}

TEST(RichTextTest, ColoursReadAsWritten) {
    const auto runs = parse_rich_text("<color=#3366ccff>x</color>", 14, kInk);
    // Stops here on a wrong count, since indexing an empty vector below would be undefined.
    ASSERT_EQ(runs.size(), 1u);
    // 0x33 is 51, so red should be 51 / 255 = 0.2, within float rounding.
    EXPECT_NEAR(runs[0].color.r, 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(runs[0].color.g, 0x66 / 255.0f, 1e-6f);
    EXPECT_NEAR(runs[0].color.b, 0xcc / 255.0f, 1e-6f);
    EXPECT_NEAR(runs[0].color.a, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace engine
