#pragma once
// Inside the core only: the routine frames' allocator, owned by the engine context.

#include <cstddef>
#include <vector>

namespace engine::detail {

/// Free lists of routine frames by size class, carved from large blocks. Routines live on the
/// game thread, so the pool needs no lock.
class RoutineFramePool {
public:
    // Fine classes: a per-frame routine's frame is a few words, and every byte of it counts
    // when thousands are resumed a frame. Sixteen keeps the alignment operator new promises.
    static constexpr std::size_t kClass = 16;
    static constexpr std::size_t kMaxPooled = 1024;
    static constexpr std::size_t kBlock = 64 * 1024;

    RoutineFramePool() = default;
    RoutineFramePool(const RoutineFramePool&) = delete;
    RoutineFramePool& operator=(const RoutineFramePool&) = delete;
    ~RoutineFramePool() {
        for (void* b : blocks_) ::operator delete(b);
    }

    void* allocate(std::size_t size) {
        if (size > kMaxPooled) return ::operator new(size);
        auto& list = free_[size_class(size)];
        if (list.empty()) refill(size_class(size));
        void* p = list.back();
        list.pop_back();
        return p;
    }
    void release(void* p, std::size_t size) noexcept {
        if (size > kMaxPooled) return ::operator delete(p);
        free_[size_class(size)].push_back(p);
    }

private:
    static std::size_t size_class(std::size_t size) { return (size + kClass - 1) / kClass; }
    void refill(std::size_t cls) {
        const std::size_t bytes = cls * kClass;
        char* block = static_cast<char*>(::operator new(kBlock));
        blocks_.push_back(block);
        auto& list = free_[cls];
        // Handed out from the front of the block first, so consecutive starts are neighbours.
        for (std::size_t off = (kBlock / bytes) * bytes; off >= bytes; off -= bytes)
            list.push_back(block + off - bytes);
    }
    std::vector<void*> free_[kMaxPooled / kClass + 1];
    std::vector<void*> blocks_;
};

}  // namespace engine::detail
