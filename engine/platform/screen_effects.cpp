/*
 * Applies a camera's look in one full-screen draw: a blur whose radius follows depth, then a
 * colour grade. The look supplies both as functions, which a shader cannot call, so apply samples
 * them on the CPU, the grade into a 3D texture and the radius into a uniform array. init must
 * succeed first, since it makes the program, texture and vertex array that apply uses. The pass
 * reads the target's current colour and depth, writes the other colour image and swaps the two.
 */
#include "engine/platform/drawing.hpp"
#include "engine/platform/shaders.hpp"

#include <algorithm>
#include <cmath>

namespace engine::draw {

namespace {

// The effects shader repeats this count as its literal n = 17.0, so the two must change together.
constexpr int kGradeSide = 17;       // lattice points per channel of the colour grade
constexpr float kMaxBlurPixels = ScreenEffects::kMaxBlurPixels;

/// The grade sampled on a lattice of colours; the picture is graded by looking colours up in it.
std::vector<uint8_t> grade_lattice(const std::function<Color(Color)>& grade) {
    std::vector<uint8_t> out;
    out.reserve(std::size_t(kGradeSide) * kGradeSide * kGradeSide * 3);
    const float step = 1.0f / float(kGradeSide - 1);
    // A non-finite channel becomes 0 before the clamp, as NaN has no byte value; 0.5 gives 127.5,
    // which rounds to 128.
    const auto byte = [](float v) { return uint8_t(std::lround(clamp01(std::isfinite(v) ? v : 0.0f) * 255.0f)); };
    // Red runs fastest and blue slowest, the order TexImage3D reads x, y and z, so the shader can
    // look up by rgb directly.
    for (int b = 0; b < kGradeSide; ++b)
        for (int g = 0; g < kGradeSide; ++g)
            for (int r = 0; r < kGradeSide; ++r) {
                const Color c = grade({float(r) * step, float(g) * step, float(b) * step, 1.0f});
                out.insert(out.end(), {byte(c.r), byte(c.g), byte(c.b)});
            }
    return out;
}

}  // namespace

Outcome<void> ScreenEffects::init() {
    auto built = gl::build_program("screen effects", shaders::kFullScreenVertex, shaders::kEffectsFragment);
    if (!built) return Outcome<void>::failure(built.error());
    program_ = std::move(built).value();
    empty_vertex_array_ = gl::make_vertex_array();
    grade_ = gl::make_texture();
    gl::BindTexture(GL_TEXTURE_3D, grade_.get());
    // Filtering blends neighbouring lattice points; the default minifying filter would want
    // mipmaps, and only level 0 is uploaded.
    gl::TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    gl::BindTexture(GL_TEXTURE_3D, 0);
    return Outcome<void>::success();
}

void ScreenEffects::apply(const CameraLook& look, const Camera& camera, FrameTarget& target) {
    if (!look.grade && !look.blur_radius) return;
    gl::UseProgram(program_.get());
    if (look.grade) {
        const std::vector<uint8_t> lattice = grade_lattice(look.grade);
        gl::ActiveTexture(GL_TEXTURE2);
        gl::BindTexture(GL_TEXTURE_3D, grade_.get());
        // A row is 17 * 3 = 51 bytes; the default alignment of 4 would step 52 and skew the
        // lattice.
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage3D(GL_TEXTURE_3D, 0, GL_RGB8, kGradeSide, kGradeSide, kGradeSide, 0, GL_RGB,
                       GL_UNSIGNED_BYTE, lattice.data());
    }
    // Bound even when unused: two sampler types may not share a texture unit.
    gl::ActiveTexture(GL_TEXTURE2);
    gl::BindTexture(GL_TEXTURE_3D, grade_.get());
    gl::Uniform1i(gl::uniform(program_, "u_grade"), 2);
    gl::Uniform1i(gl::uniform(program_, "u_graded"), bool(look.grade));
    gl::Uniform1i(gl::uniform(program_, "u_blurred"), bool(look.blur_radius));
    const float n = camera.near_clip(), f = camera.far_clip();
    if (look.blur_radius) {
        float samples[shaders::kBlurSamples];
        for (int i = 0; i < shaders::kBlurSamples; ++i) {
            // Each depth is a constant factor beyond the last: near 0.1 and far 1000 give about
            // 1.35. The shader's blur_at inverts this spacing.
            const float depth = n * std::pow(f / n, float(i) / float(shaders::kBlurSamples - 1));
            const float r = look.blur_radius(depth);
            // Infinity means no blur here, not the maximum, and NaN would pass through std::clamp.
            samples[i] = std::isfinite(r) ? std::clamp(r, 0.0f, kMaxBlurPixels) : 0.0f;
        }
        gl::Uniform1fv(gl::uniform(program_, "u_blur"), shaders::kBlurSamples, samples);
    }
    gl::Uniform2f(gl::uniform(program_, "u_near_far"), n, f);
    gl::Uniform2f(gl::uniform(program_, "u_texel"), 1.0f / float(target.width()), 1.0f / float(target.height()));
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, target.current_color());
    gl::Uniform1i(gl::uniform(program_, "u_color"), 0);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, target.depth());
    gl::Uniform1i(gl::uniform(program_, "u_depth"), 1);

    target.bind_other_color();
    // The triangle lies at the far plane, where a depth test could reject it.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(empty_vertex_array_.get());
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    // Swapped before binding, so what is drawn next lands on top of the result.
    target.swap();
    target.bind_current();
}

}  // namespace engine::draw
