/*
 * Stores label text under a byte limit, and clamps the font size on reading instead of on setting,
 * so a size that arrives through the declared field is covered too.
 */
#include "engine/ui/text.hpp"

#include <algorithm>

namespace engine {

void Text::set_text(std::string text) {
    if (text.size() > kMaxLength) {
        // This indexes the first byte to drop. If a three-byte character starts at 65535, byte
        // 65536 is a continuation, so the cut moves back to 65535 and drops the character whole.
        std::size_t cut = kMaxLength;
        // Back up over UTF-8 continuation bytes so the text stays valid.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        log::warn(log::str("label \"", object().name(), "\": text of ", text.size(),
                           " bytes cut to ", cut));
        text.resize(cut);
    }
    text_ = std::move(text);
}

int Text::font_size() const { return std::clamp(font_size_, 1, kMaxFontSize); }

void Text::declare(Declaration<Text>& type) {
    type.field("color", &Visual::color)
        .field("catches_taps", &Visual::catches_taps)
        .field("text", &Text::text_)
        .field("font_size", &Text::font_size_)
        .field("alignment", &Text::alignment)
        .field("rich_text", &Text::rich_text)
        .field("font", &Text::font)
        .field("style", &Text::style);
}

}  // namespace engine
