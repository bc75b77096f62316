/*
 * Turns text with inline tags for bold, italic, size and colour into runs that each have a single
 * look. The parser walks from one '<' to the next and hands plain stretches and tag bodies to a
 * builder, which keeps the current look and stacks of the looks to return to. Text gathers until a
 * tag is about to change the look, then becomes a run. A tag that is not understood stays in the
 * text as typed, so no input is an error.
 */
#include "engine/platform/platform.hpp"
#include "engine/ui/text.hpp"

#include <charconv>
#include <optional>
#include <utility>

namespace engine {

namespace {

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::optional<Color> parse_hex_color(std::string_view hex) {
    // Six digits give red, green and blue and leave alpha at 1; eight give alpha too. "ff8000"
    // becomes 1, 128/255 and 0. The even length also keeps hex[i + 1] in range.
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const auto hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
        if (!hi || !lo) return std::nullopt;
        channels[i / 2] = float(*hi * 16 + *lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<Color> parse_color(std::string_view value) {
    if (!value.empty() && value.front() == '#') return parse_hex_color(value.substr(1));
    static const std::pair<std::string_view, Color> named[] = {
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},          {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},         {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}},
        {"cyan", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    // Names match exactly, so "Red" is refused and its tag stays as text.
    for (const auto& [name, color] : named)
        if (name == value) return color;
    return std::nullopt;
}

std::optional<int> parse_size(std::string_view value) {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The number must fill the whole value: "12px" stops at the 'p' and is refused, as are an
    // empty value, an overflow and a size outside 1 to kMaxFontSize.
    if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > Text::kMaxFontSize)
        return std::nullopt;
    return n;
}

/// The runs as they are built: the look now, and the looks to go back to as tags close.
class RunBuilder {
public:
    RunBuilder(int size, Color color) {
        look_.size = size;
        look_.color = color;
    }

    void add_text(std::string_view s) { look_.text.append(s); }

    /// Applies the tag inside "<...>"; false when it is not markup (it then stays as text).
    bool apply(std::string_view tag) {
        // Bold and italic are counted, not switched: after two opening tags, one closing tag still
        // leaves the style on.
        if (tag == "b" || tag == "i") {
            flush();
            (tag == "b" ? bold_ : italic_)++;
            return true;
        }
        if (tag == "/b" || tag == "/i") {
            int& depth = tag == "/b" ? bold_ : italic_;
            if (depth == 0) return false;
            flush();
            --depth;
            return true;
        }
        if (tag.starts_with("size=")) {
            const auto size = parse_size(tag.substr(5));
            // Refused before anything is flushed or pushed, so a bad value leaves no entry for a
            // later close to pop.
            if (!size) return false;
            flush();
            sizes_.push_back(look_.size);
            look_.size = *size;
            return true;
        }
        if (tag.starts_with("color=")) {
            const auto color = parse_color(tag.substr(6));
            if (!color) return false;
            flush();
            colors_.push_back(look_.color);
            look_.color = *color;
            return true;
        }
        // Sizes and colours have separate stacks, so their tags may close in another order than
        // they opened. With the stack empty the close falls through to false and shows as text.
        if (tag == "/size" && !sizes_.empty()) {
            flush();
            look_.size = sizes_.back();
            sizes_.pop_back();
            return true;
        }
        if (tag == "/color" && !colors_.empty()) {
            flush();
            look_.color = colors_.back();
            colors_.pop_back();
            return true;
        }
        return false;
    }

    std::vector<TextRun> finish() {
        flush();
        return std::move(runs_);
    }

private:
    // Must run before the look changes, since the text gathered so far belongs to the old one.
    // Text with the same look as the last run joins it, so an empty bold pair between "a" and "b"
    // still gives the single run "ab".
    void flush() {
        look_.bold = bold_ > 0;
        look_.italic = italic_ > 0;
        if (!look_.text.empty()) {
            const TextRun& last = runs_.empty() ? look_ : runs_.back();
            const bool same = !runs_.empty() && last.size == look_.size && last.color == look_.color &&
                              last.bold == look_.bold && last.italic == look_.italic;
            if (same) runs_.back().text += look_.text;
            else runs_.push_back(look_);
        }
        look_.text.clear();
    }

    TextRun look_;
    std::vector<int> sizes_;
    std::vector<Color> colors_;
    int bold_ = 0, italic_ = 0;
    std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> parse_rich_text(std::string_view text, int size, Color color) {
    RunBuilder runs(size, color);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            runs.add_text(text.substr(i));
            break;
        }
        runs.add_text(text.substr(i, open - i));
        const std::size_t close = text.find('>', open + 1);
        if (close != std::string_view::npos && runs.apply(text.substr(open + 1, close - open - 1))) {
            i = close + 1;
        } else {
            // Only the bracket becomes text and the search resumes right after it, so in "<<b>"
            // the first '<' shows and the second still opens a tag.
            runs.add_text("<");
            i = open + 1;
        }
    }
    return runs.finish();
}

}  // namespace engine
