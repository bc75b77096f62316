#pragma once
#include "engine/core/core.hpp"
#include "engine/io/io.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// How a surface is drawn: a shader by name, a main colour and a main texture. Renderers share
/// materials through `std::shared_ptr`, so changing one changes every renderer that uses it.
class Material {
public:
    /// The shader every material starts with.
    static constexpr std::string_view kDefaultShader = "lit";
    /// The shader that draws sprites and icons unlit with their alpha.
    static constexpr std::string_view kSpriteShader = "sprite";

    explicit Material(std::string name = {}, std::string shader = std::string(kDefaultShader))
        : name_(std::move(name)), shader_(std::move(shader)) {}

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }
    void set_shader(std::string shader) { shader_ = std::move(shader); }
    Color color() const { return color_; }
    void set_color(Color color) { color_ = color; }
    /// The main texture; null draws the colour alone.
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    void set_texture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }

private:
    std::string name_;
    std::string shader_;
    Color color_{};
    std::shared_ptr<const Texture> texture_;
};

/// Materials by name, so that scenes and code naming the same material share one instance.
/// Process-wide, like every asset store: scene files resolve material names through it.
class MaterialLibrary {
public:
    /// Longest name accepted.
    static constexpr std::size_t kMaxName = 256;

    /// The material with this name, or null.
    std::shared_ptr<Material> find(std::string_view name) const;
    /// Adds `material` under its name, replacing one of the same name (renderers that hold the
    /// old one keep it). Null, with a diagnostic line, for an empty or overlong name.
    std::shared_ptr<Material> add(Material material);
    /// The material with this name, made with the default shader when there is none yet. Null,
    /// with a diagnostic line, for an empty or overlong name.
    std::shared_ptr<Material> get_or_create(std::string_view name);
    /// Gives the material of `look`'s name the shader and colour of `look`, changing one that
    /// exists in place (renderers that hold it show the new look at once, and its texture is
    /// kept) or adding it. Null, with a diagnostic line, for an empty or overlong name.
    std::shared_ptr<Material> define(const Material& look);
    std::size_t size() const { return materials_.size(); }
    /// Forgets every material (tests start from an empty library).
    void clear() { materials_.clear(); }

private:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

/// The process-wide material library.
MaterialLibrary& material_library();

/// The file of the shipped materials among the assets, and its limits.
inline constexpr std::string_view kMaterialFileName = "materials.json";
inline constexpr std::size_t kMaxMaterialFileBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxMaterialsPerFile = 4096;
inline constexpr std::size_t kMaxShaderName = 64;

/// Reads a material file, the looks of the materials that scenes and templates name:
///
///     { "comment": "...",
///       "materials": [ { "name": "Grassland", "color": [0.33, 0.42, 0.2] },
///                      { "name": "BulletTrail", "shader": "transparent", "color": [1, 0.9, 0.6, 0.5] } ] }
///
/// Every entry has a name (1 to `MaterialLibrary::kMaxName` bytes, once per file) and a colour of
/// three or four numbers from 0 to 1; the shader (1 to `kMaxShaderName` bytes) defaults to
/// `Material::kDefaultShader`. Anything else (an unknown key, a wrong kind, a value out of range,
/// more than `kMaxMaterialsPerFile` entries) refuses the file with a message naming the entry.
Outcome<std::vector<Material>> parse_material_file(std::string_view text);
/// Reads `kMaterialFileName` from `assets` and defines each of its materials in `library`
/// (see `MaterialLibrary::define`); nothing is defined when the file is refused.
Outcome<void> load_material_file(const FileFolder& assets, MaterialLibrary& library = material_library());

}  // namespace engine
