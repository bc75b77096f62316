#pragma once
/// The data layer: one declaration per component type of its designer-set fields and scene-bound
/// operations, scene and template files (loading, validation, dumps), the scene catalog and
/// loading scenes by name or build index, in the foreground or the background.

#include "engine/data/asset_resolvers.hpp"
#include "engine/data/declaration.hpp"
