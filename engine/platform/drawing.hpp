#pragma once
// The OpenGL drawing of the presentation model: uploads, the frame's render targets, the scene
// of each camera, its screen effects and the interface on top. Internal to engine/platform;
// every function here needs the desktop's GL context to be current.

#include "engine/platform/gl.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

#include <stb_truetype.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::draw {

/// A mesh on the GPU: positions, normals and texture coordinates interleaved, and indices; and
/// the sphere round its vertices, in its own space, to leave it undrawn when out of view.
struct GpuMesh {
    gl::VertexArrayName vertex_array;
    gl::BufferName vertices;
    gl::BufferName indices;
    GLsizei index_count = 0;
    Vec3 centre{0, 0, 0};
    float radius = 0;
    /// A large rigid mesh's triangles in runs, in order, each with the sphere round it, so the
    /// runs out of view are left out; empty for the others.
    struct Run {
        GLsizei first = 0, count = 0;  // indices
        Vec3 centre{0, 0, 0};
        float radius = 0;
    };
    std::vector<Run> runs;
};

/// The six planes round what a camera sees, each as (normal, offset) with the inside where
/// dot(normal, point) + offset is not below zero.
struct Frustum {
    Vec4 planes[6];
    /// The planes of `view_projection` (clip depth -1 to 1), its sides narrowed to the part of
    /// the screen between `ndc_min` and `ndc_max` (-1 to 1 across and up).
    static Frustum of(const Mat4& view_projection, Vec2 ndc_min = Vec2(-1.0f), Vec2 ndc_max = Vec2(1.0f));
    /// True when the sphere lies wholly outside one of the planes.
    bool misses(Vec3 centre, float radius) const;
};

/// Where a picture lets what lies under it show through: the smallest box of texels (columns
/// `x0` to `x1`, rows `y0` to `y1` from the top, ends excluded) holding every texel that is not
/// fully opaque, empty when there is none. Only kept for a picture whose outermost texels are all
/// opaque, as filtering that wraps round to the far edge then reads opaque texels too.
struct SeeThrough {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    /// Every texel outside the box is opaque white, so there the picture shows its tint alone.
    bool plain_outside = false;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

/// Meshes and textures uploaded once and kept while their owners live. An upload whose owner is
/// gone (or a texture whose revision changed) is made again when asked for.
class GpuCache {
public:
    const GpuMesh* mesh(const std::shared_ptr<const Mesh>& mesh);
    /// The GL texture of `texture`, or 0 for none (or an empty one).
    GLuint texture(const std::shared_ptr<const Texture>& texture);
    /// Where `texture` lets things show through, found once per revision; nothing when it cannot
    /// hide anything (empty, or not opaque all round its edge).
    std::optional<SeeThrough> see_through(const std::shared_ptr<const Texture>& texture);
    /// Forgets uploads whose owners are gone.
    void prune();

private:
    struct MeshEntry {
        std::weak_ptr<const Mesh> owner;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<const Texture> owner;
        uint64_t revision = 0;
        gl::TextureName name;
        // Found for `see_through_revision`, when that matches `revision`.
        std::optional<SeeThrough> see_through;
        uint64_t see_through_revision = 0;
        bool see_through_found = false;
    };
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
};

/// Vertices written anew for each draw (sprites, particles, trails, interface quads), in one
/// layout of float attributes.
class StreamBuffer {
public:
    /// `layout` lists the float count of each attribute, in location order.
    explicit StreamBuffer(std::vector<int> layout);
    /// Uploads `floats` and draws them as triangles.
    void draw(const std::vector<float>& floats);
    int floats_per_vertex() const { return stride_; }

private:
    gl::VertexArrayName vertex_array_;
    gl::BufferName buffer_;
    int stride_ = 0;
};

/// The frame's pictures: two colour targets sharing one depth target, so a screen effect reads
/// one and writes the other. The interface draws into the current one, which the window shows.
/// A frame that needs neither as a texture may instead be drawn straight into the window's own
/// framebuffer, of the same size, saving the copy.
class FrameTarget {
public:
    /// Makes the targets `width` x `height` (again, when the size changed).
    std::string ensure(int width, int height);
    /// Whether the frame being drawn goes straight into the window's framebuffer (its size the
    /// targets' size) rather than into the current target; kept until changed.
    void draw_into_window(bool straight) { into_window_ = straight; }
    bool drawing_into_window() const { return into_window_; }
    /// Binds where the frame is drawn: the current target, or the window's framebuffer.
    void bind_current() const;
    /// Binds the other colour target alone for writing (so the depth can be read meanwhile);
    /// `swap` makes it the current one.
    void bind_other_color() const;
    void swap() { current_ ^= 1; }
    GLuint current_color() const { return color_[current_].get(); }
    GLuint depth() const { return depth_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Copies the current picture onto the window's framebuffer of `window_width` x
    /// `window_height` pixels; nothing when the frame was drawn straight into it.
    void show(int window_width, int window_height) const;
    /// The current picture (the window's unswapped one when drawn straight into it), RGBA8 rows
    /// top to bottom, fully opaque.
    Image read() const;

private:
    int width_ = 0, height_ = 0;
    int current_ = 0;
    bool into_window_ = false;
    gl::TextureName color_[2];
    gl::TextureName depth_;
    gl::FramebufferName framebuffer_[2];
    gl::FramebufferName color_only_[2];
};

/// What one camera sees of the scene: its clear, the sky, lit meshes, sprites, particles and
/// trails, with fog.
class SceneDrawing {
public:
    Outcome<void> init();
    /// Draws what `camera` sees within `area` of the screen (pixels from the bottom-left corner;
    /// all of it without one): what lies wholly outside it is left out.
    void draw_camera(World& world, const Camera& camera, GpuCache& cache, Vec2 screen_size,
                     const std::optional<Rect>& area);

private:
    struct Lights;
    struct Fog;
    struct Pass;
    struct Transparent;
    /// What a lit surface's program has compiled in: the lights of the pass (none when the
    /// surface is unlit), a texture, bones, or a model matrix per instance.
    struct LitVariant {
        int lights = 0;
        bool lit = true;
        bool textured = false;
        bool skinned = false;
        bool instanced = false;
        auto operator<=>(const LitVariant&) const = default;
    };
    /// One built variant, its per-draw uniforms' locations, and the pass whose scene uniforms
    /// (lights, fog, eye, view) it holds.
    struct LitProgram {
        gl::ProgramName program;
        GLint model = -1, normal_matrix = -1, bones = -1, color = -1, texture = -1;
        uint64_t pass = 0;
    };
    /// Clears what `camera` clears; true when the sky is to fill what the opaque surfaces leave.
    bool clear(World& world, const Camera& camera);
    void draw_sky(World& world, const Camera& camera, GpuCache& cache);
    void set_scene_uniforms(GLuint program, const Fog& fog, Vec3 camera_position);
    LitProgram& keep_lit(const LitVariant& variant, gl::ProgramName program);
    /// Makes `variant` current with this pass's scene uniforms; null when it does not build.
    const LitProgram* use_lit(const LitVariant& variant);
    void draw_meshes(World& world, const Camera& camera, GpuCache& cache,
                     std::vector<Transparent>& transparent);
    /// Makes current the program that draws `renderer`'s material (skinned or as instances when
    /// asked), its colour and picture set; null when it does not build.
    const LitProgram* use_surface(const Renderer& renderer, GpuCache& cache, bool skinned, bool instanced);
    void draw_mesh(const Renderer& renderer, const GpuMesh& gpu, GpuCache& cache);
    /// An opaque rigid surface kept back to be drawn with the others of its mesh and material.
    struct Batched {
        const Renderer* renderer = nullptr;
        const GpuMesh* gpu = nullptr;
        const Material* material = nullptr;
    };
    /// Draws the surfaces kept back, those of one mesh and material in one draw, and forgets them.
    void draw_batched(GpuCache& cache);
    /// Draws `surfaces`, all of one mesh and material, as instances of it.
    void draw_instances(std::span<const Batched> surfaces, GpuCache& cache);
    /// The sphere round a surface in the world, and the most its object's matrix (or, for a
    /// skin, any bone's) stretches each of its axes.
    struct WorldBounds {
        Vec3 centre{0, 0, 0};
        float radius = 0;
        Vec3 scale{1, 1, 1};
        bool skinned = false;
    };
    /// Where `renderer`'s mesh, uploaded as `gpu`, stands in the world, as its bones pose it.
    static WorldBounds world_bounds(const Renderer& renderer, const GpuMesh& gpu);
    /// The level of detail to draw a surface at in this pass, from how large its facets, spread
    /// round `facet_metres` (0 for none), stand on screen where `bounds` comes nearest the eye.
    int detail_level_of(const Renderer& renderer, const WorldBounds& bounds, float facet_metres);
    void add_sprites(World& world, const Camera& camera, GpuCache& cache, std::vector<Transparent>& out);
    void add_particles(World& world, const Camera& camera, std::vector<Transparent>& out);
    void add_trails(World& world, const Camera& camera, std::vector<Transparent>& out);

    std::map<LitVariant, LitProgram> lit_;
    // The camera pass being drawn (null between passes), and how many have begun.
    const Pass* pass_ = nullptr;
    uint64_t passes_ = 0;
    // The level of detail each surface was last drawn at, so one on a boundary keeps its level.
    // Renderers that are gone leave their entries until the table is cleared, which only forgets
    // that margin once.
    std::unordered_map<const Renderer*, int> detail_levels_;
    // The pass's opaque rigid surfaces kept back to be drawn together, and the instances' model
    // and normal matrices of one draw; both keep their room from pass to pass.
    std::vector<Batched> batched_;
    std::vector<float> instance_floats_;
    gl::BufferName instances_;
    // The sky as a gradient and as a panorama picture.
    gl::ProgramName sky_[2];
    gl::ProgramName unlit_;
    gl::VertexArrayName empty_vertex_array_;
    std::unique_ptr<StreamBuffer> stream_;
    gl::TextureName soft_dot_;
    // Game time a stopped particle system was first seen stopped, so its last particles age on
    // screen.
    std::vector<std::pair<Handle<ParticleSystem>, double>> stopped_at_;
};

/// The colour filter and blur-focus of a camera, applied to the picture it drew.
class ScreenEffects {
public:
    /// How far a blurred pixel reads its neighbours, pixels.
    static constexpr float kMaxBlurPixels = 32.0f;
    Outcome<void> init();
    /// Reads the current target and its depth, writes the other and makes it current.
    void apply(const CameraLook& look, const Camera& camera, FrameTarget& target);

private:
    gl::ProgramName program_;
    gl::VertexArrayName empty_vertex_array_;
    gl::TextureName grade_;
};

/// Glyphs of one font at one pixel size, packed into one texture of coverage.
struct FontAtlas {
    int pixel_size = 0;
    int texture_size = 0;
    gl::TextureName texture;
    std::vector<stbtt_packedchar> glyphs;
    /// Codepoint ranges packed, first codepoint and count, in `glyphs` order.
    std::vector<std::pair<uint32_t, int>> ranges;
    float ascent = 0, descent = 0, line_gap = 0;  ///< pixels (descent negative)
    /// The glyph index of `codepoint`, or of '?' when it was not packed.
    int glyph_index(uint32_t codepoint) const;
    /// Pixels the pen moves past `codepoint`.
    float advance(uint32_t codepoint) const;
    /// The picture of `codepoint` with the pen at (`pen_x`, 0) on the baseline: corners in
    /// pixels with y down from the baseline, and texture coordinates.
    stbtt_aligned_quad quad(uint32_t codepoint, float pen_x) const;
};

/// A TrueType font read from a file, baked on demand at the sizes asked for.
class Font {
public:
    std::string load(const std::filesystem::path& file);
    /// The atlas nearest `pixel_size` (sizes are baked up to a limit and scaled beyond it).
    const FontAtlas& atlas(int pixel_size);
    /// Forgets every atlas when more than `count` are baked (a window resized again and again
    /// asks for ever new sizes); they are baked again when asked for. Not while text is laid out.
    void forget_atlases_beyond(std::size_t count);
    static constexpr int kMaxBakedSize = 96;

private:
    std::vector<unsigned char> bytes_;
    stbtt_fontinfo info_{};
    bool loaded_ = false;
    std::map<int, FontAtlas> atlases_;
};

/// Decodes the UTF-8 character at `i` and moves past it; malformed bytes read as U+FFFD.
uint32_t next_codepoint(std::string_view text, std::size_t& i);

/// The interface over the cameras' picture: canvases in sort order with their images, labels,
/// sliders and buttons (pressed and disabled looks), the touch fire zone, then the overlay's
/// labels.
class UiDrawing {
public:
    Outcome<void> init(const std::filesystem::path& font_file);
    /// What the interface about to be drawn leaves to be seen of the scene under it, in pixels
    /// from the bottom-left corner: nothing when a picture covers the whole screen with opaque
    /// pixels all round a see-through box (a scope's eyepiece) but that box, or no box at all; the
    /// whole screen otherwise. Every pixel outside it is painted over, whatever lay there.
    std::optional<Rect> scene_window(World& world, const DesktopControls* controls, GpuCache& cache,
                                     Vec2 screen_size);
    void draw(World& world, const DesktopControls* controls, GpuCache& cache, Vec2 screen_size);

private:
    struct Quad;
    struct Walk;
    void begin(World& world, const DesktopControls* controls, Vec2 screen_size);
    /// The enabled root canvases in sort order (within one order, hierarchy order).
    static std::vector<SceneObject*> canvases(World& world);
    /// Where `object` draws under `parent`; nothing when it is hidden.
    std::optional<Walk> place(SceneObject& object, const Walk& parent) const;
    void walk(SceneObject& object, const Walk& parent, GpuCache& cache);
    /// When `image`, placed at `at`, covers the whole screen with opaque pixels round a
    /// see-through box: that box on screen (empty when there is none) and what the picture
    /// knows of itself; nothing otherwise.
    std::optional<std::pair<Rect, SeeThrough>> cover_opening(const UiImage& image, const Walk& at, GpuCache& cache) const;
    /// Narrows `window` to what `image`, placed at `at`, leaves to be seen when it covers the
    /// whole screen; leaves it as it is otherwise.
    void narrow_to_see_through(const UiImage& image, const Walk& at, GpuCache& cache, std::optional<Rect>& window) const;
    void draw_image(const UiImage& image, const Walk& at, GpuCache& cache);
    /// Draws a picture that covers the screen round `opening` (both in screen pixels): plain
    /// bands of its tint round it, and its texture within it.
    void draw_cover(const Quad& picture, Rect r, Rect opening);
    void draw_slider(const Slider& slider, const Walk& at);
    void draw_text_in(const std::string& text, bool rich, int size, Color color,
                      TextAlignment alignment, const TextStyle& style, const Walk& at, float scale);
    void draw_quad(const Quad& quad);
    void flush();
    /// Makes the program of a quad's look current, built when first asked for, with this
    /// drawing's screen size; 0 when it does not build.
    GLuint use_program(int texture_mode, FillMethod fill, bool disc);

    // Every look's program (texture mode, fill method, disc), whether it failed to build, and
    // the drawing that last set its screen size.
    static constexpr int kLooks = 3 * 4 * 2;
    gl::ProgramName programs_[kLooks];
    bool refused_[kLooks] = {};
    uint64_t set_in_[kLooks] = {};
    uint64_t drawings_ = 0;
    std::unique_ptr<StreamBuffer> stream_;
    Font font_;
    bool have_font_ = false;
    Vec2 screen_{0, 0};
    const DesktopControls* controls_ = nullptr;
    // Real seconds of the world being drawn, for widgets that pulse to draw attention.
    double real_time_ = 0.0;
    // Quads of one look, drawn together.
    std::vector<float> batch_;
    GLuint batch_texture_ = 0;
    int batch_mode_ = -1;
};

/// Everything drawn in one frame.
class GlDrawer {
public:
    Outcome<void> init(const DesktopOptions& options);
    /// Draws the world's cameras, effects and interface into the frame target, or straight into
    /// the window's framebuffer when `window_allowed` (it is `width` x `height`, with a depth
    /// buffer) and no camera's screen effect reads the picture this frame.
    void draw(World& world, const DesktopControls* controls, int width, int height, bool window_allowed);
    FrameTarget& target() { return target_; }

private:
    FrameTarget target_;
    GpuCache cache_;
    SceneDrawing scene_;
    ScreenEffects effects_;
    UiDrawing ui_;
    CameraLookSource camera_look_;
    uint64_t frames_ = 0;
};

/// Float attributes of a model matrix's normals: the inverse transpose of its rotation part.
glm::mat3 normal_matrix(const Mat4& model);
/// The world matrix of an object: position, rotation, then scale.
Mat4 model_matrix(const Transform& transform);

}  // namespace engine::draw
