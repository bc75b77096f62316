#pragma once
#include "engine/data/declare.hpp"
#include "engine/ui/visual.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/text_style.hpp"

#include <string>

namespace engine {

/// A text label. Markup such as "<size=35>50%</size>" is kept in the text as written; the
/// drawing backend reads it when `rich_text` is on.
class Text : public Visual {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<Text>& type);

    /// Largest font size kept; larger values read as it.
    static constexpr int kMaxFontSize = 1000;
    /// Longest text kept, in bytes; longer texts are cut there (at a character boundary).
    static constexpr std::size_t kMaxLength = 64 * 1024;

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    /// Pixels of the canvas's units; 1..`kMaxFontSize`.
    int font_size() const;
    void set_font_size(int size) { font_size_ = size; }

    TextAlignment alignment = TextAlignment::top_left;
    bool rich_text = true;
    /// Font asset name; empty uses the default font.
    std::string font;
    /// An outline or shadow behind the letters; none by default.
    TextStyle style;

    Text() { color = {0.1f, 0.1f, 0.1f, 1.0f}; }

private:
    std::string text_;
    int font_size_ = 14;
};

}  // namespace engine
