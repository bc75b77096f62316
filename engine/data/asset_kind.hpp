#pragma once
#include <string_view>

namespace engine {

/// The kinds of asset a field can name.
enum class AssetKind { material, sound_clip, sprite, texture, mesh, font };

/// Name of an asset kind as messages spell it ("sound clip").
std::string_view asset_kind_name(AssetKind kind);

}  // namespace engine
