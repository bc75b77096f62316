#pragma once
/// Sound: clips (read from WAVE or Ogg Vorbis files, or made in code), sources on scene objects, the global
/// audio pause, and the per-world audio subsystem with its output backend.

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/sound_clip.hpp"

namespace engine {

/// Registers the audio components for scene files.
void register_audio_types();

}  // namespace engine
