#include "game/weapon/FPSInputController.hpp"

#include "engine/input/input.hpp"
#include "game/weapon/FPSController.hpp"
#include "game/weapon/GunHanddle.hpp"

namespace game {

namespace {
constexpr float kShiftBoost = 1.4f;
}  // namespace

void FPSInputController::on_create() {
    gunHanddle = object().get<GunHanddle>();
    FPSmotor = object().get<FPSController>();
}

void FPSInputController::on_start() {
    world().time().set_target_frame_rate(kFrameRateTarget);
    // The pointer is the desktop player's to hide; the engine has no pointer control yet.
}

void FPSInputController::on_frame() {
    if (FPSController* look = FPSmotor.get()) drive_look(*look);
    if (GunHanddle* holder = gunHanddle.get()) drive_rifle(*holder);
}

void FPSInputController::drive_look(FPSController& look) {
    const engine::Input& in = world().service<engine::Input>();
    look.Aim({in.axis("Mouse X"), in.axis("Mouse Y")});
    look.Move({in.axis("Horizontal"), 0.0f, in.axis("Vertical")});
    look.Jump(in.button("Jump"));
    // Left Shift holds the breath while down and lets it go on the frame it comes up; left
    // alone it leaves the breath to the HUD's hold-breath control (a touch player has no key).
    if (in.key(engine::Key::left_shift)) {
        look.Boost(kShiftBoost);
        look.breathHolderValtarget = 0.0f;
    } else if (in.key_up(engine::Key::left_shift)) {
        look.breathHolderValtarget = 1.0f;
    }
}

void FPSInputController::drive_rifle(GunHanddle& holder) {
    const engine::Input& in = world().service<engine::Input>();
    // Held fire asks every frame; the rifle's own guards limit the rate.
    if (in.button("Fire1")) holder.Shoot();
    if (in.button_down("Fire2")) holder.Zoom();
    const float scroll = in.axis("Mouse ScrollWheel");
    if (scroll < 0.0f) holder.ZoomAdjust(-1);
    if (scroll > 0.0f) holder.ZoomAdjust(1);
    if (in.key_down(engine::Key::r)) holder.Reload();
    if (in.key_down(engine::Key::q)) holder.SwitchGun();
    if (in.key_down(engine::Key::z)) holder.OffsetAdjust({0, -1});
    if (in.key_down(engine::Key::x)) holder.OffsetAdjust({0, 1});
    if (in.key_down(engine::Key::c)) holder.OffsetAdjust({-1, 0});
    if (in.key_down(engine::Key::v)) holder.OffsetAdjust({1, 0});
}

}  // namespace game
