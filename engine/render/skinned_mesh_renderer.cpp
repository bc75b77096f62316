/*
 * Joins posed primitives into one skin mesh and gives the matrices that make it follow its bones.
 * rest_here records how each bone stood relative to the renderer; mesh builds a level of detail
 * from the parts and that record when first asked; skin_matrices combines the record with the
 * bones' current poses. All three share the bone order of rest_, which the vertices' bone indices
 * refer to. Without parts, the named mesh comes from the cache instead.
 */
#include "engine/render/skinned_mesh_renderer.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

// The product applies from the right: a point is scaled, then turned, then moved.
Mat4 pose_matrix(const Transform& t) {
    return glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
           glm::scale(Mat4(1.0f), t.lossy_scale());
}

Mat4 part_matrix(const SkinPart& part) {
    return glm::translate(Mat4(1.0f), part.position) * glm::mat4_cast(part.rotation) *
           glm::scale(Mat4(1.0f), part.scale);
}

/// The weight a vertex `metres` from its part's joint gives the joint's bone.
float joint_weight(const SkinPart& part, float metres) {
    // The negated test also turns away a NaN reach, and a reach of 0 never gets to the division
    // below.
    if (part.joint_bone < 0 || !(part.joint_reach > 0.0f)) return 0.0f;
    // With a reach of 0.2, a vertex at the joint gets 0.5, one at 0.1 gets 0.25, and one at 0.2 or
    // beyond gets 0.
    return 0.5f * std::clamp(1.0f - metres / part.joint_reach, 0.0f, 1.0f);
}

void add_part(Mesh& skin, const SkinPart& part, const Mesh& shape, const std::vector<Mat4>& bone_rest) {
    const Mat4 on_bone = part_matrix(part);
    // A rest matrix leads from the skin's space into the bone's, so its inverse brings the part,
    // posed on the bone, back into the skin's space.
    const Mat4 to_skin = glm::inverse(bone_rest[std::size_t(part.bone)]) * on_bone;
    // The inverse transpose keeps normals perpendicular to the surface when the scale differs by
    // axis.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(to_skin)));
    // A joint bone outside the rest list is ignored and the part follows its own bone alone.
    const bool joins = part.joint_bone >= 0 && std::size_t(part.joint_bone) < bone_rest.size();
    // The shape's indices count from 0, so they are shifted past the vertices already there: after
    // 24 vertices, index 3 becomes 27.
    const auto first = uint32_t(skin.positions.size());
    for (std::size_t i = 0; i < shape.positions.size(); ++i) {
        // The joint is the bone's origin, so the distance is measured in the bone's space, not the
        // skin's.
        const Vec3 on = Vec3(on_bone * Vec4(shape.positions[i], 1.0f));
        const float joint = joins ? joint_weight(part, length(on)) : 0.0f;
        skin.positions.push_back(Vec3(to_skin * Vec4(shape.positions[i], 1.0f)));
        // Missing normals and uvs are filled in so that every vertex array keeps the same length.
        skin.normals.push_back(normalized(normals * (i < shape.normals.size() ? shape.normals[i] : Vec3(0, 1, 0))));
        skin.uvs.push_back(i < shape.uvs.size() ? shape.uvs[i] : Vec2(0, 0));
        // Without a joint both slots name the same bone. The two weights add up to 1.
        skin.bone_indices.emplace_back(float(part.bone), float(joins ? part.joint_bone : part.bone));
        skin.bone_weights.emplace_back(1.0f - joint, joint);
    }
    for (uint32_t index : shape.indices) skin.indices.push_back(first + index);
}

}  // namespace

namespace {

/// The primitive of `part`, when `build_skin` takes the part.
std::optional<Primitive> taken(const SkinPart& part, const std::vector<Mat4>& bone_rest) {
    // This test must come before any use of bone_rest[part.bone], which is not checked again.
    if (part.bone < 0 || std::size_t(part.bone) >= bone_rest.size()) return std::nullopt;
    return primitive_from_name(part.mesh);
}

}  // namespace

Mesh build_skin(const std::vector<SkinPart>& parts, const std::vector<Mat4>& bone_rest, int level) {
    Mesh skin;
    skin.name = "skin";
    for (const SkinPart& part : parts)
        if (const auto primitive = taken(part, bone_rest))
            add_part(skin, part, *primitive_mesh(*primitive, level), bone_rest);
    return skin;
}

float skin_facet_radius(const std::vector<SkinPart>& parts, const std::vector<Mat4>& bone_rest) {
    float radius = 0.0f;
    for (const SkinPart& part : parts)
        if (const auto primitive = taken(part, bone_rest)) {
            // The part's scale, carried into the skin's space by its bone's rest.
            const Mat4 to_skin = glm::inverse(bone_rest[std::size_t(part.bone)]) * part_matrix(part);
            // The lengths of the first three columns are the scale along each axis, whatever the
            // rotation.
            const Vec3 scale{length(Vec3(to_skin[0])), length(Vec3(to_skin[1])), length(Vec3(to_skin[2]))};
            radius = std::max(radius, engine::facet_radius(*primitive, scale));
        }
    return radius;
}

// Parts given later need a call to rest_here: until then rest_ is empty and every part is left out
// of the skin.
void SkinnedMeshRenderer::on_create() {
    if (skinned()) rest_here();
}

void SkinnedMeshRenderer::rest_here() {
    const Mat4 own = pose_matrix(transform());
    rest_.clear();
    // Beyond the most bones a skin follows, the rest are left out (and so are their parts).
    for (std::size_t i = 0; i < std::min(bones.size(), kMaxSkinBones); ++i) {
        const SceneObject* bone = bones[i].get();
        // A missing bone still takes a slot, so that index i means the same bone in rest_, bones
        // and the vertices.
        rest_.push_back(bone ? glm::inverse(pose_matrix(bone->transform())) * own : Mat4(1.0f));
    }
    // Drops every built level, since each was made with the old rest. Changing parts needs this
    // too, as mesh does not compare them.
    skins_.fill(nullptr);
}

const std::shared_ptr<const Mesh>& SkinnedMeshRenderer::mesh(int level) const {
    if (!skinned()) return cache_.get(mesh_name_, level);
    // Built when first drawn: a run without a window never builds one, and a level no camera
    // needs is never built.
    level = std::clamp(level, 0, kDetailLevels - 1);
    std::shared_ptr<const Mesh>& skin = skins_[std::size_t(level)];
    if (!skin) {
        skin = std::make_shared<const Mesh>(build_skin(parts, rest_, level));
        // The radius does not depend on the level, so whichever level is built sets the same
        // value.
        facet_radius_ = skin_facet_radius(parts, rest_);
    }
    return skin;
}

// While a bone stands as it did at rest, its pose cancels the inverse stored in rest_ and the
// product is the renderer's own rest pose, so the skin appears undeformed.
std::vector<Mat4> SkinnedMeshRenderer::skin_matrices() const {
    std::vector<Mat4> out;
    if (!skinned()) return out;
    const Mat4 own = pose_matrix(transform());
    for (std::size_t i = 0; i < rest_.size(); ++i) {
        const SceneObject* bone = bones[i].get();
        // A bone that is gone leaves its vertices where the skin's object carries them at rest.
        out.push_back(bone ? pose_matrix(bone->transform()) * rest_[i] : own);
    }
    return out;
}

void SkinPart::declare(RecordDeclaration<SkinPart>& record) {
    record.field("mesh", &SkinPart::mesh)
        .field("bone", &SkinPart::bone)
        .field("position", &SkinPart::position)
        .field("rotation", &SkinPart::rotation)
        .field("scale", &SkinPart::scale)
        .field("joint_bone", &SkinPart::joint_bone)
        .field("joint_reach", &SkinPart::joint_reach);
}

void SkinnedMeshRenderer::declare(Declaration<SkinnedMeshRenderer>& type) {
    type.inherit<Renderer>()
        .field("cast_shadows", &Renderer::cast_shadows)
        .field("mesh", &SkinnedMeshRenderer::mesh_name_)
        .field("bones", &SkinnedMeshRenderer::bones)
        .field("root_bone", &SkinnedMeshRenderer::root_bone)
        .field("parts", &SkinnedMeshRenderer::parts)
        .field("animate_offscreen", &SkinnedMeshRenderer::animate_offscreen);
}

}  // namespace engine
