#pragma once
/// Navigation: a navigation mesh built from walkable geometry, and agents that walk their scene
/// objects over it toward a destination.
///
///     auto& nav = world.add_subsystem<engine::NavigationSystem>();
///     nav.build(ground_triangles);   // or built from physics when a scene loads
///     auto& agent = dog.add<engine::NavAgent>();
///     agent.set_stopping_distance(2.0f);
///     agent.set_destination(player.transform().position());

#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/navigation_settings.hpp"
#include "engine/nav/navigation_system.hpp"

namespace engine {
/// Declares the navigation agent and a scene's navigation settings for scene files, and the
/// validator's check of those settings.
void register_nav_types();
}  // namespace engine
