/*
 * Turns meshes and pictures into OpenGL objects, works out the shapes used to leave things
 * undrawn, and holds the off-screen target a frame is drawn into. GpuCache uploads on first
 * request and keys its entries by address, with a weak owner that tells a living asset from
 * another at a reused address; prune drops entries whose owner is gone. StreamBuffer instead
 * refills one buffer for each draw. FrameTarget needs a successful ensure before its bind, show
 * and read calls mean anything. Whatever creates, binds or draws needs the GL context current on
 * the calling thread.
 */
#include "engine/platform/drawing.hpp"
#include "engine/platform/shaders.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::draw {

namespace {

// These counts fix the vertex stride: 32 bytes rigid, 48 skinned. Change them together with
// interleave and the offsets in upload.
constexpr int kMeshFloats = 8;  // position 3, normal 3, uv 2
constexpr int kSkinFloats = 12;  // and two bones 2, their weights 2
// A rigid mesh of this many triangles or more is drawn in runs of kRunTriangles.
constexpr std::size_t kRunMeshTriangles = 2048;
// Runs hold 384 indices each, so a mesh of exactly 2048 triangles gives 16 of them.
constexpr std::size_t kRunTriangles = 128;

// Both bone arrays must match the positions one for one; a mesh with only part of its bone data is
// treated as rigid. interleave and upload both ask this, so the data and the attribute layout
// agree.
bool is_skin(const Mesh& mesh) {
    return !mesh.bone_indices.empty() && mesh.bone_indices.size() == mesh.positions.size() &&
           mesh.bone_weights.size() == mesh.positions.size();
}

std::vector<float> interleave(const Mesh& mesh) {
    const bool skin = is_skin(mesh);
    std::vector<float> out;
    out.reserve(mesh.positions.size() * (skin ? kSkinFloats : kMeshFloats));
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3 p = mesh.positions[i];
        // Missing normals point up and missing uvs are zero, so short arrays still give full
        // vertices and the stride holds.
        const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3{0, 1, 0};
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{0, 0};
        out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        if (!skin) continue;
        // Bone indices past the program's bones read the first: never outside its array.
        const auto bone = [](float b) { return b >= 0.0f && b < float(shaders::kMaxSkinBones) ? b : 0.0f; };
        const Vec2 b = mesh.bone_indices[i], w = mesh.bone_weights[i];
        out.insert(out.end(), {bone(b.x), bone(b.y), w.x, w.y});
    }
    return out;
}

// Guards the unchecked position lookups in upload as well as the GPU's own reads.
bool indices_in_range(const Mesh& mesh) {
    return std::all_of(mesh.indices.begin(), mesh.indices.end(),
                       [&](uint32_t i) { return i < mesh.positions.size(); });
}

// Expects indices already checked by indices_in_range. The radius and centre describe the sphere
// around the bounding box, in the mesh's own space.
GpuMesh upload(const Mesh& mesh) {
    GpuMesh gpu;
    gpu.vertex_array = gl::make_vertex_array();
    gpu.vertices = gl::make_buffer();
    gpu.indices = gl::make_buffer();
    gl::BindVertexArray(gpu.vertex_array.get());
    const std::vector<float> vertices = interleave(mesh);
    gl::BindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                   GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it must be made while that array is bound; the
    // draw then needs only the vertex array.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
    const bool skin = is_skin(mesh);
    const GLsizei stride = (skin ? kSkinFloats : kMeshFloats) * sizeof(float);
    // Counted in floats, in the order interleave writes them. Attribute 3, the bone indices,
    // starts at float 8, byte 32; rigid meshes stop after attribute 2.
    const int offsets[] = {0, 3, 6, 8, 10}, sizes[] = {3, 3, 2, 2, 2};
    for (GLuint a = 0; a < (skin ? 5u : 3u); ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(std::size_t(offsets[a]) * sizeof(float)));
    }
    gl::BindVertexArray(0);
    // Rounds down to whole triangles: 10 indices draw 9.
    gpu.index_count = GLsizei(mesh.indices.size() / 3 * 3);
    const Vec3 lo = mesh.bounds_min(), hi = mesh.bounds_max();
    gpu.centre = (lo + hi) * 0.5f;
    gpu.radius = length(hi - lo) * 0.5f;
    // Run spheres are measured from the stored positions, which bones would move, so skinned
    // meshes get none. With 2100 triangles there are 6300 indices: 16 full runs cover 6144 and the
    // last holds 156, or 52 triangles.
    if (!skin && mesh.triangle_count() >= kRunMeshTriangles) {
        const std::size_t run_indices = kRunTriangles * 3;
        for (std::size_t first = 0; first < std::size_t(gpu.index_count); first += run_indices) {
            const std::size_t end = std::min(first + run_indices, std::size_t(gpu.index_count));
            // Starts both corners at a real vertex; starting at the origin would stretch the box
            // of a run that lies far from it.
            Vec3 a = mesh.positions[mesh.indices[first]], b = a;
            for (std::size_t i = first; i < end; ++i) {
                a = glm::min(a, mesh.positions[mesh.indices[i]]);
                b = glm::max(b, mesh.positions[mesh.indices[i]]);
            }
            gpu.runs.push_back({GLsizei(first), GLsizei(end - first), (a + b) * 0.5f, length(b - a) * 0.5f});
        }
    }
    return gpu;
}

// Expects exactly width * height * 4 bytes, which GpuCache::texture checks first. Calling it again
// for the same name replaces the picture.
void upload_pixels(const Texture& texture, GLuint name) {
    // Our pictures list rows from the top; GL counts texture rows from the bottom.
    const std::size_t row = std::size_t(texture.width) * 4;
    std::vector<uint8_t> flipped(texture.pixels.size());
    for (int y = 0; y < texture.height; ++y)
        std::copy_n(texture.pixels.begin() + std::ptrdiff_t(std::size_t(y) * row), row,
                    flipped.begin() + std::ptrdiff_t(std::size_t(texture.height - 1 - y) * row));
    gl::BindTexture(GL_TEXTURE_2D, name);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, flipped.data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (texture.mipmaps) {
        gl::GenerateMipmap(GL_TEXTURE_2D);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps; without this the texture would be
        // incomplete and not sample properly.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
}

// Finds the box around every pixel that is not fully opaque, rows counted from the top and x1, y1
// exclusive. Such pixels at (2,3) and (4,5) in an 8 by 8 picture give 2,3 to 5,6. Gives nothing
// when one touches the picture's edge, as no opaque border then surrounds the box.
std::optional<SeeThrough> find_see_through(const Texture& texture) {
    const int w = texture.width, h = texture.height;
    const auto alpha = [&](int x, int y) { return texture.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + 3]; };
    // Starts inside out so the first pixel found sets all four sides; a fully opaque picture
    // leaves it that way, and it is replaced by a default box below.
    SeeThrough box{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (alpha(x, y) == 255) continue;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return std::nullopt;
            box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1), box.y1 = std::max(box.y1, y + 1);
        }
    if (box.empty()) box = SeeThrough{};
    box.plain_outside = true;
    for (int y = 0; y < h && box.plain_outside; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels outside the box are known to be opaque by now, so only their colour has to be
            // compared with white.
            if (x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1) continue;
            const uint8_t* p = &texture.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) {
                box.plain_outside = false;
                break;
            }
        }
    return box;
}

}  // namespace

// Builds six planes whose positive side is inside, in the space m maps from. The ndc limits narrow
// the view to a part of the screen: -1 to 1 is the whole width, while 0 to 1 along x keeps the
// right half, its first plane becoming x >= 0 in clip space.
Frustum Frustum::of(const Mat4& m, Vec2 ndc_min, Vec2 ndc_max) {
    // glm stores columns first, so a row is gathered across the four columns.
    const auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    const Vec4 w = row(3);
    // Inside where ndc_min * w <= clip <= ndc_max * w, along x and y; -w <= z <= w.
    for (int axis = 0; axis < 2; ++axis) {
        f.planes[axis * 2] = row(axis) - w * ndc_min[axis];
        f.planes[axis * 2 + 1] = w * ndc_max[axis] - row(axis);
    }
    f.planes[4] = w + row(2);
    f.planes[5] = w - row(2);
    // Unit normals make each plane give a true distance, which misses compares with a radius. A
    // plane without a direction is left undivided to avoid a division by zero.
    for (Vec4& p : f.planes) {
        const float n = length(Vec3(p));
        if (n > 0.0f) p /= n;
    }
    return f;
}

// True means surely outside: a centre 3 behind a plane misses with radius 2 but not with radius 4.
// False may still be outside, near a corner where no single plane rules the sphere out.
bool Frustum::misses(Vec3 centre, float radius) const {
    for (const Vec4& p : planes)
        if (dot(Vec3(p), centre) + p.w < -radius) return true;
    return false;
}

// The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 scales a
// normal's x by 0.5. Lengths change, so the result needs normalising, and the model must be
// invertible.
glm::mat3 normal_matrix(const Mat4& model) { return glm::transpose(glm::inverse(glm::mat3(model))); }

// Applies right to left: scale, then rotation, then translation. Another order would scale or turn
// the position too.
Mat4 model_matrix(const Transform& t) {
    return glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
           glm::scale(Mat4(1.0f), t.lossy_scale());
}

// The pointer refers into the cache entry, so use it at once and do not keep it past prune. No
// revision is compared, so a mesh edited in place keeps its first upload.
const GpuMesh* GpuCache::mesh(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->indices.size() < 3) return nullptr;
    auto it = meshes_.find(mesh.get());
    // The address alone is not enough, since a new mesh may sit where a freed one was; the weak
    // owner no longer locks to the same pointer then.
    if (it != meshes_.end() && it->second.owner.lock() == mesh) return &it->second.gpu;
    if (!indices_in_range(*mesh)) {
        // Drawing it would read past its vertices; it is left out, once noted.
        log::warn(log::str("mesh \"", mesh->name, "\" has indices past its vertices: not drawn"));
        // The blank entry is what makes the note appear once: later calls find it above and return
        // the empty GpuMesh instead of null.
        meshes_[mesh.get()] = MeshEntry{mesh, GpuMesh{}};
        return nullptr;
    }
    MeshEntry& entry = meshes_[mesh.get()];
    entry = MeshEntry{mesh, upload(*mesh)};
    return &entry.gpu;
}

// Returns 0 for a missing picture or one whose pixel count does not fit its size. Uploads again
// when the owner or revision changed, or when see_through made the entry and no GL name exists
// yet.
GLuint GpuCache::texture(const std::shared_ptr<const Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() != std::size_t(texture->width) * std::size_t(texture->height) * 4)
        return 0;
    TextureEntry& entry = textures_[texture.get()];
    if (entry.owner.lock() != texture || entry.revision != texture->revision || !entry.name) {
        if (!entry.name) entry.name = gl::make_texture();
        // Another texture at a freed one's address keeps nothing found of the former.
        if (entry.owner.lock() != texture) entry.see_through_found = false;
        // Must follow the owner comparison above, which needs the former owner.
        entry.owner = texture;
        entry.revision = texture->revision;
        upload_pixels(*texture, entry.name.get());
    }
    return entry.name.get();
}

// Works on the pixels alone, with no upload, and remembers the answer per revision.
std::optional<SeeThrough> GpuCache::see_through(const std::shared_ptr<const Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() != std::size_t(texture->width) * std::size_t(texture->height) * 4)
        return std::nullopt;
    TextureEntry& entry = textures_[texture.get()];
    if (entry.owner.lock() != texture) {
        // Not drawn yet: the upload comes with its first draw.
        entry = TextureEntry{};
        entry.owner = texture;
        entry.revision = texture->revision;
    }
    // The flag tells "searched, nothing found" from "not searched". The search has its own
    // revision because texture may move the entry's revision on without searching again.
    if (entry.see_through_found && entry.see_through_revision == texture->revision) return entry.see_through;
    entry.see_through_found = true;
    entry.see_through_revision = texture->revision;
    entry.see_through = find_see_through(*texture);
    return entry.see_through;
}

void GpuCache::prune() {
    std::erase_if(meshes_, [](const auto& e) { return e.second.owner.expired(); });
    std::erase_if(textures_, [](const auto& e) { return e.second.owner.expired(); });
}

// Each layout number is one attribute's float count, in location order: {2, 2, 4} gives a stride
// of 32 bytes and offsets 0, 8 and 16. The vertex array keeps the buffer's name, so refilling that
// buffer later leaves this setup valid.
StreamBuffer::StreamBuffer(std::vector<int> layout)
    : vertex_array_(gl::make_vertex_array()), buffer_(gl::make_buffer()) {
    for (int n : layout) stride_ += n;
    gl::BindVertexArray(vertex_array_.get());
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    int offset = 0;
    for (GLuint a = 0; a < layout.size(); ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribPointer(a, layout[a], GL_FLOAT, GL_FALSE, GLsizei(stride_ * sizeof(float)),
                                reinterpret_cast<const void*>(std::size_t(offset) * sizeof(float)));
        offset += layout[a];
    }
    gl::BindVertexArray(0);
}

// Draws with whatever program and state the caller has set. At 8 floats a vertex, 48 floats draw 6
// vertices, two triangles.
void StreamBuffer::draw(const std::vector<float>& floats) {
    if (floats.empty()) return;
    gl::BindVertexArray(vertex_array_.get());
    // The vertex array does not restore this binding, and BufferData writes to whichever buffer is
    // bound here.
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    // A fresh store each time: the driver need not wait for the previous draw to finish.
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(floats.size() * sizeof(float)), floats.data(),
                   GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(floats.size() / std::size_t(stride_)));
    gl::BindVertexArray(0);
}

// Gives an empty string on success, else the reason. Unchanged sizes return at once; a rebuild
// leaves another framebuffer bound, so bind the wanted one afterwards.
std::string FrameTarget::ensure(int width, int height) {
    if (width == width_ && height == height_ && framebuffer_[0]) return {};
    width_ = width;
    height_ = height;
    // Both colour pictures share this one depth texture, so depth already drawn still counts
    // whichever of them is current.
    depth_ = gl::make_texture();
    gl::BindTexture(GL_TEXTURE_2D, depth_.get());
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    for (int i = 0; i < 2; ++i) {
        color_[i] = gl::make_texture();
        gl::BindTexture(GL_TEXTURE_2D, color_[i].get());
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Keeps samples past the edge from wrapping round to the opposite side of the screen.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        framebuffer_[i] = gl::make_framebuffer();
        gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_[i].get());
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_[i].get(), 0);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.get(), 0);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            framebuffer_[i].reset();
            return "the frame's render target cannot be made";
        }
        // Has no depth attached, so a pass drawing here can sample the depth texture without
        // reading and writing it at once.
        color_only_[i] = gl::make_framebuffer();
        gl::BindFramebuffer(GL_FRAMEBUFFER, color_only_[i].get());
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_[i].get(), 0);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            framebuffer_[i].reset();
            return "the frame's effect target cannot be made";
        }
    }
    current_ = 0;
    return {};
}

void FrameTarget::bind_current() const {
    gl::BindFramebuffer(GL_FRAMEBUFFER, into_window_ ? 0 : framebuffer_[current_].get());
    gl::Viewport(0, 0, width_, height_);
}

void FrameTarget::bind_other_color() const {
    // Flips 0 to 1 and 1 to 0: a pass can read the current picture while it writes the other.
    gl::BindFramebuffer(GL_FRAMEBUFFER, color_only_[current_ ^ 1].get());
    gl::Viewport(0, 0, width_, height_);
}

// Stretches the current picture over the window's back buffer; swapping is left to the caller.
// When drawing goes straight into the window there is nothing to copy.
void FrameTarget::show(int window_width, int window_height) const {
    if (into_window_) return;
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_[current_].get());
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, window_width, window_height,
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Gives an empty image before a successful ensure, even when drawing into the window. Rows come
// out top first, the reverse of GL's order.
Image FrameTarget::read() const {
    Image image;
    if (!framebuffer_[current_]) return image;
    image.width = width_;
    image.height = height_;
    std::vector<uint8_t> bottom_up(std::size_t(width_) * std::size_t(height_) * 4);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, into_window_ ? 0 : framebuffer_[current_].get());
    // Selects the frame just drawn, so read before swapping: the back buffer's content is
    // undefined afterwards. GL_BACK names a window buffer and is not valid for the off-screen
    // framebuffer.
    if (into_window_) gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    image.rgba.resize(bottom_up.size());
    const std::size_t row = std::size_t(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(bottom_up.begin() + std::ptrdiff_t(std::size_t(height_ - 1 - y) * row), row,
                    image.rgba.begin() + std::ptrdiff_t(std::size_t(y) * row));
    // What the window shows has no transparency.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace engine::draw
