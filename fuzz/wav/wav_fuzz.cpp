// Sound files (WAVE, or Ogg Vorbis when the input starts with 'O') come from the assets folder:
// any bytes must give a clip or a message, never a crash, and a clip must hold whole frames.
#include "engine/audio/audio.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::SoundLoad load =
        (size > 0 && data[0] == 'O' ? engine::parse_ogg : engine::parse_wav)({data, size}, "fuzz");
    if (load.ok() == !load.error.empty()) std::abort();
    if (load.ok() && load.clip->samples().size() % std::size_t(load.clip->channels()) != 0)
        std::abort();
    return 0;
}
