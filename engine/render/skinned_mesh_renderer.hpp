#pragma once
#include "engine/data/declare.hpp"
#include "engine/render/renderer.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// One smooth shape of a skin: a primitive posed on one of the skin's bones, its vertices blending
/// toward another bone near the joint (a thigh with the hips, a shin with the thigh).
struct SkinPart {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(RecordDeclaration<SkinPart>& record);

    /// The primitive's name ("Sphere", "Capsule", "Cube", "Cylinder").
    std::string mesh = "Sphere";
    /// Index into the renderer's `bones` of the bone it rides on.
    int32_t bone = 0;
    /// Pose in the bone's space (metres), and the primitive's scale.
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    /// Index into `bones` of the bone it blends with at its joint (the bone's origin); -1 none.
    int32_t joint_bone = -1;
    /// Metres from the joint within which its vertices blend: half and half at the joint,
    /// wholly on `bone` at this distance and beyond.
    float joint_reach = 0.0f;
};

/// Most bones a skin follows.
inline constexpr std::size_t kMaxSkinBones = 16;

/// Draws a mesh deformed by a skeleton of bone objects (a character's skin). With `parts`, the
/// mesh is the parts' shapes joined, each vertex on at most two bones, in the renderer object's
/// space as the bones stood when it was created (their rest); without, the named mesh.
class SkinnedMeshRenderer : public Renderer {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<SkinnedMeshRenderer>& type);

    /// The named mesh, or the skin built from `parts` (built on first use, so a run without a
    /// window never builds it).
    const std::shared_ptr<const Mesh>& mesh() const { return mesh(0); }
    /// The mesh at a level of detail (see `primitive_mesh`): the skin of `parts` built of their
    /// primitives at that level, each level built on first use; the named mesh's level without
    /// parts. Every level follows the same bones with the same weights.
    const std::shared_ptr<const Mesh>& mesh(int level) const;
    /// Metres round which the skin's facets spread in its space at rest: the largest of its
    /// parts' (see `facet_radius`), as of the skin's last build; 0 without parts.
    float facet_radius() const { return facet_radius_; }
    /// The primitive the named mesh is, if it is one (a skin without parts).
    std::optional<Primitive> primitive() const { return cache_.primitive(mesh_name_); }
    /// The primitive or asset name of the mesh.
    const std::string& mesh_name() const { return mesh_name_; }
    void set_mesh(Primitive primitive) { mesh_name_ = std::string(primitive_name(primitive)); }
    void set_mesh(std::shared_ptr<const Mesh> mesh) {
        mesh_name_ = mesh ? mesh->name : std::string();
        cache_.hold(mesh_name_, std::move(mesh));
    }
    /// A primitive name ("Cube", "Quad", ...) gives its mesh; another name leaves the mesh null
    /// until the asset loader resolves it.
    void set_mesh_name(std::string name) { mesh_name_ = std::move(name); }

    /// True when the renderer draws a skin built from `parts`.
    bool skinned() const { return !parts.empty(); }
    /// World matrices that carry the skin's rest vertices to where each bone is now, in `bones`
    /// order (a bone that is gone stays at rest); empty without parts.
    std::vector<Mat4> skin_matrices() const;
    /// Takes the bones' current poses as the skin's rest; the skin is built anew when next used.
    void rest_here();

    /// The bones the skin follows, in the mesh's bone order (at most `kMaxSkinBones`).
    std::vector<Handle<SceneObject>> bones;
    Handle<SceneObject> root_bone;
    /// The shapes of the skin.
    std::vector<SkinPart> parts;
    /// Keep deforming while no camera sees it.
    bool animate_offscreen = false;

    void on_create() override;

private:
    std::string mesh_name_;
    MeshCache cache_;
    /// Per bone: from the renderer's space at rest into the bone's space at rest.
    std::vector<Mat4> rest_;
    mutable std::array<std::shared_ptr<const Mesh>, kDetailLevels> skins_;
    mutable float facet_radius_ = 0.0f;
};

/// The skin of `parts` on bones whose `bone_rest` matrices carry the skin's space into each bone's
/// space at rest: each part's primitive posed on its bone, its vertices weighted to their bone
/// and, near a joint, to the joint's bone. Parts naming a bone outside `bone_rest` or an unknown
/// primitive are left out. `level` is the primitives' level of detail.
Mesh build_skin(const std::vector<SkinPart>& parts, const std::vector<Mat4>& bone_rest, int level = 0);
/// The largest `facet_radius` of `parts` that `build_skin` takes, metres.
float skin_facet_radius(const std::vector<SkinPart>& parts, const std::vector<Mat4>& bone_rest);

}  // namespace engine
