// WAVE files come from the assets folder: any bytes must give a clip or a message, never a
// crash, and a clip must hold whole frames. Ogg Vorbis is left out: the system's decoder reads
// out of bounds on some hostile streams, so Ogg clips are read from the shipped assets only.
#include "engine/audio/audio.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::SoundClipLoad load = engine::parse_wav({data, size}, "fuzz");
    if (load.ok() == !load.error().empty()) std::abort();
    if (load.ok() && load.value()->samples().size() % std::size_t(load.value()->channels()) != 0)
        std::abort();
    return 0;
}
