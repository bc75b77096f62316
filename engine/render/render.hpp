#pragma once
/// The presentation model of the scene: cameras, lights, renderers with their meshes (and the
/// meshes' levels of detail) and materials, particle effects, trails, the per-world screen, render
/// settings and material library, the graphics quality level, and the scene look that sets the
/// render settings from a scene file. Everything here works headless; the drawing backend reads it.

#include "engine/render/camera.hpp"
#include "engine/render/detail_level.hpp"
#include "engine/render/graphics_quality.hpp"
#include "engine/render/height_field_renderer.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/scene_look.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/trail_renderer.hpp"

namespace engine {

/// Registers the render components for scene files.
void register_render_types();

}  // namespace engine
