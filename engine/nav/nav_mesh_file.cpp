/*
 * Turns a built navigation mesh into bytes and back, and computes the key that ties those bytes to
 * the triangles and settings behind them. `save` writes a fixed header, then a payload of mesh
 * parameters, a tile count and each tile's size and raw data. `load` reads in the same order: it
 * checks header, key, length and hash before parsing anything, then each tile before Detour gets
 * it. The new mesh and query reach `impl_` only after the last check. `Hasher` serves both the key
 * and the payload hash, so a change to it invalidates stored files on both counts.
 */
#include "engine/nav/nav_mesh_impl.hpp"

#include <DetourAlloc.h>

#include <bit>
#include <cstring>
#include <type_traits>

namespace engine {

namespace {

// "LSNAVMSH": a stored navigation mesh of this game.
constexpr uint64_t kMagic = 0x48534d56414e534cull;
// Bumped whenever the layout below or what goes into the key changes.
constexpr uint32_t kFormat = 1;
// Tiles of a larger mesh are not believed.
constexpr uint32_t kMaxStoredTiles = 1u << 14;

static_assert(std::endian::native == std::endian::little,
              "stored meshes are written in the library's own layout, little-endian");

/// 64-bit FNV-1a over whole words, then mixed: one multiply per word keeps hashing the level's
/// triangles well under a millisecond, and a change to any word changes the result.
class Hasher {
public:
    // The last 0 to 7 bytes go into a closing word whose top byte holds their count. It is added
    // even when nothing is left over, so the same bytes split over two calls hash differently.
    // Twelve bytes give one full word, then a word with the last four bytes and 4 in its top byte.
    void add_bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, p += 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            add_word(word);
        }
        uint64_t rest = 0;
        std::memcpy(&rest, p, size);
        add_word(rest ^ (uint64_t{size} << 56));
    }
    template <class T>
    void add(const T& value) {
        // The object's bytes are hashed as they lie in memory, so a type with padding would make
        // the result unpredictable.
        static_assert(std::is_trivially_copyable_v<T>);
        add_bytes(&value, sizeof(T));
    }
    // Mixes a copy, so more can be added afterwards. The shifts bring high bits down to the low
    // ones, which the multiply in `add_word` cannot do because it carries changes only upward.
    uint64_t value() const {
        uint64_t h = h_;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }

private:
    // The multiplier is odd, so from one state two different words never lead to the same next
    // state.
    void add_word(uint64_t word) { h_ = (h_ ^ word) * 0x100000001b3ull; }
    uint64_t h_ = 0xcbf29ce484222325ull;
};

uint64_t payload_hash(const unsigned char* data, std::size_t size) {
    Hasher h;
    h.add_bytes(data, size);
    return h.value();
}

// Stored as raw memory: the two 32-bit fields sit side by side, so the 40 bytes have no padding.
// Any change of order or size is a change of layout and needs a new `kFormat`.
struct FileHeader {
    uint64_t magic = kMagic;
    uint32_t format = kFormat;
    uint32_t library_version = DT_NAVMESH_VERSION;
    uint64_t key = 0;
    uint64_t payload_size = 0;
    uint64_t payload_hash = 0;
};

/// Appends plain values to a byte buffer.
class Writer {
public:
    template <class T>
    void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        put_bytes(&value, sizeof(T));
    }
    void put_bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    std::vector<uint8_t> bytes;
};

/// Reads plain values from a byte span, failing (and staying failed) past its end.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    template <class T>
    bool get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const uint8_t* p = take(sizeof(T));
        // Copied rather than cast, because a value may start at any offset in the stream. On
        // failure `value` keeps what it held.
        if (p) std::memcpy(&value, p, sizeof(T));
        return p != nullptr;
    }
    const uint8_t* take(std::size_t size) {
        // `at_` never passes the end, so this subtraction cannot wrap, whereas `at_ + size` could
        // for a huge stored size.
        if (size > bytes_.size() - at_) return nullptr;
        const uint8_t* p = bytes_.data() + at_;
        at_ += size;
        return p;
    }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
constexpr std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

/// The size the library's tile layout gives for the counts in a tile's header, so that a tile
/// whose header does not match its bytes is refused before the library reads past them.
bool tile_is_whole(const uint8_t* data, std::size_t size) {
    if (size < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    const int counts[] = {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    // A negative count would become enormous in the cast to `size_t`, and the upper limit keeps
    // the products below from overflowing 64 bits.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return false;
    auto n = [](int c) { return static_cast<std::size_t>(c); };
    const std::size_t expected =
        align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * n(h.vertCount)) +
        align4(sizeof(dtPoly) * n(h.polyCount)) + align4(sizeof(dtLink) * n(h.maxLinkCount)) +
        align4(sizeof(dtPolyDetail) * n(h.detailMeshCount)) + align4(sizeof(float) * 3 * n(h.detailVertCount)) +
        align4(sizeof(unsigned char) * 4 * n(h.detailTriCount)) + align4(sizeof(dtBVNode) * n(h.bvNodeCount)) +
        align4(sizeof(dtOffMeshConnection) * n(h.offMeshConCount));
    // Equality is required, so a tile with surplus bytes is refused as well as a short one.
    return expected == size;
}

}  // namespace

uint64_t nav_mesh_key(const std::vector<Vec3>& triangles, const NavMeshSettings& s) {
    // Triangles count in the order given: the same geometry listed differently has another key. A
    // new setting that affects the build must be added here, or a mesh stored with its old value
    // would still match.
    Hasher h;
    h.add(kFormat);
    h.add(uint32_t{DT_NAVMESH_VERSION});
    const float fields[] = {s.cell_size,         s.cell_height,       s.agent_radius,    s.agent_height,
                            s.agent_max_climb,   s.agent_max_slope,   s.min_region_area, s.merge_region_area,
                            s.max_edge_length,   s.max_edge_error};
    h.add(fields);
    h.add(s.tile_size);
    h.add(s.layer_mask);
    h.add(uint64_t{triangles.size()});
    // Padding inside `Vec3` would put bytes into the key that are not part of the geometry.
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    h.add_bytes(triangles.data(), triangles.size() * sizeof(Vec3));
    return h.value();
}

std::vector<uint8_t> NavMesh::save(uint64_t key) const {
    const dtNavMesh* mesh = impl_->mesh.get();
    // An empty result means there is no mesh to store.
    if (!mesh) return {};
    Writer payload;
    const dtNavMeshParams* params = mesh->getParams();
    payload.put(*params);
    std::vector<const dtMeshTile*> tiles;
    // In index order: adding them back in this order gives every tile its index and salt again,
    // so polygon references, and with them the agents' paths, are those of the build.
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh->getTile(i); t->header && t->dataSize > 0) tiles.push_back(t);
    payload.put(static_cast<uint32_t>(tiles.size()));
    for (const dtMeshTile* t : tiles) {
        payload.put(static_cast<uint32_t>(t->dataSize));
        payload.put_bytes(t->data, static_cast<std::size_t>(t->dataSize));
    }
    FileHeader header;
    header.key = key;
    header.payload_size = payload.bytes.size();
    // Taken after the last `put` into the payload, as the hash and size must cover all of it.
    header.payload_hash = payload_hash(payload.bytes.data(), payload.bytes.size());
    Writer file;
    file.put(header);
    file.put_bytes(payload.bytes.data(), payload.bytes.size());
    // `bytes` is a member of a local, so without the move it would be copied.
    return std::move(file.bytes);
}

bool NavMesh::load(std::span<const uint8_t> bytes, uint64_t key, const NavMeshSettings& settings,
                   std::string& why) {
    // Comes before any check, so a refused file does not leave the previous mesh in use.
    clear();
    auto fail = [&why](const char* reason) {
        why = reason;
        return false;
    };
    Reader in(bytes);
    FileHeader header;
    if (!in.get(header) || header.magic != kMagic) return fail("not a stored navigation mesh");
    if (header.format != kFormat || header.library_version != DT_NAVMESH_VERSION)
        return fail("stored by another version");
    if (header.key != key) return fail("stored for other geometry or settings");
    // Once this holds, the `take` below cannot fail and the hash stays inside the buffer.
    if (header.payload_size != in.left()) return fail("truncated or padded");
    const uint8_t* payload = in.take(in.left());
    if (payload_hash(payload, header.payload_size) != header.payload_hash) return fail("damaged");

    Reader tiles_in(std::span<const uint8_t>(payload, header.payload_size));
    dtNavMeshParams params;
    uint32_t tile_count = 0;
    // The cap on `tile_count` is tested before the cast to int, so the comparison with `maxTiles`
    // never sees a negative number.
    if (!tiles_in.get(params) || !tiles_in.get(tile_count) || tile_count == 0 || tile_count > kMaxStoredTiles ||
        params.maxTiles < static_cast<int>(tile_count))
        return fail("damaged tile list");
    // Owned from here on, so every early return frees the mesh along with the tiles already added.
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) return fail("the mesh could not be set up");
    std::size_t polygons = 0;
    for (uint32_t i = 0; i < tile_count; ++i) {
        uint32_t size = 0;
        const uint8_t* data = tiles_in.get(size) ? tiles_in.take(size) : nullptr;
        if (!data || !tile_is_whole(data, size)) return fail("damaged tile");
        // Detour links tiles by writing into their data and later releases it with `dtFree`, so
        // each tile needs its own writable block from `dtAlloc`.
        auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!copy) return fail("out of memory");
        std::memcpy(copy, data, size);
        // The flag hands the block to the mesh only on success; after a failure it is still ours
        // to free. The 0 asks for no particular slot, which is why the stored order decides the
        // indices.
        if (dtStatusFailed(mesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            return fail("a tile does not fit the mesh");
        }
        polygons += static_cast<std::size_t>(reinterpret_cast<const dtMeshHeader*>(copy)->polyCount);
    }
    if (tiles_in.left() != 0) return fail("damaged tile list");
    std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query(dtAllocNavMeshQuery());
    // The query keeps a pointer to the mesh. Moving the `unique_ptr` below does not move the mesh
    // itself, so that pointer stays valid.
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) return fail("the query could not be set up");
    impl_->settings = settings;
    impl_->mesh = std::move(mesh);
    impl_->query = std::move(query);
    impl_->polygons = polygons;
    impl_->tiles = tile_count;
    return true;
}

}  // namespace engine
