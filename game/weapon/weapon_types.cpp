#include "engine/data/declaration.hpp"
#include "game/mission/TimeManager.hpp"
#include "game/weapon/weapon.hpp"

namespace game {

namespace {

void declare_rig() {
    engine::declare_type<FPSController>("FPSController")
        .field("motor", &FPSController::motor)
        .field("mouseDirection", &FPSController::mouseDirection)
        .field("FPSCamera", &FPSController::FPSCamera)
        .field("FPSmain", &FPSController::FPSmain)
        .field("GunView", &FPSController::GunView)
        .field("sensitivityXMult", &FPSController::sensitivityXMult)
        .field("sensitivityYMult", &FPSController::sensitivityYMult)
        .field("sensitivityX", &FPSController::sensitivityX)
        .field("sensitivityY", &FPSController::sensitivityY)
        .field("minimumX", &FPSController::minimumX)
        .field("maximumX", &FPSController::maximumX)
        .field("minimumY", &FPSController::minimumY)
        .field("maximumY", &FPSController::maximumY)
        .field("delayMouse", &FPSController::delayMouse)
        .field("noiseX", &FPSController::noiseX)
        .field("noiseY", &FPSController::noiseY)
        .field("Noise", &FPSController::Noise)
        .field("rotationX", &FPSController::rotationX)
        .field("rotationY", &FPSController::rotationY)
        .field("rotationXtemp", &FPSController::rotationXtemp)
        .field("rotationYtemp", &FPSController::rotationYtemp)
        .field("breathHolderValtarget", &FPSController::breathHolderValtarget)
        .field("breathHolderVal", &FPSController::breathHolderVal)
        .op("Jump", &FPSController::Jump)
        .op("Boost", &FPSController::Boost)
        .op("Holdbreath", &FPSController::Holdbreath)
        .op("Stun", &FPSController::Stun)
        .op("HideGun", &FPSController::HideGun)
        .op("gunViewZoom", &FPSController::gunViewZoom);

    // Buttons pass the rifle's index; the next-rifle form is the keyboard's.
    const auto switch_to = static_cast<void (GunHanddle::*)(int32_t)>(&GunHanddle::SwitchGun);
    engine::declare_type<GunHanddle>("GunHanddle")
        .field("FPScamera", &GunHanddle::FPScamera)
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

    engine::declare_type<FPSInputController>("FPSInputController");
}

void declare_detectors() {
    engine::declare_type<bulletRayHit>("bulletRayHit")
        .field("firstDetecte", &bulletRayHit::firstDetecte)
        .field("runningDetect", &bulletRayHit::runningDetect)
        .field("hitTarget", &bulletRayHit::hitTarget)
        .op("FirstDetected", &bulletRayHit::FirstDetected)
        .op("RunningDetected", &bulletRayHit::RunningDetected)
        .op("HittingDetect", &bulletRayHit::HittingDetect);
    engine::declare_type<bulletRayHit1>("bulletRayHit1")
        .field("runningDetect", &bulletRayHit1::runningDetect)
        .op("RunningDetected", &bulletRayHit1::RunningDetected);
    engine::declare_type<bulletRayHit2>("bulletRayHit2")
        .field("hitTarget", &bulletRayHit2::hitTarget)
        .op("HittingDetect", &bulletRayHit2::HittingDetect);
    engine::declare_type<bulletDetector>("bulletDetector")
        .field("ActionPresets", &bulletDetector::ActionPresets)
        .field("time", &bulletDetector::time)
        .field("folowChkSecond", &bulletDetector::folowChkSecond)
        .op("TimeReset", &bulletDetector::TimeReset)
        .op("chkFunction", &bulletDetector::chkFunction);
}

void declare_rifle() {
    engine::declare_type<Gun>("Gun")
        .inherit<bulletRayHit>()
        .field("Active", &Gun::Active)
        .field("time", &Gun::time)
        .field("NormalCamera", &Gun::NormalCamera)
        .field("gunCam", &Gun::gunCam)
        .field("ZoomFOVLists", &Gun::ZoomFOVLists)
        .field("IndexZoom", &Gun::IndexZoom)
        .field("Zooming", &Gun::Zooming)
        .field("fovTemp", &Gun::fovTemp)
        .field("HideGunWhileZooming", &Gun::HideGunWhileZooming)
        .field("MouseSensitive", &Gun::MouseSensitive)
        .field("MouseSensitiveZoom", &Gun::MouseSensitiveZoom)
        .field("Offset", &Gun::Offset)
        .field("mainSlider", &Gun::mainSlider)
        .field("crossHairOwnUse", &Gun::crossHairOwnUse)
        .field("simpleAim", &Gun::simpleAim)
        .field("FireRate", &Gun::FireRate)
        .field("KickPower", &Gun::KickPower)
        .field("CooldownTime", &Gun::CooldownTime)
        .field("BoltTime", &Gun::BoltTime)
        .field("SemiAuto", &Gun::SemiAuto)
        .field("BulletNum", &Gun::BulletNum)
        .field("Spread", &Gun::Spread)
        .field("AmmoIn", &Gun::AmmoIn)
        .field("Clip", &Gun::Clip)
        .field("ClipSize", &Gun::ClipSize)
        .field("AmmoPack", &Gun::AmmoPack)
        .field("InfinityAmmo", &Gun::InfinityAmmo)
        .field("gunState", &Gun::gunState)
        .field("IdlePose", &Gun::IdlePose)
        .field("ShootPose", &Gun::ShootPose)
        .field("ReloadPose", &Gun::ReloadPose)
        .field("BoltPose", &Gun::BoltPose)
        .field("SoundGunFire", &Gun::SoundGunFire)
        .field("SoundBoltStart", &Gun::SoundBoltStart)
        .field("SoundBoltEnd", &Gun::SoundBoltEnd)
        .field("SoundReloadStart", &Gun::SoundReloadStart)
        .field("SoundReloadEnd", &Gun::SoundReloadEnd)
        .field("Shell", &Gun::Shell)
        .field("ShellSpawn", &Gun::ShellSpawn)
        .field("Bullets", &Gun::Bullets)
        .field("followCam", &Gun::followCam)
        .field("followInitialPosition", &Gun::followInitialPosition)
        .field("followCamEndPosition", &Gun::followCamEndPosition)
        .field("firstGun", &Gun::firstGun)
        .field("gunHideParts", &Gun::gunHideParts)
        .field("fireGlow", &Gun::fireGlow)
        .field("tempChk", &Gun::tempChk)
        .op("SetActive", &Gun::SetActive)
        .op("Zoom", &Gun::Zoom)
        .op("ZoomToggle", &Gun::ZoomToggle)
        .op("ZoomDelta", &Gun::ZoomDelta)
        .op("sliderValue", &Gun::sliderValue)
        .op("Reload", &Gun::Reload)
        .op("Shoot", &Gun::Shoot)
        .op("CamReset", &Gun::CamReset);

    engine::declare_type<CurveSlider>("CurveSlider")
        .field("_Bar", &CurveSlider::_Bar)
        .field("button", &CurveSlider::button)
        .field("_ScopeValue", &CurveSlider::_ScopeValue);
}

void declare_bullet_camera() {
    engine::declare_type<follow>("follow");
    engine::declare_type<camRAy>("camRAy")
        .field("simpleAim", &camRAy::simpleAim)
        .field("showDistance", &camRAy::showDistance)
        .field("BodyDetectiontext", &camRAy::BodyDetectiontext);
    engine::declare_type<BulletFollower>("BulletFollower")
        .field("ZoomMulti", &BulletFollower::ZoomMulti);
    engine::declare_type<SmoothFollow>("SmoothFollow")
        .field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping)
        .field("bullet_Top", &SmoothFollow::bullet_Top);
    engine::declare_type<CameraFollowRotate>("CameraFollowRotate")
        .field("target", &CameraFollowRotate::target)
        .field("offsetPosition", &CameraFollowRotate::offsetPosition)
        .field("offsetPositionSpace", &CameraFollowRotate::offsetPositionSpace)
        .field("lookAt", &CameraFollowRotate::lookAt);
    engine::declare_type<bulletRotate>("bulletRotate");
    engine::declare_type<fireOn>("fireOn")
        .field("bullet", &fireOn::bullet)
        .op("fire", &fireOn::fire);
    engine::declare_type<camoff>("camoff").op("Off", &camoff::Off);
}

}  // namespace

void register_weapon_types() {
    declare_rig();
    declare_detectors();
    declare_rifle();
    declare_bullet_camera();
}

}  // namespace game
