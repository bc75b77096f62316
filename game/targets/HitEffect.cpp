/*
 * Binds the impact-effect record's two fields to the names used for them in scene data.
 */
#include "game/targets/HitEffect.hpp"

namespace game::ThirdPersonCover {

void HitEffect::declare(engine::RecordDeclaration<HitEffect>& record) {
    record.field("Effect", &HitEffect::Effect)
        .field("DestroyAfter", &HitEffect::DestroyAfter, engine::non_negative().hold());
}

}  // namespace game::ThirdPersonCover
