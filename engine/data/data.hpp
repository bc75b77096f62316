#pragma once
/// The data layer: one declaration per component type of its designer-set fields and scene-bound
/// operations; scene and template files (reading, building, validating, dumping); the scene
/// catalog and loading scenes by name or build index, in the foreground or the background.

#include "engine/data/asset_resolvers.hpp"
#include "engine/data/component_checks.hpp"
#include "engine/data/declaration.hpp"
#include "engine/data/json_text.hpp"
#include "engine/data/report.hpp"
#include "engine/data/scene_catalog.hpp"
#include "engine/data/scene_document.hpp"
#include "engine/data/scene_files.hpp"
#include "engine/data/scene_loader.hpp"
#include "engine/data/validator.hpp"
