/*
 * Compares prefixes and quotes text for messages, byte by byte and without consulting the locale.
 */
#include "engine/core/text.hpp"

namespace engine {
namespace {
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    // Keeps `text[i]` in range below; an empty prefix matches any text.
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
    return true;
}

// Quotes already inside `text` are not escaped.
std::string in_quotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

}  // namespace engine
