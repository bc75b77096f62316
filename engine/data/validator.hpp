#pragma once
/// Checking scene, template and catalog files without playing them (`sniper validate`). A file
/// is checked exactly as a load would read it: it is built into a scene that is not in play (no
/// component is created), then the registered component checks look at what was built.

#include "engine/data/report.hpp"
#include "engine/data/scene_document.hpp"

#include <filesystem>
#include <vector>

namespace engine {

struct ValidateOptions {
    /// Templates known by name to the files checked (besides the template files among them);
    /// empty for none. Problems of these templates are not reported unless they are checked too.
    std::filesystem::path template_dir;
    LoadLimits limits;
};

/// Checks each file: a catalog (a "scenes" list), a scene (an "objects" list) or a template.
Report validate_files(const std::vector<std::filesystem::path>& files, const ValidateOptions& options = {});

}  // namespace engine
