#include "game/targets/HitEffect.hpp"

#include <cmath>
#include <memory>

namespace game::ThirdPersonCover {

namespace {

/// `DestroyAfter` as scene files set it: held to at least 0 on every edit.
class DestroyAfterField final : public engine::RecordFieldInfo {
public:
    DestroyAfterField() : RecordFieldInfo("DestroyAfter", engine::detail::shape_of<float>()) {}
    engine::Value get(const void* record) const override {
        return engine::Value{static_cast<const HitEffect*>(record)->DestroyAfter};
    }
    bool set(void* record, const engine::Value& value, std::string& error) const override {
        float seconds = 0.0f;
        if (!engine::detail::from_value(value, seconds, error)) return false;
        static_cast<HitEffect*>(record)->DestroyAfter = std::isnan(seconds) || seconds < 0.0f ? 0.0f : seconds;
        return true;
    }
    void copy(const void* from, void* to, const engine::HandleRemap&) const override {
        static_cast<HitEffect*>(to)->DestroyAfter = static_cast<const HitEffect*>(from)->DestroyAfter;
    }
};

class HitEffectRecord final : public engine::RecordInfo {
public:
    HitEffectRecord() : RecordInfo("HitEffect") {
        fields_.push_back(std::make_unique<engine::detail::MemberRecordField<HitEffect, engine::TemplateRef, HitEffect>>(
            "Effect", &HitEffect::Effect));
        fields_.push_back(std::make_unique<DestroyAfterField>());
    }
};

}  // namespace

void declare_hit_effect_record() {
    auto record = std::make_unique<HitEffectRecord>();
    engine::registered_record<HitEffect> = record.get();
    engine::TypeRegistry::instance().add_record(std::move(record));
}

}  // namespace game::ThirdPersonCover
