/*
 * Draws the interface as textured quads in screen pixels, over what is already there. A drawing
 * starts with `begin`, which fixes the screen size, controls and time; then each outermost canvas
 * is walked from parent to child, `place` working out an object's position and tint and the draw
 * methods turning its components into quads. `draw_quad` gathers neighbours of one texture and
 * mode into a shared batch, which `flush` sends, so a change of GL state has to flush first.
 * `scene_window` makes the same walk without drawing, to find how much of the scene full-screen
 * pictures leave visible. `init` must have succeeded before anything is drawn.
 */
#include "engine/platform/drawing.hpp"

#include "engine/anim/anim.hpp"
#include "engine/platform/shaders.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine::draw {

/// A quad of the interface: corners on screen (bottom-left, top-left, top-right, bottom-right),
/// their texture coordinates, and its look.
struct UiDrawing::Quad {
    // This order is relied on everywhere: `uv` and the local coordinates in `draw_quad` pair with
    // the corners by index, and the two triangles are cut along the diagonal from corner 0 to
    // corner 2.
    Vec2 corners[4];
    Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Color color{1, 1, 1, 1};
    GLuint texture = 0;
    int texture_mode = 0;  // as u_texture_mode
    // Any fill other than `none`, like `disc`, takes a quad out of the shared batch and costs a
    // draw call of its own, because its settings are uniforms rather than vertex data.
    FillMethod fill = FillMethod::none;
    float fill_amount = 1.0f;
    int fill_origin = 0;
    bool fill_clockwise = true;
    bool disc = false;
};

/// Where the walk down a canvas stands: the canvas's scale, the placement of the object's
/// unrotated rectangle on screen (its own and its parents' rotation and scale), the tint of
/// button states, and the object's rectangle in screen pixels.
struct UiDrawing::Walk {
    // Used for font sizes and the reach of text effects; rectangles are in screen pixels already
    // and must not be multiplied by it again.
    float scale = 1.0f;
    glm::mat3 to_screen{1.0f};
    Color tint{1, 1, 1, 1};
    Rect rect;
    bool placed = false;  // the object has a rectangle of its own
    // While this is false `to_screen` is still the identity, so `rect` can be used as screen
    // coordinates directly. `cover_opening` and `draw_cover` depend on that.
    bool moved = false;   // turned, scaled or swelling, itself or through a parent
};

namespace {

constexpr std::size_t kMaxAtlases = 24;
const Color kPressedTint{0.72f, 0.72f, 0.72f, 1.0f};
const Color kDisabledTint{0.62f, 0.62f, 0.62f, 0.55f};

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The third component of 1 lets the matrix's translation column take effect.
Vec2 apply(const glm::mat3& m, Vec2 p) {
    const Vec3 r = m * Vec3(p, 1.0f);
    return {r.x, r.y};
}

/// Turns and scales about `pivot`, counter-clockwise for positive degrees.
glm::mat3 about(Vec2 pivot, float degrees, Vec2 scale) {
    const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
    glm::mat3 to_pivot(1.0f), back(1.0f), turn(1.0f), grow(1.0f);
    to_pivot[2] = Vec3(pivot, 1.0f);
    back[2] = Vec3(-pivot, 1.0f);
    turn[0] = Vec3(c, s, 0);
    turn[1] = Vec3(-s, c, 0);
    grow[0][0] = scale.x;
    grow[1][1] = scale.y;
    return to_pivot * turn * grow * back;
}

// Centred alignments answer no to both sides of a pair; `draw_text_in` treats them as the
// remaining case.
bool is_left(TextAlignment a) {
    return a == TextAlignment::top_left || a == TextAlignment::middle_left || a == TextAlignment::bottom_left;
}
bool is_right(TextAlignment a) {
    return a == TextAlignment::top_right || a == TextAlignment::middle_right || a == TextAlignment::bottom_right;
}
bool is_top(TextAlignment a) {
    return a == TextAlignment::top_left || a == TextAlignment::top_center || a == TextAlignment::top_right;
}
bool is_bottom(TextAlignment a) {
    return a == TextAlignment::bottom_left || a == TextAlignment::bottom_center || a == TextAlignment::bottom_right;
}

/// One character placed by the layout.
struct Placed {
    uint32_t codepoint;
    // Index shared by the runs, their atlases and their stretch factors, so the three lists must
    // stay the same length.
    std::size_t run;
    float x;  // pen position from the line's start, pixels
};

// Heights are measured from the baseline, with `descent` zero or negative, so a line takes ascent
// - descent + gap: 15, -4 and 1 make 20 pixels.
struct Line {
    std::vector<Placed> glyphs;
    float width = 0, ascent = 0, descent = 0, gap = 0;
};

// Gives each combination its own slot from 0 to 23, which `programs_`, `refused_` and `set_in_`
// must all have room for. Mode 1 with fill value 0 and a disc gives (1 * 4 + 0) * 2 + 1 = 9.
int look_index(int texture_mode, FillMethod fill, bool disc) {
    return (std::clamp(texture_mode, 0, 2) * 4 + std::clamp(int(fill), 0, 3)) * 2 + int(disc);
}

// Clamps its arguments just as `look_index` does, so the program built always belongs to the slot
// it is stored in.
Outcome<gl::ProgramName> build_look(int texture_mode, FillMethod fill, bool disc) {
    const std::string defines = log::str("#define TEXTURE_MODE ", std::clamp(texture_mode, 0, 2),
                                         "\n#define FILL_METHOD ", std::clamp(int(fill), 0, 3),
                                         "\n#define DISC ", int(disc), "\n");
    return gl::build_program("interface", shaders::kUiVertex, gl::with_defines(shaders::kUiFragment, defines));
}

}  // namespace

// Makes a look's program current, building it on first use and keeping it. Returns 0 when the look
// could not be built, and the callers then drop what they were about to draw.
GLuint UiDrawing::use_program(int texture_mode, FillMethod fill, bool disc) {
    const int look = look_index(texture_mode, fill, disc);
    gl::ProgramName& program = programs_[look];
    if (!program && !refused_[look]) {
        auto built = build_look(texture_mode, fill, disc);
        // Every look builds when the two built at start did; should one not, it is said once.
        if (built) {
            program = std::move(built).value();
        } else {
            log::error(built.error());
            // Without this mark a failing look would be compiled again, and logged again, for
            // every quad that asks for it.
            refused_[look] = true;
        }
    }
    if (!program) return 0;
    gl::UseProgram(program.get());
    // Uniform values stay with their program, so they are set once per drawing for each look used,
    // not at every switch. `drawings_` changes with each drawing, which makes the screen size of
    // the previous one stale.
    if (set_in_[look] != drawings_) {
        set_in_[look] = drawings_;
        gl::Uniform2f(gl::uniform(program, "u_screen"), screen_.x, screen_.y);
        gl::Uniform1i(gl::uniform(program, "u_texture"), 0);
    }
    return program.get();
}

Outcome<void> UiDrawing::init(const std::filesystem::path& font_file) {
    // The looks with every part and with none: when both build, so does each one between.
    for (const auto& [mode, fill, disc] : {std::tuple{2, FillMethod::radial, true}, std::tuple{0, FillMethod::none, false}}) {
        auto built = build_look(mode, fill, disc);
        if (!built) return Outcome<void>::failure(built.error());
        programs_[look_index(mode, fill, disc)] = std::move(built).value();
    }
    // Floats per vertex: position, texture coordinates, place within the quad, colour. The ten
    // values appended in `draw_quad` must keep this order and these sizes.
    stream_ = std::make_unique<StreamBuffer>(std::vector<int>{2, 2, 2, 4});
    // Without a font the interface still draws; only its labels are missing.
    if (const std::string error = font_.load(font_file); !error.empty())
        log::warn(error + ": labels are not drawn");
    else
        have_font_ = true;
    return Outcome<void>::success();
}

// Sends the pending quads with the plain look of their mode. Quads with a fill or disc never wait
// here, since `draw_quad` sends those itself. The batch is emptied even if no program is
// available, so undrawn quads cannot leak into a later batch.
void UiDrawing::flush() {
    if (batch_.empty()) return;
    if (use_program(batch_mode_, FillMethod::none, false)) {
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, batch_texture_);
        stream_->draw(batch_);
    }
    batch_.clear();
}

// Appends a quad to the batch, or draws it at once if it has a fill or is a disc. Painting order
// is the call order, because whatever cannot share a batch with the new quad is flushed before it
// is added.
void UiDrawing::draw_quad(const Quad& q) {
    const bool special = q.fill != FillMethod::none || q.disc;
    if (special || q.texture != batch_texture_ || q.texture_mode != batch_mode_) flush();
    batch_texture_ = q.texture;
    batch_mode_ = q.texture_mode;
    // Runs from 0 to 1 across the quad whatever part of a texture `uv` selects, so a position
    // within the quad is known even for a sprite cut from an atlas.
    static const Vec2 local[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const Vec2 p = q.corners[i], uv = q.uv[i], l = local[i];
        batch_.insert(batch_.end(), {p.x, p.y, uv.x, uv.y, l.x, l.y, q.color.r, q.color.g, q.color.b, q.color.a});
    }
    // A plain quad stays pending until a different one, or an explicit `flush`, pushes it out.
    // Code that changes GL state between quads must allow for this.
    if (!special) return;
    if (const GLuint program = use_program(q.texture_mode, q.fill, q.disc)) {
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, q.texture);
        gl::Uniform1f(gl::GetUniformLocation(program, "u_fill_amount"), q.fill_amount);
        gl::Uniform1i(gl::GetUniformLocation(program, "u_fill_origin"), q.fill_origin);
        gl::Uniform1i(gl::GetUniformLocation(program, "u_fill_clockwise"), q.fill_clockwise);
        stream_->draw(batch_);
    }
    // The flush above left the batch holding this quad alone. It has to go now, or the next plain
    // quad would draw it a second time.
    batch_.clear();
}

// Draws the image over its whole rectangle. With no sprite, no texture, or a texture the cache
// gives no name for, the quad keeps mode 0 and comes out as a flat box of the image's colour.
void UiDrawing::draw_image(const UiImage& image, const Walk& at, GpuCache& cache) {
    Quad q;
    const Rect r = at.rect;
    const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) q.corners[i] = apply(at.to_screen, corners[i]);
    q.color = times(image.color, at.tint);
    if (const std::shared_ptr<Sprite>& sprite = image.sprite(); sprite && sprite->texture) {
        q.texture = cache.texture(sprite->texture);
        if (q.texture) {
            const Texture& t = *sprite->texture;
            const float u0 = sprite->rect_min.x / float(t.width);
            const float u1 = (sprite->rect_min.x + sprite->rect_size.x) / float(t.width);
            // Sprite rectangles count rows from the top while v grows upwards, hence the flip. In
            // a texture 256 high, a sprite at y 64 and 64 high spans v0 = 0.5 to v1 = 0.75.
            const float v1 = 1.0f - sprite->rect_min.y / float(t.height);
            const float v0 = 1.0f - (sprite->rect_min.y + sprite->rect_size.y) / float(t.height);
            q.uv[0] = {u0, v0}, q.uv[1] = {u0, v1}, q.uv[2] = {u1, v1}, q.uv[3] = {u1, v0};
            q.texture_mode = 1;
            // The fill settings below can be skipped on this path, as `cover_opening` refuses
            // images that have a fill.
            if (const auto opening = cover_opening(image, at, cache); opening && opening->second.plain_outside) {
                draw_cover(q, r, opening->first);
                return;
            }
        }
    }
    q.fill = image.fill_method;
    q.fill_amount = image.fill_amount();
    q.fill_origin = image.fill_origin;
    q.fill_clockwise = image.fill_clockwise;
    draw_quad(q);
}

// Draws a full-screen picture that is plain outside `opening` without reading its texture there.
// Both rectangles are used as screen pixels with no transform, which holds because `cover_opening`
// turns down anything moved.
void UiDrawing::draw_cover(const Quad& picture, Rect r, Rect opening) {
    // Clamped to the picture, so the bands round it never overlap.
    const float x0 = std::clamp(opening.x, r.x, r.x + r.width), x1 = std::clamp(opening.x + opening.width, x0, r.x + r.width);
    const float y0 = std::clamp(opening.y, r.y, r.y + r.height), y1 = std::clamp(opening.y + opening.height, y0, r.y + r.height);
    const auto flat = [&](float ax, float ay, float bx, float by) {
        // An opening that touches an edge of the picture leaves a band without area on that side.
        if (bx <= ax || by <= ay) return;
        Quad q;
        q.corners[0] = {ax, ay}, q.corners[1] = {ax, by}, q.corners[2] = {bx, by}, q.corners[3] = {bx, ay};
        q.color = picture.color;
        draw_quad(q);
    };
    // Round the opening the picture is its tint alone: plain bands, no texture to read.
    flat(r.x, r.y, r.x + r.width, y0);
    flat(r.x, y1, r.x + r.width, r.y + r.height);
    flat(r.x, y0, x0, y1);
    flat(x1, y0, r.x + r.width, y1);
    // With an empty opening the bands have already covered the whole picture. Returning here also
    // keeps a box without area away from the scissor.
    if (x1 <= x0 || y1 <= y0) return;
    // The whole picture as it is, limited to the opening, so each pixel there comes out the same.
    flush();
    gl::Enable(GL_SCISSOR_TEST);
    const auto sx = GLint(std::floor(x0)), sy = GLint(std::floor(y0));
    // Scissor boxes are whole pixels, so the box is widened outwards: from 10.4 to 20.2 gives x 10
    // and width 11.
    gl::Scissor(sx, sy, GLsizei(std::ceil(x1)) - sx, GLsizei(std::ceil(y1)) - sy);
    draw_quad(picture);
    // Sends the picture while the scissor still applies; left in the batch, it would later be
    // drawn over the full screen.
    flush();
    gl::Disable(GL_SCISSOR_TEST);
}

// Paints a track, its filled part and a round knob, in that order so the knob lies on top. The
// knob is centred on the value, so at either end half of it reaches beyond the rectangle.
void UiDrawing::draw_slider(const Slider& slider, const Walk& at) {
    const Rect r = at.rect;
    const float t = clamp01(slider.fraction());
    const bool held = controls_ && controls_->pressed_control() == &slider;
    const auto box = [&](Rect b, Color c, bool disc) {
        Quad q;
        const Vec2 corners[4] = {{b.x, b.y}, {b.x, b.y + b.height}, {b.x + b.width, b.y + b.height}, {b.x + b.width, b.y}};
        for (int i = 0; i < 4; ++i) q.corners[i] = apply(at.to_screen, corners[i]);
        q.color = times(c, at.tint);
        q.disc = disc;
        draw_quad(q);
    };
    // For a slider 200 by 20 the track is 6 high and starts 7 above the bottom edge, and the knob
    // is 20 across. The track never gets thinner than 2 pixels.
    const float track_h = std::max(2.0f, r.height * 0.3f);
    const float track_y = r.y + (r.height - track_h) * 0.5f;
    box({r.x, track_y, r.width, track_h}, {0.12f, 0.12f, 0.12f, 0.75f}, false);
    box({r.x, track_y, r.width * t, track_h}, {0.86f, 0.86f, 0.86f, 0.9f}, false);
    const float knob = std::min(r.height, std::max(r.width, 1.0f));
    const Color knob_color = held ? Color{0.75f, 0.75f, 0.75f, 1} : Color{1, 1, 1, 1};
    box({r.x + r.width * t - knob * 0.5f, r.y + (r.height - knob) * 0.5f, knob, knob}, knob_color, true);
}

// Lays text out in two passes: the first splits it into lines and places each glyph from its
// line's start, the second aligns the lines and emits quads. The second is repeated with a shift
// for an outline or shadow, so the layout is done once.
void UiDrawing::draw_text_in(const std::string& text, bool rich, int size, Color color,
                             TextAlignment alignment, const TextStyle& style, const Walk& at, float scale) {
    if (!have_font_ || text.empty()) return;
    const std::vector<TextRun> runs =
        rich ? parse_rich_text(text, size, color) : std::vector<TextRun>{TextRun{text, size, color, false, false}};
    // Each run's atlas and how much its glyphs are scaled beyond the baked size.
    std::vector<const FontAtlas*> atlases;
    std::vector<float> stretch;
    for (const TextRun& run : runs) {
        // Atlases are asked for at whole pixel sizes and the rest is made up by stretching. At
        // 22.4 pixels, size 22 is requested; an atlas baked at 22 is then stretched by about
        // 1.018.
        const float px = std::max(1.0f, float(run.size) * scale);
        const FontAtlas& a = font_.atlas(int(std::lround(px)));
        atlases.push_back(&a);
        stretch.push_back(a.pixel_size > 0 ? px / float(a.pixel_size) : 1.0f);
    }

    // Lines, wrapped at the last space that fits the rectangle's width.
    std::vector<Line> lines(1);
    const float max_width = at.rect.width;
    const auto metrics = [&](Line& line, std::size_t run) {
        const FontAtlas& a = *atlases[run];
        line.ascent = std::max(line.ascent, a.ascent * stretch[run]);
        line.descent = std::min(line.descent, a.descent * stretch[run]);
        line.gap = std::max(line.gap, a.line_gap * stretch[run]);
    };
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const std::string& s = runs[run].text;
        // A run whose atlas has no texture is left out whole, line breaks included.
        if (atlases[run]->texture_size == 0) continue;
        for (std::size_t i = 0; i < s.size();) {
            // `next_codepoint` moves `i` forward; the loop has no step of its own.
            uint32_t cp = next_codepoint(s, i);
            if (cp == '\r') continue;
            if (cp == '\n') {
                // Gives an empty line the height of the run it stands in, so blank lines take up
                // space.
                metrics(lines.back(), run);
                lines.emplace_back();
                continue;
            }
            if (cp == '\t') cp = ' ';
            Line& line = lines.back();
            metrics(line, run);
            const float advance = atlases[run]->advance(cp) * stretch[run];
            // A space never starts a new line but may hang over the edge, and half a pixel of
            // excess is tolerated for rounding. Requiring a glyph on the line lets a rectangle
            // narrower than one character still take one per line.
            if (cp != ' ' && line.width + advance > max_width + 0.5f && !line.glyphs.empty()) {
                // Break after the last space, carrying the word over; or here, mid-word.
                auto space = std::find_if(line.glyphs.rbegin(), line.glyphs.rend(),
                                          [](const Placed& p) { return p.codepoint == ' '; });
                Line next;
                if (space != line.glyphs.rend()) {
                    auto cut = space.base();  // first glyph after the space
                    const float shift = cut != line.glyphs.end() ? cut->x : line.width;
                    for (auto it = cut; it != line.glyphs.end(); ++it) {
                        next.glyphs.push_back({it->codepoint, it->run, it->x - shift});
                        metrics(next, it->run);
                    }
                    next.width = line.width - shift;
                    line.width = (space.base() - 1)->x;
                    // The space at the break is dropped with the word, so it does not push
                    // right-aligned or centred lines off their place.
                    line.glyphs.erase(space.base() - 1, line.glyphs.end());
                }
                lines.push_back(std::move(next));
                metrics(lines.back(), run);
            }
            // Fetched afresh, because adding a line may have moved the vector's contents and left
            // `line` dangling.
            Line& current = lines.back();
            current.glyphs.push_back({cp, run, current.width});
            current.width += advance;
        }
    }

    float total = 0;
    for (const Line& l : lines) total += l.ascent - l.descent + l.gap;
    const Rect r = at.rect;
    float top = r.y + r.height;  // top of the first line, pixels up
    // Text 40 high in a rectangle of 100 starts 60 lower for bottom alignment and 30 lower for the
    // middle. If the text is taller than the rectangle the difference is negative: bottom-aligned
    // text spills out above, middle-aligned text at both ends.
    if (!is_top(alignment)) top -= is_bottom(alignment) ? r.height - total : (r.height - total) * 0.5f;
    // The outline or shadow goes first, under the letters; `ink` replaces each run's colour.
    const auto draw_lines = [&](Vec2 shift, const Color* ink) {
        float y = top;
        for (const Line& line : lines) {
            const float baseline = y - line.ascent;
            float x = r.x;
            if (is_right(alignment)) x = r.x + r.width - line.width;
            else if (!is_left(alignment)) x = r.x + (r.width - line.width) * 0.5f;
            for (const Placed& g : line.glyphs) {
                if (g.codepoint == ' ') continue;
                const FontAtlas& a = *atlases[g.run];
                const float k = stretch[g.run];
                // The glyph's box is relative to the pen with y pointing down, so its values are
                // subtracted from the baseline. With the baseline at 100 and no stretch, a box
                // from -12 to 3 covers screen y 97 to 112.
                const stbtt_aligned_quad gq = a.quad(g.codepoint, 0.0f);
                Quad q;
                const float x0 = x + g.x + gq.x0 * k + shift.x, x1 = x + g.x + gq.x1 * k + shift.x;
                const float y0 = baseline - gq.y1 * k + shift.y, y1 = baseline - gq.y0 * k + shift.y;
                const Vec2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
                for (int i = 0; i < 4; ++i) q.corners[i] = apply(at.to_screen, corners[i]);
                q.uv[0] = {gq.s0, gq.t1}, q.uv[1] = {gq.s0, gq.t0}, q.uv[2] = {gq.s1, gq.t0}, q.uv[3] = {gq.s1, gq.t1};
                const Color run_color = runs[g.run].color;
                // The run's own alpha is kept in the effect, so half-transparent letters get a
                // half-transparent outline or shadow.
                q.color = times(ink ? Color{ink->r, ink->g, ink->b, ink->a * run_color.a} : run_color, at.tint);
                q.texture = a.texture.get();
                q.texture_mode = 2;
                draw_quad(q);
            }
            y -= line.ascent - line.descent + line.gap;
        }
    };
    const float reach = std::clamp(style.distance, 0.0f, TextStyle::kMaxDistance) * scale;
    if (style.effect == TextEffect::outline && reach > 0) {
        // Eight copies around the letters read as a ring of the outline's colour.
        const float d = reach * 0.7071f;
        const Vec2 around[8] = {{reach, 0}, {-reach, 0}, {0, reach}, {0, -reach}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (Vec2 shift : around) draw_lines(shift, &style.color);
    } else if (style.effect == TextEffect::shadow && reach > 0) {
        draw_lines({reach, -reach}, &style.color);  // down and to the right
    }
    draw_lines({0, 0}, nullptr);
}

// Works out where an object stands, starting from its parent's state. No value means the object
// and everything below it are skipped. An object without a `UiTransform` passes the parent's state
// on unchanged, with `placed` false so that it draws nothing itself. Drawing and `scene_window`
// both use this, which keeps their geometry the same.
std::optional<UiDrawing::Walk> UiDrawing::place(SceneObject& object, const Walk& parent) const {
    if (!object.active_in_hierarchy()) return std::nullopt;
    if (const Canvas* c = object.get<Canvas>(); c && !c->enabled()) return std::nullopt;
    Walk at = parent;
    const UiTransform* ui = object.get<UiTransform>();
    at.placed = ui != nullptr;
    if (!ui) return at;
    at.rect = ui->screen_rect();
    const float turn = object.transform().local_euler_angles().z;
    const Vec3 s = object.transform().local_scale();
    // An unchanged object leaves `moved` alone, so it can still count as a full-screen cover.
    if (turn != 0.0f || s.x != 1.0f || s.y != 1.0f) {
        // The parent's matrix stands on the left: the object is turned about its own pivot first,
        // then carried along by its parents.
        at.to_screen = parent.to_screen * about(at.rect.min() + at.rect.size() * ui->pivot, turn, {s.x, s.y});
        at.moved = true;
    }
    // A widget whose enabled animator has a "Pulse" rate (cycles per second) swells and
    // shrinks a little, as a button does that asks to be tried.
    const Animator* attention = object.get<Animator>();
    const float rate = attention && attention->is_active_and_enabled() && attention->has_parameter("Pulse")
                           ? attention->get_float("Pulse") : 0.0f;
    if (rate > 0.0f && std::isfinite(rate)) {
        // Swings between 0.92 and 1.08. At a rate of 0.5 a cycle lasts two seconds, and half a
        // second in, the sine is 1 and the widget is at its largest.
        const float swell = 1.0f + 0.08f * float(std::sin(2.0 * M_PI * double(rate) * real_time_));
        at.to_screen = at.to_screen * about(at.rect.min() + at.rect.size() * 0.5f, 0.0f, {swell, swell});
        at.moved = true;
    }
    const Button* button = object.get<Button>();
    if (button && button->is_active_and_enabled()) {
        // The tint is handed down to the children, so a button's label and icon dim along with it.
        // Not being interactable wins over being pressed.
        if (!button->interactable()) at.tint = times(at.tint, kDisabledTint);
        else if (button->held() || (controls_ && controls_->pressed_control() == button))
            at.tint = times(at.tint, kPressedTint);
    }
    return at;
}

// Draws an object's components in their stored order and then its children, so children appear
// over their parent and later siblings over earlier ones.
void UiDrawing::walk(SceneObject& object, const Walk& parent, GpuCache& cache) {
    const std::optional<Walk> placed = place(object, parent);
    if (!placed) return;
    const Walk& at = *placed;
    const bool ui = at.placed;
    const Button* button = object.get<Button>();
    if (ui) {
        // A visual switched off hides the widget on purpose (an icon not loaded yet): only a
        // button with no visual at all is drawn as a plain box.
        bool has_visual = false;
        for (const auto& component : object.components()) {
            // Noted before the enabled check below, so that a disabled visual counts as well.
            if (dynamic_cast<const Visual*>(component.get()) || dynamic_cast<const Slider*>(component.get()))
                has_visual = true;
            if (!component->is_active_and_enabled()) continue;
            if (const auto* image = dynamic_cast<const UiImage*>(component.get())) {
                draw_image(*image, at, cache);
            } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
                draw_text_in(text->text(), text->rich_text, text->font_size(), text->color, text->alignment,
                             text->style, at, at.scale);
            } else if (const auto* slider = dynamic_cast<const Slider*>(component.get())) {
                draw_slider(*slider, at);
            }
        }
        // A bare button still shows where it is.
        if (button && button->is_active_and_enabled() && !has_visual) {
            Quad q;
            const Rect r = at.rect;
            const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
            for (int i = 0; i < 4; ++i) q.corners[i] = apply(at.to_screen, corners[i]);
            q.color = times({0.9f, 0.9f, 0.9f, 1.0f}, at.tint);
            draw_quad(q);
        }
    }
    for (SceneObject* child : object.children()) walk(*child, at, cache);
}

// Sets what `place`, `cover_opening` and `use_program` read from members. Both public passes call
// it before anything else; otherwise they would work with the previous call's screen and time.
void UiDrawing::begin(World& world, const DesktopControls* controls, Vec2 screen_size) {
    screen_ = screen_size;
    controls_ = controls;
    real_time_ = world.time().real_time();
}

// Collects the outermost enabled canvases in painting order. The search stops at a canvas: one
// nested inside is painted during its parent's walk and its `sort_order` has no effect, and a
// disabled canvas hides all below it.
std::vector<SceneObject*> UiDrawing::canvases(World& world) {
    struct Root {
        int order;
        SceneObject* object;
    };
    std::vector<Root> roots;
    const auto collect = [&](auto&& self, SceneObject& o) -> void {
        if (!o.active_in_hierarchy()) return;
        if (const Canvas* c = o.get<Canvas>()) {
            if (c->enabled()) roots.push_back({c->sort_order, &o});
            return;
        }
        for (SceneObject* child : o.children()) self(self, *child);
    };
    for (SceneObject* root : world.scene().roots()) collect(collect, *root);
    // Stability keeps scene order among equals: orders 1, 0, 1 are painted as second, first,
    // third.
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });
    std::vector<SceneObject*> out;
    out.reserve(roots.size());
    for (const Root& root : roots) out.push_back(root.object);
    return out;
}

// Finds the part of the screen through which a picture can let the scene show, provided it covers
// the screen and is not made translucent by its colour. No value means the picture cannot be
// treated as a cover; a rectangle of zero size means it hides everything.
std::optional<std::pair<Rect, SeeThrough>> UiDrawing::cover_opening(const UiImage& image, const Walk& at,
                                                                    GpuCache& cache) const {
    const std::shared_ptr<Sprite>& sprite = image.sprite();
    // Mipmaps blend texels from farther away than the one-texel margin added below, so such
    // textures are refused.
    if (!image.is_active_and_enabled() || at.moved || image.fill_method != FillMethod::none || !sprite ||
        !sprite->texture || sprite->texture->mipmaps)
        return std::nullopt;
    if (times(image.color, at.tint).a < 1.0f) return std::nullopt;
    const Texture& t = *sprite->texture;
    // A sprite cut from a larger picture is filtered with texels beyond its rectangle.
    if (sprite->rect_min != Vec2(0.0f) || sprite->rect_size != Vec2(float(t.width), float(t.height)))
        return std::nullopt;
    const Rect r = at.rect;
    if (r.x > 0.0f || r.y > 0.0f || r.x + r.width < screen_.x || r.y + r.height < screen_.y) return std::nullopt;
    const std::optional<SeeThrough> see = cache.see_through(sprite->texture);
    if (!see) return std::nullopt;
    Rect seen{0, 0, 0, 0};
    if (!see->empty()) {
        // One texel more all round for the filtering, one pixel more for the rasteriser's rounding;
        // texture rows count from the top, the screen from the bottom.
        const float tx = r.width / float(t.width), ty = r.height / float(t.height);
        // With 100 texels across 800 pixels, a texel is 8 wide. For x0 = 10 and x1 = 20 the left
        // edge is 9 * 8 - 1 = 71 and the right edge 21 * 8 + 1 = 169.
        const float left = r.x + float(see->x0 - 1) * tx - 1.0f, right = r.x + float(see->x1 + 1) * tx + 1.0f;
        const float bottom = r.y + r.height - float(see->y1 + 1) * ty - 1.0f;
        const float top = r.y + r.height - float(see->y0 - 1) * ty + 1.0f;
        seen = {std::floor(left), std::floor(bottom), std::ceil(right) - std::floor(left),
                std::ceil(top) - std::floor(bottom)};
    }
    return std::pair{seen, *see};
}

// Cuts `window` down to what this picture leaves visible; an unset window stands for the whole
// screen. Being an intersection, the result does not depend on the order of the pictures.
void UiDrawing::narrow_to_see_through(const UiImage& image, const Walk& at, GpuCache& cache,
                                      std::optional<Rect>& window) const {
    const auto opening = cover_opening(image, at, cache);
    if (!opening) return;
    const Rect seen = opening->first;
    const Rect before = window.value_or(Rect{0, 0, screen_.x, screen_.y});
    const float x0 = std::max(before.x, seen.x), y0 = std::max(before.y, seen.y);
    const float x1 = std::min(before.x + before.width, seen.x + seen.width);
    const float y1 = std::min(before.y + before.height, seen.y + seen.height);
    // Openings from 71 to 169 and from 100 to 400 leave x 100 with width 69. Openings that do not
    // meet would give a negative width, which becomes 0: nothing of the scene shows.
    window = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Returns the screen area in which the scene can be seen behind the interface, or no value when no
// picture covers the screen and all of it counts.
std::optional<Rect> UiDrawing::scene_window(World& world, const DesktopControls* controls, GpuCache& cache,
                                            Vec2 screen_size) {
    begin(world, controls, screen_size);
    std::optional<Rect> window;
    const auto survey = [&](auto&& self, SceneObject& object, const Walk& parent) -> void {
        const std::optional<Walk> at = place(object, parent);
        if (!at) return;
        if (at->placed)
            for (const auto& component : object.components())
                if (const auto* image = dynamic_cast<const UiImage*>(component.get()))
                    narrow_to_see_through(*image, *at, cache, window);
        for (SceneObject* child : object.children()) self(self, *child, *at);
    };
    for (SceneObject* canvas : canvases(world)) {
        Walk start;
        start.rect = {0, 0, screen_size.x, screen_size.y};
        survey(survey, *canvas, start);
    }
    return window;
}

void UiDrawing::draw(World& world, const DesktopControls* controls, GpuCache& cache, Vec2 screen_size) {
    begin(world, controls, screen_size);
    // Done before any text is laid out: `draw_text_in` holds pointers to atlases, and the batch
    // holds their texture names until it is flushed.
    font_.forget_atlases_beyond(kMaxAtlases);
    gl::Disable(GL_DEPTH_TEST);
    // A negative scale mirrors a quad and reverses its winding, so with culling on either it or
    // the ordinary ones would vanish.
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: 0.5 drawn over 0 leaves 0.5, where
    // the colour factors would leave 0.25.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ++drawings_;
    batch_texture_ = 0;
    // Matches no quad's mode, so the first quad cannot be taken for a continuation of the last
    // drawing's batch.
    batch_mode_ = -1;

    for (SceneObject* canvas : canvases(world)) {
        Walk start;
        start.scale = canvas->get<Canvas>()->scale_factor();
        start.rect = {0, 0, screen_size.x, screen_size.y};
        walk(*canvas, start, cache);
    }

    // The faint disc shows where to touch, once touch has been seen and if the scene has no object
    // under the configured fire button name.
    if (controls && controls->touch_seen() && !world.scene().find(controls->settings().fire_button)) {
        const Rect z = controls->fire_zone();
        Quad q;
        q.corners[0] = {z.x, z.y}, q.corners[1] = {z.x, z.y + z.height};
        q.corners[2] = {z.x + z.width, z.y + z.height}, q.corners[3] = {z.x + z.width, z.y};
        q.color = {1, 1, 1, 0.22f};
        q.disc = true;
        draw_quad(q);
    }

    if (const Overlay* overlay = world.find_service<Overlay>()) {
        for (const OverlayLabel& label : overlay->labels()) {
            Walk at;
            // Overlay rectangles count from the top-left corner, y down.
            at.rect = {label.rect.x, screen_size.y - label.rect.y - label.rect.height, label.rect.width, label.rect.height};
            draw_text_in(label.text, true, label.font_size, label.color, label.alignment, label.style, at, 1.0f);
        }
    }
    // The last batch is still pending here and needs blending on when it is sent.
    flush();
    gl::Disable(GL_BLEND);
}

}  // namespace engine::draw
