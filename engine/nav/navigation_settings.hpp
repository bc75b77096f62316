#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/nav/nav_mesh.hpp"

#include <cstdint>

namespace engine {

/// A scene's navigation mesh settings, set in its file: when the scene has loaded, the
/// `NavigationSystem` builds the mesh from physics with these instead of its own. Its fields are
/// those of `NavMeshSettings` under the same names; `layer_mask` holds the 32 layer bits as a
/// file's 32-bit integer (-1 for every layer). Values with problems (see `settings_problems`)
/// are reported when the file is checked, and the scene then gets no mesh. One per scene; with
/// more, the first in the scene's order is used.
class NavigationSettings final : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<NavigationSettings>& type);

    /// The settings the fields make.
    NavMeshSettings settings() const;
    void set_settings(const NavMeshSettings& settings);

private:
    static constexpr NavMeshSettings kDefaults{};

    float cell_size_ = kDefaults.cell_size;
    float cell_height_ = kDefaults.cell_height;
    float agent_radius_ = kDefaults.agent_radius;
    float agent_height_ = kDefaults.agent_height;
    float agent_max_climb_ = kDefaults.agent_max_climb;
    float agent_max_slope_ = kDefaults.agent_max_slope;
    int32_t tile_size_ = kDefaults.tile_size;
    float min_region_area_ = kDefaults.min_region_area;
    float merge_region_area_ = kDefaults.merge_region_area;
    float max_edge_length_ = kDefaults.max_edge_length;
    float max_edge_error_ = kDefaults.max_edge_error;
    int32_t layer_mask_ = static_cast<int32_t>(kDefaults.layer_mask);
};

}  // namespace engine
