#pragma once
/// Small text helpers that messages and checks of outside input share.

#include <string>
#include <string_view>

namespace engine {

/// True when `text` begins with `prefix`, comparing ASCII letters without regard to case (link
/// schemes, header names). Other bytes must match exactly.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

/// `text` between double quotes, as messages name keys, fields and files: `"Fire1"`.
std::string in_quotes(std::string_view text);

}  // namespace engine
