#include "engine/render/renderer.hpp"

namespace engine {

std::shared_ptr<Material> Renderer::material() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::set_material(std::shared_ptr<Material> material) {
    if (materials_.empty()) materials_.push_back(std::move(material));
    else materials_.front() = std::move(material);
}

void Renderer::set_materials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
}

void Renderer::set_material(std::size_t index, std::shared_ptr<Material> material) {
    if (index >= materials_.size()) {
        log::warn(log::str("renderer on \"", object().name(), "\": material slot ", index,
                           " refused; it has ", materials_.size()));
        return;
    }
    materials_[index] = std::move(material);
}

}  // namespace engine
