#pragma once
// The display an off-screen window needs in a benchmark: the one there, else a virtual one of
// its own, started once and kept until the program ends.
#include "engine/platform/platform.hpp"

#include <memory>

namespace bench {

inline bool have_display() {
    static std::unique_ptr<engine::VirtualDisplay> own;
    static const bool ready = [] {
        if (engine::display_available()) return true;
        auto started = engine::VirtualDisplay::start(1280, 720);
        if (!started) return false;
        own = std::move(started.value());
        return true;
    }();
    return ready;
}

}  // namespace bench
