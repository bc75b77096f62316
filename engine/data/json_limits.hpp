#pragma once
// Inside the data module: the check over outside JSON text that must pass before a document
// tree is built from it (scene files do both in one pass; see scene_parser.cpp).

#include "engine/data/report.hpp"
#include "engine/data/scene_document.hpp"

#include <string>
#include <string_view>

namespace engine {

/// Checks that `text` is well-formed JSON within `limits` (size, nesting, entries per array or
/// object). On failure reports one error naming the byte offset and returns false. Only then is
/// it safe to build a document tree of the text.
bool check_json_limits(std::string_view text, const LoadLimits& limits, const std::string& label,
                       Report& report);

}  // namespace engine
