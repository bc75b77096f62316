/*
 * Holds the shader text of five kinds of program: lit surfaces, unlit surfaces, the sky, the
 * camera's effects and the user interface. A vertex source hands values to its fragment source
 * through out and in variables of the same name, and the sky and effects both read v_ndc from the
 * one full-screen vertex source. The GLSL cannot see the C++ constants above it, so it repeats 8
 * lights, 16 bones and 32 blur samples as literals that must change with them. Variant sources
 * test macros with #if, so those must be defined before compiling.
 */
#pragma once
// GLSL 3.30 sources of the desktop's programs. Internal to engine/platform.

#include <string_view>

namespace engine::draw::shaders {

/// Most lights a surface takes (directional ones first).
inline constexpr int kMaxLights = 8;
/// Most bones of a skin the lit surface's program takes (engine::kMaxSkinBones).
inline constexpr int kMaxSkinBones = 16;
/// Samples of a blur-focus curve over the camera's depth range.
inline constexpr int kBlurSamples = 32;

// Shared by the lit and unlit surfaces: distance fog of the render settings.
#define LONGSHOT_FOG_GLSL                                                        \
    "uniform int u_fog_mode;\n" /* 0 off, 1 linear, 2 exponential, 3 squared */ \
    "uniform vec3 u_fog_params;\n" /* density, start, end */                    \
    "uniform vec3 u_fog_color;\n"                                               \
    "uniform vec3 u_camera_position;\n"                                         \
    "vec3 fogged(vec3 rgb, vec3 world) {\n"                                     \
    "    if (u_fog_mode == 0) return rgb;\n"                                    \
    "    float d = distance(world, u_camera_position);\n"                       \
    "    float keep;\n"                                                         \
    "    if (u_fog_mode == 1) keep = (u_fog_params.z - d) / max(u_fog_params.z - u_fog_params.y, 1e-4);\n" \
    "    else if (u_fog_mode == 2) keep = exp(-u_fog_params.x * d);\n"          \
    "    else keep = exp(-(u_fog_params.x * d) * (u_fog_params.x * d));\n"      \
    "    return mix(u_fog_color, rgb, clamp(keep, 0.0, 1.0));\n"                \
    "}\n"

// The lit surface is built in variants (see SceneDrawing::LitVariant): SKINNED, TEXTURED and LIT
// are 0 or 1 and LIGHT_COUNT the lights it takes, all defined after the version line. The
// software renderer runs both sides of a branch and every turn of a loop bounded by a uniform for
// every pixel, so what is known per draw is compiled in rather than tested per pixel.
inline constexpr std::string_view kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec2 a_bones;    // a skin's two bones a vertex
layout(location = 4) in vec2 a_weights;
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
uniform mat4 u_bones[16];  // a skin's rest-to-world matrix of each bone
#if INSTANCED
// One surface of many drawn at once: its model matrix and the one that turns its normals.
layout(location = 5) in mat4 a_model;
layout(location = 9) in mat3 a_normal_matrix;
#endif
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
#if SKINNED
    // The bones are rigid: the blend of their matrices turns the normals too.
    mat4 skin = u_bones[int(a_bones.x)] * a_weights.x + u_bones[int(a_bones.y)] * a_weights.y;
    vec4 world = skin * vec4(a_position, 1.0);
    v_normal = mat3(skin) * a_normal;
#elif INSTANCED
    vec4 world = a_model * vec4(a_position, 1.0);
    v_normal = a_normal_matrix * a_normal;
#else
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = u_normal_matrix * a_normal;
#endif
    v_world = world.xyz;
    v_uv = a_uv;
    gl_Position = u_view_projection * world;
}
)";

// Adds up the lights, then fogs the lit colour; alpha passes through both unchanged. Directional
// vectors and cone axes are used as given, so they must have unit length. A positioned light fades
// as (1 - distance / range) squared: with range 10, a point 5 away gets 0.25, and one 10 or more
// away gets none. A cone goes from dark to full over 0.05 of cosine inside its edge, so w 0.5 is
// dark at 0.5 and full at 0.55. No cosine is below -1, so testing against -1.5 singles out the -2
// marker. LIGHT_COUNT must not exceed kMaxLights.
inline constexpr std::string_view kLitFragment = "#version 330 core\n"
    "const int kMaxLights = 8;\n"
    LONGSHOT_FOG_GLSL
    R"(in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_ambient;
uniform vec4 u_light_vector[kMaxLights];  // xyz toward a directional light (w 0) or its position (w 1)
uniform vec3 u_light_color[kMaxLights];
uniform vec4 u_light_cone[kMaxLights];    // xyz spot axis, w cosine of the half angle (-2: no cone)
uniform float u_light_range[kMaxLights];
out vec4 o_color;
void main() {
    vec4 albedo = u_color;
#if TEXTURED
    albedo *= texture(u_texture, v_uv);
#endif
    vec3 rgb = albedo.rgb;
#if LIT
    {
        vec3 n = normalize(v_normal);
        vec3 light = u_ambient;
        for (int i = 0; i < LIGHT_COUNT; ++i) {
            vec3 to_light = u_light_vector[i].xyz;
            float falloff = 1.0;
            if (u_light_vector[i].w > 0.5) {
                vec3 d = u_light_vector[i].xyz - v_world;
                float dist = length(d);
                to_light = d / max(dist, 1e-4);
                float x = clamp(1.0 - dist / max(u_light_range[i], 1e-4), 0.0, 1.0);
                falloff = x * x;
                float c = u_light_cone[i].w;
                if (c > -1.5) falloff *= smoothstep(c, c + 0.05, dot(-to_light, u_light_cone[i].xyz));
            }
            light += u_light_color[i] * max(dot(n, to_light), 0.0) * falloff;
        }
        rgb *= light;
    }
#endif
    o_color = vec4(fogged(rgb, v_world), albedo.a);
}
)";

// Three corners that cover the screen, made from the vertex index alone, at the far plane.
#define LONGSHOT_FULL_SCREEN_GLSL                                               \
    "#version 330 core\n"                                                       \
    "out vec2 v_ndc;\n"                                                         \
    "void main() {\n"                                                           \
    "    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;\n" \
    "    v_ndc = p;\n"                                                          \
    "    gl_Position = vec4(p, 1.0, 1.0);\n"                                    \
    "}\n"

// Vertex ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one triangle whose inside covers the
// whole -1 to 1 square; the rest is clipped. It needs a draw of three vertices and no attributes.
// Since w is 1, v_ndc interpolates to the pixel's own normalised position, which the sky
// unprojects into a view direction and the effects turn into a texture coordinate. Depth comes out
// as exactly 1, so under a strict less-than test it would fail against a cleared depth buffer.
inline constexpr std::string_view kFullScreenVertex = LONGSHOT_FULL_SCREEN_GLSL;

// Built with TEXTURED 0 or 1 defined after the version line: a panorama picture or a gradient.
inline constexpr std::string_view kSkyFragment = R"(#version 330 core
in vec2 v_ndc;
uniform mat4 u_inverse_view_projection;  // of the view's rotation alone
uniform vec4 u_zenith;
uniform vec3 u_horizon;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 far_point = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far_point.xyz / far_point.w);
    vec3 rgb;
#if TEXTURED
    // A panorama around the viewer: longitude across, latitude up.
    vec2 uv = vec2(atan(dir.x, dir.z) / 6.2831853 + 0.5, asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927 + 0.5);
    rgb = u_zenith.rgb * texture(u_texture, uv).rgb;
#else
    if (dir.y >= 0.0) rgb = mix(u_horizon, u_zenith.rgb, pow(dir.y, 0.6));
    else rgb = mix(u_horizon, u_horizon * 0.55, clamp(-dir.y * 4.0, 0.0, 1.0));
#endif
    o_color = vec4(rgb, 1.0);
}
)";

// There is no model matrix: positions must arrive in world space, and they go on unchanged as
// v_world for the fog distance. Colour comes with each vertex rather than from a uniform, so
// differently coloured pieces can share a draw. The attribute slots differ from the lit surface's,
// with uv at 1 instead of 2, so a vertex layout made for one does not fit the other.
inline constexpr std::string_view kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_world = a_position;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Texturing is switched by a uniform here, not compiled in. A pixel with alpha up to 0.002 is
// discarded, so it writes no depth either; the smallest 8-bit step, 1/255 or about 0.004, is still
// drawn. Fog mixes only rgb and leaves alpha alone. Linear fog from 10 to 50 keeps (50 - 30) / 40
// = 0.5 of the colour at distance 30, and the 1e-4 floor prevents a division by zero when start
// equals end.
inline constexpr std::string_view kUnlitFragment = "#version 330 core\n"
    LONGSHOT_FOG_GLSL
    R"(in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_textured;
out vec4 o_color;
void main() {
    vec4 c = v_color;
    if (u_textured != 0) c *= texture(u_texture, v_uv);
    if (c.a <= 0.002) discard;
    o_color = vec4(fogged(c.rgb, v_world), c.a);
}
)";

// Blur runs before grading, so the grade sees the averaged colour. view_depth undoes the
// perspective projection: stored 0 gives near, 1 gives far. blur_at finds its place in the
// log-spaced table: near 0.1, far 1000 and depth 10 give t = 15.5, halfway between samples 15 and
// 16; capping i at 30 keeps i + 1 inside. The square root spreads taps evenly over the disc's
// area, and the sum holds the centre plus 24 taps, hence 25. The grade coordinate is squeezed by
// 16/17 and shifted by half a texel, so 0 and 1 hit the centres of the end texels.
inline constexpr std::string_view kEffectsFragment = R"(#version 330 core
const int kBlurSamples = 32;
const int kTaps = 24;
in vec2 v_ndc;
uniform sampler2D u_color;
uniform sampler2D u_depth;
uniform sampler3D u_grade;
uniform int u_graded;
uniform int u_blurred;
uniform float u_blur[kBlurSamples];  // pixels, at depths spaced evenly in log from near to far
uniform vec2 u_near_far;
uniform vec2 u_texel;
out vec4 o_color;

float view_depth(float stored) {
    float z = stored * 2.0 - 1.0;
    float n = u_near_far.x, f = u_near_far.y;
    return 2.0 * n * f / (f + n - z * (f - n));
}

float blur_at(float depth) {
    float n = u_near_far.x, f = u_near_far.y;
    float t = log(clamp(depth, n, f) / n) / log(f / n) * float(kBlurSamples - 1);
    int i = clamp(int(floor(t)), 0, kBlurSamples - 2);
    return mix(u_blur[i], u_blur[i + 1], clamp(t - float(i), 0.0, 1.0));
}

void main() {
    vec2 uv = v_ndc * 0.5 + 0.5;
    vec4 c = texture(u_color, uv);
    if (u_blurred != 0) {
        float radius = blur_at(view_depth(texture(u_depth, uv).r));
        if (radius > 0.5) {
            // A disc of taps on a golden-angle spiral.
            vec4 sum = c;
            for (int k = 0; k < kTaps; ++k) {
                float r = sqrt((float(k) + 0.5) / float(kTaps)) * radius;
                float a = float(k) * 2.3999632;
                sum += texture(u_color, uv + vec2(cos(a), sin(a)) * r * u_texel);
            }
            c = sum / float(kTaps + 1);
        }
    }
    if (u_graded != 0) {
        const float n = 17.0;
        c.rgb = texture(u_grade, clamp(c.rgb, 0.0, 1.0) * ((n - 1.0) / n) + 0.5 / n).rgb;
    }
    o_color = vec4(c.rgb, 1.0);
}
)";

// Maps pixels to clip space with y upward: on a screen 800 wide, x of 0, 400 and 800 become -1, 0
// and 1. a_local travels apart from a_uv because the fragment stage cuts fills and discs by place
// in the widget, whatever part of a texture it shows. Radial fills start at the bottom, left, top
// or right for origins 0 to 3; from the top, clockwise, an amount of 0.25 shows the quarter
// between top and right. The disc is round only in local units, so an oblong widget gets an
// ellipse.
inline constexpr std::string_view kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;  // pixels from the bottom-left corner
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;     // 0..1 across the widget's own rectangle
layout(location = 3) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_local = a_local;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Built in variants (see UiDrawing::use_program): TEXTURE_MODE 0 none, 1 colour, 2 coverage
// (glyphs); FILL_METHOD 0 none, 1 horizontal, 2 vertical, 3 radial; DISC 0 or 1, all defined
// after the version line, so the software renderer runs only the look a quad has.
inline constexpr std::string_view kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec2 v_local;
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_fill_amount;
uniform int u_fill_origin;
uniform int u_fill_clockwise;
out vec4 o_color;

bool shown(vec2 p) {
#if FILL_METHOD == 0
    return true;
#else
    if (u_fill_amount >= 1.0) return true;
    if (u_fill_amount <= 0.0) return false;
#if FILL_METHOD == 1
    return u_fill_origin == 0 ? p.x <= u_fill_amount : p.x >= 1.0 - u_fill_amount;
#elif FILL_METHOD == 2
    return u_fill_origin == 0 ? p.y <= u_fill_amount : p.y >= 1.0 - u_fill_amount;
#else
    vec2 d = p - 0.5;
    vec2 starts[4] = vec2[4](vec2(0.0, -1.0), vec2(-1.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 0.0));
    vec2 s = starts[clamp(u_fill_origin, 0, 3)];
    float ccw = atan(s.x * d.y - s.y * d.x, dot(s, d));
    float a = u_fill_clockwise != 0 ? -ccw : ccw;
    if (a < 0.0) a += 6.2831853;
    return a / 6.2831853 <= u_fill_amount;
#endif
#endif
}

void main() {
    if (!shown(v_local)) discard;
#if DISC
    if (length(v_local - 0.5) > 0.5) discard;
#endif
    vec4 c = v_color;
#if TEXTURE_MODE == 1
    c *= texture(u_texture, v_uv);
#elif TEXTURE_MODE == 2
    c.a *= texture(u_texture, v_uv).r;
#endif
    if (c.a <= 0.002) discard;
    o_color = c;
}
)";

#undef LONGSHOT_FOG_GLSL
#undef LONGSHOT_FULL_SCREEN_GLSL

}  // namespace engine::draw::shaders
