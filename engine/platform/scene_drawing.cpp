/*
 * Draws one camera's view of the scene with OpenGL: meshes, sky, sprites, particles and trails.
 * draw_camera gathers lights, fog and matrices into a Pass, which pass_ points to while surfaces
 * are drawn. Opaque meshes go first, alone or batched by mesh and material, then the sky where
 * nothing covered it, then the blended things from far to near. Lit programs are kept by variant,
 * built when first needed, and get their shared uniforms once per pass. init must succeed before a
 * camera is drawn, and both need a current GL context.
 */
#include "engine/platform/drawing.hpp"
#include "engine/platform/shaders.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>

namespace engine::draw {

// The lights of one pass as parallel arrays, laid out for upload as uniform arrays: entry i of
// each array describes the same light, and only the first `count` entries are filled.
struct SceneDrawing::Lights {
    int count = 0;
    // With w = 0 this is the direction towards a directional light; with w = 1 it is the position
    // of a light that has one.
    Vec4 vector[shaders::kMaxLights];
    Vec3 color[shaders::kMaxLights];
    // The axis in xyz and the cosine of half the cone angle in w. Lights without a cone carry -2
    // there, a value below every cosine.
    Vec4 cone[shaders::kMaxLights];
    float range[shaders::kMaxLights];
    Vec3 ambient{0.2f, 0.2f, 0.2f};
};

struct SceneDrawing::Fog {
    // 0 is no fog, 1 linear, 2 exponential and 3 the remaining mode; draw_camera leaves 0 when the
    // settings or the quality level turn fog off.
    int mode = 0;
    // Density, start and end, in that order.
    Vec3 params{0, 0, 0};
    Vec3 color{0, 0, 0};
};

/// What every surface of one camera's pass shares.
struct SceneDrawing::Pass {
    // Differs from pass to pass, so use_lit can tell whether a program already holds this pass's
    // uniforms.
    uint64_t number = 0;
    Lights lights;
    Fog fog;
    Vec3 eye{0, 0, 0};
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 view_projection{1.0f};
    Frustum frustum;
    // The height of the whole screen, even when only an area of it is drawn; detail levels are
    // chosen by it.
    float pixel_height = 0;
};

/// Something drawn with blending after the opaque surfaces, farthest first: a lit mesh whose
/// colour is not opaque, or vertices of the unlit stream.
struct SceneDrawing::Transparent {
    float distance = 0;
    // Set for a mesh and null for stream vertices; draw_camera picks the way to draw the item by
    // this alone.
    const Renderer* renderer = nullptr;
    std::shared_ptr<const Mesh> mesh;
    GLuint texture = 0;
    // Nine floats a vertex, as put_vertex lays them out; empty for a mesh.
    std::vector<float> vertices;
};

namespace {

static_assert(shaders::kMaxSkinBones == int(kMaxSkinBones), "the lit program takes every bone of a skin");
constexpr int kParticlesPerCycle = 16;
const Color kDefaultSurface{0.8f, 0.8f, 0.8f, 1.0f};

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for a negative char other than EOF, which bytes
    // above 127 can be where char is signed.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// Shader names are designer data: anything that says unlit or sprite is drawn without light,
/// anything transparent, sprite or fading with blending; everything else is lit.
bool shader_is_unlit(std::string_view shader) {
    const std::string s = lower(shader);
    return s.find("unlit") != std::string::npos || s.find("sprite") != std::string::npos;
}
// Asked apart from shader_is_unlit, so the two combine freely: a name with "sprite" is unlit and
// blended, while one with only "particle" or "fade" is blended but still lit.
bool shader_blends(std::string_view shader) {
    const std::string s = lower(shader);
    return s.find("transparent") != std::string::npos || s.find("sprite") != std::string::npos ||
           s.find("fade") != std::string::npos || s.find("particle") != std::string::npos;
}

bool on_camera_layers(const Camera& camera, const SceneObject& o) {
    const int layer = o.layer();
    // The range is checked before the shift, which would be undefined from 32 up; a layer outside
    // 0 to 31 is seen by no camera. A mask of 5 shows layers 0 and 2.
    return layer >= 0 && layer < 32 && ((camera.layer_mask() >> unsigned(layer)) & 1u) != 0;
}

const RenderSettings& settings_of(World& world) {
    // Shared stand-by values for a world without the service, so callers get a reference that
    // outlives the call either way.
    static const RenderSettings defaults;
    const RenderSettings* s = world.find_service<RenderSettings>();
    return s ? *s : defaults;
}

void put_vertex(std::vector<float>& out, Vec3 p, Vec2 uv, Color c) {
    // Position 3, texture coordinate 2, colour 4: this order must match the {3, 2, 4} layout that
    // init gives the stream buffer.
    out.insert(out.end(), {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

/// Two triangles of the quad a b c d (corners in order round it).
void put_quad(std::vector<float>& out, const Vec3 (&p)[4], const Vec2 (&uv)[4], Color c0, Color c1) {
    // The triangles a b c and a c d share the diagonal. Corners a and b take c0, c and d take c1,
    // so the colour can run from one edge to the opposite one.
    put_vertex(out, p[0], uv[0], c0);
    put_vertex(out, p[1], uv[1], c0);
    put_vertex(out, p[2], uv[2], c1);
    put_vertex(out, p[0], uv[0], c0);
    put_vertex(out, p[2], uv[2], c1);
    put_vertex(out, p[3], uv[3], c1);
}

/// A repeatable pseudo-random number in 0..1 for particle `i` of system `seed`.
float hash01(uint64_t seed, uint64_t i) {
    uint64_t z = seed * 0x9E3779B97F4A7C15ull + i * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is just under 1
    // and never rounds up to it.
    return float(z >> 40) / float(1ull << 24);
}

Color material_color(const Renderer* r, Color fallback) {
    if (!r) return fallback;
    const auto m = r->material();
    return m ? m->color() : fallback;
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Outcome<gl::ProgramName> build_lit_program(int lights, bool lit, bool textured, bool skinned, bool instanced) {
    // Both stages get the same defines, so what the vertex stage passes on agrees with what the
    // fragment stage expects. Each distinct set of values is a program of its own.
    const std::string defines = log::str("#define LIGHT_COUNT ", lights, "\n#define LIT ", int(lit),
                                         "\n#define TEXTURED ", int(textured), "\n#define SKINNED ",
                                         int(skinned), "\n#define INSTANCED ", int(instanced), "\n");
    return gl::build_program("lit surface", gl::with_defines(shaders::kLitVertex, defines),
                             gl::with_defines(shaders::kLitFragment, defines));
}

}  // namespace

Outcome<void> SceneDrawing::init() {
    // The variants with every part and with none: when both build, so does each one between.
    for (const LitVariant v : {LitVariant{shaders::kMaxLights, true, true, true, true}, LitVariant{0, false, false, false, false}}) {
        auto built = build_lit_program(v.lights, v.lit, v.textured, v.skinned, v.instanced);
        if (!built) return Outcome<void>::failure(built.error());
        keep_lit(v, std::move(built).value());
    }
    // Index 0 is the plain sky and 1 the textured one; draw_sky picks by whether the sky material
    // yields a texture.
    for (int textured = 0; textured < 2; ++textured) {
        auto sky = gl::build_program("sky", shaders::kFullScreenVertex,
                                     gl::with_defines(shaders::kSkyFragment, log::str("#define TEXTURED ", textured, "\n")));
        if (!sky) return Outcome<void>::failure(sky.error());
        sky_[textured] = std::move(sky).value();
    }
    auto unlit = gl::build_program("unlit surface", shaders::kUnlitVertex, shaders::kUnlitFragment);
    if (!unlit) return Outcome<void>::failure(unlit.error());
    unlit_ = std::move(unlit).value();
    // The sky has no vertex attributes, yet a core profile draws nothing unless some vertex array
    // is bound.
    empty_vertex_array_ = gl::make_vertex_array();
    stream_ = std::make_unique<StreamBuffer>(std::vector<int>{3, 2, 4});
    instances_ = gl::make_buffer();

    // A soft round dot: the look of every particle.
    constexpr int kDot = 32;
    std::vector<uint8_t> dot(kDot * kDot * 4);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            // The pixel's centre mapped to -1..1 across the texture; without the half pixel the
            // dot would sit off centre.
            const float dx = (float(x) + 0.5f) / kDot * 2 - 1, dy = (float(y) + 0.5f) / kDot * 2 - 1;
            const float a = clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
            uint8_t* p = &dot[std::size_t(y * kDot + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Alpha falls as the square of the distance left to the rim: in the middle it nears
            // 255, halfway out it is 255 * 0.25, stored as 63, and in the corners it is 0.
            p[3] = uint8_t(255.0f * a * a);
        }
    soft_dot_ = gl::make_texture();
    gl::BindTexture(GL_TEXTURE_2D, soft_dot_.get());
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDot, kDot, 0, GL_RGBA, GL_UNSIGNED_BYTE, dot.data());
    // Only level 0 is uploaded, while GL's default minifying filter expects mipmaps and would
    // leave the texture incomplete.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return Outcome<void>::success();
}

// Clears what the camera's mode asks for and returns true only when a sky must still be drawn. The
// colour is then left uncleared, because draw_sky later fills each pixel that no opaque surface
// covered.
bool SceneDrawing::clear(World& world, const Camera& camera) {
    const Color bg = camera.background();
    gl::ClearColor(bg.r, bg.g, bg.b, 1.0f);
    gl::ClearDepth(1.0);
    // The depth mask governs glClear too: were it still off from earlier drawing, the old depths
    // would survive the clear.
    gl::DepthMask(GL_TRUE);
    const RenderSettings& settings = settings_of(world);
    switch (camera.clear_mode()) {
    case ClearMode::keep:
        return false;
    case ClearMode::depth_only:
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        return false;
    case ClearMode::solid:
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return false;
    case ClearMode::sky:
        break;
    }
    // Sky mode without a sky material falls back to the plain background colour. It also means
    // draw_sky runs only when there is a material to read.
    if (!settings.sky()) {
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return false;
    }
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    return true;
}

void SceneDrawing::draw_sky(World& world, const Camera& camera, GpuCache& cache) {
    const RenderSettings& settings = settings_of(world);
    const std::shared_ptr<Material>& sky = settings.sky();
    // The sky turns with the view but never moves with it.
    Mat4 rotation_only = camera.view_matrix();
    // Dropping the translation column keeps just the camera's turn. The inverse then takes a point
    // on the screen back to a direction from the eye, whatever the camera's position.
    rotation_only[3] = Vec4(0, 0, 0, 1);
    const Mat4 inverse = glm::inverse(camera.projection_matrix() * rotation_only);
    const GLuint texture = cache.texture(sky->texture());
    const gl::ProgramName& program = sky_[texture != 0];
    gl::UseProgram(program.get());
    gl::UniformMatrix4fv(gl::uniform(program, "u_inverse_view_projection"), 1, GL_FALSE, glm::value_ptr(inverse));
    const Color zenith = sky->color();
    gl::Uniform4f(gl::uniform(program, "u_zenith"), zenith.r, zenith.g, zenith.b, zenith.a);
    const Vec3 horizon = rgb(settings.horizon_color());
    gl::Uniform3f(gl::uniform(program, "u_horizon"), horizon.x, horizon.y, horizon.z);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::Uniform1i(gl::uniform(program, "u_texture"), 0);
    // Drawn after the opaque surfaces at the far plane, the sky is worked out only where they
    // left the depth as it was cleared.
    gl::Enable(GL_DEPTH_TEST);
    // The depth was cleared to 1, the far plane where the sky lies, so an equal depth has to pass;
    // GL_LESS would reject the sky everywhere.
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(empty_vertex_array_.get());
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    // Writing depth and culling are put back as draw_camera set them, since blended meshes drawn
    // after the sky still rely on culling.
    gl::Enable(GL_CULL_FACE);
}

// `program` must already be in use, because glUniform writes to the current program and the id
// here serves only to look up locations. A uniform that a variant lacks has location -1, which GL
// ignores.
void SceneDrawing::set_scene_uniforms(GLuint program, const Fog& fog, Vec3 camera_position) {
    gl::Uniform1i(gl::GetUniformLocation(program, "u_fog_mode"), fog.mode);
    gl::Uniform3f(gl::GetUniformLocation(program, "u_fog_params"), fog.params.x, fog.params.y, fog.params.z);
    gl::Uniform3f(gl::GetUniformLocation(program, "u_fog_color"), fog.color.x, fog.color.y, fog.color.z);
    gl::Uniform3f(gl::GetUniformLocation(program, "u_camera_position"), camera_position.x, camera_position.y,
                  camera_position.z);
}

// Stores the program and looks up once the locations that change from surface to surface. The pass
// number is reset so that the next use_lit uploads the shared uniforms to the new program.
SceneDrawing::LitProgram& SceneDrawing::keep_lit(const LitVariant& variant, gl::ProgramName program) {
    LitProgram& kept = lit_[variant];
    kept.program = std::move(program);
    kept.model = gl::uniform(kept.program, "u_model");
    kept.normal_matrix = gl::uniform(kept.program, "u_normal_matrix");
    kept.bones = gl::uniform(kept.program, "u_bones");
    kept.color = gl::uniform(kept.program, "u_color");
    kept.texture = gl::uniform(kept.program, "u_texture");
    kept.pass = 0;
    return kept;
}

// Makes the variant's program current and returns it, or null when it could not be built. Must run
// while pass_ is set. Uniform values stay with a program, so fog, eye, matrices and lights are
// uploaded only at its first use in a pass; later surfaces return early.
const SceneDrawing::LitProgram* SceneDrawing::use_lit(const LitVariant& variant) {
    auto it = lit_.find(variant);
    if (it == lit_.end()) {
        auto built = build_lit_program(variant.lights, variant.lit, variant.textured, variant.skinned, variant.instanced);
        if (!built) {
            // Every variant builds when the two built at start did; should one not, it is said once.
            log::error(built.error());
            // The empty entry stays in the map, so later surfaces of this variant find it and are
            // skipped without another build.
            it = lit_.emplace(variant, LitProgram{}).first;
        } else {
            keep_lit(variant, std::move(built).value());
            it = lit_.find(variant);
        }
    }
    LitProgram& p = it->second;
    if (!p.program) return nullptr;
    gl::UseProgram(p.program.get());
    if (p.pass == pass_->number) return &p;
    p.pass = pass_->number;
    const GLuint id = p.program.get();
    set_scene_uniforms(id, pass_->fog, pass_->eye);
    gl::UniformMatrix4fv(gl::GetUniformLocation(id, "u_view_projection"), 1, GL_FALSE,
                         glm::value_ptr(pass_->view_projection));
    gl::Uniform1i(p.texture, 0);
    if (!variant.lit) return &p;
    const Lights& lights = pass_->lights;
    gl::Uniform3f(gl::GetUniformLocation(id, "u_ambient"), lights.ambient.x, lights.ambient.y, lights.ambient.z);
    // A lit surface with no lights still gets the ambient colour, but there is no array to upload.
    if (lights.count == 0) return &p;
    gl::Uniform4fv(gl::GetUniformLocation(id, "u_light_vector"), lights.count, glm::value_ptr(lights.vector[0]));
    gl::Uniform3fv(gl::GetUniformLocation(id, "u_light_color"), lights.count, glm::value_ptr(lights.color[0]));
    gl::Uniform4fv(gl::GetUniformLocation(id, "u_light_cone"), lights.count, glm::value_ptr(lights.cone[0]));
    gl::Uniform1fv(gl::GetUniformLocation(id, "u_light_range"), lights.count, lights.range);
    return &p;
}

// Readies program, colour and texture for one renderer and leaves only the matrices to the caller.
// Without a material the surface is lit, untextured and drawn in kDefaultSurface. Null means that
// the caller must not draw.
const SceneDrawing::LitProgram* SceneDrawing::use_surface(const Renderer& renderer, GpuCache& cache, bool skinned,
                                                          bool instanced) {
    const std::shared_ptr<Material> material = renderer.material();
    const Color color = material ? material->color() : kDefaultSurface;
    const GLuint texture = material ? cache.texture(material->texture()) : 0;
    const bool lit = material ? !shader_is_unlit(material->shader()) : true;
    // The light count is part of the variant. Unlit surfaces ask for 0 whatever the pass holds, so
    // a change in the lights does not multiply their programs.
    const LitProgram* program = use_lit({.lights = lit ? pass_->lights.count : 0,
                                         .lit = lit,
                                         .textured = texture != 0,
                                         .skinned = skinned,
                                         .instanced = instanced});
    if (!program) return nullptr;
    gl::Uniform4f(program->color, color.r, color.g, color.b, color.a);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    return program;
}

// Draws one renderer with its own draw calls, opaque or blended as the current GL state says.
// draw_meshes, draw_batched and the blended loop of draw_camera all end up here.
void SceneDrawing::draw_mesh(const Renderer& renderer, const GpuMesh& gpu, GpuCache& cache) {
    const auto* skin = dynamic_cast<const SkinnedMeshRenderer*>(&renderer);
    // A skin that gives no matrices leaves this empty and is drawn as a rigid mesh by its
    // transform.
    const std::vector<Mat4> bones = skin && skin->skinned() ? skin->skin_matrices() : std::vector<Mat4>{};
    const LitProgram* program = use_surface(renderer, cache, !bones.empty(), false);
    if (!program) return;
    // Skin matrices carry vertices straight into the world, so the model matrix is needed only for
    // a rigid mesh.
    if (bones.empty()) {
        const Mat4 model = model_matrix(renderer.transform());
        const glm::mat3 normals = normal_matrix(model);
        gl::UniformMatrix4fv(program->model, 1, GL_FALSE, glm::value_ptr(model));
        gl::UniformMatrix3fv(program->normal_matrix, 1, GL_FALSE, glm::value_ptr(normals));
    } else {
        gl::UniformMatrix4fv(program->bones, GLsizei(std::min<std::size_t>(bones.size(), shaders::kMaxSkinBones)),
                             GL_FALSE, glm::value_ptr(bones[0]));
    }
    gl::BindVertexArray(gpu.vertex_array.get());
    // A run's sphere describes the mesh at rest, so once bones move the vertices it can no longer
    // be tested and the whole mesh is drawn.
    if (gpu.runs.empty() || !bones.empty()) {
        gl::DrawElements(GL_TRIANGLES, gpu.index_count, GL_UNSIGNED_INT, nullptr);
    } else {
        // The runs in view, in order, neighbours joined into one draw.
        const Mat4 model = model_matrix(renderer.transform());
        // The longest of the three stretched axes: a scale of (1, 3, 2) turns a run of radius 2
        // into a test radius of 6.
        const float reach = std::max({length(Vec3(model[0])), length(Vec3(model[1])), length(Vec3(model[2]))});
        GLsizei first = 0, count = 0;
        const auto draw = [&] {
            if (count > 0)
                gl::DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                 reinterpret_cast<const void*>(std::size_t(first) * sizeof(uint32_t)));
            count = 0;
        };
        for (const GpuMesh::Run& run : gpu.runs) {
            // A run out of view ends the stretch gathered so far. With three runs of 300 indices,
            // all in view, one draw covers 900; with the middle one out, two draws cover 300 each,
            // the second starting at byte 600 * 4. Joining relies on the runs following each other
            // in the index buffer without gaps.
            if (pass_->frustum.misses(Vec3(model * Vec4(run.centre, 1.0f)), run.radius * reach)) {
                draw();
                continue;
            }
            if (count == 0) first = run.first;
            count += run.count;
        }
        draw();
    }
    gl::BindVertexArray(0);
}

// Gives a sphere in world space for culling and for the level of detail, with the stretch along
// each axis. A rigid mesh goes through its transform; a skinned one is bounded from its bones
// alone.
SceneDrawing::WorldBounds SceneDrawing::world_bounds(const Renderer& renderer, const GpuMesh& gpu) {
    const auto stretch = [](const Mat4& m) {
        return Vec3(length(Vec3(m[0])), length(Vec3(m[1])), length(Vec3(m[2])));
    };
    const auto largest = [](Vec3 v) { return std::max({v.x, v.y, v.z}); };
    const auto* skin = dynamic_cast<const SkinnedMeshRenderer*>(&renderer);
    if (!skin || !skin->skinned()) {
        const Mat4 model = model_matrix(renderer.transform());
        const Vec3 scale = stretch(model);
        return {Vec3(model * Vec4(gpu.centre, 1.0f)), gpu.radius * largest(scale), scale};
    }
    // A skinned vertex is a weighted mean of its bones' carrying it: it lies within the sphere
    // round where every bone carries the centre, grown by the farthest any bone carries the rest.
    const std::vector<Mat4> bones = skin->skin_matrices();
    // Without matrices there is nothing to measure, so the radius is infinite rather than a guess
    // that might hide the figure.
    if (bones.empty()) return {Vec3(0.0f), std::numeric_limits<float>::infinity(), Vec3(1.0f), true};
    Vec3 mean{0, 0, 0};
    for (const Mat4& b : bones) mean += Vec3(b * Vec4(gpu.centre, 1.0f));
    mean /= float(bones.size());
    float spread = 0.0f, grow = 0.0f;
    for (const Mat4& b : bones) {
        spread = std::max(spread, length(Vec3(b * Vec4(gpu.centre, 1.0f)) - mean));
        grow = std::max(grow, largest(stretch(b)));
    }
    // If two bones carry the centre to x = 0 and x = 2, the mean is 1 and the spread 1; with a
    // mesh radius of 0.5 and no scaling, the sphere has radius 1.5.
    return {mean, spread + gpu.radius * grow, Vec3(grow), true};
}

int SceneDrawing::detail_level_of(const Renderer& renderer, const WorldBounds& bounds, float facet_metres) {
    // Written as a negation so that NaN also ends here. Surfaces without facets to coarsen pass 0
    // and keep the finest level.
    if (!(facet_metres > 0.0f)) return 0;
    // Where the surface comes nearest the eye, so no part of it is drawn coarser than it shows.
    const float depth = Vec3(pass_->view * Vec4(bounds.centre, 1.0f)).z - bounds.radius;
    const float pixels = pixels_on_screen(facet_metres, depth, pass_->projection, pass_->pixel_height);
    constexpr std::size_t kMostRemembered = 4096;
    // Entries are keyed by renderer address and are not removed one by one, so the whole map is
    // dropped at the limit to keep it from growing without end. What is lost is only the last
    // level of each renderer.
    if (detail_levels_.size() >= kMostRemembered) detail_levels_.clear();
    // The level last chosen for this renderer, or -1 when there is none; try_emplace leaves an
    // existing entry alone. detail_level receives it along with the new size in pixels.
    int& level = detail_levels_.try_emplace(&renderer, -1).first->second;
    level = detail_level(pixels, level);
    return level;
}

// Sends each visible mesh one of three ways: into `transparent` for later sorting, into batched_
// for grouping, or straight to draw_mesh. The tests run from cheap to costly, so hidden renderers
// and those on other layers never reach the cache.
void SceneDrawing::draw_meshes(World& world, const Camera& camera, GpuCache& cache,
                               std::vector<Transparent>& transparent) {
    const Vec3 eye = camera.transform().position();
    // `at_level` gives the renderer's mesh at a level of detail, `facet_metres` how far its
    // facets spread round in the world once its axes are stretched by a scale.
    const auto consider = [&](const Renderer& r, const auto& at_level, const auto& facet_metres) {
        if (!r.visible() || !on_camera_layers(camera, r.object())) return;
        // The finest level's bounds hold every level's.
        const GpuMesh* finest = cache.mesh(at_level(0));
        if (!finest) return;
        const WorldBounds bounds = world_bounds(r, *finest);
        if (pass_->frustum.misses(bounds.centre, bounds.radius)) return;
        const int level = detail_level_of(r, bounds, facet_metres(bounds.scale));
        const std::shared_ptr<const Mesh>& mesh = at_level(level);
        const GpuMesh* gpu = level == 0 ? finest : cache.mesh(mesh);
        if (!gpu) return;
        const auto material = r.material();
        // Either the colour or the shader name is enough to make a surface blended. The limit sits
        // just under 1, so an alpha meant as full but slightly off still counts as opaque.
        if (material && (material->color().a < 0.999f || shader_blends(material->shader()))) {
            // The item holds a share of the mesh at the chosen level, which keeps it alive until
            // draw_camera has sorted and drawn the list.
            transparent.push_back({distance(eye, r.transform().position()), &r, mesh, 0, {}});
            return;
        }
        // A figure's many small rigid parts share a few meshes and materials: drawn together,
        // they cost a few draws instead of dozens.
        if (!bounds.skinned && gpu->runs.empty()) {
            batched_.push_back({&r, gpu, material.get()});
            return;
        }
        draw_mesh(r, *gpu, cache);
    };
    const auto of_primitive = [](std::optional<Primitive> primitive, Vec3 scale) {
        return primitive ? facet_radius(*primitive, scale) : 0.0f;
    };
    for (const MeshRenderer* r : world.scene().find_components<MeshRenderer>())
        consider(
            *r, [r](int level) -> const std::shared_ptr<const Mesh>& { return r->mesh(level); },
            [&](Vec3 scale) { return of_primitive(r->primitive(), scale); });
    for (const SkinnedMeshRenderer* r : world.scene().find_components<SkinnedMeshRenderer>())
        consider(
            *r, [r](int level) -> const std::shared_ptr<const Mesh>& { return r->mesh(level); },
            [&](Vec3 scale) {
                // A skin's bounds know its bones' stretch alike on every axis.
                return r->skinned() ? r->facet_radius() * scale.x : of_primitive(r->primitive(), scale);
            });
    // The renderer keeps its surface from frame to frame, so the cache uploads it once.
    for (const HeightFieldRenderer* r : world.scene().find_components<HeightFieldRenderer>())
        consider(
            *r, [r](int) -> const std::shared_ptr<const Mesh>& { return r->mesh(); }, [](Vec3) { return 0.0f; });
    // The opaque surfaces set aside above must reach the depth buffer before draw_camera goes on
    // to the sky and the blended items.
    draw_batched(cache);
}

// Sorting brings equal pairs of mesh and material together, and each stretch of equals becomes one
// draw. Ten surfaces of one pair and one of another cost two draws. The list is emptied at the
// end, since its raw pointers are meant for this pass only.
void SceneDrawing::draw_batched(GpuCache& cache) {
    const auto same = [](const Batched& a, const Batched& b) { return a.gpu == b.gpu && a.material == b.material; };
    // Opaque surfaces behind the depth test show the same in any order.
    std::sort(batched_.begin(), batched_.end(), [](const Batched& a, const Batched& b) {
        return std::tie(a.gpu, a.material) < std::tie(b.gpu, b.material);
    });
    for (std::size_t first = 0; first < batched_.size();) {
        std::size_t end = first + 1;
        while (end < batched_.size() && same(batched_[first], batched_[end])) ++end;
        // A lone surface goes the plain way, which needs no instance buffer and no instanced
        // variant.
        if (end - first == 1) draw_mesh(*batched_[first].renderer, *batched_[first].gpu, cache);
        else draw_instances(std::span(batched_).subspan(first, end - first), cache);
        first = end;
    }
    batched_.clear();
}

// Draws rigid surfaces that share mesh and material in a single call. The first one's renderer
// supplies the material for all, so the span must come from one group of draw_batched.
void SceneDrawing::draw_instances(std::span<const Batched> surfaces, GpuCache& cache) {
    const GpuMesh& gpu = *surfaces.front().gpu;
    if (!use_surface(*surfaces.front().renderer, cache, false, true)) return;
    // Per instance: the model matrix's 16 floats, then the normal matrix's 9, column by column.
    constexpr int kFloats = 16 + 9;
    instance_floats_.clear();
    for (const Batched& s : surfaces) {
        const Mat4 model = model_matrix(s.renderer->transform());
        const glm::mat3 normals = normal_matrix(model);
        instance_floats_.insert(instance_floats_.end(), glm::value_ptr(model), glm::value_ptr(model) + 16);
        instance_floats_.insert(instance_floats_.end(), glm::value_ptr(normals), glm::value_ptr(normals) + 9);
    }
    gl::BindBuffer(GL_ARRAY_BUFFER, instances_.get());
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instance_floats_.size() * sizeof(float)), instance_floats_.data(),
                   GL_STREAM_DRAW);
    // Attribute pointers are recorded in the bound vertex array together with the buffer bound at
    // that moment, so the instance buffer is bound before they are set.
    gl::BindVertexArray(gpu.vertex_array.get());
    // The mesh's vertex array lends the instances its free locations for this draw alone.
    constexpr GLuint kModel = 5, kNormalMatrix = 9;
    const auto per_instance = [&](GLuint location, int size, int offset) {
        gl::EnableVertexAttribArray(location);
        gl::VertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, kFloats * sizeof(float),
                                reinterpret_cast<const void*>(std::size_t(offset) * sizeof(float)));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        gl::VertexAttribDivisor(location, 1);
    };
    // An attribute holds at most four floats, so each matrix takes one location per column: 5 to 8
    // for the model, 9 to 11 for the normals. The normal columns start at floats 16, 19 and 22 of
    // the 25.
    for (GLuint c = 0; c < 4; ++c) per_instance(kModel + c, 4, int(c) * 4);
    for (GLuint c = 0; c < 3; ++c) per_instance(kNormalMatrix + c, 3, 16 + int(c) * 3);
    gl::DrawElementsInstanced(GL_TRIANGLES, gpu.index_count, GL_UNSIGNED_INT, nullptr, GLsizei(surfaces.size()));
    // The vertex array belongs to the mesh and is used again by draw_mesh, so the borrowed
    // locations are switched off and their divisors put back to 0.
    for (GLuint location = kModel; location < kNormalMatrix + 3; ++location) {
        gl::VertexAttribDivisor(location, 0);
        gl::DisableVertexAttribArray(location);
    }
    gl::BindVertexArray(0);
}

// Turns each visible sprite into one textured quad in world space. The corners already include the
// transform, so the unlit program needs only the view and projection.
void SceneDrawing::add_sprites(World& world, const Camera& camera, GpuCache& cache,
                               std::vector<Transparent>& out) {
    const Vec3 eye = camera.transform().position();
    for (const SpriteRenderer* r : world.scene().find_components<SpriteRenderer>()) {
        const std::shared_ptr<Sprite>& sprite = r->sprite();
        if (!r->visible() || !sprite || !on_camera_layers(camera, r->object())) continue;
        const GLuint texture = cache.texture(sprite->texture);
        if (!texture) continue;
        const Texture& t = *sprite->texture;
        const Vec2 size = sprite->size_in_units();
        // The pivot is the fraction of the sprite that sits on the object's origin: with pivot
        // (0.5, 0.5) and size (2, 1), the corners run from (-1, -0.5) to (1, 0.5).
        const Vec2 lo = -sprite->pivot * size, hi = (Vec2(1.0f) - sprite->pivot) * size;
        float u0 = sprite->rect_min.x / float(t.width), u1 = (sprite->rect_min.x + sprite->rect_size.x) / float(t.width);
        // The rectangle counts y down from the top of the image, while v grows upwards. In a
        // texture 64 high, a rectangle at y 16 with height 32 spans v from 0.25 to 0.75.
        float v1 = 1.0f - sprite->rect_min.y / float(t.height);
        float v0 = 1.0f - (sprite->rect_min.y + sprite->rect_size.y) / float(t.height);
        // Swapping the texture coordinates mirrors the picture and leaves the corners, and so the
        // pivot, where they were.
        if (r->flip_x) std::swap(u0, u1);
        if (r->flip_y) std::swap(v0, v1);
        const Mat4 model = model_matrix(r->transform());
        const auto at = [&](float x, float y) { return Vec3(model * Vec4(x, y, 0, 1)); };
        const Vec3 p[4] = {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
        const Vec2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
        const Color c = times(r->color, material_color(r, {1, 1, 1, 1}));
        Transparent item{distance(eye, r->transform().position()), nullptr, nullptr, texture, {}};
        put_quad(item.vertices, p, uv, c, c);
        out.push_back(std::move(item));
    }
}

// Works out each particle afresh from the system's clock, with no state kept per particle: birth
// time, direction, size and fade all follow from its index and age. A system's particles form one
// item, sorted by the distance to its origin.
void SceneDrawing::add_particles(World& world, const Camera& camera, std::vector<Transparent>& out) {
    const double now = world.time().time();
    const Vec3 eye = camera.transform().position();
    const Vec3 right = camera.transform().right(), up = camera.transform().up();
    for (ParticleSystem* ps : world.scene().find_components<ParticleSystem>()) {
        const uint32_t slot = ps->slot_index();
        const Handle<ParticleSystem> handle(ps);
        const auto seen = std::find_if(stopped_at_.begin(), stopped_at_.end(),
                                       [&](const auto& e) { return e.first == handle; });
        // A system that plays again forgets its old stop time, so that the next stop is counted
        // from its own moment.
        if (ps->is_playing() && seen != stopped_at_.end()) stopped_at_.erase(seen);
        if (!ps->is_active_and_enabled() || !ps->is_alive() || !on_camera_layers(camera, ps->object()))
            continue;
        // Particles keep ageing after emission stops; the model keeps no particles, so the
        // drawing remembers when it first saw the system stopped.
        double since_stop = 0.0;
        if (!ps->is_playing()) {
            auto it = std::find_if(stopped_at_.begin(), stopped_at_.end(),
                                   [&](const auto& e) { return e.first == handle; });
            if (it == stopped_at_.end()) it = stopped_at_.insert(stopped_at_.end(), {handle, now});
            since_stop = now - it->second;
        }
        // The floors of 0.05 seconds keep the division by `life` below away from zero and give a
        // system with zero duration a usable cycle.
        const double cycle = std::max(ps->duration, 0.05);
        const double life = std::max(ps->particle_lifetime, 0.05);
        const Vec3 origin = ps->transform().position();
        const Vec3 axis = ps->transform().up();
        const Color base = material_color(ps->object().get<Renderer>(), {0.85f, 0.85f, 0.8f, 1.0f});
        Transparent item{distance(eye, origin), nullptr, nullptr, soft_dot_.get(), {}};
        const int cycles = ps->loop ? 2 : 1;  // a looping system still shows the last cycle's tail
        for (int back = 0; back < cycles; ++back)
            for (int i = 0; i < kParticlesPerCycle; ++i) {
                // Particle 4 of 16 in a cycle of 2 seconds is born at 0.5, and its counterpart
                // from the cycle before at -1.5.
                const double born = double(i) / kParticlesPerCycle * cycle - double(back) * cycle;
                if (born > ps->elapsed()) continue;
                const double age = ps->elapsed() - born + since_stop;
                if (age < 0.0 || age >= life) continue;
                const uint64_t seed = uint64_t(slot) * 131u + uint64_t(back ? 7 : 0);
                // Maps the 0..1 numbers to -1..1 on x and z, so particles lean sideways off the
                // axis. Each particle draws on its own two hash indices, 3i and 3i + 1.
                const Vec3 spread{hash01(seed, uint64_t(i) * 3) * 2 - 1, 0, hash01(seed, uint64_t(i) * 3 + 1) * 2 - 1};
                const Vec3 dir = normalized(axis + spread * 0.6f);
                const float a = float(age), k = float(age / life);
                // Moves 1.2 units a second along its own direction and gathers speed along the
                // system's axis: after 1 second the two parts are 1.2 and 0.3 units long.
                const Vec3 centre = origin + dir * (1.2f * a) + axis * (0.3f * a * a);
                const float half = 0.08f + 0.35f * k;
                Color c = base;
                // Fades with the square of the life left: halfway through, alpha is the base times
                // 0.85 * 0.25, about 0.21, and it reaches 0 just as the particle ends.
                c.a *= 0.85f * (1.0f - k) * (1.0f - k);
                // Corners built from the camera's right and up vectors keep the square facing the
                // screen from any angle.
                const Vec3 p[4] = {centre - (right + up) * half, centre + (up - right) * half,
                                   centre + (right + up) * half, centre + (right - up) * half};
                const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                put_quad(item.vertices, p, uv, c, c);
            }
        if (!item.vertices.empty()) out.push_back(std::move(item));
    }
}

// Builds each trail as a ribbon that turns its flat side to the eye, one quad between neighbouring
// points. Width and colour go from head to tail by the age of each point, not by its place in the
// list.
void SceneDrawing::add_trails(World& world, const Camera& camera, std::vector<Transparent>& out) {
    const double now = world.time().time();
    const Vec3 eye = camera.transform().position();
    for (const TrailRenderer* t : world.scene().find_components<TrailRenderer>()) {
        if (!t->visible() || !on_camera_layers(camera, t->object())) continue;
        // Newest first: the object itself, then the points it laid.
        std::vector<std::pair<Vec3, double>> points{{t->transform().position(), now}};
        for (auto it = t->points().rbegin(); it != t->points().rend(); ++it)
            points.emplace_back(it->position, it->born);
        // A single point is just the object itself, which leaves no segment to draw.
        if (points.size() < 2) continue;
        const float lifetime = std::max(t->lifetime, 1e-3f);
        const Color tint = material_color(t, {1, 1, 1, 1});
        Transparent item{distance(eye, points.front().first), nullptr, nullptr, 0, {}};
        const auto edge = [&](std::size_t i, Vec3 along, Vec3& left, Vec3& right, Color& c) {
            // 0 at the object and 1 for a point as old as the lifetime: with a lifetime of 2
            // seconds, a point laid 0.5 seconds ago gets 0.25.
            const float k = clamp01(float(now - points[i].second) / lifetime);
            const float half = 0.5f * lerp(t->head_width, t->tail_width, k);
            // Square to both the segment and the line to the eye, so the ribbon shows its full
            // width.
            const Vec3 side = normalized(cross(along, eye - points[i].first)) * half;
            left = points[i].first - side;
            right = points[i].first + side;
            c = times(lerp(t->head_color, t->tail_color, k), tint);
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vec3 along = points[i + 1].first - points[i].first;
            // Points that coincide give no direction to build the sides from, as when the object
            // rests on its newest point.
            if (length(along) < 1e-5f) continue;
            Vec3 l0, r0, l1, r1;
            Color c0, c1;
            edge(i, along, l0, r0, c0);
            edge(i + 1, along, l1, r1, c1);
            const Vec3 p[4] = {l0, r0, r1, l1};
            const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            put_vertex(item.vertices, p[0], uv[0], c0);
            put_vertex(item.vertices, p[1], uv[1], c0);
            put_vertex(item.vertices, p[2], uv[2], c1);
            put_vertex(item.vertices, p[0], uv[0], c0);
            put_vertex(item.vertices, p[2], uv[2], c1);
            put_vertex(item.vertices, p[3], uv[3], c1);
        }
        if (!item.vertices.empty()) out.push_back(std::move(item));
    }
}

// Draws everything one camera sees. The order matters: clear, fill the pass, draw opaque surfaces,
// then the sky, then blended items. `area`, when given, narrows only the culling here, not the
// projection.
void SceneDrawing::draw_camera(World& world, const Camera& camera, GpuCache& cache, Vec2 screen_size,
                               const std::optional<Rect>& area) {
    Pass pass;
    pass.number = ++passes_;
    pass.view = camera.view_matrix();
    pass.projection = camera.projection_matrix();
    pass.view_projection = pass.projection * pass.view;
    pass.pixel_height = screen_size.y;
    pass.frustum = Frustum::of(pass.view_projection);
    // Maps the area from pixels to the -1..1 range of clip space: on a screen 800 wide, x from 200
    // to 600 becomes -0.5 to 0.5. The size check keeps the division from zero.
    if (area && screen_size.x > 0 && screen_size.y > 0)
        pass.frustum = Frustum::of(pass.view_projection, area->min() / screen_size * 2.0f - 1.0f,
                                   area->max() / screen_size * 2.0f - 1.0f);
    pass.eye = camera.transform().position();
    const bool sky = clear(world, camera);

    const RenderSettings& settings = settings_of(world);
    const QualityLevel& quality = quality_of(world);
    Lights& lights = pass.lights;
    lights.ambient = rgb(settings.ambient_light());
    std::vector<const Light*> all;
    for (const Light* l : world.scene().find_components<Light>())
        if (l->is_active_and_enabled() && on_camera_layers(camera, l->object())) all.push_back(l);
    // The sun matters most: directional lights take the first places.
    std::stable_partition(all.begin(), all.end(), [](const Light* l) { return l->type == LightType::directional; });
    for (const Light* l : all) {
        // Two limits hold: the size of the arrays and the quality level's own. Lights beyond them
        // are dropped in list order, not by distance or strength.
        if (lights.count == shaders::kMaxLights || lights.count >= quality.max_lights) break;
        const int i = lights.count++;
        // A negative intensity counts as 0, and so does NaN or infinity, which would otherwise
        // spread through every colour the light touches.
        const float intensity = std::isfinite(l->intensity) ? std::max(l->intensity, 0.0f) : 0.0f;
        lights.color[i] = rgb(l->color) * intensity;
        lights.range[i] = l->range;
        if (l->type == LightType::directional) {
            lights.vector[i] = Vec4(-l->transform().forward(), 0.0f);
            lights.cone[i] = Vec4(0, 0, 1, -2);
        } else {
            lights.vector[i] = Vec4(l->transform().position(), 1.0f);
            // The setting is the full opening angle: 60 degrees gives a half angle of 30 and a
            // stored cosine of about 0.87.
            const float half = 0.5f * l->cone_angle * kDegToRad;
            lights.cone[i] = Vec4(l->transform().forward(), l->type == LightType::spot ? std::cos(half) : -2.0f);
        }
    }
    Fog& fog = pass.fog;
    if (settings.fog() && quality.fog) {
        fog.mode = settings.fog_mode() == FogMode::linear ? 1 : settings.fog_mode() == FogMode::exponential ? 2 : 3;
        fog.params = {settings.fog_density(), settings.fog_start(), settings.fog_end()};
        fog.color = rgb(settings.drawn_fog_color());
    }

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    // Our meshes wind clockwise seen from the front, and the view keeps that on screen.
    gl::Enable(GL_CULL_FACE);
    gl::FrontFace(GL_CW);
    gl::CullFace(GL_BACK);
    // use_lit, draw_mesh and draw_meshes read the pass through this pointer, so it is set only
    // once lights, fog and frustum are complete.
    pass_ = &pass;
    std::vector<Transparent> transparent;
    draw_meshes(world, camera, cache, transparent);
    if (sky) draw_sky(world, camera, cache);

    add_sprites(world, camera, cache, transparent);
    if (quality.particles) {
        add_particles(world, camera, transparent);
        add_trails(world, camera, transparent);
    }
    // Blending mixes with what is already there, so farther items must come first. Items at equal
    // distance keep the order they were added in: meshes, sprites, particles, trails.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    gl::Enable(GL_BLEND);
    // Colour mixes by source alpha, but alpha itself adds up as coverage: half-clear over opaque
    // gives 0.5 + 0.5 * 1 = 1. Using the source alpha for both would leave 0.75 in the target.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended items are still hidden by opaque surfaces but write no depth, so they do not cut
    // holes in one another.
    gl::DepthMask(GL_FALSE);
    for (const Transparent& item : transparent) {
        if (item.renderer) {
            if (const GpuMesh* gpu = cache.mesh(item.mesh)) draw_mesh(*item.renderer, *gpu, cache);
            continue;
        }
        // Sprites may be flipped by their transform or seen from behind, and ribbons turn either
        // way, so both sides are drawn. Culling returns after the item because the next may be a
        // mesh.
        gl::Disable(GL_CULL_FACE);
        // Meshes and stream items can alternate in the sorted list, so program, uniforms and
        // texture are set again for each item.
        gl::UseProgram(unlit_.get());
        set_scene_uniforms(unlit_.get(), fog, pass.eye);
        gl::UniformMatrix4fv(gl::uniform(unlit_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(pass.view_projection));
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, item.texture);
        gl::Uniform1i(gl::uniform(unlit_, "u_texture"), 0);
        gl::Uniform1i(gl::uniform(unlit_, "u_textured"), item.texture != 0);
        stream_->draw(item.vertices);
        gl::Enable(GL_CULL_FACE);
    }
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    // The pass lives on this function's stack, so the pointer must not outlast the call.
    pass_ = nullptr;
    // Forget stopped systems that are gone.
    std::erase_if(stopped_at_, [](const auto& e) { return !e.first; });
}

}  // namespace engine::draw
