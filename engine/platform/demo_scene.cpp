/*
 * Builds a small walkable scene in code: a foggy field, roaming animals, a first-person camera and
 * an on-screen display. build_platform_demo loads the sounds, fills the world and creates the
 * display, then adds DemoViewer last because it needs handles to the slider, particles and readout
 * made before it. From then on the components run the demo in on_frame, and platform_demo_finished
 * reports the finished flag that DemoViewer sets.
 */
#include "engine/platform/platform.hpp"

#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr float kWideFieldOfView = 60.0f;
constexpr float kNarrowFieldOfView = 8.0f;
constexpr float kRoamRadius = 60.0f;  // metres from the centre the animals keep within

std::shared_ptr<Material> material(const std::string& name, Color color, std::string shader = "lit") {
    Material m(name, std::move(shader));
    m.set_color(color);
    return std::make_shared<Material>(std::move(m));
}

SceneObject& shape(World& world, const std::string& name, Primitive primitive, Vec3 position, Vec3 scale,
                   std::shared_ptr<Material> look, SceneObject* parent = nullptr) {
    SceneObject& o = world.create_object(name, parent);
    o.transform().set_local_position(position);
    o.transform().set_local_scale(scale);
    auto& r = o.add<MeshRenderer>();
    r.set_mesh(primitive);
    r.set_material(std::move(look));
    return o;
}

/// Wanders about the field, turning now and then (what the animals of the demo do).
class DemoRoamer : public Component {
public:
    float speed = 1.5f;  ///< metres per second

    void on_frame() override {
        const float dt = float(time().delta());
        turn_in_ -= dt;
        if (turn_in_ <= 0) {
            heading_ += random().range(-70.0f, 70.0f);
            turn_in_ = random().range(1.5f, 4.0f);
        }
        // Back toward the middle when straying too far.
        const Vec3 p = transform().position();
        // Runs every frame outside the radius, overriding the random heading. At x = 70, z = 0 it
        // gives -90 degrees, which faces back along -x.
        if (glm::length(Vec2(p.x, p.z)) > kRoamRadius) heading_ = std::atan2(-p.x, -p.z) * kRadToDeg;
        // Turns at most 60 degrees a second, so an animal walks a curve and can pass the radius
        // before it has come round.
        const float yaw = move_towards_angle(transform().euler_angles().y, heading_, 60.0f * dt);
        transform().set_euler_angles({0, yaw, 0});
        transform().translate(transform().forward() * speed * dt, Space::world);
    }

private:
    float heading_ = 0;
    float turn_in_ = 0;
};

/// Sweeps a radial gauge round once every few seconds.
class DemoGauge : public Component {
public:
    void on_frame() override {
        // Fills in 3 seconds and starts over from empty: at 4.5 s, 4.5 / 3 = 1.5 leaves 0.5, half
        // a ring.
        if (auto* image = object().get<UiImage>())
            image->set_fill_amount(float(std::fmod(time().time() / 3.0, 1.0)));
    }
};

/// The person's view: looks with "Mouse X"/"Mouse Y", walks with "Horizontal"/"Vertical",
/// zooms with the slider (or the wheel, which moves the slider), shoots with "Fire1" and
/// leaves with the back key.
class DemoViewer : public Component {
public:
    // build_platform_demo sets these three handles; each is tested for null at every use, so the
    // view keeps working without them.
    Handle<Slider> zoom;
    Handle<ParticleSystem> muzzle;
    Handle<Text> readout;
    bool finished = false;

    void on_frame() override {
        Input* in = world().find_service<Input>();
        auto* camera = object().get<Camera>();
        // Without input or a camera on this object nothing below runs, leaving by the back key
        // included.
        if (!in || !camera) return;
        if (in->key_down(Key::escape)) finished = true;
        // Aim slows with the zoom, as through a scope.
        const float slow = camera->field_of_view() / kWideFieldOfView;
        // The field of view is still last frame's here. At 8 degrees the factor is 8 / 60 = 0.13,
        // so a unit of mouse travel turns 0.27 degrees and not 2.
        yaw_ += in->axis("Mouse X") * 2.0f * slow;
        pitch_ = clamp(pitch_ - in->axis("Mouse Y") * 2.0f * slow, -60.0f, 60.0f);
        transform().set_euler_angles({pitch_, yaw_, 0});
        const float dt = float(time().delta());
        Vec3 walk = transform().right() * in->axis("Horizontal") + transform().forward() * in->axis("Vertical");
        // Flattened before normalising, so looking up or down neither lifts the viewer nor slows
        // the 4 metres per second.
        walk.y = 0;
        transform().translate(normalized(walk) * 4.0f * dt, Space::world);
        if (Slider* s = zoom.get()) {
            // The wheel only moves the slider, which holds the zoom; the camera takes its field of
            // view from it each frame.
            if (const float wheel = in->axis("Mouse ScrollWheel"); wheel != 0) s->set_value(s->value() + wheel);
            // Linear in degrees, not in magnification: halfway gives 34 degrees, and the readout
            // below rounds 60 / 34 = 1.76 to 1.8x.
            camera->set_field_of_view(lerp(kWideFieldOfView, kNarrowFieldOfView, s->fraction()));
        }
        if (in->button_down("Fire1")) shoot();
        if (Text* t = readout.get())
            t->set_text(log::str("Zoom <b>", std::lround(10.0f * kWideFieldOfView / camera->field_of_view()) / 10.0f, "x</b>"));
    }

private:
    // The puff and the sound are independent: with no "shot" clip loaded, the puff still plays.
    void shoot() {
        if (ParticleSystem* p = muzzle.get()) p->play();
        if (auto* source = object().get<AudioSource>())
            if (auto clip = sound_library().find("shot")) source->play_one_shot(clip);
    }

    float yaw_ = 0, pitch_ = 0;
};

/// Barks now and then.
class DemoBarker : public Component {
public:
    // The first bark comes after about 3 seconds, later ones 5 to 9 apart. The wait is drawn anew
    // even when there is nothing to play.
    void on_frame() override {
        next_ -= time().delta();
        if (next_ > 0) return;
        next_ = random().range(5.0f, 9.0f);
        if (auto* source = object().get<AudioSource>())
            if (auto clip = sound_library().find("bark")) source->play_one_shot(clip, 0.6f);
    }

private:
    double next_ = 3.0;
};

/// A white ring on transparency, for the radial gauge.
std::shared_ptr<Sprite> ring_sprite() {
    constexpr int kSide = 128;
    auto texture = std::make_shared<Texture>(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Distance of the pixel's centre from the texture's middle, where 1 is the middle of a
            // side; corners exceed 1 and stay clear.
            const float r = glm::length(Vec2(float(x) + 0.5f, float(y) + 0.5f) / float(kSide) * 2.0f - 1.0f);
            // Fully opaque between 0.7 and 0.95 of the radius, with a pixel of soft edge.
            const float edge = 1.5f / kSide;
            // Two ramps multiplied, one per rim, each 0.5 exactly on its limit. With an edge of
            // 1.5 / 128 = 0.0117, alpha rises from 0 at 0.694 to 1 at 0.706.
            const float a = clamp01((r - 0.7f) / edge + 0.5f) * clamp01((0.95f - r) / edge + 0.5f);
            uint8_t* p = &texture->pixels[std::size_t(y * kSide + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(255.0f * a);
        }
    ++texture->revision;
    return std::make_shared<Sprite>(Sprite::whole(texture, 100.0f));
}

// One point serves as both anchors and the pivot, so a widget hangs by its own matching corner and
// offsets point inward: the gauge at {1, 1} uses {-24, -20}, the slider at {0, 0} uses {24, 24}.
SceneObject& widget(World& world, const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 offset,
                    Vec2 size) {
    SceneObject& o = world.create_object(name, &parent);
    auto& t = o.add<UiTransform>();
    t.anchor_min = t.anchor_max = anchor;
    t.pivot = anchor;
    t.offset = offset;
    t.extra_size = size;
    return o;
}

void build_field(World& world) {
    RenderSettings& look = world.service<RenderSettings>();
    look.set_fog(true);
    look.set_fog_mode(FogMode::exponential_squared);
    look.set_fog_density(0.012f);
    look.set_fog_color({0.66f, 0.72f, 0.78f, 1});
    look.set_ambient_light({0.38f, 0.38f, 0.42f, 1});
    look.set_sky(material("Sky", {0.32f, 0.52f, 0.86f, 1}));

    SceneObject& sun = world.create_object("Sun");
    sun.transform().set_euler_angles({50, -30, 0});
    auto& light = sun.add<Light>();
    light.color = {1.0f, 0.96f, 0.88f, 1};
    light.intensity = 1.0f;

    shape(world, "Terrain", Primitive::plane, {0, 0, 0}, {24, 1, 24}, material("Grass", {0.36f, 0.5f, 0.24f, 1}));
    const auto bark = material("Bark", {0.35f, 0.24f, 0.15f, 1});
    const auto leaves = material("Leaves", {0.16f, 0.36f, 0.16f, 1});
    const Vec3 trees[] = {{-12, 0, 20}, {9, 0, 34}, {-25, 0, 48}, {22, 0, 14}, {3, 0, 70}, {-8, 0, 90}, {30, 0, 60}};
    // Each entry is a point on the ground, from which the trunk is raised 2 metres and the crown
    // 5. The trees share the two materials made above.
    for (const Vec3 at : trees) {
        shape(world, "Trunk", Primitive::cylinder, at + Vec3{0, 2, 0}, {0.6f, 2, 0.6f}, bark);
        shape(world, "Crown", Primitive::sphere, at + Vec3{0, 5, 0}, {4, 4.5f, 4}, leaves);
    }
    shape(world, "Rock", Primitive::box, {6, 0.6f, 12}, {2.5f, 1.2f, 1.8f}, material("Stone", {0.5f, 0.5f, 0.52f, 1}));
}

void build_animals(World& world) {
    const auto hide = material("Deer", {0.55f, 0.36f, 0.2f, 1});
    const Vec3 herd[] = {{-6, 0, 30}, {4, 0, 42}, {14, 0, 26}};
    for (const Vec3 at : herd) {
        SceneObject& deer = shape(world, "Deer", Primitive::box, at + Vec3{0, 1.0f, 0}, {0.6f, 0.9f, 1.6f}, hide);
        // The deer's scale of {0.6, 0.9, 1.6} applies to the head too: its offset becomes 0.54 up
        // and 0.96 forward, and its scale {0.42, 0.54, 0.72}.
        shape(world, "Head", Primitive::sphere, {0, 0.6f, 0.6f}, {0.7f, 0.6f, 0.45f}, hide, &deer);
        deer.add<DemoRoamer>().speed = 1.2f;
    }
    SceneObject& dog = shape(world, "Dog", Primitive::sphere, {-3, 0.5f, 18}, {0.9f, 0.9f, 0.9f},
                             material("Dog", {0.18f, 0.16f, 0.15f, 1}));
    dog.add<DemoRoamer>().speed = 3.0f;
    auto& trail = dog.add<TrailRenderer>();
    // At the dog's 3 metres per second, 2 seconds of trail is about 6 metres, or some 20 points at
    // 0.3 spacing.
    trail.lifetime = 2.0f;
    trail.head_width = 0.35f;
    trail.head_color = {0.95f, 0.9f, 0.7f, 0.7f};
    trail.tail_color = {0.95f, 0.9f, 0.7f, 0.0f};
    trail.point_spacing = 0.3f;
    dog.add<AudioSource>();
    dog.add<DemoBarker>();
}

}  // namespace

PlatformDemo build_platform_demo(World& world, const std::filesystem::path& sounds_folder) {
    // Sounds are optional: an empty or missing folder is skipped, and a refused file is only
    // logged.
    if (!sounds_folder.empty() && std::filesystem::is_directory(sounds_folder))
        for (const std::string& refused : sound_library().load_folder(sounds_folder)) log::warn(refused);
    install_presentation(world);
    build_field(world);
    build_animals(world);

    PlatformDemo demo;
    SceneObject& eye = world.create_object("FPSCamera");
    eye.transform().set_position({0, 1.7f, -6});
    auto& camera = eye.add<Camera>();
    camera.set_field_of_view(kWideFieldOfView);
    camera.set_clip_planes(0.1f, 400.0f);
    eye.add<AudioSource>();
    SceneObject& muzzle = world.create_object("Muzzle", &eye);
    // A child of the camera's object, so the puffs start from wherever the viewer turns.
    muzzle.transform().set_local_position({0.25f, -0.2f, 1.0f});
    muzzle.transform().set_local_euler_angles({-90, 0, 0});  // puffs leave along the view
    auto& puff = muzzle.add<ParticleSystem>();
    puff.play_on_enable = false;
    puff.duration = 0.12;
    puff.particle_lifetime = 0.7;
    demo.camera = Handle<SceneObject>(eye);

    SceneObject& hud = world.create_object("HUD");
    auto& canvas = hud.add<Canvas>();
    canvas.reference_resolution = {1280, 720};
    SceneObject& title = widget(world, "Title", hud, {0, 1}, {24, -20}, {900, 40});
    auto& title_text = title.add<Text>();
    title_text.set_text("Longshot desktop demo: drag or move to look, wheel or slider to zoom, "
                        "click to shoot, Esc to leave");
    title_text.set_font_size(20);
    title_text.color = {1, 1, 1, 1};
    demo.label = Handle<SceneObject>(title);

    SceneObject& gauge = widget(world, "Gauge", hud, {1, 1}, {-24, -20}, {72, 72});
    auto& ring = gauge.add<UiImage>();
    ring.color = {1.0f, 0.8f, 0.2f, 0.85f};
    ring.fill_method = FillMethod::radial;
    ring.fill_origin = 2;
    ring.set_sprite(ring_sprite());
    gauge.add<DemoGauge>();

    // A reticle in the middle of the view.
    for (const Vec2 size : {Vec2{36, 2}, Vec2{2, 36}}) {
        SceneObject& line = widget(world, "Reticle", hud, {0.5f, 0.5f}, {0, 0}, size);
        auto& image = line.add<UiImage>();
        image.color = {0.05f, 0.05f, 0.05f, 0.8f};
        // Lies where the viewer aims, so it must not take clicks meant for what is behind it.
        image.catches_taps = false;
    }

    SceneObject& slider_object = widget(world, "ZoomSlider", hud, {0, 0}, {24, 24}, {360, 36});
    auto& slider = slider_object.add<Slider>();
    demo.zoom_slider = Handle<SceneObject>(slider_object);
    // Starts 16 units past the slider, which ends at 24 + 360 = 384. No text is set here, as
    // DemoViewer writes it every frame.
    SceneObject& readout = widget(world, "ZoomReadout", hud, {0, 0}, {400, 24}, {200, 36});
    auto& readout_text = readout.add<Text>();
    readout_text.set_font_size(24);
    readout_text.color = {1, 1, 1, 1};
    readout_text.alignment = TextAlignment::middle_left;

    SceneObject& button_object = widget(world, "InfraredButton", hud, {1, 0}, {-24, 24}, {200, 56});
    button_object.add<UiImage>().color = {0.15f, 0.15f, 0.17f, 0.85f};
    Handle<AudioSource> clicker(button_object.add<AudioSource>());
    // Captures a handle and not a reference to the source, and tests it at each click before
    // playing.
    button_object.add<Button>().clicked.listen([clicker] {
        if (AudioSource* source = clicker.get())
            if (auto clip = sound_library().find("click")) source->play_one_shot(clip);
    });
    SceneObject& caption = widget(world, "Caption", button_object, {0.5f, 0.5f}, {0, 0}, {200, 56});
    auto& caption_text = caption.add<Text>();
    caption_text.set_text("Infrared");
    caption_text.set_font_size(24);
    caption_text.color = {1, 1, 1, 1};
    caption_text.alignment = TextAlignment::middle_center;
    // The caption covers the whole button at the same 200 x 56, so it has to let taps through to
    // it.
    caption.get<Text>()->catches_taps = false;
    demo.button = Handle<SceneObject>(button_object);

    auto& viewer = eye.add<DemoViewer>();
    viewer.zoom = Handle<Slider>(slider);
    viewer.muzzle = Handle<ParticleSystem>(puff);
    viewer.readout = Handle<Text>(readout_text);
    return demo;
}

// Also false when the world has no DemoViewer, so a caller waiting for true needs the demo built
// first.
bool platform_demo_finished(World& world) {
    const auto* viewer = world.scene().find_component<DemoViewer>();
    return viewer && viewer->finished;
}

}  // namespace engine
