#include "game/weapon/GunHanddle.hpp"

#include "game/weapon/FPSController.hpp"
#include "game/weapon/Gun.hpp"

#include <algorithm>

namespace game {

void GunHanddle::on_start() {
    // An empty list takes the rifles on in the hierarchy: the gameplay HUD has left only the
    // one chosen in the gun shop on by now.
    if (Guns.empty())
        for (Gun* gun : object().get_all_in_children<Gun>()) Guns.emplace_back(gun);
    for (const engine::Handle<Gun>& handle : Guns) {
        Gun* gun = handle.get();
        if (!gun || !FPScamera) continue;
        gun->NormalCamera = FPScamera;
        gun->fovTemp = FPScamera->field_of_view();
    }
    SwitchGun(0);
}

void GunHanddle::SwitchGun(int32_t index) {
    if (!FPScamera || !FPScamera->enabled()) return;
    for (const engine::Handle<Gun>& handle : Guns)
        if (Gun* gun = handle.get()) gun->SetActive(false);
    const bool listed = index >= 0 && std::size_t(index) < Guns.size() && Guns[std::size_t(index)];
    if (listed) {
        GunIndex = index;
        CurrentGun = Guns[std::size_t(index)];
        CurrentGun->SetActive(true);
    }
    Gun* current = CurrentGun.get();
    if (!current || !mainSlider) return;
    // A rifle without zoom steps keeps the slider at 0 rather than giving it a negative range.
    const auto steps = static_cast<float>(current->ZoomFOVLists.size());
    mainSlider->set_max_value(std::max(0.0f, steps - 1.0f));
}

void GunHanddle::SwitchGun() {
    const bool last = Guns.empty() || GunIndex < 0 || std::size_t(GunIndex) + 1 >= Guns.size();
    SwitchGun(last ? 0 : GunIndex + 1);
}

void GunHanddle::Zoom() {
    if (Gun* gun = CurrentGun.get()) gun->Zoom();
}

void GunHanddle::ZoomToggle() {
    if (Gun* gun = CurrentGun.get()) gun->ZoomToggle();
}

void GunHanddle::ZoomAdjust(int32_t delta) {
    if (Gun* gun = CurrentGun.get()) gun->ZoomDelta(delta);
}

void GunHanddle::OffsetAdjust(engine::Vec2 delta) {
    if (Gun* gun = CurrentGun.get()) gun->OffsetAdjust(delta);
}

void GunHanddle::Reload() {
    if (Gun* gun = CurrentGun.get()) gun->Reload();
}

void GunHanddle::Shoot() {
    if (Gun* gun = CurrentGun.get()) gun->Shoot();
}

void GunHanddle::HoldBreath(int32_t noiseMult) {
    Gun* gun = CurrentGun.get();
    if (!gun) return;
    if (FPSController* look = gun->FPSmotor.get()) look->Holdbreath(float(noiseMult));
}

void GunHanddle::declare(engine::Declaration<GunHanddle>& type) {
    // Buttons pass the rifle's index; the next-rifle form is the keyboard's.
    const auto switch_to = static_cast<void (GunHanddle::*)(int32_t)>(&GunHanddle::SwitchGun);
    type.field("FPScamera", &GunHanddle::FPScamera)
        .field("Guns", &GunHanddle::Guns)
        .field("GunIndex", &GunHanddle::GunIndex)
        .field("mainSlider", &GunHanddle::mainSlider)
        .op("Zoom", &GunHanddle::Zoom)
        .op("ZoomToggle", &GunHanddle::ZoomToggle)
        .op("ZoomAdjust", &GunHanddle::ZoomAdjust)
        .op("Reload", &GunHanddle::Reload)
        .op("Shoot", &GunHanddle::Shoot)
        .op("HoldBreath", &GunHanddle::HoldBreath)
        .op("SwitchGun", switch_to);
}

}  // namespace game
