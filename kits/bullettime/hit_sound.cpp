/*
 * Picks one clip at random among the loaded ones and plays it on the object's sound source.
 * Entries that are not loaded are filtered out before the pick, so they never turn a strike silent
 * while another clip could play.
 */
#include "kits/bullettime/hit_sound.hpp"

namespace bullettime {

void HitSound::play() {
    std::vector<const SoundRef*> loaded;
    for (const SoundRef& s : Sounds)
        if (s) loaded.push_back(&s);
    auto* source = object().get<engine::AudioSource>();
    if (loaded.empty() || !source) return;
    const int pick = random().range(0, int(loaded.size()));
    played_ = loaded[std::size_t(pick)]->asset;
    source->play_one_shot(played_);
}

void HitSound::declare(engine::Declaration<HitSound>& type) {
    type.field("Sounds", &HitSound::Sounds);
}

}  // namespace bullettime
