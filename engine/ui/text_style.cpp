/*
 * Ties each text style field to the name that data sets it by.
 */
#include "engine/ui/text_style.hpp"

namespace engine {

void TextStyle::declare(RecordDeclaration<TextStyle>& record) {
    record.field("effect", &TextStyle::effect)
        .field("color", &TextStyle::color)
        .field("distance", &TextStyle::distance);
}

}  // namespace engine
