/*
 * Stores materials by name and hands out shared pointers to them. get_or_create and define go
 * through find and add, so a name keeps one instance until add replaces it or the library is
 * cleared.
 */
#include "engine/render/material.hpp"

namespace engine {

namespace {
bool valid_name(std::string_view name) {
    if (!name.empty() && name.size() <= MaterialLibrary::kMaxName) return true;
    log::warn(log::str("material name of ", name.size(), " characters refused (1 to ",
                       MaterialLibrary::kMaxName, ")"));
    return false;
}
}  // namespace

std::shared_ptr<Material> MaterialLibrary::find(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

std::shared_ptr<Material> MaterialLibrary::add(Material material) {
    if (!valid_name(material.name())) return nullptr;
    auto shared = std::make_shared<Material>(std::move(material));
    // The key is a copy of the name, so a later set_name on the material does not move its entry.
    materials_[shared->name()] = shared;
    return shared;
}

std::shared_ptr<Material> MaterialLibrary::get_or_create(std::string_view name) {
    if (auto found = find(name)) return found;
    if (!valid_name(name)) return nullptr;
    return add(Material(std::string(name)));
}

std::shared_ptr<Material> MaterialLibrary::define(const Material& look) {
    auto material = get_or_create(look.name());
    if (!material) return nullptr;
    material->set_shader(look.shader());
    material->set_color(look.color());
    return material;
}

MaterialLibrary& material_library() {
    // Built on the first call, so it is ready even for static initialisers in other files.
    static MaterialLibrary library;
    return library;
}

}  // namespace engine
